// @ts-check
// The game's pictures, loaded before the first frame from assets.json (every picture by its
// path: an SVG's own text, so one fetch brings them all, or null for a raster picture fetched
// from assets/ on its own).
//
// Loading an SVG picture costs the browser a document of its own (about 5 ms each, four times
// that on a slow phone), so a start loads only the pictures the last start's first frame asked
// for (kept in localStorage) and the rest after its first frame, one by one. One asked for
// before it is in is drawn when it comes (whenLoaded), and the screen is painted again.
import { isPlaying, wake } from './frames.js';
import { progress } from './splash.js';
import { stats, stepDone } from './stats.js';
import { nextTask } from './tasks.js';

const FirstPictures = 'velkaro-first-pictures';

/** @type {Map<string, HTMLImageElement>} path -> the picture, loaded */
const pictures = new Map();
/**
 * The pictures that load after the first frame: the size their SVG gives, and what waits for them.
 * @type {Map<string, { size: [number, number], waiting: Array<(image: HTMLImageElement) => boolean> }>}
 */
const laterPictures = new Map();
/** @type {Array<[string, string | null]>} */
let picturesAfterFirstFrame = [];
/** @type {Set<string>} the pictures asked for up to the first frame */
const askedFirst = new Set();

export function askedFor(/** @type {string} */ path) {
  if (!stats.firstFrameAt) askedFirst.add(path);
}

export function pictureOf(/** @type {string} */ path) {
  return pictures.get(path);
}

// The picture's own size in pixels (a later one's from its SVG), or null when there is none.
export function pictureSize(/** @type {string} */ path) {
  askedFor(path);
  const image = pictures.get(path);
  if (image) return [image.naturalWidth, image.naturalHeight];
  const later = laterPictures.get(path);
  return later ? later.size : null;
}

// For a picture that loads after the first frame: `draw` gets it once it is in (and says whether
// it drew anything, so the screen is painted again). False when `path` is not such a picture.
export function whenLoaded(/** @type {string} */ path, /** @type {(image: HTMLImageElement) => boolean} */ draw) {
  const later = laterPictures.get(path);
  if (later) later.waiting.push(draw);
  return !!later;
}

function keptFirstPictures() {
  try {
    const kept = JSON.parse(localStorage.getItem(FirstPictures) || 'null');
    return Array.isArray(kept) ? new Set(kept) : null;
  } catch (e) {
    return null; // none kept, or unreadable: every picture is loaded before the first frame
  }
}

// The root element's own width and height in pixels, as the browser sizes the picture; null
// when it has none (such a picture is always loaded before the first frame).
/** @returns {[number, number] | null} */
function svgSize(/** @type {string} */ svg) {
  const root = /<svg\b[^>]*>/.exec(svg);
  const w = root && /\swidth="([0-9.]+)(px)?"/.exec(root[0]);
  const h = root && /\sheight="([0-9.]+)(px)?"/.exec(root[0]);
  return w && h ? [Math.round(Number(w[1])), Math.round(Number(h[1]))] : null;
}

export async function loadPictures() {
  const response = await fetch('assets.json');
  if (!response.ok) throw new Error('assets.json: ' + response.status);
  /** @type {Record<string, string | null>} */
  const list = await response.json();
  const first = keptFirstPictures();
  /** @type {Array<[string, string | null]>} */
  const now = [];
  for (const entry of Object.entries(list)) {
    const size = first && !first.has(entry[0]) && entry[1] !== null ? svgSize(entry[1]) : null;
    if (!size) now.push(entry);
    else {
      laterPictures.set(entry[0], { size, waiting: [] });
      picturesAfterFirstFrame.push(entry);
    }
  }
  // Handing a picture to the browser takes a moment of the main thread each (its SVG document),
  // so a few at a time, each few a task of its own; the splash counts them in.
  /** @type {Promise<void>[]} */
  const loading = [];
  let loaded = 0;
  let began = performance.now();
  for (const entry of now) {
    if (performance.now() - began > 4) {
      await nextTask();
      began = performance.now();
    }
    loading.push(loadPicture(entry).then(() => progress('pictures', ++loaded / now.length)));
  }
  await Promise.all(loading);
  stepDone('pictures');
}

async function loadPicture(/** @type {[string, string | null]} */ [path, svg]) {
  const image = new Image();
  try {
    // Loaded is enough: each picture is drawn at the size it is shown at, so decoding it
    // here at its own size (the whole background) would only be thrown away.
    await new Promise((resolve, reject) => {
      image.onload = resolve;
      image.onerror = reject;
      image.src = svg === null ? 'assets/' + path : URL.createObjectURL(new Blob([svg], { type: 'image/svg+xml' }));
    });
    pictures.set(path, image);
  } catch (e) {
    console.error('velkaro: the picture ' + path + ' cannot be read');
  }
}

// After the first frame: the list of pictures it asked for is kept for the next start, and
// the other pictures load one by one, each a short task between frames.
export async function afterFirstFrame() {
  const asked = JSON.stringify([...askedFirst].sort());
  try {
    if (localStorage.getItem(FirstPictures) !== asked) localStorage.setItem(FirstPictures, asked);
  } catch (e) {
    /* not kept: the next start loads every picture first */
  }
  const later = picturesAfterFirstFrame;
  picturesAfterFirstFrame = [];
  for (const entry of later) {
    await loadPicture(entry);
    const image = pictures.get(entry[0]);
    const waiting = laterPictures.get(entry[0])?.waiting || [];
    laterPictures.delete(entry[0]);
    let drawn = false;
    if (image) for (const draw of waiting) drawn = draw(image) || drawn; // unreadable: nothing to draw
    if (drawn && isPlaying()) {
      Module._velkaro_repaint();
      wake();
    }
  }
}
