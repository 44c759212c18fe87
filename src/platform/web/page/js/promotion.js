// @ts-check
// What the cross-promotion needs from the browser, answered later (library.js hands each answer
// back; a failure is an answer, never a throw into the module):
//  - fetchFile: a GET's body, with the desktop's limits;
//  - decodePicture: a banner's pixels, by the browser's own decoder;
//  - the data folder: the module's folder for the downloads (the index and banners) is in its
//    memory; the page keeps it in IndexedDB through the module's IDBFS, restored before the game
//    starts (restoreData) and written back when the game asks (keepData: after a fetch, before it
//    stores that the files are there). Syncs run one at a time. Without IndexedDB the folder
//    lasts as long as the page.

// ---- fetch ---------------------------------------------------------------------------------------

/**
 * A GET's body as bytes, or an Error saying why not. The desktop's limits: http and https only
 * (a relative address is the page's own folder: same origin, no CORS exception needed), no
 * spaces or control characters, the answer's headers within `connectSeconds` and all of it
 * within `totalSeconds`, at most `maxBytes` of body whether or not the server announces its
 * length, and a status other than 2xx refused. Not from the HTTP cache: always the server's.
 * @param {string} url @param {number} maxBytes @param {number} connectSeconds @param {number} totalSeconds
 * @returns {Promise<Uint8Array>}
 */
export async function fetchFile(url, maxBytes, connectSeconds, totalSeconds) {
  if (/[\u0000-\u0020\u007f]/.test(url)) throw new Error('the address holds spaces or control characters');
  const address = new URL(url, document.baseURI);
  if (address.protocol !== 'http:' && address.protocol !== 'https:')
    throw new Error('only http and https addresses are fetched: ' + url);
  const tooLarge = () => new Error('the body is larger than ' + maxBytes + ' bytes');
  const controller = new AbortController();
  /** @type {string | null} why the fetch was ended, when a time-out ended it */
  let late = null;
  const end = (/** @type {string} */ why) => {
    late = why;
    controller.abort();
  };
  const connecting = setTimeout(() => end('no answer within ' + connectSeconds + ' s'), connectSeconds * 1000);
  const whole = setTimeout(() => end('not complete within ' + totalSeconds + ' s'), totalSeconds * 1000);
  try {
    const response = await fetch(address.href, { signal: controller.signal, cache: 'no-store' });
    clearTimeout(connecting);
    if (!response.ok) throw new Error('HTTP status ' + response.status);
    if (Number(response.headers.get('Content-Length')) > maxBytes) throw tooLarge();
    if (!response.body) return new Uint8Array(0);
    const reader = response.body.getReader();
    const parts = [];
    let size = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      size += value.length;
      if (size > maxBytes) throw tooLarge();
      parts.push(value);
    }
    const body = new Uint8Array(size);
    let at = 0;
    for (const part of parts) {
      body.set(part, at);
      at += part.length;
    }
    return body;
  } catch (e) {
    controller.abort(); // a refused answer's body is not read on: its transfer ends here
    throw late ? new Error(late) : e;
  } finally {
    clearTimeout(connecting);
    clearTimeout(whole);
  }
}

// ---- decode --------------------------------------------------------------------------------------

// PNG or JPEG bytes to RGBA pixels by the browser's own decoder: { width, height, data }, or
// null when it cannot read them. The module has checked the header's size first.
export async function decodePicture(/** @type {Uint8Array<ArrayBuffer>} */ bytes) {
  /** @type {ImageBitmap | null} */
  let bitmap = null;
  try {
    bitmap = await createImageBitmap(new Blob([bytes]), { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
    const c = document.createElement('canvas');
    c.width = bitmap.width;
    c.height = bitmap.height;
    const g = /** @type {CanvasRenderingContext2D} */ (c.getContext('2d'));
    g.drawImage(bitmap, 0, 0);
    return { width: c.width, height: c.height, data: g.getImageData(0, 0, c.width, c.height).data };
  } catch (e) {
    return null;
  } finally {
    if (bitmap) bitmap.close();
  }
}

// ---- the data folder -----------------------------------------------------------------------------

let dataMounted = false;
/** @type {Promise<boolean>} */
let syncing = Promise.resolve(true);

// restore: IndexedDB into the folder; else the folder into IndexedDB. True when done.
function syncData(/** @type {boolean} */ restore) {
  const run = () =>
    /** @type {Promise<boolean>} */ (
      new Promise((resolve) =>
        Module.FS.syncfs(restore, (/** @type {any} */ error) => {
          if (error) console.info('velkaro: the data folder was not ' + (restore ? 'restored' : 'kept') + ' (' + (error.message || error) + ')');
          resolve(!error);
        })
      )
    );
  syncing = syncing.then(run, run);
  return syncing;
}

export async function restoreData() {
  if (!window.indexedDB) {
    console.info('velkaro: no IndexedDB here; downloads last as long as the page');
    return;
  }
  try {
    const folder = Module.ccall('velkaro_data_folder', 'string', [], []);
    try {
      Module.FS.mkdir(folder);
    } catch (e) {
      /* there already */
    }
    Module.FS.mount(Module.FS.filesystems.IDBFS, {}, folder);
    dataMounted = true;
    await syncData(true);
  } catch (e) {
    console.info('velkaro: the data folder was not restored (' + e.message + ')');
  }
}

// True once the folder is kept; false without IndexedDB or when the browser refused.
export async function keepData() {
  if (!dataMounted) return false;
  return syncData(false);
}
