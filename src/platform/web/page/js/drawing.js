// @ts-check
// The game's canvas and everything drawn on it. Every texture the module makes is a canvas kept
// here by the module's id for it: a text, pixels from the module (whole, or as the slices of a
// panel), a picture at the size it is shown, part of a decoded bitmap. A colour modulation (a
// theme tint, the pressed look) is a tinted copy, made once and kept with its texture. A paint
// repaints only the rectangles the module says changed, from its list of textured quads.
//
// Until the first frame is shown the drawing is spread over short tasks (tasks.js): a texture is
// made at once, at its size, and drawn into by a later job, and a paint is queued after them, in
// bands of rows; the canvas sits under the splash meanwhile.
// Once the jobs have run dry after the module's first paint, the frame is whole: the splash
// gives way (splash.js), and from then on everything is drawn at once.
//
// Sections: fonts and text | textures from pixels and pictures | painting
import { followBackdrop } from './colours.js';
import { dropLayer, paintRects, useCanvas } from './layer.js';
import { askedFor, pictureOf, whenLoaded, afterFirstFrame } from './pictures.js';
import { hasStarted, markFirstFrameDrawn, wake } from './frames.js';
import { progress, reveal } from './splash.js';
import { stats, stepDone, record } from './stats.js';
import { drained, later } from './tasks.js';

const BarColour = '#181220'; // where the backdrop does not reach (before it is drawn)
const CanvasColour = '#faf7fc';
const BandRows = 640; // device pixel rows a job of the start draws at most
const FontFamily = 'VelkaroSans';

// The game's canvas in the page (its box, input, focus), and what is drawn on: the same canvas
// handed to an OffscreenCanvas where the browser has one. Its frames then go to the screen whole
// at the end of each task, each without the page's own compositing step, so that a canvas that
// did not change costs nothing a frame; without one, the canvas itself.
export const canvas = /** @type {HTMLCanvasElement} */ (document.getElementById('game'));
/** @type {HTMLCanvasElement} the drawing surface (an OffscreenCanvas, typed as the canvas it stands for) */
export const surface = typeof canvas.transferControlToOffscreen === 'function' ? /** @type {any} */ (canvas.transferControlToOffscreen()) : canvas;
const ctx = /** @type {CanvasRenderingContext2D} */ (surface.getContext('2d', { alpha: false }));
useCanvas(canvas, surface, ctx);

/**
 * What the game's canvas shows at its device pixels (x, y, w, h), layers included, as RGBA: a
 * page cannot read back a canvas handed to an OffscreenCanvas, so the web tests and bench/ read
 * it here.
 * @param {number} x @param {number} y @param {number} w @param {number} h
 */
function shownPixels(x, y, w, h) {
  const c = newCanvas(w, h);
  const g = context2d(c);
  g.drawImage(surface, -x, -y);
  for (const layer of /** @type {NodeListOf<HTMLCanvasElement>} */ (document.querySelectorAll('canvas.velkaro-layer')))
    g.drawImage(layer, Number(layer.dataset.x) - x, Number(layer.dataset.y) - y);
  return Array.from(g.getImageData(0, 0, w, h).data);
}
window.velkaroShownPixels = shownPixels;

let spreading = true; // until the first frame is shown: drawing in later jobs
let firstPaint = false; // the module has painted its first frame (it may still be queued)
/** @type {(value?: unknown) => void} */
let shown = () => {};
// Resolves once the first frame is drawn whole and shown.
export const firstFrameDrawn = new Promise((resolve) => (shown = resolve));

// Draws now, or while the start is spread over tasks, in a later job.
function draw(/** @type {() => void} */ job) {
  if (spreading) later(job);
  else job();
}

// The rows [0, h) in bands of BandRows while the start is spread out, else in one.
function bands(/** @type {number} */ y, /** @type {number} */ h) {
  const step = spreading ? BandRows : h;
  /** @type {Array<[number, number]>} */
  const out = [];
  for (let at = y; at < y + h; at += step) out.push([at, Math.min(step, y + h - at)]);
  return out;
}

/** @type {Map<number, HTMLCanvasElement>} */
const textures = new Map();
/** @type {Map<number, Map<string, HTMLCanvasElement>>} id -> "r,g,b" -> the tinted copy */
const tinted = new Map();

// ---- fonts and text ----------------------------------------------------------------------------

// The game's two font files (fonts/, shipped with the page): there is no system font to trust.
export async function loadFonts() {
  if (!window.FontFace || !document.fonts) throw new Error('this browser cannot load fonts');
  const faces = [
    new FontFace(FontFamily, 'url(fonts/regular.ttf)', { weight: '400' }),
    new FontFace(FontFamily, 'url(fonts/bold.ttf)', { weight: '700' }),
  ];
  let loaded = 0;
  await Promise.all(
    faces.map((face) =>
      face.load().then((ready) => {
        document.fonts.add(ready);
        progress('fonts', ++loaded / faces.length);
      })
    )
  );
  stepDone('fonts');
}

function newCanvas(/** @type {number} */ w, /** @type {number} */ h) {
  const c = document.createElement('canvas');
  c.width = Math.max(1, w);
  c.height = Math.max(1, h);
  return c;
}

// The 2D context of a canvas made here (a canvas gives one to the first who asks).
function context2d(/** @type {HTMLCanvasElement} */ c) {
  return /** @type {CanvasRenderingContext2D} */ (c.getContext('2d'));
}

function fontOf(/** @type {number} */ px, /** @type {number} */ bold) {
  return (bold ? '700 ' : '400 ') + px + 'px ' + FontFamily;
}

const measurer = context2d(newCanvas(1, 1));
let measuring = ''; // the font the measurer is set to (setting one is dear: it is parsed)
/** @type {Map<string, { ascent: number, height: number }>} by font and spacing */
const metricsOf = new Map();

// A line's ascent and height in the font, which the measurer is set to from then on.
function lineMetrics(/** @type {number} */ px, /** @type {number} */ bold, /** @type {number} */ spacing) {
  const font = fontOf(px, bold);
  const key = font + '|' + spacing;
  if (key !== measuring) {
    measurer.font = font;
    measurer.letterSpacing = spacing + 'px';
    measuring = key;
  }
  let metrics = metricsOf.get(key);
  if (!metrics) {
    const m = measurer.measureText('Hg');
    const ascent = Math.ceil(m.fontBoundingBoxAscent);
    metrics = { ascent, height: ascent + Math.ceil(m.fontBoundingBoxDescent) };
    metricsOf.set(key, metrics);
  }
  return metrics;
}

/**
 * The size in pixels of `text` (lines split at '\n') drawn at `px` with `outline` around it.
 * @param {string} text @param {number} px @param {number} bold @param {number} spacing @param {number} outline
 * @returns {[number, number]}
 */
export function measureText(text, px, bold, spacing, outline) {
  const metrics = lineMetrics(px, bold, spacing);
  let width = 0;
  const lines = text.split('\n');
  for (const line of lines) width = Math.max(width, Math.ceil(measurer.measureText(line).width));
  return [width + 2 * outline, lines.length * metrics.height + 2 * outline];
}

/**
 * Draws `text` into the texture `id`; align 0 left, 1 centre, 2 right. Returns its size.
 * @param {number} id @param {string} text @param {number} px @param {number} bold @param {string} fill
 * @param {number} outline @param {string} outlineColour @param {number} align @param {number} spacing
 * @returns {[number, number]}
 */
export function renderText(id, text, px, bold, fill, outline, outlineColour, align, spacing) {
  const [w, h] = measureText(text, px, bold, spacing, outline);
  const metrics = lineMetrics(px, bold, spacing);
  const c = newCanvas(w, h);
  textures.set(id, c);
  draw(() => {
    const g = context2d(c);
    g.font = fontOf(px, bold);
    g.letterSpacing = spacing + 'px';
    g.textBaseline = 'alphabetic';
    text.split('\n').forEach((line, i) => {
      const lw = Math.ceil(g.measureText(line).width);
      const x = align === 0 ? outline : align === 2 ? w - outline - lw : Math.round((w - lw) / 2);
      const y = outline + i * metrics.height + metrics.ascent;
      if (outline > 0) {
        g.lineJoin = 'round';
        g.lineWidth = outline * 2;
        g.strokeStyle = outlineColour;
        g.strokeText(line, x, y);
      }
      g.fillStyle = fill;
      g.fillText(line, x, y);
    });
  });
  return [w, h];
}

// ---- textures from pixels and pictures ---------------------------------------------------------

function pixelCanvas(/** @type {Uint8ClampedArray<ArrayBuffer>} */ rgba, /** @type {number} */ w, /** @type {number} */ h) {
  const c = newCanvas(w, h);
  context2d(c).putImageData(new ImageData(rgba, w, h), 0, 0);
  return c;
}

export function fromPixels(/** @type {number} */ id, /** @type {Uint8ClampedArray<ArrayBuffer>} */ rgba, /** @type {number} */ w, /** @type {number} */ h) {
  const c = newCanvas(w, h);
  textures.set(id, c);
  draw(() => context2d(c).putImageData(new ImageData(rgba, w, h), 0, 0));
}

/**
 * A w x h texture from slices sw x sh. The kept corners are copied as they are and the middle
 * column and row stretched, pixel for pixel (no smoothing, onto a clear canvas): the same pixels
 * as the whole raster's.
 * @param {number} id @param {Uint8ClampedArray<ArrayBuffer>} rgba @param {number} sw @param {number} sh
 * @param {number} w @param {number} h @param {number} left @param {number} right @param {number} top @param {number} bottom
 */
export function fromSlices(id, rgba, sw, sh, w, h, left, right, top, bottom) {
  const c = newCanvas(w, h);
  textures.set(id, c);
  draw(() => drawSlices(c, rgba, sw, sh, w, h, left, right, top, bottom));
}

/**
 * @param {HTMLCanvasElement} c @param {Uint8ClampedArray<ArrayBuffer>} rgba @param {number} sw @param {number} sh
 * @param {number} w @param {number} h @param {number} left @param {number} right @param {number} top @param {number} bottom
 */
function drawSlices(c, rgba, sw, sh, w, h, left, right, top, bottom) {
  const source = pixelCanvas(rgba, sw, sh);
  const g = context2d(c);
  g.imageSmoothingEnabled = false;
  // Each span: from, count in the slices; to, count in the whole.
  /** @type {(before: number, after: number, sliced: boolean, whole: number) => number[][]} */
  const spans = (before, after, sliced, whole) =>
    sliced
      ? [[0, before, 0, before], [before, 1, before, whole - before - after], [before + 1, after, whole - after, after]]
      : [[0, whole, 0, whole]];
  for (const [sx, sCols, dx, dCols] of spans(left, right, sw < w, w))
    for (const [sy, sRows, dy, dRows] of spans(top, bottom, sh < h, h))
      if (sCols > 0 && sRows > 0 && dCols > 0 && dRows > 0) g.drawImage(source, sx, sy, sCols, sRows, dx, dy, dCols, dRows);
}

// The picture over the whole canvas (in one job: an SVG drawn in bands costs twice as much).
function drawPicture(/** @type {HTMLCanvasElement} */ c, /** @type {HTMLImageElement} */ image) {
  draw(() => {
    const g = context2d(c);
    g.imageSmoothingQuality = 'high';
    g.drawImage(image, 0, 0, c.width, c.height);
  });
}

function pictureCanvas(/** @type {string} */ path, /** @type {number} */ w, /** @type {number} */ h) {
  const image = pictureOf(path);
  if (!image) return null;
  const c = newCanvas(w, h);
  drawPicture(c, image);
  return c;
}

// The picture's pixels, drawn now whatever the start is doing (the caller reads them at once).
function pictureNow(/** @type {string} */ path, /** @type {number} */ w, /** @type {number} */ h) {
  const image = pictureOf(path);
  if (!image) return null;
  const c = newCanvas(w, h);
  const g = context2d(c);
  g.imageSmoothingQuality = 'high';
  g.drawImage(image, 0, 0, w, h);
  return c;
}

// The picture at w x h into the texture `id`. One that loads after the first frame gets a blank
// canvas now, drawn into when it is in (unless the texture was freed meanwhile). False when there
// is no such picture.
export function fromPicture(/** @type {number} */ id, /** @type {string} */ path, /** @type {number} */ w, /** @type {number} */ h) {
  askedFor(path);
  const c = pictureCanvas(path, w, h);
  if (c) {
    textures.set(id, c);
    return true;
  }
  const blank = newCanvas(w, h);
  const later = whenLoaded(path, (image) => {
    if (textures.get(id) !== blank) return false;
    drawPicture(blank, image);
    tinted.delete(id);
    return true;
  });
  if (later) textures.set(id, blank);
  return later;
}

// The picture's pixels at w x h; null while it loads (the module asks again next frame).
export function picturePixels(/** @type {string} */ path, /** @type {number} */ w, /** @type {number} */ h) {
  askedFor(path);
  const c = pictureNow(path, w, h);
  return c ? context2d(c).getImageData(0, 0, w, h).data : null;
}

/**
 * Part of a decoded bitmap (bw x bh), counted from its bottom-left corner, at w x h.
 * @param {Uint8ClampedArray<ArrayBuffer>} rgba @param {number} bw @param {number} bh @param {number} sx @param {number} sy
 * @param {number} sw @param {number} sh @param {number} w @param {number} h
 */
function bitmapCanvas(rgba, bw, bh, sx, sy, sw, sh, w, h) {
  const source = pixelCanvas(rgba, bw, bh);
  const c = newCanvas(w, h);
  const g = context2d(c);
  g.imageSmoothingQuality = 'high';
  g.drawImage(source, sx, bh - sy - sh, sw, sh, 0, 0, w, h);
  return c;
}

/**
 * @param {number} id @param {Uint8ClampedArray<ArrayBuffer>} rgba @param {number} bw @param {number} bh @param {number} sx
 * @param {number} sy @param {number} sw @param {number} sh @param {number} w @param {number} h
 */
export function fromBitmap(id, rgba, bw, bh, sx, sy, sw, sh, w, h) {
  const c = newCanvas(w, h);
  textures.set(id, c);
  draw(() => context2d(c).drawImage(bitmapCanvas(rgba, bw, bh, sx, sy, sw, sh, w, h), 0, 0));
}

/**
 * @param {Uint8ClampedArray<ArrayBuffer>} rgba @param {number} bw @param {number} bh @param {number} sx @param {number} sy
 * @param {number} sw @param {number} sh @param {number} w @param {number} h
 */
export function bitmapPixels(rgba, bw, bh, sx, sy, sw, sh, w, h) {
  return context2d(bitmapCanvas(rgba, bw, bh, sx, sy, sw, sh, w, h)).getImageData(0, 0, w, h).data;
}

export function freeTexture(/** @type {number} */ id) {
  textures.delete(id);
  tinted.delete(id);
}

function tintedCopy(/** @type {number} */ id, /** @type {HTMLCanvasElement} */ source, /** @type {number[]} */ rgb) {
  let copies = tinted.get(id);
  if (!copies) tinted.set(id, (copies = new Map()));
  const key = rgb.join(',');
  let c = copies.get(key);
  if (c) return c;
  const copy = newCanvas(source.width, source.height);
  const t = context2d(copy);
  for (const [y, rows] of bands(0, copy.height)) {
    draw(() => {
      t.save();
      t.beginPath();
      t.rect(0, y, copy.width, rows);
      t.clip();
      t.drawImage(source, 0, 0);
      t.globalCompositeOperation = 'multiply';
      t.fillStyle = 'rgb(' + key + ')';
      t.fillRect(0, y, copy.width, rows);
      t.globalCompositeOperation = 'destination-in'; // the source's own alpha again
      t.drawImage(source, 0, 0);
      t.restore();
    });
  }
  copies.set(key, copy);
  return copy;
}

// ---- painting ----------------------------------------------------------------------------------

/**
 * Repaints `rects` (4 numbers each) from `commands` (10 numbers each: id, x, y, w, h, angle,
 * r, g, b, a), with the letterbox's bars outside `viewport` (under the backdrop, which covers
 * them). Before the first frame is shown, the paint is queued behind the textures' jobs, in bands.
 * @param {ArrayLike<number>} commands @param {ArrayLike<number>} rects @param {ArrayLike<number>} viewport
 */
export function paint(commands, rects, viewport) {
  const began = performance.now();
  // The views into the module's memory change with its next call: a queued paint keeps a copy.
  const list = spreading ? Float64Array.from(commands) : commands;
  const view = spreading ? Int32Array.from(viewport) : viewport;
  if (spreading) prepareTints(list); // queued before the paint that draws them
  noteBackdrop(list);
  if (spreading) {
    for (let r = 0; r < rects.length; r += 4)
      for (const [y, h] of bands(rects[r + 1], rects[r + 3])) {
        const x = rects[r], w = rects[r + 2];
        draw(() => paintRect(ctx, 0, 0, list, view, x, y, w, h));
      }
  } else {
    // What keeps moving may have a layer of its own (layer.js).
    paintRects(rects, (g, ox, oy, x, y, w, h) => paintRect(g, ox, oy, list, view, x, y, w, h));
  }
  record(stats.paintMs, performance.now() - began);
  if (!firstPaint) {
    firstPaint = true;
    stepDone('walked'); // the first frame's every texture is made (their jobs may be queued)
    progress('frame', 0.6);
    stats.startFrames = stats.framesRun + 1;
    drained().then(firstFrameShown);
  }
}

/**
 * Paints the game canvas's pixels (x, y, w, h) into `g`, whose top left is that canvas's pixel
 * (ox, oy): the game's canvas itself, or a layer over it.
 * @param {CanvasRenderingContext2D} g @param {number} ox @param {number} oy @param {ArrayLike<number>} commands
 * @param {ArrayLike<number>} viewport @param {number} x @param {number} y @param {number} w @param {number} h
 */
function paintRect(g, ox, oy, commands, viewport, x, y, w, h) {
  g.save();
  g.translate(-ox, -oy);
  g.beginPath();
  g.rect(x, y, w, h);
  g.clip();
  g.globalAlpha = 1;
  g.fillStyle = BarColour;
  g.fillRect(x, y, w, h);
  g.fillStyle = CanvasColour;
  g.fillRect(viewport[0], viewport[1], viewport[2], viewport[3]);
  for (let i = 0; i < commands.length; i += 10) {
    const cx = commands[i + 1], cy = commands[i + 2], cw = commands[i + 3], ch = commands[i + 4];
    if (cx > x + w + 2 || cy > y + h + 2 || cx + cw < x - 2 || cy + ch < y - 2) {
      if (commands[i + 5] === 0) continue; // a turned quad may reach further: always drawn
    }
    let source = textures.get(commands[i]);
    if (!source) continue;
    const red = commands[i + 6], green = commands[i + 7], blue = commands[i + 8];
    if (red !== 255 || green !== 255 || blue !== 255) source = tintedCopy(commands[i], source, [red, green, blue]);
    g.globalAlpha = commands[i + 9] / 255;
    const angle = commands[i + 5];
    if (angle === 0) {
      g.drawImage(source, cx, cy, cw, ch);
    } else {
      g.save();
      g.translate(cx + cw / 2, cy + ch / 2);
      g.rotate((angle * Math.PI) / 180);
      g.drawImage(source, -cw / 2, -ch / 2, cw, ch);
      g.restore();
    }
  }
  g.restore();
}

// Every tinted copy a paint needs, made (its jobs queued) before the paint's own jobs.
function prepareTints(/** @type {ArrayLike<number>} */ commands) {
  for (let i = 0; i < commands.length; i += 10) {
    const tint = [commands[i + 6], commands[i + 7], commands[i + 8]];
    const texture = textures.get(commands[i]);
    if (texture && tint.some((v) => v !== 255)) tintedCopy(commands[i], texture, tint);
  }
}

// The game's backdrop is the first quad that covers the whole canvas, unturned; the page's own
// colours follow it (colours.js) once its texture is drawn.
function noteBackdrop(/** @type {ArrayLike<number>} */ commands) {
  for (let i = 0; i < commands.length; i += 10) {
    const x = commands[i + 1], y = commands[i + 2], w = commands[i + 3], h = commands[i + 4];
    if (commands[i + 5] !== 0 || x > 0 || y > 0 || x + w < surface.width || y + h < surface.height) continue;
    const texture = textures.get(commands[i]);
    if (!texture) return;
    const tint = [commands[i + 6], commands[i + 7], commands[i + 8]];
    const key = commands[i] + '|' + tint.join(',');
    draw(() => followBackdrop(texture, key, tint));
    return;
  }
}

// Every job of the start has run since the module's first paint: the frame is whole.
function firstFrameShown() {
  spreading = false;
  markFirstFrameDrawn();
  reveal();
  stats.firstFrameAt = performance.now();
  setTimeout(afterFirstFrame, 0);
  shown();
}


// The canvas at the screen's pixels (its CSS box is the safe area, index.html); the module's
// letterbox follows once it runs.
export function resizeCanvas() {
  const dpr = window.devicePixelRatio || 1;
  const w = Math.max(1, Math.round(canvas.clientWidth * dpr));
  const h = Math.max(1, Math.round(canvas.clientHeight * dpr));
  if (surface.width !== w || surface.height !== h) {
    dropLayer();
    surface.width = w;
    surface.height = h;
  }
  if (hasStarted()) {
    Module._velkaro_resize(w, h, dpr);
    wake();
  }
}
