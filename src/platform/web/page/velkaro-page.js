// @ts-check
// Velkaro's page: everything the game needs from the browser, for the WebAssembly module that
// runs the engine, the game and the scene (velkaro.js and velkaro.wasm beside this file). This
// file starts it; each concern is a module of its own in js/ (the build bundles them into one
// velkaro-page.js, Page.cmake):
//   drawing.js    the canvas, the fonts, textures and painting
//   pictures.js   the game's pictures: the first frame's before it, the rest after
//   frames.js     the game's life on the page (started, stopped) and when frames run
//   input.js      pointer, keys and the back gesture
//   sound.js      Web Audio
//   storage.js    the stored settings in localStorage
//   notices.js    the game's notices as notifications
//   promotion.js  the cross-promotion's fetches, decodes and data folder (IndexedDB)
//   analytics.js  events posted where the build says, if anywhere
//   links.js      links and sharing
//   text-field.js the one text field, laid over the game's while it asks for a code
//   tab-lock.js   one tab at a time
//   app-shell.js  offline and updates (the service worker)
//   interface.js  what the module calls (library.js), guarded, and loading the module
//   accessible.js the layer a screen reader reads over the canvas, and the live regions
//   preferences.js less motion and the dark theme, as the system asks
//   messages.js   the page's own card (cannot start, another tab, closed)
//   stats.js      the page's figures, for bench/ and the tests
//   splash.js     what shows before the first frame, and the load's progress on it
//   tasks.js      the start's work in short tasks
//   colours.js    the page's own colours, after the game's backdrop
//
// Design rules:
//  - The module never waits on the browser: what takes time here (fonts, pictures, fetches,
//    the notice permission) is done before start or answered later through the main loop.
//  - Frames are requested only while something moves or is due; a still screen requests none
//    and wakes on input, on a timer for the next due time, or when a fetch ends.
//  - Any failure before the first frame shows a readable message instead of a blank page.
//  - The start is short tasks (tasks.js): no task of the page's keeps the main thread long, so a
//    phone answers while the game loads; the splash shows meanwhile and goes once the first
//    frame is drawn whole.
import { takeWaitingVersion, keepForOffline } from './js/app-shell.js';
import { canvas, firstFrameDrawn, loadFonts, resizeCanvas, surface } from './js/drawing.js';
import { markStarted, stop, wake } from './js/frames.js';
import { focusGame, guardBack } from './js/input.js';
import { loadModule } from './js/interface.js';
import { showMessage } from './js/messages.js';
import { rearmNotices } from './js/notices.js';
import { loadPictures } from './js/pictures.js';
import { followPreferences } from './js/preferences.js';
import { restoreData } from './js/promotion.js';
import { progress } from './js/splash.js';
import { stepDone } from './js/stats.js';
import { takeLock } from './js/tab-lock.js';
import { nextTask } from './js/tasks.js';

stepDone('script');

/** @param {string} what @param {string} [detail] */
function fail(what, detail) {
  console.error('velkaro: ' + what + (detail ? ': ' + detail : ''));
  stop();
  showMessage('Velkaro could not start', what + '. Check the connection and reload the page.', 'Reload', () =>
    location.reload()
  );
}

async function start() {
  if (typeof WebAssembly !== 'object') {
    showMessage('Velkaro cannot run here', 'This browser has no WebAssembly. Try a current browser.');
    return;
  }
  resizeCanvas();
  try {
    await takeLock();
  } catch (e) {
    console.info('velkaro: no tab lock (' + e.message + ')');
  }
  if (await takeWaitingVersion()) return;
  await window.velkaroSplashPainted; // nothing is fetched before the splash is painted
  // Each step names what failed for the player; the browser's own reason goes to the console.
  /** @type {(promise: Promise<unknown>, what: string) => Promise<unknown>} */
  const step = (promise, what) => promise.catch((e) => Promise.reject({ what, detail: e && e.message }));
  try {
    await Promise.all([
      step(loadFonts(), 'The game\u2019s fonts could not be loaded'),
      step(loadPictures(), 'The game\u2019s pictures could not be loaded'),
      step(loadModule(), 'The game itself could not be loaded').then(restoreData),
    ]);
  } catch (e) {
    fail(e.what || 'The game could not be loaded', e.detail);
    return;
  }
  rearmNotices();
  followPreferences();
  // The start's steps, each a task (the canvas's size as it is at each).
  let state = 2;
  while (state === 2) {
    await nextTask();
    state = Module._velkaro_start(surface.width, surface.height, window.devicePixelRatio || 1);
  }
  stepDone('built');
  if (state !== 1) {
    fail('The game could not start');
    return;
  }
  progress('start', 1);
  markStarted();
  window.addEventListener('resize', resizeCanvas);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', resizeCanvas);
  // The safe area can change with no resize of the window (a rotation's insets arrive later).
  if (window.ResizeObserver) new ResizeObserver(resizeCanvas).observe(canvas);
  guardBack();
  focusGame();
  wake();
  firstFrameDrawn.then(keepForOffline); // never competing with the first load
}

start();
