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
    // The desktop's limits: 8 MiB of body, 10 s to the answer's headers, 60 s in all.
    assert.deepEqual(await game.page.evaluate(() => window.fetchLimits), [
      [8 << 20, 10, 60],
      [8 << 20, 10, 60],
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

test('a banner that is not a picture, claims too many pixels or is too large is refused as a failed fetch', async () => {
  const cases = [
    { what: 'a login page', body: '<html><body>Log in to the hotel Wi-Fi</body></html>', logged: 'not a PNG or JPEG picture' },
    { what: 'a header of 60000 x 60000', body: pngHeader(60000, 60000), logged: 'claims 60000 x 60000 pixels' },
    { what: 'over 8 MiB', body: Buffer.concat([pngHeader(800, 200), Buffer.alloc(9 << 20)]), logged: 'the body is larger than 8388608 bytes' },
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
      what: 'an announced body over 8 MiB',
      answer: (req, res) => {
        res.writeHead(200, { 'Content-Type': 'application/json', 'Content-Length': String(9 << 20) });
        res.write('{"Items":[');
        hang(res);
      },
      logged: 'the body is larger than 8388608 bytes',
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
