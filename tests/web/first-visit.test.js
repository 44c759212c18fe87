'use strict';
// A phone's first visit and what a player sees of the page around the game: the splash is there
// before the module (the game's canvas hidden until its first frame is drawn whole) and gone
// after it; a clean start logs no error and fails no request; two fingers zoom the page while
// one still taps the game; the letterbox's bars show the game's own background in both themes
// (and the browser's bars take its colour); a turning decoration keeps to a small layer of its
// own; and the browser's notification prompt never comes before the player's Yes in the game.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness');

const shared = h.useBrowser();
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const near = (a, b, tolerance) => a.every((v, i) => Math.abs(v - b[i]) <= tolerance);
const hex = (text) => [1, 3, 5].map((i) => parseInt(text.slice(i, i + 2), 16));
const PageDark = [0x18, 0x12, 0x20]; // the page's own colour before the bars were the game's

function player(extra = {}) {
  return { 'velkaro.currentLevel': '4', 'velkaro.coins': '30', 'velkaro.selectedLanguage': '1', ...extra };
}

test('the splash shows before the module, with the load on its bar, and gives way once the first frame is drawn', async () => {
  // The module is held until the test lets it go.
  let release;
  const held = new Promise((resolve) => (release = resolve));
  shared.site.replaced.set('/velkaro.wasm', async (req, res) => {
    await held;
    shared.site.replaced.delete('/velkaro.wasm');
    res.writeHead(200, { 'Content-Type': 'application/wasm', 'Cache-Control': 'no-store' });
    require('node:fs').createReadStream(require('node:path').join(h.PageFolder, 'velkaro.wasm')).pipe(res);
  });
  const game = await h.open(shared.browser, shared.site, {
    storage: player(),
    // When the canvas is shown, and the page's figures then.
    init: () => {
      window.canvasShownAt = null;
      new MutationObserver(() => {
        const c = document.getElementById('game');
        if (c && !c.classList.contains('drawing') && window.canvasShownAt === null) {
          window.canvasShownAt = performance.now();
          window.drawnWhenShown = window.velkaroStats ? window.velkaroStats.firstFrameAt : 0;
        }
      }).observe(document, { subtree: true, attributes: true, attributeFilter: ['class'] });
    },
  });
  try {
    await game.page.waitForFunction(() => Number(document.querySelector('#splash .bar').getAttribute('aria-valuenow')) > 0);
    const before = await game.page.evaluate(() => {
      const splash = document.getElementById('splash');
      const bar = splash.querySelector('[role="progressbar"]');
      const paint = performance.getEntriesByName('first-contentful-paint')[0];
      return {
        shown: getComputedStyle(splash).display !== 'none' && splash.getBoundingClientRect().height > 0,
        name: splash.querySelector('h1').textContent,
        logo: !!splash.querySelector('.logo svg'),
        bar: bar.getAttribute('aria-label'),
        done: Number(bar.getAttribute('aria-valuenow')),
        canvas: getComputedStyle(document.getElementById('game')).visibility,
        painted: !!paint,
        frames: window.velkaroStats.framesRun,
      };
    });
    assert.deepEqual(
      { ...before, done: before.done > 0 && before.done < 60 },
      { shown: true, name: 'Velkaro', logo: true, bar: 'Loading the game', done: true, canvas: 'hidden', painted: true, frames: 0 }
    );
    await h.screenshot(game, 'splash');
    release();
    await h.started(game);
    await game.page.waitForFunction(() => !document.getElementById('splash'), { timeout: 10000 });
    const after = await game.page.evaluate(() => ({
      shownAt: window.canvasShownAt,
      drawnWhenShown: window.drawnWhenShown,
      canvas: getComputedStyle(document.getElementById('game')).visibility,
    }));
    assert.equal(after.canvas, 'visible');
    assert.ok(after.drawnWhenShown > 0, 'the canvas was shown before its first frame was drawn whole');
    // The splash's own words are gone with it; the game's are on the canvas.
    assert.equal((await h.probe(game, 'SceneMenu/Hero/Title')).text, 'Velkaro');
    assert.deepEqual(game.errors, []);
  } finally {
    release();
    shared.site.replaced.delete('/velkaro.wasm');
    await game.context.close();
  }
});

test('a clean first start logs no error and no request fails', async () => {
  const context = await shared.browser.createBrowserContext();
  const page = await context.newPage();
  const problems = [];
  page.on('console', (m) => (m.type() === 'error' || m.type() === 'warning') && problems.push(m.type() + ': ' + m.text()));
  page.on('pageerror', (e) => problems.push('page: ' + e.message));
  page.on('requestfailed', (r) => problems.push('failed: ' + r.url() + ' ' + (r.failure() && r.failure().errorText)));
  page.on('response', (r) => r.status() >= 400 && problems.push(r.status() + ': ' + r.url()));
  await page.setViewport(h.Phone);
  const requests = shared.site.requests.length;
  await page.goto(shared.site.url, { waitUntil: 'load' });
  const game = { page, context, console: [], errors: [] };
  await h.started(game);
  // The promotion's look (due on a first start) and the app shell's download, both ended.
  // (The game writes its settings through; the page stores them when hidden, as this does.)
  await page.waitForFunction(() => (Module._velkaro_save(), localStorage.getItem('velkaro.isSelfReady') === '1'), {
    timeout: 15000,
    polling: 100,
  });
  await page.waitForFunction(async () => (await caches.keys()).some((n) => n.startsWith('velkaro-shell-')), { timeout: 20000 });
  await h.settle(game);
  assert.deepEqual(problems, []);
  assert.ok(shared.site.requests.slice(requests).includes('/promo/ads.json'), 'the promotion was looked for');
  await context.close();
});

test('two fingers zoom the page, and one finger still taps the game at once', async () => {
  const game = await h.open(shared.browser, shared.site, { storage: player() });
  await h.started(game);
  const page = await game.page.evaluate(() => ({
    viewport: document.querySelector('meta[name="viewport"]').content,
    canvas: getComputedStyle(document.getElementById('game')).touchAction,
    body: getComputedStyle(document.body).touchAction,
    description: (document.querySelector('meta[name="description"]') || {}).content || '',
  }));
  assert.doesNotMatch(page.viewport, /maximum-scale|user-scalable/);
  assert.equal(page.canvas, 'pinch-zoom');
  assert.equal(page.body, 'pinch-zoom');
  assert.ok(page.description.length > 50, 'no description: ' + page.description);
  // A tap is the game's, and taken without waiting to see whether it was a double tap.
  const play = await h.probe(game, 'SceneMenu/BtnPlay');
  await game.page.touchscreen.tap(play.x, play.y);
  await h.waitFor(game, 'SceneGamePlay/KeyboardArea/Row1', (a) => a.found && a.active && a.children > 0, 2000);
  // A pinch zooms the page as on any other (headless Chromium makes one from a touchpad only; the
  // page's viewport lets it zoom as it lets fingers, and would stop both).
  const cdp = await game.page.createCDPSession();
  await cdp.send('Input.synthesizePinchGesture', { x: 195, y: 420, scaleFactor: 2, gestureSourceType: 'mouse' });
  await game.page.waitForFunction(() => window.visualViewport.scale > 1.3, { timeout: 5000 });
  assert.deepEqual(game.errors, []);
  await game.context.close();
});

for (const [width, height] of [
  [390, 844],
  [768, 1024],
]) {
  for (const theme of ['light', 'dark']) {
    test('at ' + width + ' x ' + height + ' the bars show the game\u2019s own background, ' + theme, async () => {
      const game = await h.open(shared.browser, shared.site, {
        viewport: { ...h.Phone, width, height },
        storage: player({ 'velkaro.themeMode': theme === 'dark' ? '1' : '0', 'velkaro.themeChosen': '1' }),
      });
      await h.started(game);
      await h.settle(game);
      const menu = await h.probe(game, 'SceneMenu');
      const box = { left: menu.x - menu.width / 2, top: menu.y - menu.height / 2, right: menu.x + menu.width / 2, bottom: menu.y + menu.height / 2 };
      // Just outside the game's canvas and just inside it, near its middle: one surface.
      const pairs =
        width / height > 1080 / 1920
          ? [[[box.left - 3, menu.y + 200], [box.left + 3, menu.y + 200]], [[box.right + 3, menu.y + 200], [box.right - 3, menu.y + 200]]]
          : [[[menu.x + 120, box.top - 3], [menu.x + 120, box.top + 3]], [[menu.x + 120, box.bottom + 3], [menu.x + 120, box.bottom - 3]]];
      for (const [out, inside] of pairs) {
        const bar = await h.pixelAt(game, ...out);
        const canvas = await h.pixelAt(game, ...inside);
        assert.ok(near(bar, canvas, 24), 'the bar ' + bar + ' is not the background beside it ' + canvas);
        assert.ok(!near(bar, PageDark, 30), 'a dark bar: ' + bar);
        if (theme === 'dark') assert.ok(bar[0] > bar[1] + 20 && bar[0] < 140, 'not the dark theme\u2019s plum: ' + bar);
        else assert.ok(Math.min(...bar) > 200, 'not the light theme\u2019s: ' + bar);
      }
      // The browser's bars and the page's own surface take the backdrop's colour at its top.
      const top = await h.pixelAt(game, menu.x, 1);
      const colour = await game.page.evaluate(() => document.querySelector('meta[name="theme-color"]').content);
      assert.ok(near(hex(colour), top, 12), 'the theme colour ' + colour + ' is not the top of the screen ' + top);
      await h.screenshot(game, 'filled-' + width + 'x' + height + (theme === 'dark' ? '-dark' : ''));
      assert.deepEqual(game.errors, []);
      await game.context.close();
    });
  }
}

test('the theme colour follows the theme in play and is kept for the next start\u2019s splash', async () => {
  const game = await h.open(shared.browser, shared.site, { storage: player({ 'velkaro.themeChosen': '1' }) });
  await h.started(game);
  await h.settle(game);
  const colour = () => game.page.evaluate(() => document.querySelector('meta[name="theme-color"]').content);
  const light = await colour();
  await h.tap(game, 'SceneMenu/BtnDarkTheme');
  await game.page.waitForFunction((was) => document.querySelector('meta[name="theme-color"]').content !== was, {}, light);
  const dark = await colour();
  assert.ok(hex(dark).reduce((a, b) => a + b) < hex(light).reduce((a, b) => a + b) - 300, light + ' then ' + dark);
  // The next start paints its splash in it before any script of the game's runs.
  shared.site.replaced.set('/velkaro.wasm', () => {}); // never answered: the splash stays
  try {
    await game.page.reload({ waitUntil: 'load' });
    const splash = await game.page.evaluate(() => ({
      meta: document.querySelector('meta[name="theme-color"]').content,
      top: getComputedStyle(document.documentElement).getPropertyValue('--top').trim(),
    }));
    assert.deepEqual(splash, { meta: dark, top: dark });
    await h.screenshot(game, 'splash-dark');
  } finally {
    shared.site.replaced.delete('/velkaro.wasm');
  }
  await game.context.close();
});

test('a star turning on the menu keeps to a small layer of its own, and the page is one canvas again when it goes', async () => {
  const game = await h.open(shared.browser, shared.site, { storage: player({ 'velkaro.lastGiftTime': '"01-01-2020 10:00:00"' }) });
  await h.started(game);
  const star = await h.waitFor(game, 'SceneMenu/BtnDailyGift/RotatingStar');
  // Once the start's own work is done (the promotion's look, the app shell kept), only the star moves.
  await game.page.waitForFunction(
    () =>
      new Promise((resolve) => {
        const asked = window.velkaroStats.animationFramesRequested;
        setTimeout(() => resolve(window.velkaroStats.animationFramesRequested === asked), 1500);
      }),
    { timeout: 20000, polling: 100 }
  );
  await game.page.waitForFunction(() => document.querySelectorAll('canvas.velkaro-layer').length === 1, { timeout: 5000 });
  const read = () =>
    game.page.evaluate(() => {
      const layer = document.querySelector('canvas.velkaro-layer');
      const box = layer.getBoundingClientRect();
      return {
        box: { left: box.left, top: box.top, right: box.right, bottom: box.bottom },
        hidden: layer.getAttribute('aria-hidden'),
        input: getComputedStyle(layer).pointerEvents,
        frames: window.velkaroStats.framesRun,
        asked: window.velkaroStats.animationFramesRequested,
      };
    });
  const first = await read();
  await sleep(2000);
  const later = await read();
  assert.ok(first.box.left < star.x && star.x < first.box.right && first.box.top < star.y && star.y < first.box.bottom, 'the layer is not over the star');
  assert.ok((first.box.right - first.box.left) * (first.box.bottom - first.box.top) < (390 * 844) / 3, 'the layer is not small');
  assert.equal(first.hidden, 'true');
  assert.equal(first.input, 'none');
  // It turns a couple of dozen times a second, from a timer: no animation frame is asked for.
  const fps = (later.frames - first.frames) / 2;
  assert.ok(fps > 15 && fps < 40, 'frames a second: ' + fps);
  assert.ok(later.asked - first.asked <= 2, 'animation frames asked for: ' + (later.asked - first.asked));
  // A tap goes to the game beneath, at once; the screen it opens covers the layer, which goes.
  await h.tap(game, 'SceneMenu/BtnPlay');
  await h.waitFor(game, 'SceneGamePlay/KeyboardArea/Row1', (a) => a.found && a.active && a.children > 0, 2000);
  await game.page.waitForFunction(() => document.querySelectorAll('canvas.velkaro-layer').length === 0, { timeout: 3000 });
  assert.deepEqual(game.errors, []);
  await game.context.close();
});

// Runs in the page before its scripts: a browser whose notification permission was never asked,
// whose every request for it is recorded (window.permissionAsks) and answered `answer`.
function askedNotifications(answer) {
  window.permissionAsks = [];
  let permission = 'default';
  function Fake(title, options) {
    (window.noticesShown = window.noticesShown || []).push([title, options && options.body]);
  }
  Object.defineProperty(Fake, 'permission', { get: () => permission });
  Fake.requestPermission = () => {
    window.permissionAsks.push(performance.now());
    permission = answer;
    return Promise.resolve(answer);
  };
  window.Notification = Fake;
}

// A player whose gift has been ready for days.
const giftReady = () => player({ 'velkaro.lastGiftTime': '"01-01-2020 10:00:00"' });

test('no notification prompt comes before the player\u2019s Yes in the game, which follows a gift', async () => {
  const game = await h.open(shared.browser, shared.site, { storage: giftReady(), init: askedNotifications, initArgs: ['granted'] });
  await h.started(game);
  const asks = () => game.page.evaluate(() => window.permissionAsks.length);
  // A level played a while: its teaser is scheduled, and nothing asks.
  await h.tap(game, 'SceneMenu/BtnPlay');
  await h.waitFor(game, 'SceneGamePlay/KeyboardArea/Row1', (a) => a.found && a.active && a.children > 0);
  await sleep(7000);
  assert.ok((await h.stored(game, 'velkaro-notices')).includes('Level 4'), 'no teaser was scheduled');
  assert.equal(await asks(), 0);
  // The gift (on the menu again, after a reload): the game asks in its own words once the coins
  // are seen; only its Yes asks the browser.
  await game.page.reload({ waitUntil: 'load' });
  await h.started(game);
  await h.tap(game, 'SceneMenu/BtnDailyGift');
  await h.tap(game, 'SceneDailyGift/Stage/GiftBox');
  const popup = await h.waitFor(game, 'SceneDailyGift/PopupGiftReminder/Card/Title');
  assert.equal(popup.text, 'Remind me when the next gift is ready?');
  assert.equal(await asks(), 0);
  await h.settle(game);
  // The popup's dim reaches over the bars too: one surface, dimmed whole.
  const screen = await h.probe(game, 'SceneDailyGift');
  const top = screen.y - screen.height / 2;
  const bar = await h.pixelAt(game, screen.x + 150, top - 3);
  const inside = await h.pixelAt(game, screen.x + 150, top + 3);
  assert.ok(near(bar, inside, 24), 'the bar ' + bar + ' is not dimmed as the screen beside it ' + inside);
  await h.screenshot(game, 'gift-reminder');
  await h.tap(game, 'SceneDailyGift/PopupGiftReminder/Card/BtnYes');
  await game.page.waitForFunction(() => window.permissionAsks.length === 1, { timeout: 5000 });
  await h.waitFor(game, 'SceneDailyGift/PopupGiftReminder', (a) => !a.found || !a.active);
  assert.equal(await h.stored(game, 'velkaro.giftReminderDeclined'), null);
  assert.deepEqual(game.errors, []);
  await game.context.close();
});

test('"Not now" asks nothing, and is remembered across a reload and the next gift', async () => {
  const game = await h.open(shared.browser, shared.site, { storage: giftReady(), init: askedNotifications, initArgs: ['granted'] });
  await h.started(game);
  await h.tap(game, 'SceneMenu/BtnDailyGift');
  await h.tap(game, 'SceneDailyGift/Stage/GiftBox');
  await h.tap(game, 'SceneDailyGift/PopupGiftReminder/Card/BtnNotNow');
  await h.waitFor(game, 'SceneDailyGift/PopupGiftReminder', (a) => !a.found || !a.active);
  assert.equal(await h.stored(game, 'velkaro.giftReminderDeclined'), '1');
  // The next gift, after a reload: no question, from the game or the browser.
  await game.page.evaluate(() => localStorage.setItem('velkaro.lastGiftTime', '"01-01-2020 10:00:00"'));
  await game.page.reload({ waitUntil: 'load' });
  await h.started(game);
  await h.tap(game, 'SceneMenu/BtnDailyGift');
  await h.tap(game, 'SceneDailyGift/Stage/GiftBox');
  await h.waitFor(game, 'SceneDailyGift/Stage/GiftCoinContainer');
  await sleep(2500);
  assert.equal((await h.probe(game, 'SceneDailyGift/PopupGiftReminder')).active, false);
  assert.equal(await game.page.evaluate(() => window.permissionAsks.length), 0);
  assert.deepEqual(game.errors, []);
  await game.context.close();
});
