// @ts-check
// The player's input, handed to the module as it comes (velkaro_pointer, velkaro_key), each
// waking the page for a frame. The page itself never scrolls, zooms or selects.
//  - Pointer: one at a time (touch, pen or mouse): the first one down owns the press until it is
//    lifted; other fingers are ignored. A press on the accessible layer's buttons over the canvas
//    is the same press (accessible.js hands it here). A cancelled press (a system gesture) lifts it far off
//    the canvas, so it taps nothing.
//  - Keys: letters, Backspace, Delete, Enter, Space, Tab, Escape, Shift and the command modifiers,
//    by the engine's codes; shortcuts with Ctrl, Alt or Meta stay the browser's.
//  - The phone's back gesture or button: a guard entry in the history turns it into an Escape
//    pressed and let go, which the module takes a frame apart (KeyQueue.h): held for a frame, as a
//    desktop's Escape is (on a level it opens the side menu).
import { canvas } from './drawing.js';
import { isPlaying, onFrameEnd, wake } from './frames.js';
import { messageShown } from './messages.js';
import { startSound } from './sound.js';
import { typedInField } from './text-field.js';

// The keys' element: the accessible layer (accessible.js), or a button on it, keeps the focus; the
// canvas is hidden from screen readers and never takes it.
const layer = /** @type {HTMLElement} */ (document.getElementById('layer'));

// The page's focus on the game, for a press and at start: the layer, unless one of its buttons
// has it (the game's own focus follows that one).
export function focusGame() {
  if (!layer.contains(document.activeElement)) layer.focus({ preventScroll: true });
}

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

let releasedAt = -Infinity; // when the last press the game had was lifted (performance.now())
let lastPointer = NaN; // and which pointer made it

// A press on the canvas, or on the accessible layer over it (accessible.js): the canvas captures
// the pointer, so its moves and its release come to the canvas wherever they happen.
export function pressPointer(/** @type {PointerEvent} */ e) {
  startSound();
  if (activePointer !== null) return;
  activePointer = lastPointer = e.pointerId;
  try {
    canvas.setPointerCapture(e.pointerId);
  } catch (err) {
    /* a pointer that is already gone */
  }
  focusGame();
  sendPointer(Down, e);
  e.preventDefault();
}

// True for the click a browser sends after a tap the game has taken already: from the same
// pointer, while it is down or just after it was lifted. A click of no pointer (a screen
// reader's, a keyboard's: pointerId -1) is not one; where a click names no pointer at all (an
// older browser's MouseEvent), one right after a release is.
export function isTapsOwnClick(/** @type {MouseEvent} */ e) {
  const lately = activePointer !== null || performance.now() - releasedAt < 1000;
  const id = /** @type {PointerEvent} */ (e).pointerId;
  return id === undefined ? lately && performance.now() - releasedAt < 500 : lately && id === lastPointer;
}

canvas.addEventListener('pointerdown', pressPointer);
canvas.addEventListener('pointermove', (e) => {
  if (e.pointerId === activePointer) sendPointer(Move, e);
});
canvas.addEventListener('pointerup', (e) => {
  if (e.pointerId !== activePointer) return;
  activePointer = null;
  releasedAt = performance.now();
  sendPointer(Up, e);
});
canvas.addEventListener('pointercancel', (e) => {
  if (e.pointerId !== activePointer) return;
  activePointer = null;
  releasedAt = performance.now();
  sendPointer(Cancel, e);
});
for (const type of ['contextmenu', 'selectstart', 'dragstart', 'dblclick']) document.addEventListener(type, (e) => e.preventDefault());

// ---- keys --------------------------------------------------------------------------------------
// A key counts only where it went down: its release is sent for the code its press was sent as
// (a letter let go after Shift or Alt changed its text is the same key), and a release whose
// press the game never had is not sent. The game hears the command modifiers too, so that a
// letter pressed with Ctrl, Alt or Meta types nothing, whatever order the keys are let go in
// (the engine's rule, as on the desktop); such a letter and every other key with a modifier
// held stay the browser's shortcut. A window that loses the focus gets no releases, so it lets
// go of every key it holds.

// The engine's key codes: letters as lower-case ASCII, the rest as on the desktop.
/** @type {Record<string, number>} */
const NamedKeys = { Backspace: 8, Tab: 9, Enter: 13, Escape: 27, ' ': 32, Delete: 127 };
/** @type {Record<string, number>} by the key's place on the keyboard */
const PlacedKeys = {
  ShiftLeft: 200,
  ShiftRight: 201,
  ControlLeft: 202,
  ControlRight: 203,
  AltLeft: 204,
  AltRight: 205,
  MetaLeft: 206,
  MetaRight: 207,
  OSLeft: 206,
  OSRight: 207,
};
const Escape = 27;
const isLetter = (/** @type {number} */ code) => code >= 97 && code <= 122;
const isCommand = (/** @type {number} */ code) => code >= 202 && code <= 207;
const commandHeld = (/** @type {KeyboardEvent} */ e) => e.ctrlKey || e.altKey || e.metaKey;

/** @type {Map<string, number>} the key's place (or its text, where it has none) -> the code sent */
const pressed = new Map();

function keyCode(/** @type {KeyboardEvent} */ e) {
  if (PlacedKeys[e.code]) return PlacedKeys[e.code];
  if (e.key && e.key.length === 1 && /[a-zA-Z]/.test(e.key)) return e.key.toLowerCase().charCodeAt(0);
  return NamedKeys[e.key] || 0;
}

function sendKey(/** @type {boolean} */ down, /** @type {number} */ code) {
  Module._velkaro_key(down ? 1 : 0, code);
  wake();
}

function onKey(/** @type {boolean} */ down, /** @type {KeyboardEvent} */ e) {
  if (!isPlaying() || messageShown() || typedInField(e)) return;
  const place = e.code || 'key:' + e.key; // a phone's keyboard may name no place
  if (!down) {
    const code = pressed.get(place);
    if (code === undefined) return;
    pressed.delete(place);
    if (!commandHeld(e) && !isCommand(code)) e.preventDefault();
    sendKey(false, code);
    return;
  }
  const code = keyCode(e);
  if (!code) return;
  const shortcut = commandHeld(e) || isCommand(code);
  if (shortcut && !isLetter(code) && !isCommand(code)) return; // the browser's alone
  if (!shortcut) e.preventDefault(); // no page scroll on Space, no focus walk on Tab
  if (e.repeat) return; // a held key is one press
  pressed.set(place, code);
  startSound();
  sendKey(true, code);
}
window.addEventListener('keydown', (e) => onKey(true, e));
window.addEventListener('keyup', (e) => onKey(false, e));
window.addEventListener('blur', () => {
  const held = [...pressed.values()];
  pressed.clear();
  if (!isPlaying() || !held.length) return;
  for (const code of held) Module._velkaro_key(0, code);
  wake();
});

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
