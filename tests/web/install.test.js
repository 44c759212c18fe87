'use strict';
// The game as an app on a phone's home screen: Chromium's own check finds it installable, its
// service worker keeps it for play with no network (what is played offline is kept), a new
// version is taken at the next start and never mid-level, and on a phone the page keeps out of
// the notch, never moves under the player's finger, and letterboxes a landscape screen; a later
// start loads only its first screen's pictures before its first frame, and the rest after.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./harness');

const PageFolder = h.PageFolder;

const PageColour = [0x18, 0x12, 0x20]; // the page's own dark, which no bar shows any more

const shared = h.useBrowser();

function returning(level, coins) {
  return { 'velkaro.currentLevel': String(level), 'velkaro.coins': String(coins), 'velkaro.selectedLanguage': '1' };
}

async function toLevel(game, level) {
  await h.started(game);
  await h.tap(game, 'SceneMenu/BtnPlay');
  await h.waitFor(game, 'SceneGamePlay/LevelText', (a) => a.found && a.active && a.text === 'Level ' + level);
  await h.waitFor(game, 'SceneGamePlay/KeyboardArea/Row1', (a) => a.found && a.active && a.children > 0);
}

async function answerLevel(game, level) {
  await h.typeText(game, h.answerOf(level));
  await h.tap(game, 'SceneGamePlay/BtnNextQuestion');
  await h.waitFor(game, 'SceneGamePlay/LevelText', (a) => a.found && a.active && a.text === 'Level ' + (level + 1));
}

// Until the service worker is active and has every file of the shell in its cache.
async function keptForOffline(game) {
  await game.page.waitForFunction(
    async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      if (!registration || !registration.active) return false;
      const names = (await caches.keys()).filter((n) => n.startsWith('velkaro-shell-'));
      if (names.length !== 1) return false;
      const cache = await caches.open(names[0]);
      return (await cache.match('velkaro.wasm')) !== undefined && (await cache.match('./')) !== undefined;
    },
    { timeout: 20000, polling: 200 }
  );
}

// The colour of the canvas's pixel at (x, y) in CSS pixels of the canvas, as [r, g, b].
function pixel(game, x, y) {
  return game.page.evaluate(
    (cx, cy) => {
      const ratio = window.devicePixelRatio || 1;
      return window.velkaroShownPixels(Math.floor(cx * ratio), Math.floor(cy * ratio), 1, 1).slice(0, 3);
    },
    x,
    y
  );
}

const near = (a, b, tolerance = 8) => a.every((v, i) => Math.abs(v - b[i]) <= tolerance);
const hex = (text) => [1, 3, 5].map((i) => parseInt(text.slice(i, i + 2), 16));

test('Chromium finds the page installable, with a manifest for the home screen', async () => {
  // An app installs from a browser's own profile, not from an incognito-like context.
  const game = await h.open(shared.browser, shared.site, { context: shared.browser.defaultBrowserContext() });
  await h.started(game);
  await h.settle(game);
  const cdp = await game.page.createCDPSession();
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  const { url, errors, data } = await cdp.send('Page.getAppManifest');
  assert.deepEqual(errors, []);
  const manifest = JSON.parse(data);
  assert.equal(manifest.name, 'Velkaro');
  assert.equal(manifest.short_name, 'Velkaro');
  assert.equal(manifest.display, 'standalone');
  assert.equal(manifest.orientation, 'portrait');

  // The colours are the light theme's: what the menu shows at the top of the screen.
  const top = await game.page.evaluate(() => {
    // The first row of the canvas, down its middle, that is not the page's own dark.
    const c = document.getElementById('game');
    const ratio = window.devicePixelRatio || 1;
    const x = Math.floor((c.clientWidth * ratio) / 2);
    const height = Math.round(c.clientHeight * ratio);
    const column = window.velkaroShownPixels(x, 0, 1, height);
    for (let y = 0; y < height - 4; y++) {
      const p = column.slice(y * 4, y * 4 + 3);
      if (!(p[0] === 0x18 && p[1] === 0x12 && p[2] === 0x20)) return { y, colour: column.slice((y + 4) * 4, (y + 4) * 4 + 3) };
    }
    return null;
  });
  assert.ok(top, 'the menu is not drawn');
  for (const key of ['theme_color', 'background_color'])
    assert.ok(near(hex(manifest[key]), top.colour), key + ' ' + manifest[key] + ' is not the light menu\u2019s ' + top.colour);

  // Every icon loads at the size it says; an "any" PNG keeps its rounded corners clear, a
  // maskable one reaches its edges (a mask may cut anywhere outside the safe circle).
  const icons = manifest.icons.map((icon) => ({ ...icon, src: new URL(icon.src, url).href }));
  for (const purpose of ['any', 'maskable'])
    for (const size of ['192x192', '512x512'])
      assert.ok(icons.some((i) => i.purpose === purpose && i.sizes === size && i.type === 'image/png'), purpose + ' ' + size);
  const drawn = await game.page.evaluate(async (list) => {
    const out = [];
    for (const icon of list) {
      const image = new Image();
      image.src = icon.src;
      await image.decode();
      const c = document.createElement('canvas');
      c.width = image.naturalWidth || 512;
      c.height = image.naturalHeight || 512;
      const g = c.getContext('2d');
      g.drawImage(image, 0, 0, c.width, c.height);
      const corner = g.getImageData(1, 1, 1, 1).data[3];
      const centre = g.getImageData(c.width >> 1, c.height >> 1, 1, 1).data[3];
      out.push({ ...icon, width: image.naturalWidth, height: image.naturalHeight, corner, centre });
    }
    return out;
  }, icons);
  for (const icon of drawn) {
    if (icon.type === 'image/png') assert.equal(icon.width + 'x' + icon.height, icon.sizes, icon.src);
    assert.equal(icon.centre, 255, icon.src + ' has nothing at its centre');
    assert.equal(icon.corner, icon.purpose === 'maskable' ? 255 : 0, icon.src + ' corner');
  }
  await game.page.close();
});

test('once loaded, the game starts and plays with no network, and keeps what was played', async () => {
  const game = await h.open(shared.browser, shared.site, { storage: returning(3, 47) });
  await h.started(game);
  await keptForOffline(game);
  await game.page.setOfflineMode(true); // the DevTools protocol's offline network
  shared.site.offline = true; // and the server answers nothing: only the worker can serve the page
  try {
    await game.page.reload({ waitUntil: 'load' });
    await toLevel(game, 3);
    await answerLevel(game, 3);
    const coins = await h.stored(game, 'velkaro.coins');
    assert.ok(Number(coins) >= 47, 'the coins did not go down: ' + coins);

    await game.page.reload({ waitUntil: 'load' });
    await toLevel(game, 4);
    assert.equal(await h.stored(game, 'velkaro.coins'), coins);
    await h.waitFor(game, 'SceneGamePlay/Coins/Count', (a) => a.found && a.text === coins);
    // Nothing that needs the network (the cross-promotion, the look for a new version) broke
    // the page or logged an error of the game's.
    assert.deepEqual(game.errors, []);
    assert.deepEqual(game.console.filter((l) => l.startsWith('error: velkaro')), []);
  } finally {
    shared.site.offline = false;
    await game.page.setOfflineMode(false);
  }
  await game.context.close();
});

test('a new version downloads in the background and is taken at the next start, never mid-level', async () => {
  const game = await h.open(shared.browser, shared.site, { storage: returning(7, 52) });
  await h.started(game);
  await keptForOffline(game);
  const version = (text) => (text.match(/const Version = '([^']*)'/) || [])[1];
  const worker = fs.readFileSync(path.join(PageFolder, 'service-worker.js'), 'utf8');
  const next = version(worker) + '-next';
  const index = fs.readFileSync(path.join(PageFolder, 'index.html'), 'utf8');
  const nextIndex = index.replace('<title>', '<meta name="velkaro-version" content="next"><title>');
  assert.notEqual(nextIndex, index);
  shared.site.replaced.set('/service-worker.js', worker.replace(/const Version = '[^']*'/, "const Version = '" + next + "'"));
  shared.site.replaced.set('/index.html', nextIndex);
  const isNext = () => game.page.evaluate(() => !!document.querySelector('meta[name="velkaro-version"]'));
  try {
    // A start finds the new version and downloads it while the player plays this one.
    await game.page.reload({ waitUntil: 'load' });
    await toLevel(game, 7);
    await game.page.evaluate(() => (window.velkaroSamePage = true));
    await game.page.waitForFunction(async () => !!(await navigator.serviceWorker.getRegistration()).waiting, {
      timeout: 40000,
      polling: 200,
    });
    await answerLevel(game, 7);
    await h.settle(game);
    assert.equal(await game.page.evaluate(() => window.velkaroSamePage), true, 'the page was reloaded mid-level');
    assert.equal(await isNext(), false);

    // The next start takes it, and the old version's files go.
    await game.page.reload({ waitUntil: 'load' });
    await game.page.waitForFunction(() => !!document.querySelector('meta[name="velkaro-version"]'), { timeout: 40000 });
    await toLevel(game, 8);
    assert.equal(await isNext(), true);
    // The old version's cache goes once the new worker has taken the page.
    const shells = () => game.page.evaluate(async () => (await caches.keys()).filter((n) => n.startsWith('velkaro-shell-')));
    await game.page
      .waitForFunction(async () => (await caches.keys()).filter((n) => n.startsWith('velkaro-shell-')).length === 1, {
        timeout: 20000,
        polling: 200,
      })
      .catch(() => {}); // judged just below, with what is there
    assert.deepEqual(await shells(), ['velkaro-shell-' + next]);
    assert.deepEqual(game.errors, []);
  } finally {
    shared.site.replaced.clear();
  }
  await game.context.close();
});

// The pixels of the game's canvas 30 x 30 CSS pixels around a node's centre (a button's icon).
function drawnBox(game, at) {
  return game.page.evaluate((a) => {
    const box = document.getElementById('game').getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    const x = Math.round((a.x - box.left - 15) * ratio), y = Math.round((a.y - box.top - 15) * ratio);
    return window.velkaroShownPixels(x, y, Math.round(30 * ratio), Math.round(30 * ratio));
  }, at);
}

test('a later start waits only for its first screen\u2019s pictures; one shown before it is in is drawn when it comes', async () => {
  const game = await h.open(shared.browser, shared.site, { storage: returning(9, 30) });
  await h.started(game);
  await h.settle(game);
  // The first start loads every picture first, and keeps the ones its first frame asked for.
  const kept = JSON.parse(await game.page.evaluate(() => localStorage.getItem('velkaro-first-pictures')));
  for (const shown of ['backgrounds/soft.svg', 'pictures/logo.svg', 'icons/shop.svg']) assert.ok(kept.includes(shown), shown + ' is not kept');
  assert.ok(!kept.includes('icons/clue.svg'), 'the level\u2019s clue icon is kept as shown on the menu');
  await h.tap(game, 'SceneMenu/BtnPlay');
  const hint = await h.waitFor(game, 'SceneGamePlay/AssistBar/BtnHint');
  await h.settle(game);
  const asFirstDrawn = await drawnBox(game, hint);

  // The next start: the pictures it loads after its first frame are held back until released.
  await game.page.evaluateOnNewDocument(() => {
    const src = Object.getOwnPropertyDescriptor(HTMLImageElement.prototype, 'src');
    window.heldPictures = [];
    window.holdingPictures = true;
    Object.defineProperty(HTMLImageElement.prototype, 'src', {
      get() {
        return src.get.call(this);
      },
      set(url) {
        if (window.holdingPictures && window.velkaroStats && window.velkaroStats.firstFrameAt)
          window.heldPictures.push(() => src.set.call(this, url));
        else src.set.call(this, url);
      },
    });
  });
  await game.page.reload({ waitUntil: 'load' });
  await h.started(game);
  await h.tap(game, 'SceneMenu/BtnPlay');
  await h.waitFor(game, 'SceneGamePlay/AssistBar/BtnHint');
  await h.settle(game);
  assert.ok((await game.page.evaluate(() => window.heldPictures.length)) > 0, 'no picture was left for after the first frame');
  assert.notDeepEqual(await drawnBox(game, hint), asFirstDrawn, 'the clue icon was drawn before it was loaded');
  await game.page.evaluate(() => {
    window.holdingPictures = false;
    for (const release of window.heldPictures.splice(0)) release();
  });
  await h.settle(game);
  assert.deepEqual(await drawnBox(game, hint), asFirstDrawn, 'the clue icon is not drawn as on the first start');
  assert.deepEqual(game.errors, []);
  await game.context.close();
});

test('on a phone the game keeps out of the notch, nothing shifts, and a landscape screen is letterboxed', async () => {
  const game = await h.open(shared.browser, shared.site, { storage: returning(9, 30) });
  await h.started(game);
  const cdp = await game.page.createCDPSession();
  const layout = () =>
    game.page.evaluate(() => {
      const box = document.getElementById('game').getBoundingClientRect();
      return { x: box.x, y: box.y, w: box.width, h: box.height };
    });

  // Portrait, with a notch above and the home indicator below, from the page's start.
  await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 47, bottom: 34, left: 0, right: 0 } });
  await game.page.reload({ waitUntil: 'load' });
  await h.started(game);
  assert.deepEqual(await layout(), { x: 0, y: 47, w: 390, h: 844 - 47 - 34 });
  await h.settle(game);
  const sound = await h.waitFor(game, 'SceneMenu/BtnSound', (a) => a.found && a.active);
  assert.ok(sound.y > 47, 'the top bar is under the notch: ' + sound.y);
  await h.screenshot(game, 'phone-portrait');
  // The game's own keyboard is the only one: no text field exists or takes the focus, so the
  // phone's keyboard never comes up, and no layout shift moves what the player aims at.
  await h.tap(game, 'SceneMenu/BtnPlay');
  await h.waitFor(game, 'SceneGamePlay/KeyboardArea/Row1', (a) => a.found && a.active && a.children > 0);
  await h.tap(game, await h.keyFor(game, h.answerOf(9)[0]));
  const page = await game.page.evaluate(
    () =>
      new Promise((resolve) => {
        let shift = 0;
        new PerformanceObserver((list) => list.getEntries().forEach((e) => (shift += e.value))).observe({
          type: 'layout-shift',
          buffered: true,
        });
        setTimeout(() => {
          const focused = document.activeElement;
          resolve({
            shift,
            fields: document.querySelectorAll('input, textarea, select, [contenteditable]:not([contenteditable="false"])').length,
            focused: focused ? (focused.id || focused.tagName) + (focused.isContentEditable ? ' editable' : '') : null,
          });
        }, 300);
      })
  );
  assert.deepEqual(page, { shift: 0, fields: 0, focused: 'layer' }); // the game's accessible layer holds it
  await h.screenshot(game, 'phone-gameplay');

  // Landscape, the notch at the side: bars left and right, as on a wide desktop window.
  await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 0, bottom: 21, left: 47, right: 47 } });
  await game.page.setViewport({ ...h.Phone, width: 844, height: 390, isLandscape: true });
  await game.page.waitForFunction(() => document.getElementById('game').getBoundingClientRect().x === 47);
  assert.deepEqual(await layout(), { x: 47, y: 0, w: 844 - 94, h: 390 - 21 });
  await h.settle(game);
  let box = await layout();
  const level = await h.probe(game, 'SceneGamePlay/LevelText');
  assert.ok(Math.abs(level.x - (box.x + box.w / 2)) < 2, 'the level is not centred: ' + level.x);
  // A start in landscape, on the menu.
  await game.page.reload({ waitUntil: 'load' });
  await h.started(game);
  await h.settle(game);
  box = await layout();
  // The bars carry the game's own background; the game is as wide as its height allows, centred.
  const menu = await h.probe(game, 'SceneMenu');
  assert.ok(Math.abs(menu.width - box.h * (1080 / 1920)) < 1.5, 'the game is not as wide as its height allows: ' + menu.width);
  assert.ok(Math.abs(menu.x - (box.x + box.w / 2)) < 2, 'the game is not centred: ' + menu.x);
  for (const x of [5, box.w - 5]) assert.ok(!near(await pixel(game, x, box.h / 2), PageColour, 40), 'a dark bar at ' + x);
  const play = await h.probe(game, 'SceneMenu/BtnPlay');
  assert.ok(Math.abs(play.x - (box.x + box.w / 2)) < 2, 'the game is not centred: ' + play.x);
  await h.screenshot(game, 'phone-landscape');
  assert.deepEqual(game.errors, []);
  await game.context.close();
});
