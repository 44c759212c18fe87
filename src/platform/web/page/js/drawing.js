// @ts-check
// The game's canvas and everything drawn on it. Every texture the module makes is a canvas kept
// here by the module's id for it: a text, pixels from the module (whole, or as the slices of a
// panel), a picture at the size it is shown, part of a decoded bitmap. A colour modulation (a
// theme tint, the pressed look) is a tinted copy, made once and kept with its texture. A paint
// repaints only the rectangles the module says changed, from its list of textured quads.
//
// Sections: fonts and text | textures from pixels and pictures | painting
import { askedFor, pictureOf, whenLoaded, afterFirstFrame } from './pictures.js';
import { hasStarted, wake } from './frames.js';
import { stats, stepDone, record } from './stats.js';

const BarColour = '#181220';
const CanvasColour = '#faf7fc';
const FontFamily = 'VelkaroSans';

export const canvas = /** @type {HTMLCanvasElement} */ (document.getElementById('game'));
const ctx = /** @type {CanvasRenderingContext2D} */ (canvas.getContext('2d', { alpha: false }));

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
  for (const face of faces) document.fonts.add(await face.load());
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

function lineMetrics(/** @type {number} */ px, /** @type {number} */ bold, /** @type {number} */ spacing) {
  measurer.font = fontOf(px, bold);
  measurer.letterSpacing = spacing + 'px';
  const m = measurer.measureText('Hg');
  const ascent = Math.ceil(m.fontBoundingBoxAscent);
  return { ascent, height: ascent + Math.ceil(m.fontBoundingBoxDescent) };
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
  textures.set(id, c);
  return [w, h];
}

// ---- textures from pixels and pictures ---------------------------------------------------------

function pixelCanvas(/** @type {Uint8ClampedArray<ArrayBuffer>} */ rgba, /** @type {number} */ w, /** @type {number} */ h) {
  const c = newCanvas(w, h);
  context2d(c).putImageData(new ImageData(rgba, w, h), 0, 0);
  return c;
}

export function fromPixels(/** @type {number} */ id, /** @type {Uint8ClampedArray<ArrayBuffer>} */ rgba, /** @type {number} */ w, /** @type {number} */ h) {
  textures.set(id, pixelCanvas(rgba, w, h));
}

/**
 * A w x h texture from slices sw x sh. The kept corners are copied as they are and the middle
 * column and row stretched, pixel for pixel (no smoothing, onto a clear canvas): the same pixels
 * as the whole raster's.
 * @param {number} id @param {Uint8ClampedArray<ArrayBuffer>} rgba @param {number} sw @param {number} sh
 * @param {number} w @param {number} h @param {number} left @param {number} right @param {number} top @param {number} bottom
 */
export function fromSlices(id, rgba, sw, sh, w, h, left, right, top, bottom) {
  const source = pixelCanvas(rgba, sw, sh);
  const c = newCanvas(w, h);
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
  textures.set(id, c);
}

function drawPicture(/** @type {HTMLCanvasElement} */ c, /** @type {HTMLImageElement} */ image) {
  const g = context2d(c);
  g.imageSmoothingQuality = 'high';
  g.drawImage(image, 0, 0, c.width, c.height);
}

function pictureCanvas(/** @type {string} */ path, /** @type {number} */ w, /** @type {number} */ h) {
  const image = pictureOf(path);
  if (!image) return null;
  const c = newCanvas(w, h);
  drawPicture(c, image);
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
  const c = pictureCanvas(path, w, h);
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
  textures.set(id, bitmapCanvas(rgba, bw, bh, sx, sy, sw, sh, w, h));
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
  c = newCanvas(source.width, source.height);
  const t = context2d(c);
  t.drawImage(source, 0, 0);
  t.globalCompositeOperation = 'multiply';
  t.fillStyle = 'rgb(' + key + ')';
  t.fillRect(0, 0, c.width, c.height);
  t.globalCompositeOperation = 'destination-in'; // the source's own alpha again
  t.drawImage(source, 0, 0);
  copies.set(key, c);
  return c;
}

// ---- painting ----------------------------------------------------------------------------------

/**
 * Repaints `rects` (4 numbers each) from `commands` (10 numbers each: id, x, y, w, h, angle,
 * r, g, b, a), with the letterbox's bars outside `viewport`.
 * @param {ArrayLike<number>} commands @param {ArrayLike<number>} rects @param {ArrayLike<number>} viewport
 */
export function paint(commands, rects, viewport) {
  const began = performance.now();
  for (let r = 0; r < rects.length; r += 4) {
    const x = rects[r], y = rects[r + 1], w = rects[r + 2], h = rects[r + 3];
    ctx.save();
    ctx.beginPath();
    ctx.rect(x, y, w, h);
    ctx.clip();
    ctx.globalAlpha = 1;
    ctx.fillStyle = BarColour;
    ctx.fillRect(x, y, w, h);
    ctx.fillStyle = CanvasColour;
    ctx.fillRect(viewport[0], viewport[1], viewport[2], viewport[3]);
    for (let i = 0; i < commands.length; i += 10) {
      const cx = commands[i + 1], cy = commands[i + 2], cw = commands[i + 3], ch = commands[i + 4];
      if (cx > x + w + 2 || cy > y + h + 2 || cx + cw < x - 2 || cy + ch < y - 2) {
        if (commands[i + 5] === 0) continue; // a turned quad may reach further: always drawn
      }
      let source = textures.get(commands[i]);
      if (!source) continue;
      const red = commands[i + 6], green = commands[i + 7], blue = commands[i + 8];
      if (red !== 255 || green !== 255 || blue !== 255) source = tintedCopy(commands[i], source, [red, green, blue]);
      ctx.globalAlpha = commands[i + 9] / 255;
      const angle = commands[i + 5];
      if (angle === 0) {
        ctx.drawImage(source, cx, cy, cw, ch);
      } else {
        ctx.save();
        ctx.translate(cx + cw / 2, cy + ch / 2);
        ctx.rotate((angle * Math.PI) / 180);
        ctx.drawImage(source, -cw / 2, -ch / 2, cw, ch);
        ctx.restore();
      }
    }
    ctx.restore();
  }
  record(stats.paintMs, performance.now() - began);
  if (!stats.firstFrameAt) {
    stats.firstFrameAt = performance.now();
    setTimeout(afterFirstFrame, 0);
  }
}

// The canvas at the screen's pixels (its CSS box is the safe area, index.html); the module's
// letterbox follows once it runs.
export function resizeCanvas() {
  const dpr = window.devicePixelRatio || 1;
  const w = Math.max(1, Math.round(canvas.clientWidth * dpr));
  const h = Math.max(1, Math.round(canvas.clientHeight * dpr));
  if (canvas.width !== w || canvas.height !== h) {
    canvas.width = w;
    canvas.height = h;
  }
  if (hasStarted()) {
    Module._velkaro_resize(w, h, dpr);
    wake();
  }
}
