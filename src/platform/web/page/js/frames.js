// @ts-check
// The game's life on the page and its frames. The module runs only between start (markStarted)
// and a stop for good (stop: a failure, a quit, another tab took the game); while it runs, a
// frame is asked for only when it is wanted:
//  - wake(): the next animation frame (input arrived, the module or the page changed something);
//  - a frame's answer (velkaro_frame): 0 for the next animation frame, more for a timer, after
//    which the frame runs straight from the timer (a still screen asks for no animation frame),
//    negative for none until something wakes it.
// What the module asks for during a frame, the frame's own answer covers. While the start is
// still making its first frame (under the splash, nothing on screen to keep in step with), the
// next frame runs as soon as the browser has run what waits, not at the next display refresh.
// While only a decoration moves (a star turning on a still menu: it alone is painted, frame after
// frame, into a layer of its own, layer.js), it turns DecorationFps times a second, from a timer;
// anything else that wakes the page (input, an answer) has the next frame at once.
import { stats, stepDone, record } from './stats.js';
import { onlyLayerMoves } from './layer.js';
import { nextTask } from './tasks.js';

const DecorationFps = 24;

let started = false;
let stopped = false;
let framePending = false;
/** @type {number | null} */
let timer = null;
let inFrame = false;
let paced = false; // the animation frame asked for may wait for a decoration's turn
/** @type {Array<() => void>} */
const frameEnded = [];

export function hasStarted() {
  return started;
}

// True while the module runs: started and not stopped.
export function isPlaying() {
  return started && !stopped;
}

export function isStopped() {
  return stopped;
}

export function markStarted() {
  started = true;
}

let starting = true; // the first frame is not drawn yet
export function markFirstFrameDrawn() {
  starting = false;
}

// For good: no frame runs after this (the page's card says why).
export function stop() {
  stopped = true;
}

// `listener` runs after every frame the module ran.
export function onFrameEnd(/** @type {() => void} */ listener) {
  frameEnded.push(listener);
}

export function wake() {
  if (framePending && paced && timer !== null) {
    // A decoration's frame waits on its timer: something else wants the next frame, at once.
    clearTimeout(timer);
    timer = null;
    framePending = false;
  }
  paced = false;
  if (framePending || stopped || !started || inFrame) return;
  if (timer !== null) {
    clearTimeout(timer);
    timer = null;
  }
  framePending = true;
  stats.animationFramesRequested++;
  requestAnimationFrame(frame);
}

function frame(/** @type {number} */ now) {
  framePending = false;
  if (stopped) return;
  paced = false;
  const began = performance.now();
  stepDone('frame');
  let wait = 0;
  inFrame = true;
  try {
    wait = Module._velkaro_frame(now);
  } catch (e) {
    console.error('velkaro: a frame failed: ' + (e && e.message ? e.message : e)); // and the next goes on
  } finally {
    inFrame = false;
  }
  record(stats.frameMs, performance.now() - began);
  stats.framesRun++;
  for (const listener of frameEnded) listener();
  if (stopped) return;
  if (wait === 0 && starting) nextFrameSoon();
  else if (wait === 0 && onlyLayerMoves()) decorationFrame();
  else if (wait === 0) wake();
  else if (wait > 0) timer = setTimeout(stillFrame, Math.ceil(wait * 1000));
}

// Only a decoration moves: its next turn comes from a timer, DecorationFps times a second (no
// animation frame is asked for; the motion follows the time that passed, whatever the timer's
// own slack).
function decorationFrame() {
  framePending = true;
  paced = true;
  timer = setTimeout(() => {
    timer = null;
    framePending = false;
    if (!stopped) frame(performance.now());
  }, 1000 / DecorationFps);
}

// The start's next frame in a task of its own, as soon as can be.
function nextFrameSoon() {
  framePending = true;
  nextTask().then(() => {
    framePending = false;
    if (!stopped) frame(performance.now());
  });
}

// A frame on a still screen, due by time (a timed routine, a clock on screen): run at once
// from the timer, not on an animation frame; if it starts something moving, animation frames
// take over from there.
function stillFrame() {
  timer = null;
  if (framePending || stopped) return;
  frame(performance.now());
}

// Hidden or closing: what was written is stored. Shown again: painted whole, as the browser may
// have dropped the canvas meanwhile.
document.addEventListener('visibilitychange', () => {
  if (!isPlaying()) return;
  if (document.visibilityState === 'hidden') Module._velkaro_save();
  else {
    Module._velkaro_repaint();
    wake();
  }
});
window.addEventListener('pagehide', () => isPlaying() && Module._velkaro_save());
