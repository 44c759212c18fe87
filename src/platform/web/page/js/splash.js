// @ts-check
// The splash (index.html): the menu as it will be, painted by the page alone before any script,
// with the Play button filling up as the game arrives. Each part of the load has its share of the
// bar (fonts, pictures, the module by its bytes, the start, the first frame); the bar never goes
// back, and moves by a hundredth at least: each change is the browser's main thread's work too,
// so the start and the first frame move it once or twice only. Once the game's first frame is drawn whole the canvas is shown
// beneath, and the splash fades away over it (at once when the system asks for less motion) and
// leaves the page.

/** @type {Record<string, number>} each part's share of the bar */
const Shares = { fonts: 0.08, pictures: 0.08, module: 0.56, start: 0.12, frame: 0.16 };
/** @type {Record<string, number>} how much of each part is done, 0 to 1 */
const parts = {};
let shown = 0;

function splash() {
  return document.getElementById('splash');
}

// The module's size in bytes, as the build wrote it into the page (0 when unknown).
export function moduleBytes() {
  const bar = document.querySelector('#splash .bar');
  return Number(bar && bar.getAttribute('data-module-bytes')) || 0;
}

// `part` is `fraction` done (0 to 1).
export function progress(/** @type {string} */ part, /** @type {number} */ fraction) {
  if (!(part in Shares)) return;
  parts[part] = Math.max(parts[part] || 0, Math.min(1, Math.max(0, fraction)));
  let total = 0;
  for (const [name, share] of Object.entries(Shares)) total += share * (parts[name] || 0);
  if (total < shown + 0.01 && total < 1) return;
  shown = total;
  const bar = /** @type {HTMLElement | null} */ (document.querySelector('#splash .bar'));
  if (!bar) return;
  bar.style.setProperty('--done', shown.toFixed(3));
  bar.setAttribute('aria-valuenow', String(Math.round(shown * 100)));
}

// The game's first frame is drawn: the canvas under the splash, which fades away and goes.
export function reveal() {
  const canvas = document.getElementById('game');
  if (canvas) canvas.classList.remove('drawing');
  const element = splash();
  if (!element) return;
  progress('frame', 1);
  const reduced = window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches;
  const remove = () => element.remove();
  if (reduced) {
    remove();
    return;
  }
  element.classList.add('gone');
  element.addEventListener('transitionend', remove, { once: true });
  setTimeout(remove, 600); // a transition the browser skipped (a hidden page) ends it too
}

// True while the splash covers the page.
export function splashShown() {
  const element = splash();
  return !!element && !element.classList.contains('gone');
}
