'use strict';
// The cross-promotion in a browser: the index and its banners are fetched from the page's own
// promo/ folder (same origin, so no CORS exception), checked as on the desktop, kept in the
// browser across reloads, decoded by the browser and shown on an answered level; what the
// checks refuse is a failed fetch, and offline the fetch fails quietly.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness');

const shared = h.useBrowser(); // one server and one browser for this file

const Garden = 'com.example.wordgarden';
const StorePage = 'https://play.google.com/store/apps/details?id=';
const BannerColour = [18, 164, 217];

function index(apps) {
  return JSON.stringify({ Items: apps.map(([fileName, androidPackageName]) => ({ fileName, androidPackageName, iosAppId: '' })) });
}

// A returning player on level 1 (not a bonus level: a correct answer shows the banner).
const returning = { 'velkaro.currentLevel': '1', 'velkaro.coins': '30', 'velkaro.selectedLanguage': '1' };

// Runs in the page at every load: its links are recorded instead of opened (a store page is not
// for a test to load).
function recordLinks() {
  window.openedLinks = [];
  window.open = (url) => {
    window.openedLinks.push(url);
    return {};
  };
}

// The module's calls into the page that answer later, wrapped (h.open's `wrap`): each fetch's
// limits recorded (window.fetchLimits) and its time-outs shortened to `seconds` ([headers,
// whole]) when given; while window.holdDecodes is set, each decode waits until the test lets it
// go (window.heldDecodes), and window.wokenByDecode then says how many animation frames the page
// asked for as the module took the answer.
function instrument(api, seconds) {
  window.fetchLimits = [];
  window.heldDecodes = [];
  const { fetchFile, decodePicture } = api;
  api.fetchFile = (url, maxBytes, headers, whole) => {
    window.fetchLimits.push([maxBytes, headers, whole]);
    return seconds ? fetchFile(url, maxBytes, seconds[0], seconds[1]) : fetchFile(url, maxBytes, headers, whole);
  };
  // Runs just before the module takes the answer; the timer, once it has taken it.
  const answered = (pixels) => {
    const before = window.velkaroStats.animationFramesRequested;
    setTimeout(() => (window.wokenByDecode = window.velkaroStats.animationFramesRequested - before), 0);
    return pixels;
  };
  api.decodePicture = (bytes) =>
    window.holdDecodes
      ? new Promise((go) => window.heldDecodes.push(() => go(decodePicture(bytes).then(answered))))
      : decodePicture(bytes);
}

// An 800 x 200 PNG, drawn and encoded by the browser itself: `colour` with the app's name on
// its right half (its left half is the colour alone).
async function bannerPng(colour) {
  const page = await shared.browser.newPage();
  try {
    const data = await page.evaluate((rgb) => {
      const c = document.createElement('canvas');
      c.width = 800;
      c.height = 200;
      const g = c.getContext('2d');
      g.fillStyle = 'rgb(' + rgb.join(',') + ')';
      g.fillRect(0, 0, 800, 200);
      g.fillStyle = '#ffffff';
      g.font = 'bold 56px sans-serif';
      g.fillText('Word Garden', 420, 100);
      g.font = '28px sans-serif';
      g.fillText('Grow a word a day', 424, 146);
      return c.toDataURL('image/png');
    }, colour);
    return Buffer.from(data.split(',')[1], 'base64');
  } finally {
    await page.close();
  }
}

// The first bytes of a PNG whose header claims `width` x `height` pixels.
function pngHeader(width, height) {
  const header = Buffer.alloc(33);
  Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]).copy(header, 0);
  header.writeUInt32BE(13, 8);
  header.write('IHDR', 12, 'latin1');
  header.writeUInt32BE(width, 16);
  header.writeUInt32BE(height, 20);
  header[24] = 8; // bit depth
  header[25] = 6; // RGBA
  return header;
}

function publish(files) {
  for (const [name, body] of Object.entries(files)) shared.site.replaced.set('/promo/' + name, body);
}

function unpublish() {
  for (const file of [...shared.site.replaced.keys()]) if (file.startsWith('/promo/')) shared.site.replaced.delete(file);
}

const promoRequests = (since) => shared.site.requests.slice(since).filter((p) => p.startsWith('/promo/'));
const lines = (game, start, text) => game.console.filter((l) => l.startsWith(start) && l.includes(text));

// Until the fetch's outcome is stored under `key`. The game writes these keys without a save of
// its own; the page saves when it is hidden or closed, as this does.
async function fetchEnded(game, key) {
  await game.page.waitForFunction(
    (k) => {
      Module._velkaro_save();
      return localStorage.getItem(k) !== null;
    },
    { timeout: 15000, polling: 100 },
    key
  );
}

// The files of the module's data folder, as the game sees them.
async function dataFiles(game) {
  return game.page.evaluate(() => Module.FS.readdir('/velkaro').filter((n) => n !== '.' && n !== '..').sort());
}

test('the folder beside the page is fetched once, kept across a reload, and its banner shows on an answered level', async () => {
  publish({ 'ads.json': index([['garden.png', Garden]]), 'garden.png': await bannerPng(BannerColour) });
  const since = shared.site.requests.length;
  const game = await h.open(shared.browser, shared.site, { storage: returning, init: recordLinks, wrap: instrument });
  try {
    await h.started(game);
    await fetchEnded(game, 'velkaro.isSelfReady');
    assert.deepEqual(promoRequests(since), ['/promo/ads.json', '/promo/garden.png']);
    assert.equal(await h.stored(game, 'velkaro.failedCount'), null);
    // The desktop's limits: 256 KiB of index and 4 MiB of banner, 10 s to the answer's
    // headers, 60 s in all.
    assert.deepEqual(await game.page.evaluate(() => window.fetchLimits), [
      [256 << 10, 10, 60],
      [4 << 20, 10, 60],
    ]);

    // Nothing fetched again: the saved copy comes back from the browser's storage before the
    // game reads it, and the last fetch is recent.
    await game.page.reload({ waitUntil: 'load' });
    await h.started(game);
    assert.deepEqual(await dataFiles(game), ['ads.json', 'garden.png']);
    await h.tap(game, 'SceneMenu/BtnPlay');
    await h.waitFor(game, 'SceneGamePlay/KeyboardArea/Row1', (a) => a.found && a.active && a.children > 0);
    await game.page.evaluate(() => (window.holdDecodes = true));
    await h.typeText(game, h.answerOf(1));
    await h.waitFor(game, 'SceneGamePlay/BtnNextQuestion');
    const banner = await h.waitFor(game, 'SceneGamePlay/SelfAd');
    // A quarter of the way in from its left edge: the banner's own colour.
    const bannerShown = async () => h.pixelAt(game, banner.x - banner.width / 4, banner.y);

    // While the browser decodes, the screen settles. The decode's end wakes it at once: the page
    // asks for an animation frame as the answer arrives, not at the screen's next due time.
    await game.page.waitForFunction(() => window.heldDecodes.length === 1, { timeout: 5000 });
    await h.settle(game);
    assert.notDeepEqual(await bannerShown(), BannerColour, 'drawn before it was decoded');
    await game.page.evaluate(() => window.heldDecodes.forEach((go) => go()));
    await game.page.waitForFunction(() => window.wokenByDecode !== undefined, { timeout: 5000 });
    assert.equal(await game.page.evaluate(() => window.wokenByDecode), 1, 'the decode\'s end did not wake the still page');
    await h.settle(game);
    assert.deepEqual(await bannerShown(), BannerColour, 'the banner is not drawn');
    await h.screenshot(game, 'promotion-banner');
    assert.deepEqual(promoRequests(since), ['/promo/ads.json', '/promo/garden.png'], 'fetched again after a reload');

    await h.tap(game, 'SceneGamePlay/SelfAd');
    await game.page.waitForFunction(() => window.openedLinks.length > 0, { timeout: 5000 });
    assert.deepEqual(await game.page.evaluate(() => window.openedLinks), [StorePage + Garden]);
    assert.deepEqual(lines(game, 'error:', 'velkaro'), []);
    assert.deepEqual(game.errors, []);
  } finally {
    unpublish();
    await game.context.close();
  }
});

// The PNG on which the desktop's libpng looped for ever (a 16 x 16 picture with a damaged chunk).
const LoopingPng = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAABAAAAAQAQMAAAAlPW0iAAAABGdBTUEAALGPC/wAAAVhACBjSFJNAAB6JgAAgIQAAPoAAACA6AAAdTAAAOpgAAA6' +
    'mAAAF3CculE8AAAABlBMVEX/AAD///9BHTQRAAAAAWJLR0QB/wIt3gAAAAd0SU1FB+sBAgU0McsBkfwAAAAMSURBVAjXY2AgDQAAADAAAceqhY4A' +
    'AAAldEVYOjUyOjQ5KzAwOjAwMQXBcAAAAABJRU5ErkJggg==',
  'base64'
);

// An 800 x 200 JPEG drawn by the browser, whose baseline frame then loses its components.
async function jpegWithoutComponents() {
  const page = await shared.browser.newPage();
  try {
    const data = await page.evaluate(() => {
      const c = document.createElement('canvas');
      c.width = 800;
      c.height = 200;
      c.getContext('2d').fillRect(0, 0, 800, 100);
      return c.toDataURL('image/jpeg', 0.9);
    });
    const jpeg = Buffer.from(data.split(',')[1], 'base64');
    let i = 2;
    while (jpeg[i + 1] !== 0xc0) i += 2 + jpeg.readUInt16BE(i + 2);
    const length = jpeg.readUInt16BE(i + 2);
    const frame = Buffer.concat([Buffer.from([0xff, 0xc0, 0x00, 0x08]), jpeg.subarray(i + 4, i + 9), Buffer.from([0])]);
    return Buffer.concat([jpeg.subarray(0, i), frame, jpeg.subarray(i + 2 + length)]);
  } finally {
    await page.close();
  }
}

test('a banner that is not a picture, claims too many pixels, is too large or does not decode is refused as a failed fetch', async () => {
  const good = await bannerPng(BannerColour);
  const cases = [
    { what: 'a login page', body: '<html><body>Log in to the hotel Wi-Fi</body></html>', logged: 'not a PNG or JPEG picture' },
    { what: 'a header of 60000 x 60000', body: pngHeader(60000, 60000), logged: 'claims 60000 x 60000 pixels' },
    { what: 'a header of 8192 x 8192', body: pngHeader(8192, 8192), logged: 'claims 8192 x 8192 pixels, over 1600 x 400' },
    { what: 'over 4 MiB', body: Buffer.concat([pngHeader(800, 200), Buffer.alloc(5 << 20)]), logged: 'the body is larger than 4194304 bytes' },
    // Kept only once decoded in full: these pass the header's check.
    { what: 'a PNG cut short', body: good.subarray(0, (good.length * 2) / 3), logged: 'cannot be decoded by the browser' },
    { what: 'a JPEG whose frame has no components', body: await jpegWithoutComponents(), logged: 'cannot be decoded by the browser' },
    { what: 'the PNG that looped the desktop\'s decoder', body: LoopingPng, logged: 'cannot be decoded by the browser' },
  ];
  for (const c of cases) {
    publish({ 'ads.json': index([['garden.png', Garden]]), 'garden.png': c.body });
    const game = await h.open(shared.browser, shared.site, { storage: returning });
    try {
      await h.started(game);
      await fetchEnded(game, 'velkaro.failedCount');
      assert.equal(await h.stored(game, 'velkaro.failedCount'), '1', c.what);
      assert.equal(await h.stored(game, 'velkaro.isSelfReady'), null, c.what);
      assert.equal(lines(game, 'info:', 'Cross-promotion: the fetch failed').length, 1, c.what + ': ' + game.console.join(' | '));
      assert.equal(lines(game, 'info:', c.logged).length, 1, c.what + ': ' + game.console.join(' | '));
      assert.deepEqual(await dataFiles(game), ['ads.json'], c.what + ': the refused banner is not kept');
      assert.deepEqual(lines(game, 'error:', 'velkaro'), [], c.what);
    } finally {
      unpublish();
      await game.context.close();
    }
  }
});

// An index needs a few KiB: one over 256 KiB is refused as it arrives, one nested deeper than 16
// before it is parsed, so that no index can grow the module's memory (8 MiB of "[" once took it
// to 412 MB, kept until a reload).
test('an index too large or nested too deep is refused as a failed fetch, and the memory stays as it was', async () => {
  const cases = [
    { what: '8 MiB of unclosed brackets', body: '['.repeat(8 << 20), logged: 'the body is larger than 262144 bytes' },
    { what: 'a byte over 256 KiB', body: JSON.stringify({ Items: [], x: 'x'.repeat((256 << 10) - 18) }), logged: 'the body is larger than 262144 bytes' },
    { what: 'nested 17 deep', body: '{"Items": [], "x": ' + '['.repeat(16) + ']'.repeat(16) + '}', logged: 'nested deeper than 16' },
    { what: '100000 deep, within the size', body: '{"Items": [], "x": ' + '['.repeat(100000) + ']'.repeat(100000) + '}', logged: 'nested deeper than 16' },
  ];
  for (const c of cases) {
    publish({ 'ads.json': c.body });
    const game = await h.open(shared.browser, shared.site, { storage: returning });
    try {
      await h.started(game);
      const before = await game.page.evaluate(() => Module.HEAPU8.buffer.byteLength);
      await fetchEnded(game, 'velkaro.failedCount');
      assert.equal(await h.stored(game, 'velkaro.failedCount'), '1', c.what);
      assert.equal(lines(game, 'info:', c.logged).length, 1, c.what + ': ' + game.console.join(' | '));
      assert.deepEqual(await dataFiles(game), [], c.what + ': nothing kept');
      const after = await game.page.evaluate(() => Module.HEAPU8.buffer.byteLength);
      assert.ok(after <= before * 2, c.what + ': the module\'s memory went from ' + before + ' to ' + after + ' bytes');
      assert.deepEqual(lines(game, 'error:', 'velkaro'), [], c.what);
    } finally {
      unpublish();
      await game.context.close();
    }
  }
});

// Saved by a fetch before banners were decoded on trial (or changed since): the banner finds out
// at its first pick, removes it, and the next due fetch brings the server's copy back.
test('a kept banner that no longer decodes is removed, and the next due fetch fetches it again', async () => {
  const good = await bannerPng(BannerColour);
  publish({ 'ads.json': index([['garden.png', Garden]]), 'garden.png': good });
  const game = await h.open(shared.browser, shared.site, { storage: returning });
  try {
    await h.started(game);
    await fetchEnded(game, 'velkaro.isSelfReady');
    await game.page.evaluate((bytes) => Module.FS.writeFile('/velkaro/garden.png', new Uint8Array(bytes)), [...good.subarray(0, 300)]);
    await h.tap(game, 'SceneMenu/BtnPlay');
    await h.waitFor(game, 'SceneGamePlay/KeyboardArea/Row1', (a) => a.found && a.active && a.children > 0);
    await h.typeText(game, h.answerOf(1));
    await h.waitFor(game, 'SceneGamePlay/BtnNextQuestion');
    await game.page.waitForFunction(() => !Module.FS.readdir('/velkaro').includes('garden.png'), { timeout: 10000 });
    assert.equal(lines(game, 'error:', 'the banner garden.png cannot be decoded by the browser').length, 1, game.console.join(' | '));
    assert.equal(lines(game, 'info:', 'the banner garden.png is removed').length, 1, game.console.join(' | '));

    // Gone from the browser's storage too: a reload does not bring it back. A fetch due again
    // (the last one 4 days and a second ago) asks the server for it.
    // (Put back before the page's scripts run: the page itself saves the old one as it unloads.)
    await game.page.evaluateOnNewDocument(() => {
      const ticks = localStorage.getItem('velkaro.ticks');
      if (ticks) localStorage.setItem('velkaro.ticks', JSON.stringify(String(BigInt(JSON.parse(ticks)) - 345601n)));
    });
    const since = shared.site.requests.length;
    await game.page.reload({ waitUntil: 'load' });
    await h.started(game);
    await game.page.waitForFunction(() => Module.FS.readdir('/velkaro').includes('garden.png'), { timeout: 15000 });
    assert.deepEqual(promoRequests(since), ['/promo/ads.json', '/promo/garden.png']);
    assert.deepEqual(game.errors, []);
  } finally {
    unpublish();
    await game.context.close();
  }
});

test('offline, the fetch fails quietly: counted, logged as information, and play goes on', async () => {
  shared.site.cut.add('/promo/'); // no answer from the promotion folder, as with no network
  const game = await h.open(shared.browser, shared.site, { storage: returning });
  try {
    await h.started(game);
    await fetchEnded(game, 'velkaro.failedCount');
    assert.equal(await h.stored(game, 'velkaro.failedCount'), '1');
    assert.equal(await h.stored(game, 'velkaro.ticks'), null, 'no completed fetch');
    const failed = lines(game, 'info:', 'Cross-promotion: the fetch failed: GET promo/ads.json failed: ');
    assert.equal(failed.length, 1, game.console.join(' | '));
    assert.deepEqual(lines(game, 'error:', 'velkaro'), []);
    await h.tap(game, 'SceneMenu/BtnPlay');
    await h.waitFor(game, 'SceneGamePlay/LevelText', (a) => a.found && a.active && a.text === 'Level 1');
    assert.deepEqual(game.errors, []);
  } finally {
    shared.site.cut.delete('/promo/');
    await game.context.close();
  }
});

test('a server that does not answer, stops halfway or announces too large a body ends as a failed fetch', async () => {
  const open = []; // answers the server leaves hanging, ended after each case
  const hang = (res) => open.push(res);
  const cases = [
    { what: 'no answer', answer: (req, res) => hang(res), logged: 'no answer within 0.5 s' },
    {
      what: 'a body that stops halfway',
      answer: (req, res) => {
        res.writeHead(200, { 'Content-Type': 'application/json', 'Content-Length': '1000' });
        res.write('{"Items":[');
        hang(res);
      },
      logged: 'not complete within 1.5 s',
    },
    {
      // Refused on the announced length alone: the rest of the body never comes.
      what: 'an announced body over 256 KiB',
      answer: (req, res) => {
        res.writeHead(200, { 'Content-Type': 'application/json', 'Content-Length': String(9 << 20) });
        res.write('{"Items":[');
        hang(res);
      },
      logged: 'the body is larger than 262144 bytes',
    },
  ];
  for (const c of cases) {
    publish({ 'ads.json': c.answer });
    // The time-outs shortened from 10 s and 60 s, so that a case ends soon.
    const game = await h.open(shared.browser, shared.site, { storage: returning, wrap: instrument, wrapArgs: [[0.5, 1.5]] });
    try {
      await h.started(game);
      await fetchEnded(game, 'velkaro.failedCount');
      assert.equal(await h.stored(game, 'velkaro.failedCount'), '1', c.what);
      const failed = lines(game, 'info:', 'Cross-promotion: the fetch failed: GET promo/ads.json failed: ' + c.logged);
      assert.equal(failed.length, 1, c.what + ': ' + game.console.join(' | '));
      assert.deepEqual(await dataFiles(game), [], c.what + ': nothing kept');
      assert.deepEqual(lines(game, 'error:', 'velkaro'), [], c.what);
      assert.deepEqual(game.errors, [], c.what);
    } finally {
      for (const res of open.splice(0)) res.destroy();
      unpublish();
      await game.context.close();
    }
  }
});
