// @ts-check
// One tab plays at a time. As the desktop's folder lock keeps a second copy out, the page holds a
// Web Lock while it plays. A second tab finds it taken and offers to play there instead: it then
// steals the lock, and the first tab stops (after saving), drops its notice timers and offers the
// same.
import { hasStarted, isStopped, stop } from './frames.js';
import { hideMessage, showMessage } from './messages.js';
import { disarmNotices } from './notices.js';

const LockName = 'velkaro-game';
/** @type {(() => void) | null} */
let release = null;

// Resolves true once the lock is held, false when `ifAvailable` found it taken.
function holdLock(/** @type {LockOptions} */ options) {
  return new Promise((resolve, reject) => {
    navigator.locks
      .request(LockName, options, (lock) => {
        if (!lock) {
          resolve(false);
          return undefined;
        }
        resolve(true);
        return new Promise((done) => (release = () => done(undefined)));
      })
      .catch((error) => {
        if (hasStarted()) lostToAnotherTab();
        else reject(error);
      });
  });
}

// Before the game loads: the lock, or (another tab has it) the player's word to take it.
export async function takeLock() {
  if (!navigator.locks) return; // an old browser: play without the guard
  if (await holdLock({ ifAvailable: true })) return;
  await new Promise((resolve) =>
    showMessage(
      'Velkaro is open in another tab',
      'Only one tab plays at a time, so that your progress is never overwritten.',
      'Play here instead',
      () => {
        hideMessage();
        holdLock({ steal: true }).then(resolve, resolve);
      }
    )
  );
}

// The game has quit: another tab may play at once.
export function releaseLock() {
  if (release) release();
}

function lostToAnotherTab() {
  if (isStopped()) return;
  stop();
  if (window.Module && Module._velkaro_suspend) Module._velkaro_suspend();
  disarmNotices();
  showMessage('Velkaro is playing in another tab', 'Your progress is saved there.', 'Play here instead', () =>
    location.reload()
  );
}
