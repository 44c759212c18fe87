// @ts-check
// The game's stored settings in localStorage, each under Prefix and its key name
// ("velkaro.coins"), as LocalStorageSettings.h describes; and whole entries of the module's own
// outside the settings (the analytics lines), by their full name. Every call answers: a browser
// that refuses (storage full, private mode, storage off) reads as nothing there, or a write not
// made.

const Prefix = 'velkaro.';

// The keys of the stored settings, without the prefix.
export function storageKeys() {
  const keys = [];
  try {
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

// Stores `value` under setting `key` (null: removes it); false when the browser refused (logged).
export function storageSet(/** @type {string} */ key, /** @type {string | null} */ value) {
  try {
    if (value !== null) localStorage.setItem(Prefix + key, value);
    else localStorage.removeItem(Prefix + key);
    return true;
  } catch (e) {
    console.error('velkaro: the browser refused to store a setting (' + e.name + ': ' + e.message + ')');
    return false;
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
