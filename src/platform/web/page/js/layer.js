// @ts-check
// A layer of its own for what keeps moving. A browser hands a changed canvas to its compositor
// whole, whatever part of it changed: a star turning on the menu would cost the main thread the
// full screen's pixels sixty times a second. So when paint after paint stays inside one small
// region (StreakPaints in a row, at most MaxShare of the canvas), that region gets a small
// canvas of its own over the game's, and the paints inside it go there; the game's canvas no
// longer changes, and the browser moves only the small one's pixels.
//
// The game's canvas stays the truth everywhere else: a paint outside the layer goes to it (and
// the part of it under the layer to the layer too), a paint just beyond it in the same small
// region widens it (a turning picture's box grows as it turns), and a paint that covers the
// layer whole ends it, as does a resize. Once nothing has been painted for StillMs, the layer's pixels go back
// into the game's canvas and the layer goes, so a still screen is one canvas again. The layer
// takes no input (the game's canvas keeps every tap) and is hidden from screen readers.

const StreakPaints = 12;
const MaxShare = 1 / 3;
const Margin = 6; // device pixels around the region, for a turned quad's edge
const StillMs = 400;

/** @typedef {{ x: number, y: number, w: number, h: number }} Rect */
/** @typedef {(g: CanvasRenderingContext2D, ox: number, oy: number, x: number, y: number, w: number, h: number) => void} PaintOn */

/** @type {HTMLCanvasElement} the game's canvas in the page */
let element;
/** @type {HTMLCanvasElement} what it is drawn on (its OffscreenCanvas, drawing.js) */
let main;
/** @type {CanvasRenderingContext2D} */
let mainContext;
/** @type {(Rect & { canvas: HTMLCanvasElement, g: CanvasRenderingContext2D }) | null} */
let layer = null;
/** @type {Rect | null} the region the last paints stayed in */
let region = null;
let streak = 0;
let paintsInLayer = 0; // paints in a row that went into the layer alone
/** @type {number | null} */
let stillTimer = null;

/** @param {HTMLCanvasElement} canvas @param {HTMLCanvasElement} drawnOn @param {CanvasRenderingContext2D} context */
export function useCanvas(canvas, drawnOn, context) {
  element = canvas;
  main = drawnOn;
  mainContext = context;
}

const union = (/** @type {Rect} */ a, /** @type {Rect} */ b) => {
  const x = Math.min(a.x, b.x), y = Math.min(a.y, b.y);
  return { x, y, w: Math.max(a.x + a.w, b.x + b.w) - x, h: Math.max(a.y + a.h, b.y + b.h) - y };
};
const inside = (/** @type {Rect} */ r, /** @type {Rect} */ box) =>
  r.x >= box.x && r.y >= box.y && r.x + r.w <= box.x + box.w && r.y + r.h <= box.y + box.h;
const overlap = (/** @type {Rect} */ a, /** @type {Rect} */ b) => {
  const x = Math.max(a.x, b.x), y = Math.max(a.y, b.y);
  const w = Math.min(a.x + a.w, b.x + b.w) - x, h = Math.min(a.y + a.h, b.y + b.h) - y;
  return w > 0 && h > 0 ? { x, y, w, h } : null;
};

/**
 * Paints the changed `rects` (4 numbers each, the game's canvas's pixels), each where it shows:
 * `paintOn(g, ox, oy, x, y, w, h)` paints the rect into the context `g` whose top left is the
 * game canvas's pixel (ox, oy).
 * @param {ArrayLike<number>} rects @param {PaintOn} paintOn
 */
export function paintRects(rects, paintOn) {
  /** @type {Rect[]} */
  const list = [];
  for (let i = 0; i < rects.length; i += 4) list.push({ x: rects[i], y: rects[i + 1], w: rects[i + 2], h: rects[i + 3] });
  if (!layer) watch(list);
  let alone = !!layer;
  for (const r of list) {
    if (layer && !inside(r, layer)) grow(r); // a turning picture's box widens as it turns
    if (layer && inside(r, layer)) {
      paintOn(layer.g, layer.x, layer.y, r.x, r.y, r.w, r.h);
      continue;
    }
    alone = false;
    paintOn(mainContext, 0, 0, r.x, r.y, r.w, r.h);
    if (!layer) continue;
    if (inside(layer, r)) {
      close(false); // the game's canvas is whole there now
      continue;
    }
    const under = overlap(r, layer);
    if (under) paintOn(layer.g, layer.x, layer.y, under.x, under.y, under.w, under.h);
  }
  paintsInLayer = alone && layer ? paintsInLayer + 1 : 0;
  if (layer) awaitStill();
}

// True while only what has the layer moves, paint after paint (a decoration turning on a still
// screen): its frames may come less often (frames.js).
export function onlyLayerMoves() {
  return paintsInLayer >= StreakPaints;
}

// The game's canvas changes size (and is painted whole): the layer is of no use any more.
export function dropLayer() {
  if (layer) close(false);
  region = null;
  streak = 0;
}

// A layer, once the paints have kept to one small region long enough.
function watch(/** @type {Rect[]} */ rects) {
  if (!rects.length) return;
  let box = rects.reduce(union);
  if (region) box = union(region, box);
  if (box.w * box.h > MaxShare * main.width * main.height) {
    // Out of the region: this paint may start the next one.
    const own = rects.reduce(union);
    region = own.w * own.h > MaxShare * main.width * main.height ? null : own;
    streak = region ? 1 : 0;
    return;
  }
  region = box;
  if (++streak >= StreakPaints) open(region);
}

// A paint just beyond the layer, still in a small region: the layer takes it in.
function grow(/** @type {Rect} */ r) {
  if (!layer) return;
  const wider = union(layer, r);
  if (wider.w * wider.h > MaxShare * main.width * main.height) return;
  const old = layer;
  const made = make(wider);
  if (!made) return;
  made.g.drawImage(old.canvas, old.x - made.x, old.y - made.y); // the latest of the old region
  old.canvas.replaceWith(made.canvas);
  layer = made;
}

function open(/** @type {Rect} */ r) {
  const made = make(r);
  if (!made) return;
  element.after(made.canvas);
  layer = made;
}

// A layer over the region `r` (with a margin), holding what the game's canvas shows there.
function make(/** @type {Rect} */ r) {
  const ratio = main.width / Math.max(1, element.clientWidth);
  // Whole CSS pixels where the ratio is whole, so the layer sits on the canvas's own pixel grid.
  const step = Number.isInteger(ratio) ? ratio : 1;
  const x = Math.max(0, Math.floor((r.x - Margin) / step) * step);
  const y = Math.max(0, Math.floor((r.y - Margin) / step) * step);
  const w = Math.min(main.width, Math.ceil((r.x + r.w + Margin) / step) * step) - x;
  const h = Math.min(main.height, Math.ceil((r.y + r.h + Margin) / step) * step) - y;
  if (w <= 0 || h <= 0) return null;
  const canvas = document.createElement('canvas');
  canvas.className = 'velkaro-layer';
  canvas.setAttribute('aria-hidden', 'true');
  canvas.width = w;
  canvas.height = h;
  canvas.dataset.x = String(x); // where it sits on the game's canvas, in its pixels
  canvas.dataset.y = String(y);
  const box = element.getBoundingClientRect();
  Object.assign(canvas.style, {
    position: 'fixed',
    left: box.left + x / ratio + 'px',
    top: box.top + y / ratio + 'px',
    width: w / ratio + 'px',
    height: h / ratio + 'px',
    pointerEvents: 'none',
  });
  const g = /** @type {CanvasRenderingContext2D} */ (canvas.getContext('2d'));
  g.drawImage(main, x, y, w, h, 0, 0, w, h);
  return { canvas, g, x, y, w, h };
}

function close(/** @type {boolean} */ keep) {
  if (!layer) return;
  if (keep) mainContext.drawImage(layer.canvas, layer.x, layer.y);
  layer.canvas.remove();
  layer = null;
  region = null;
  streak = 0;
  paintsInLayer = 0;
  if (stillTimer !== null) clearTimeout(stillTimer);
  stillTimer = null;
}

function awaitStill() {
  if (stillTimer !== null) clearTimeout(stillTimer);
  stillTimer = setTimeout(() => {
    stillTimer = null;
    close(true);
  }, StillMs);
}
