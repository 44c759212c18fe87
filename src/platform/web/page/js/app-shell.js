// @ts-check
// Offline and updates. The service worker (service-worker.js) keeps the app shell, so that the
// game starts and plays with no network. It is registered once the first frame is drawn, never
// competing with the first load; registering also looks for a new version, which downloads in
// the background and then waits. A waiting version is taken at the next start, before the game
// loads (so never mid-level): the page asks it to take over and reloads, once.

const TookUpdate = 'velkaro-took-update'; // in sessionStorage: at most one reload a start

// Without session storage the update counts as tried: it is taken when the game is closed.
function updateTried() {
  try {
    return sessionStorage.getItem(TookUpdate) === '1';
  } catch (e) {
    return true;
  }
}

function markUpdateTried(/** @type {boolean} */ tried) {
  try {
    if (tried) sessionStorage.setItem(TookUpdate, '1');
    else sessionStorage.removeItem(TookUpdate);
  } catch (e) {
    /* see updateTried */
  }
}

// True when the page reloads to start the new version.
export async function takeWaitingVersion() {
  if (!('serviceWorker' in navigator) || !navigator.serviceWorker.controller) return false;
  let registration = null;
  try {
    registration = await navigator.serviceWorker.getRegistration();
  } catch (e) {
    return false;
  }
  const waiting = registration && registration.waiting;
  if (!waiting || updateTried()) {
    markUpdateTried(false); // none waits, or it did not take over last time: this one plays
    return false;
  }
  markUpdateTried(true);
  // A slow phone can take seconds to start the new worker; a worker that never takes over
  // must not keep the game from starting, so the wait has an end (then this version plays).
  const changed = new Promise((resolve) => {
    navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true });
    setTimeout(resolve, 10000);
  });
  waiting.postMessage('velkaro-take-update');
  await changed;
  console.info('velkaro: a new version of the game starts');
  location.reload();
  return true;
}

// Once the first frame is drawn: the worker registered (or looked at again for a new version).
export function keepForOffline() {
  if (!('serviceWorker' in navigator)) return;
  navigator.serviceWorker
    .register('service-worker.js')
    .catch((e) => console.info('velkaro: no new version was looked for (' + e.message + ')'));
}
