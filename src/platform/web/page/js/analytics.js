// @ts-check
// The game keeps its events in the browser (BrowserAnalytics). Only a build that names an
// address (VELKARO_WEB_ANALYTICS_URL, a <meta> in the page) also posts each event's JSON line
// there, as plain text so a server elsewhere needs no CORS preflight; a refused post is logged
// once and the event stays kept.

const address = (() => {
  const meta = /** @type {HTMLMetaElement | null} */ (document.querySelector('meta[name="velkaro-analytics"]'));
  if (!meta || !meta.content) return null;
  try {
    const url = new URL(meta.content, location.href);
    if (url.protocol === 'http:' || url.protocol === 'https:') return url.href;
  } catch (e) {
    /* refused below */
  }
  console.warn('velkaro: the analytics address is not a web address; events are kept only');
  return null;
})();
let refused = false;

export function sendAnalytics(/** @type {string} */ line) {
  if (!address) return;
  let sent = false;
  try {
    sent = navigator.sendBeacon(address, line + '\n');
  } catch (e) {
    sent = false;
  }
  if (!sent && !refused) console.info('velkaro: an analytics event was not sent; it is kept');
  refused = !sent;
}
