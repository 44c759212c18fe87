// @ts-check
// The page's own figures, read by bench/web_figures.js and the web tests as window.velkaroStats:
// frames asked for and run, what each paint and frame cost (the last 4096), and when each step
// of the start ended (the page's clock, from navigation), and how many frames the first paint
// took. Nothing in the page reads them back but the first frame's time.

export const stats = {
  animationFramesRequested: 0,
  framesRun: 0,
  firstFrameAt: 0,
  startFrames: 0, // frames the module ran until its first paint (the start's walks)
  /** @type {number[]} */ paintMs: [],
  /** @type {number[]} */ frameMs: [],
  /** @type {Record<string, number>} */ steps: {},
};
window.velkaroStats = stats;

// Marks the end of a step of the start; only its first end counts.
export function stepDone(/** @type {string} */ name) {
  stats.steps[name] = stats.steps[name] || performance.now();
}

// Keeps one more figure in a list of the last 4096.
export function record(/** @type {number[]} */ list, /** @type {number} */ value) {
  list.push(value);
  if (list.length > 4096) list.shift();
}
