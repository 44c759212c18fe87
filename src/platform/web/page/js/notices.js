// @ts-check
// The game's notices as the browser's notifications. Scheduling never asks for the permission:
// the game asks its player first, in its own words, and only after the player's Yes does it put
// the browser's question (askNoticePermission, from that tap). A notice is shown only while a
// page of the game is open (a page cannot wake itself), and only with the permission. Pending notices are kept in localStorage (Entry: id -> due time in milliseconds since
// 1970, title, text) so that a reload keeps them, as the desktop keeps its own; one whose time
// passed while no page was open is dropped at the next start, as on the desktop.
//
// Another tab may play meanwhile and cancel or show what this one armed, so a timer shows its
// notice only if that very notice is still pending in storage (and takes it out first); a tab
// that loses the game to another drops its timers (disarmNotices), the other arms its own.

const Entry = 'velkaro-notices';
/** @type {Map<number, number>} id -> its timer */
const timers = new Map();

/** @typedef {{ due: number, title: string, body: string }} Notice */

/** @returns {Record<string, Notice>} */
function keptNotices() {
  try {
    const kept = JSON.parse(localStorage.getItem(Entry) || '{}');
    return kept && typeof kept === 'object' && !Array.isArray(kept) ? kept : {};
  } catch (e) {
    console.error('velkaro: the kept notices cannot be read; they are dropped');
    return {};
  }
}

function keepNotices(/** @type {Record<string, Notice>} */ kept) {
  try {
    localStorage.setItem(Entry, JSON.stringify(kept));
  } catch (e) {
    console.error('velkaro: a notice could not be kept for a reload (' + e.name + ')');
  }
}

/** @param {number} id @param {number} due @param {string} title @param {string} body */
function armNotice(id, due, title, body) {
  timers.set(
    id,
    setTimeout(() => {
      timers.delete(id);
      const kept = keptNotices();
      if (!kept[id] || kept[id].due !== due) return; // cancelled, shown or replaced elsewhere
      delete kept[id];
      keepNotices(kept);
      if (window.Notification && Notification.permission === 'granted')
        new Notification(title, { body, tag: 'velkaro-' + id, icon: 'assets/pictures/app_icon.svg' });
    }, Math.max(0, due - Date.now()))
  );
}

/** @param {number} id @param {number} delay seconds from now @param {string} title @param {string} body */
export function scheduleNotice(id, delay, title, body) {
  cancelNotice(id);
  if (!window.Notification) return;
  const due = Date.now() + Math.max(0, delay * 1000);
  const kept = keptNotices();
  kept[id] = { due, title, body };
  keepNotices(kept);
  armNotice(id, due, title, body);
}

// The browser's permission as the engine counts it (NoticePermission): 1 not asked yet,
// 2 granted, 3 refused or no notifications at all.
export function noticePermission() {
  if (!window.Notification) return 3;
  return Notification.permission === 'granted' ? 2 : Notification.permission === 'denied' ? 3 : 1;
}

// The browser's own question (after the player's Yes in the game); its answer is read later.
export function askNoticePermission() {
  if (!window.Notification || Notification.permission !== 'default') return;
  try {
    const asked = Notification.requestPermission();
    if (asked && asked.catch) asked.catch((e) => console.info('velkaro: no answer about notices (' + e.message + ')'));
  } catch (e) {
    console.info('velkaro: the browser would not ask about notices (' + e.message + ')');
  }
}

export function cancelNotice(/** @type {number} */ id) {
  const t = timers.get(id);
  if (t !== undefined) clearTimeout(t);
  timers.delete(id);
  const kept = keptNotices();
  if (kept[id]) {
    delete kept[id];
    keepNotices(kept);
  }
}

// At start, before the game: the kept notices armed again, the missed ones dropped.
export function rearmNotices() {
  const kept = keptNotices();
  const now = Date.now();
  for (const [id, n] of Object.entries(kept)) {
    if (!n || typeof n.due !== 'number' || n.due <= now) {
      delete kept[id]; // missed while the page was closed
      continue;
    }
    armNotice(Number(id), n.due, String(n.title), String(n.body));
  }
  keepNotices(kept);
}

// Another tab plays now: it has armed the pending notices itself.
export function disarmNotices() {
  for (const t of timers.values()) clearTimeout(t);
  timers.clear();
}
