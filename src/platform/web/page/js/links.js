// @ts-check
// Links and sharing: an address the module has already checked (BrowserUrlOpener) opens in a new
// tab; a text goes to the browser's share sheet where there is one (phones), else the game shows
// its own sheet, whose Copy button uses the clipboard.

// True when the browser opened the link, false when it refused (a popup blocker): logged. Opened
// with 'noopener' the browser answers null either way, so the tab is opened plain and cut from
// the game at once (no opener), before it has loaded anything; the page sends no referrer to
// anyone (index.html), so the link learns nothing of where it came from.
export function open(/** @type {string} */ url) {
  const opened = window.open(url, '_blank');
  if (!opened) {
    console.info('velkaro: the browser kept ' + url + ' from opening');
    return false;
  }
  opened.opener = null;
  return true;
}

// False when this browser has no share sheet (the game shows its own).
export function share(/** @type {string} */ title, /** @type {string} */ text) {
  if (!navigator.share) return false;
  navigator.share({ title, text }).catch((e) => console.info('velkaro: nothing was shared (' + e.name + ')'));
  return true;
}

// False when this browser has no clipboard for the page.
export function copy(/** @type {string} */ text) {
  if (!navigator.clipboard) return false;
  navigator.clipboard.writeText(text).catch((e) => console.error('velkaro: the text was not copied (' + e.message + ')'));
  return true;
}
