// @ts-check
// The page's one text field: an input element that the game lays over its own field while it asks
// the player for a text (a transfer code; BrowserTextField.h). A plain field is what a phone needs
// to bring up its keyboard, what takes a paste, and what a screen reader reads; the rest of the page
// has none, so the game's keys stay the game's.
//  - The game opens it (labelled, with what it holds), places it each time its own field moves (CSS
//    pixels of the canvas's box) and closes it; every change of its text is handed to the game at
//    once (velkaro_text_field), which draws it in its own field beneath as well.
//  - Keys typed into it are its own (input.js leaves them alone), apart from Enter, Escape and Tab,
//    which the game takes as it takes them anywhere (check, back, the focus ring).
//  - It keeps the page from scrolling or zooming to it, and the document's guards against selecting
//    and long presses do not reach it, so a phone's paste menu works.
import { canvas } from './drawing.js';
import { wake } from './frames.js';

const GameKeys = ['Enter', 'Escape', 'Tab'];

/** @type {HTMLInputElement | null} */
let field = null;
/** @type {CanvasRenderingContext2D | null} */
let measure = null;

// The largest type, up to the field's own, at which what it holds (or its placeholder) fits its
// width, as the game's label shrinks its text to fit.
function fit() {
  if (!field) return;
  const width = parseFloat(field.style.width) || 0;
  const height = parseFloat(field.style.height) || 0;
  const text = (field.value || field.placeholder).toUpperCase();
  let size = Math.max(12, height * 0.42);
  if (!measure) measure = document.createElement('canvas').getContext('2d');
  if (measure && text) {
    measure.font = '700 ' + size + 'px VelkaroSans, sans-serif';
    const wide = measure.measureText(text).width + size * 0.04 * text.length;
    const room = width * 0.9;
    if (wide > room) size = Math.max(10, (size * room) / wide);
  }
  field.style.fontSize = size + 'px';
  field.style.letterSpacing = size * 0.04 + 'px';
}

function make() {
  const input = document.createElement('input');
  input.type = 'text';
  input.id = 'velkaro-field';
  input.autocomplete = 'off';
  input.spellcheck = false;
  input.setAttribute('autocapitalize', 'characters');
  input.setAttribute('autocorrect', 'off');
  input.enterKeyHint = 'done';
  const style = input.style;
  style.position = 'fixed';
  style.boxSizing = 'border-box';
  style.margin = '0';
  style.padding = '0 0.4em';
  style.border = '0';
  style.borderRadius = '0.5em';
  style.outline = 'none';
  style.background = 'transparent';
  style.color = '#2b2140';
  style.caretColor = '#cc4214';
  style.textAlign = 'center';
  style.textTransform = 'uppercase';
  style.fontFamily = 'VelkaroSans, sans-serif';
  style.fontWeight = '700';
  style.userSelect = 'text';
  style.setProperty('-webkit-user-select', 'text');
  style.touchAction = 'manipulation';
  input.hidden = true;
  input.addEventListener('input', () => {
    fit();
    Module.ccall('velkaro_text_field', null, ['string'], [input.value]);
    wake();
  });
  for (const type of ['contextmenu', 'selectstart', 'dblclick', 'touchmove']) input.addEventListener(type, (e) => e.stopPropagation());
  document.body.appendChild(input);
  return input;
}

export function openField(/** @type {string} */ label, /** @type {string} */ placeholder, /** @type {string} */ text, /** @type {number} */ maxLength) {
  if (!field) field = make();
  field.setAttribute('aria-label', label);
  field.placeholder = placeholder;
  field.value = text;
  field.maxLength = maxLength;
  field.hidden = false;
  fit();
  field.focus({ preventScroll: true });
}

export function placeField(/** @type {number} */ left, /** @type {number} */ top, /** @type {number} */ width, /** @type {number} */ height) {
  if (!field) return;
  const box = canvas.getBoundingClientRect();
  const style = field.style;
  style.left = box.left + left + 'px';
  style.top = box.top + top + 'px';
  style.width = width + 'px';
  style.height = height + 'px';
  fit();
}

export function closeField() {
  if (!field || field.hidden) return;
  field.hidden = true;
  field.blur();
  // Back to the game's keys: its accessible layer holds the focus (the canvas is hidden from
  // screen readers and takes none).
  const layer = document.getElementById('layer');
  if (layer) layer.focus({ preventScroll: true });
}

// True for a key the field types itself; the game's keys (Enter, Escape, Tab) are not.
export function typedInField(/** @type {KeyboardEvent} */ e) {
  return field !== null && e.target === field && !GameKeys.includes(e.key);
}
