// @ts-check
// The page's own colours follow the game's backdrop as it is drawn: the browser's bars (the
// theme colour) and the page's surface under the notch and the home indicator take the colours
// of its top and bottom edges, the theme's tint included, so a dark game has dark bars and a
// light one light. They are kept for the next start, whose splash index.html paints in them
// before any script runs.

const Kept = 'velkaro-page-colours';
let followed = '';

/** @param {Uint8ClampedArray} pixel @param {ArrayLike<number>} tint */
function hex(pixel, tint) {
  let text = '#';
  for (let i = 0; i < 3; i++) text += Math.round((pixel[i] * tint[i]) / 255).toString(16).padStart(2, '0');
  return text;
}

// The colours of the page's surface and the browser's bars.
export function applyColours(/** @type {string} */ top, /** @type {string} */ bottom) {
  const root = document.documentElement.style;
  root.setProperty('--top', top);
  root.setProperty('--bottom', bottom);
  const meta = document.querySelector('meta[name="theme-color"]');
  if (meta) meta.setAttribute('content', top);
}

/**
 * The backdrop is `texture` (its pixels drawn) under `tint`; `key` names the pair, so the same
 * backdrop is read once.
 * @param {HTMLCanvasElement} texture @param {string} key @param {ArrayLike<number>} tint
 */
export function followBackdrop(texture, key, tint) {
  if (key === followed || texture.width < 1 || texture.height < 3) return;
  followed = key;
  const g = /** @type {CanvasRenderingContext2D} */ (texture.getContext('2d'));
  // One read of the column down its middle (a second read would tell the browser to keep the
  // whole texture for reading).
  const column = g.getImageData(Math.floor(texture.width / 2), 0, 1, texture.height).data;
  const top = hex(column.subarray(4, 8), tint);
  const bottom = hex(column.subarray((texture.height - 2) * 4, (texture.height - 1) * 4), tint);
  applyColours(top, bottom);
  try {
    const colours = JSON.stringify({ top, bottom });
    if (localStorage.getItem(Kept) !== colours) localStorage.setItem(Kept, colours);
  } catch (e) {
    /* not kept: the next start's splash has the light colours */
  }
}
