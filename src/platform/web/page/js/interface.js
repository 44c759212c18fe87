// @ts-check
// The page's side of the module: what library.js calls (as Module.velkaro), and loading the
// module with it. Each call is the page's own function from the module of its concern; here
// they are only gathered and guarded.
//
// Nothing the page does for the module may throw into it: a JavaScript error would unwind the
// module's frame half-way and stop the frames for good. Each call is logged and answered with
// what its failure means (no text size, no picture, not shared) instead.
import * as accessible from './accessible.js';
import * as analytics from './analytics.js';
import * as drawing from './drawing.js';
import { stop, wake } from './frames.js';
import { fromBackGesture, leaveByBack } from './input.js';
import * as links from './links.js';
import { showMessage } from './messages.js';
import * as notices from './notices.js';
import { pictureSize } from './pictures.js';
import * as promotion from './promotion.js';
import * as sound from './sound.js';
import { moduleBytes, progress } from './splash.js';
import { stepDone } from './stats.js';
import * as storage from './storage.js';
import { releaseLock } from './tab-lock.js';
import * as textField from './text-field.js';

// For the module's timers (BrowserTimers): `call` after `seconds`, a failure logged.
function after(/** @type {number} */ seconds, /** @type {() => void} */ call) {
  setTimeout(() => {
    try {
      call();
    } catch (e) {
      console.error('velkaro: a timer failed: ' + (e && e.message ? e.message : e));
    }
  }, Math.max(0, seconds * 1000));
}

// The game asked to quit (Escape or the back gesture on its menu): a page cannot close itself,
// so it says so, and the back gesture goes on to the page before.
function quit() {
  const fromBack = fromBackGesture();
  stop();
  releaseLock();
  showMessage('Velkaro is closed', 'Your progress is saved.', 'Play again', () => location.reload());
  if (fromBack) leaveByBack();
}

/** @type {Record<string, Function>} */
const calls = {
  measureText: drawing.measureText,
  renderText: drawing.renderText,
  fromPixels: drawing.fromPixels,
  fromSlices: drawing.fromSlices,
  fromPicture: drawing.fromPicture,
  fromBitmap: drawing.fromBitmap,
  picturePixels: drawing.picturePixels,
  bitmapPixels: drawing.bitmapPixels,
  freeTexture: drawing.freeTexture,
  pictureSize,
  paint: drawing.paint,
  mirrorNodes: accessible.mirrorNodes,
  announce: accessible.announce,
  storageKeys: storage.storageKeys,
  storageGet: storage.storageGet,
  storageSetBatch: storage.storageSetBatch,
  entryGet: storage.entryGet,
  entrySet: storage.entrySet,
  sendAnalytics: analytics.sendAnalytics,
  fetchFile: promotion.fetchFile,
  decodePicture: promotion.decodePicture,
  keepData: promotion.keepData,
  after,
  quit,
  addClip: sound.addClip,
  playVoice: sound.playVoice,
  stopVoice: sound.stopVoice,
  setMasterVolume: sound.setMasterVolume,
  scheduleNotice: notices.scheduleNotice,
  cancelNotice: notices.cancelNotice,
  noticePermission: notices.noticePermission,
  askNoticePermission: notices.askNoticePermission,
  share: links.share,
  copy: links.copy,
  open: links.open,
  openField: textField.openField,
  placeField: textField.placeField,
  closeField: textField.closeField,
};

// What a call that failed answers. Every other call answers nothing (undefined).
/** @type {Record<string, unknown>} */
const Failed = {
  measureText: [0, 0],
  renderText: [0, 0],
  pictureSize: null,
  fromPicture: false,
  picturePixels: null,
  noticePermission: 3, // refused: a page that cannot tell is not asked
  storageGet: null,
  storageSetBatch: false,
  entryGet: null,
  entrySet: false,
  share: false,
  copy: false,
  open: false,
};

/** @type {Record<string, Function>} */
export const api = { wake }; // waking runs nothing that could throw
for (const [name, call] of Object.entries(calls)) {
  api[name] = function (/** @type {unknown[]} */ ...args) {
    try {
      return call.apply(this, args);
    } catch (e) {
      console.error('velkaro: the page failed at ' + name + ': ' + (e && e.message ? e.message : e));
      return Failed[name];
    }
  };
}

// The module's bytes as they arrive, counted for the splash, compiled as they come. Only on a
// first visit: a later one has them from the service worker at once, and the browser keeps the
// compiled code only for its own answer (a counted copy would be compiled again each start).
// Resolves to the instance, or rejects saying why not.
/** @param {WebAssembly.Imports} imports @returns {Promise<WebAssembly.WebAssemblyInstantiatedSource>} */
async function fetchModule(imports) {
  const response = await fetch('velkaro.wasm', { credentials: 'same-origin' });
  if (!response.ok) throw new Error('velkaro.wasm: ' + response.status);
  const total = moduleBytes();
  if (!total || !response.body || typeof TransformStream !== 'function') return WebAssembly.instantiateStreaming(response, imports);
  let arrived = 0;
  const counted = response.body.pipeThrough(
    new TransformStream({
      transform(chunk, out) {
        arrived += chunk.byteLength;
        progress('module', (0.9 * arrived) / total); // the last tenth: compiled and running
        out.enqueue(chunk);
      },
    })
  );
  return WebAssembly.instantiateStreaming(new Response(counted, { headers: { 'Content-Type': 'application/wasm' } }), imports);
}

// velkaro.js and velkaro.wasm, with the interface above; resolves once the module runs.
export function loadModule() {
  const firstVisit = !('serviceWorker' in navigator) || !navigator.serviceWorker.controller;
  return new Promise((resolve, reject) => {
    /** @type {any} */
    const module = {
      locateFile: (/** @type {string} */ path) => path,
      print: (/** @type {string} */ text) => console.info(text),
      printErr: (/** @type {string} */ text) => console.warn(text),
      onAbort: (/** @type {unknown} */ what) => reject(new Error(String(what))),
      onRuntimeInitialized: () => (stepDone('module'), progress('module', 1), resolve(undefined)),
      velkaro: api,
    };
    if (firstVisit && typeof WebAssembly.instantiateStreaming === 'function')
      module.instantiateWasm = (/** @type {WebAssembly.Imports} */ imports, /** @type {Function} */ receive) => {
        fetchModule(imports).then(
          (made) => receive(made.instance, made.module),
          (e) => reject(e)
        );
        return {}; // the instance comes later
      };
    window.Module = module;
    const script = document.createElement('script');
    script.src = 'velkaro.js';
    script.onerror = () => reject(new Error('velkaro.js could not be loaded'));
    document.body.appendChild(script);
  });
}
