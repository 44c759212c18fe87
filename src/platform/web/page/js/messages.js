// @ts-check
// The page's own card (#message in index.html), over the game: why the game cannot start, that
// it plays in another tab, that it is closed. One at a time; its button, when it has one, takes
// the focus so a keyboard reaches it.

function box() {
  return /** @type {HTMLElement} */ (document.getElementById('message'));
}

/**
 * @param {string} title
 * @param {string} text
 * @param {string} [buttonText] none: no button
 * @param {() => void} [onButton]
 */
export function showMessage(title, text, buttonText, onButton) {
  const card = box();
  /** @type {HTMLElement} */ (card.querySelector('h1')).textContent = title;
  /** @type {HTMLElement} */ (card.querySelector('p')).textContent = text;
  const button = /** @type {HTMLButtonElement} */ (card.querySelector('button'));
  button.hidden = !buttonText;
  button.textContent = buttonText || '';
  button.onclick = onButton || null;
  card.classList.add('shown');
  if (buttonText) button.focus();
}

export function hideMessage() {
  box().classList.remove('shown');
}

// True while a card covers the game (its keys are the card's then).
export function messageShown() {
  return box().classList.contains('shown');
}
