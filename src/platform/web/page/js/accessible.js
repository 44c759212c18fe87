// @ts-check
// The accessible layer: what a screen reader finds on the page. The canvas is aria-hidden; over
// it lies #layer (index.html), where every node of the module's accessible tree
// (src/platform/web/AccessibleLayer.h) is an element placed over the rectangle where it is
// drawn, so touch exploration (VoiceOver, TalkBack) finds each where the eye would:
//  - a button is a <button> named by its meaning, aria-disabled while the game ignores it, a
//    switch (role "switch", aria-checked) where it is one (the sound);
//  - a text is a <div> with its text (the level, the letters, the answer so far, the balance);
//  - a popup is a role "dialog" holding everything listed after it; what it covers is not listed
//    at all, so it needs no aria-modal (which would shut out the page's own text field,
//    text-field.js, that the game lays over a popup's field).
// The elements come in the game's own order, which is its focus order.
//
// Mirroring: the module sends the nodes only when they changed (a still screen sends nothing and
// costs no frame), and each element is kept by the node's id, so a change touches only the
// elements and attributes that changed, and an element that stays is never moved (a move would
// drop its focus).
//
// What the player does on the layer:
//  - a press (finger, pen, mouse) on an element is the game's own press (input.js takes it and
//    the canvas captures the pointer), so the game hit-tests it as on the canvas: press-and-leave,
//    the topmost button, no delay. The click the browser sends after that tap is dropped, so a
//    tap acts once;
//  - a click with no press of the game's before it (a screen reader's activation, which may come
//    with a press that names no place) presses the button in the game (velkaro_press);
//  - the focus: when the game's focus moves (Tab), the element takes the DOM focus; when a
//    screen reader moves the DOM focus onto a button, the game's focus follows (velkaro_focus),
//    so Enter and Space (keys, which the game takes) press what the reader is on. Letters go to
//    the game whatever has the focus; the layer is an "application" for that, so a screen reader
//    passes the keys on instead of taking them as its own commands.
//
// Announcements go to two live regions (#said-polite, #said-assertive): polite for what a
// sighted player sees change (a verdict, coins won, a new level, a toast), assertive only for a
// popup.
import { onFrameEnd, wake } from './frames.js';
import { isTapsOwnClick, pressPointer } from './input.js';

const Numbers = 7; // per node: id, role, flags, x, y, width, height (AccessibleLayer::NodeNumbers)
const Button = 0, Dialog = 2; // roles; 1 is a text
const Disabled = 1, Focused = 2, Switch = 4, SwitchOn = 8; // flags

const layer = /** @type {HTMLElement} */ (document.getElementById('layer'));
const regions = {
  polite: /** @type {HTMLElement} */ (document.getElementById('said-polite')),
  assertive: /** @type {HTMLElement} */ (document.getElementById('said-assertive')),
};

// The layer lies exactly over the canvas (index.html's #game, the safe area); its elements take
// the pointer (touch exploration finds them) but show nothing, not even in a forced-colours
// (high-contrast) mode: the canvas draws the game, and its own focus ring.
const style = document.createElement('style');
style.textContent = `
#layer { position: fixed; left: var(--safe-left); top: var(--safe-top); margin: 0;
  width: calc(100vw - var(--safe-left) - var(--safe-right));
  height: calc(100vh - var(--safe-top) - var(--safe-bottom));
  height: calc(100dvh - var(--safe-top) - var(--safe-bottom));
  overflow: hidden; pointer-events: none; cursor: default; outline: none; }
#layer .node { position: absolute; box-sizing: border-box; margin: 0; padding: 0; border: 0;
  background: none; color: transparent; font: 16px sans-serif; white-space: nowrap; overflow: hidden;
  outline: none; pointer-events: auto; cursor: default; touch-action: none; -webkit-tap-highlight-color: transparent;
  forced-color-adjust: none; }
#layer button.node { cursor: pointer; }
#layer button.node[aria-disabled="true"] { cursor: default; }
.said { position: fixed; left: 0; top: 0; width: 1px; height: 1px; overflow: hidden;
  clip-path: inset(50%); white-space: nowrap; pointer-events: none; }
`;
document.head.appendChild(style);

/**
 * One element a node: its id and role, what it was last given, and the last nodes it was in.
 * @typedef {{ id: number, role: number, name: string, flags: number, x: number, y: number, w: number, h: number,
 *   seen: number, el: HTMLElement }} Mirrored
 */
/** @type {Map<number, Mirrored>} by role and id (a popup's backdrop may be a button too): keyOf */
const mirrored = new Map();
/** @type {WeakMap<Node, Mirrored>} */
const byElement = new WeakMap();
let sent = 0; // how many times nodes came, the mark of those in the latest
let gameFocus = 0; // the node the game's focus was on in the last nodes sent, 0 for none

// Node ids are whole numbers well below 2^50, exact in a double with the role beside them.
const keyOf = (/** @type {number} */ id, /** @type {number} */ role) => id * 4 + role;
const placed = (/** @type {number} */ v) => Math.round(v * 100) / 100; // a hundredth of a CSS pixel

function create(/** @type {number} */ id, /** @type {number} */ role) {
  const el = document.createElement(role === Button ? 'button' : 'div');
  if (role === Button) /** @type {HTMLButtonElement} */ (el).type = 'button';
  if (role === Dialog) {
    el.setAttribute('role', 'dialog');
  } else {
    el.className = 'node';
  }
  /** @type {Mirrored} */
  const m = { id, role, name: '', flags: -1, x: NaN, y: NaN, w: NaN, h: NaN, seen: 0, el };
  byElement.set(el, m);
  return m;
}

function update(/** @type {Mirrored} */ m, /** @type {string} */ name, /** @type {number} */ flags, /** @type {Float64Array} */ numbers, /** @type {number} */ at) {
  const el = m.el;
  if (m.name !== name) {
    if (m.role === Dialog) el.setAttribute('aria-label', name);
    else el.textContent = name;
    m.name = name;
  }
  const changed = m.flags < 0 ? -1 : m.flags ^ flags; // the bits to write (all of them the first time)
  m.flags = flags;
  if (m.role === Button && changed & Disabled) {
    if (flags & Disabled) el.setAttribute('aria-disabled', 'true');
    else el.removeAttribute('aria-disabled');
  }
  if (m.role === Button && changed & Switch) {
    if (flags & Switch) el.setAttribute('role', 'switch');
    else el.removeAttribute('role');
  }
  if (m.role === Button && changed & (Switch | SwitchOn)) {
    if (flags & Switch) el.setAttribute('aria-checked', flags & SwitchOn ? 'true' : 'false');
    else el.removeAttribute('aria-checked');
  }
  if (m.role === Dialog) return; // its children are placed, not it
  const x = placed(numbers[at + 3]), y = placed(numbers[at + 4]), w = placed(numbers[at + 5]), h = placed(numbers[at + 6]);
  if (x === m.x && y === m.y && w === m.w && h === m.h) return;
  Object.assign(m, { x, y, w, h });
  Object.assign(el.style, { left: x + 'px', top: y + 'px', width: w + 'px', height: h + 'px' });
}

// The module's nodes (AccessibleLayer::SendNodes): `numbers` Numbers a node, `names` one a line.
export function mirrorNodes(/** @type {Float64Array} */ numbers, /** @type {string} */ names) {
  const count = numbers.length / Numbers;
  const lines = names.split('\n');
  const mark = ++sent;
  /** @type {Mirrored[]} */
  const nodes = [];
  for (let i = 0; i < count; i++) {
    const id = numbers[i * Numbers], role = numbers[i * Numbers + 1];
    let m = mirrored.get(keyOf(id, role));
    if (!m) {
      m = create(id, role);
      mirrored.set(keyOf(id, role), m);
    }
    m.seen = mark;
    nodes.push(m);
  }
  const staying = (/** @type {ChildNode | null} */ node) => {
    const m = node ? byElement.get(node) : undefined;
    return !!m && m.seen === mark;
  };
  /** @type {Map<Node, ChildNode | null>} where the next child of each parent belongs */
  const cursors = new Map();
  const cursorOf = (/** @type {HTMLElement} */ parent) => {
    let at = cursors.has(parent) ? cursors.get(parent) || null : parent.firstChild;
    // What is about to go is skipped, so what stays is never moved for its sake.
    while (at && !staying(at)) at = at.nextSibling;
    return at;
  };
  const active = document.activeElement;
  const hadFocus = active !== layer && active !== null && layer.contains(active);
  let parent = layer;
  let focused = 0;
  for (let i = 0; i < count; i++) {
    const m = nodes[i], flags = numbers[i * Numbers + 2];
    update(m, lines[i] || '', flags, numbers, i * Numbers);
    if (m.role === Dialog) parent = layer; // a popup is on the layer itself; what follows is in it
    const next = cursorOf(parent);
    if (next !== m.el) parent.insertBefore(m.el, next);
    cursors.set(parent, m.el.nextSibling);
    if (m.role === Dialog) parent = m.el;
    if (flags & Focused) focused = m.id;
  }
  for (const [key, m] of mirrored)
    if (m.seen !== mark) {
      m.el.remove();
      mirrored.delete(key);
    }
  followGameFocus(focused);
  // The focused button went (its screen changed, a popup covers it): the focus stays in the game,
  // so a screen reader stays in it too and keeps passing the letters on.
  if (hadFocus && !layer.contains(document.activeElement)) layer.focus({ preventScroll: true });
}

// The game's focus moved (Tab): the DOM focus goes with it. When the game lets go of it (the
// button stopped working, a popup covers it), the DOM focus stays where it is while its element
// does (a screen reader then says it is unavailable), and goes to the layer with the element.
function followGameFocus(/** @type {number} */ focused) {
  if (focused === gameFocus) return;
  gameFocus = focused;
  const m = focused ? mirrored.get(keyOf(focused, Button)) : undefined;
  if (m) m.el.focus({ preventScroll: true });
}

// A text the game says, in the order the frame raised them. A region holds only the last frame's
// texts: each is a new element, so the same verdict twice is said twice.
export function announce(/** @type {string} */ text, /** @type {boolean} */ assertive) {
  const region = assertive ? regions.assertive : regions.polite;
  if (!fresh.has(region)) {
    region.replaceChildren();
    fresh.add(region);
  }
  const said = document.createElement('p');
  said.textContent = text;
  region.appendChild(said);
}
/** @type {Set<HTMLElement>} the regions this frame has written to */
const fresh = new Set();
onFrameEnd(() => fresh.clear());

// ---- what the player does on the layer ---------------------------------------------------------

/** @returns {Mirrored | undefined} the button an event is on */
function buttonOf(/** @type {Event} */ e) {
  const el = e.target instanceof Element ? e.target.closest('button') : null;
  const m = el ? byElement.get(el) : undefined;
  return m && m.role === Button ? m : undefined;
}

layer.addEventListener('pointerdown', (e) => {
  // A press that names no place on what it pressed (a screen reader's, at 0, 0) is not the
  // game's: the click that follows it presses the button.
  const box = e.target instanceof Element ? e.target.getBoundingClientRect() : null;
  const inside = box && e.clientX >= box.left && e.clientX <= box.right && e.clientY >= box.top && e.clientY <= box.bottom;
  if (inside) pressPointer(e);
});
layer.addEventListener('click', (e) => {
  const m = buttonOf(e);
  if (!m) return;
  e.preventDefault();
  if (isTapsOwnClick(e)) return; // the tap has reached the game already
  if (m.flags & Disabled) return; // as the game ignores a tap on it
  Module._velkaro_press(m.id);
  wake();
});
// A screen reader moved the focus onto a button: the game's focus follows, so that Enter presses
// what is being read. On one the game ignores, the game lets go of its focus instead (Enter then
// does what it does with none: the screen's main button), rather than keep it on another button.
layer.addEventListener('focusin', (e) => {
  const m = buttonOf(e);
  if (!m) return;
  const wanted = m.flags & Disabled ? 0 : m.id;
  if (wanted === gameFocus) return;
  gameFocus = wanted;
  Module._velkaro_focus(wanted);
  wake();
});

// While the page's own card covers the game (it cannot start, another tab plays, it is closed),
// the layer beneath it is out of reach.
const card = document.getElementById('message');
if (card)
  new MutationObserver(() => {
    layer.inert = card.classList.contains('shown');
    if (layer.inert) layer.setAttribute('aria-hidden', 'true');
    else layer.removeAttribute('aria-hidden');
  }).observe(card, { attributes: true, attributeFilter: ['class'] });
