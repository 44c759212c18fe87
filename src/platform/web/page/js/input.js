// @ts-check
// The player's input, handed to the module as it comes (velkaro_pointer, velkaro_key), each
// waking the page for a frame. The page itself never scrolls, zooms or selects.
//  - Pointer: one at a time (touch, pen or mouse): the first one down owns the press until it is
//    lifted; other fingers are ignored. A cancelled press (a system gesture) lifts it far off
//    the canvas, so it taps nothing.
//  - Keys: letters, Backspace, Delete, Enter, Space, Tab, Escape and Shift, by the engine's codes;
//    shortcuts with Ctrl, Alt or Meta stay the browser's.
//  - The phone's back gesture or button: a guard entry in the history turns it into Escape.
import { canvas } from './drawing.js';
import { isPlaying, onFrameEnd, wake } from './frames.js';
import { messageShown } from './messages.js';
import { startSound } from './sound.js';

// ---- pointer -----------------------------------------------------------------------------------

const Down = 0, Move = 1, Up = 2, Cancel = 3;
/** @type {number | null} */
let activePointer = null;

function sendPointer(/** @type {number} */ kind, /** @type {PointerEvent} */ e) {
  if (!isPlaying()) return;
  const dpr = window.devicePixelRatio || 1;
  const box = canvas.getBoundingClientRect();
  const x = kind === Cancel ? -1e6 : (e.clientX - box.left) * dpr;
  const y = kind === Cancel ? -1e6 : (e.clientY - box.top) * dpr;
  Module._velkaro_pointer(kind === Cancel ? Up : kind, x, y);
  wake();
}

canvas.addEventListener('pointerdown', (e) => {
  startSound();
  if (activePointer !== null) return;
  activePointer = e.pointerId;
  try {
    canvas.setPointerCapture(e.pointerId);
  } catch (err) {
    /* a pointer that is already gone */
  }
  canvas.focus({ preventScroll: true });
  sendPointer(Down, e);
  e.preventDefault();
});
canvas.addEventListener('pointermove', (e) => {
  if (e.pointerId === activePointer) sendPointer(Move, e);
});
canvas.addEventListener('pointerup', (e) => {
  if (e.pointerId !== activePointer) return;
  activePointer = null;
  sendPointer(Up, e);
});
canvas.addEventListener('pointercancel', (e) => {
  if (e.pointerId !== activePointer) return;
  activePointer = null;
  sendPointer(Cancel, e);
});
for (const type of ['contextmenu', 'selectstart', 'dragstart', 'gesturestart', 'dblclick'])
  document.addEventListener(type, (e) => e.preventDefault());
document.addEventListener('touchmove', (e) => e.preventDefault(), { passive: false });

// ---- keys --------------------------------------------------------------------------------------

// The engine's key codes: letters as lower-case ASCII, the rest as on the desktop.
/** @type {Record<string, number>} */
const NamedKeys = { Backspace: 8, Tab: 9, Enter: 13, Escape: 27, ' ': 32, Delete: 127 };
const Escape = 27;

function keyCode(/** @type {KeyboardEvent} */ e) {
  if (e.code === 'ShiftLeft') return 200;
  if (e.code === 'ShiftRight') return 201;
  if (e.key && e.key.length === 1 && /[a-zA-Z]/.test(e.key)) {
    if (e.ctrlKey || e.altKey || e.metaKey) return 0; // a shortcut, not a letter
    return e.key.toLowerCase().charCodeAt(0);
  }
  if (e.ctrlKey || e.altKey || e.metaKey) return 0;
  return NamedKeys[e.key] || 0;
}

function onKey(/** @type {boolean} */ down, /** @type {KeyboardEvent} */ e) {
  if (!isPlaying() || messageShown()) return;
  const code = keyCode(e);
  if (!code) return;
  e.preventDefault(); // no page scroll on Space, no focus walk on Tab
  if (e.repeat) return; // a held key is one press
  if (down) startSound();
  Module._velkaro_key(down ? 1 : 0, code);
  wake();
}
window.addEventListener('keydown', (e) => onKey(true, e));
window.addEventListener('keyup', (e) => onKey(false, e));

// ---- the back gesture --------------------------------------------------------------------------

let leaving = false;
let backPressed = false; // this frame's Escape came from the back gesture

// Puts the guard entry in the history (at start, and again after each back gesture).
export function guardBack() {
  history.pushState({ velkaro: true }, '');
}

// True while the Escape of a back gesture is in the frame that takes it.
export function fromBackGesture() {
  return backPressed;
}

// The game quit on a back gesture: it goes on to the page before.
export function leaveByBack() {
  leaving = true;
  history.back();
}

window.addEventListener('popstate', () => {
  if (leaving || !isPlaying()) return;
  Module._velkaro_key(1, Escape);
  Module._velkaro_key(0, Escape);
  backPressed = true;
  guardBack();
  wake();
});
onFrameEnd(() => (backPressed = false));
