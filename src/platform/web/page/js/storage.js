// @ts-check
// The game's stored settings in localStorage, each under Prefix and its key name
// ("velkaro.coins"), as LocalStorageSettings.h describes; and whole entries of the module's own
// outside the settings (the analytics lines), by their full name. Every call answers: a browser
// that refuses (storage full, private mode, storage off) reads as nothing there, or a write not
// made.

const Prefix = 'velkaro.';

// The keys of the stored settings, without the prefix; a save that was cut short is undone first.
export function storageKeys() {
  const keys = [];
  try {
    undoBatchCutShort();
    for (let i = 0; i < localStorage.length; i++) {
      const key = localStorage.key(i);
      if (key && key.startsWith(Prefix)) keys.push(key.slice(Prefix.length));
    }
  } catch (e) {
    console.error('velkaro: the stored settings cannot be read (' + e.message + '); play starts afresh');
  }
  return keys;
}

// The stored text of setting `key`, or null.
export function storageGet(/** @type {string} */ key) {
  return entryGet(Prefix + key);
}

// The old values of the batch being written, kept until it is done (not a setting: no prefix).
const Journal = 'velkaro-batch';

/** @param {Array<[string, string | null]>} changes */
function apply(changes) {
  for (const [key, value] of changes) {
    if (value !== null) localStorage.setItem(Prefix + key, value);
    else localStorage.removeItem(Prefix + key);
  }
}

// Stores each [key, value] (value null: removes the setting) or none of them: false when the
// browser refused (logged). The old values are put aside first, so a batch refused half-way is
// undone at once, and one that a crash cut short is undone before the settings are next read.
export function storageSetBatch(/** @type {Array<[string, string | null]>} */ changes) {
  /** @type {Array<[string, string | null]>} */
  const old = changes.map(([key]) => [key, entryGet(Prefix + key)]);
  try {
    localStorage.setItem(Journal, JSON.stringify(old));
  } catch (e) {
    console.error('velkaro: the browser refused to store the settings (' + e.name + ': ' + e.message + ')');
    return false;
  }
  try {
    apply(changes);
  } catch (e) {
    console.error('velkaro: the browser refused to store a setting (' + e.name + ': ' + e.message + '); none changed');
    try {
      apply(old);
      localStorage.removeItem(Journal);
    } catch (again) {
      console.error('velkaro: the old settings could not be put back yet; they will be at the next start');
    }
    return false;
  }
  try {
    localStorage.removeItem(Journal);
  } catch (e) {
    // Removing needs no room: only a storage that stopped working altogether gets here.
    console.error('velkaro: a finished save could not be marked done (' + e.message + ')');
  }
  return true;
}

// A batch that a crash (a closed tab, a killed browser) cut short: its old values back.
function undoBatchCutShort() {
  const left = entryGet(Journal);
  if (left === null) return;
  try {
    const old = JSON.parse(left);
    const valid = Array.isArray(old) && old.every((c) => Array.isArray(c) && typeof c[0] === 'string' && (c[1] === null || typeof c[1] === 'string'));
    if (valid) apply(old);
    localStorage.removeItem(Journal);
    if (valid) console.info('velkaro: a save that was cut short was undone');
    else console.error('velkaro: a save cut short left what is not a save; it is dropped');
  } catch (e) {
    console.error('velkaro: a save cut short could not be undone (' + e.message + ')');
  }
}

export function entryGet(/** @type {string} */ name) {
  try {
    return localStorage.getItem(name);
  } catch (e) {
    return null;
  }
}

// False when the browser refused; the module logs what it lost.
export function entrySet(/** @type {string} */ name, /** @type {string} */ value) {
  try {
    localStorage.setItem(name, value);
    return true;
  } catch (e) {
    return false;
  }
}
