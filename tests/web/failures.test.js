'use strict';
// What goes wrong in a browser never leaves a blank page: bad stored values read as defaults
// (logged), a stored level outside the table plays the nearest one, an exception inside a hook
// is logged and play goes on, a file of the page that cannot be fetched says so on the page, and
// a second tab does not play over the first.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness');

const shared = h.useBrowser(); // one server and one browser for this file

const logged = (game, text) => game.console.some((line) => line.includes(text));

test('stored values of the wrong type or garbage read as the defaults; garbage is logged', async () => {
  // The coins a new player has are 30. A text where a number is read is a value of the other
  // type: the default, as the desktop reads it (the store cannot know the type when it opens).
  const cases = [
    { value: 'lots', coins: '30', logged: true },
    { value: '99999999999999999999', coins: '30', logged: true },
    { value: '"unclosed', coins: '30', logged: true },
    { value: '12abc', coins: '30', logged: true },
    { value: '"30"', coins: '30', logged: false },
    { value: '45', coins: '45', logged: false },
  ];
  for (const c of cases) {
    const game = await h.open(shared.browser, shared.site, { storage: { 'velkaro.coins': c.value } });
    await h.started(game);
    await h.waitFor(game, 'SceneMenu/Coins/Count', (a) => a.found && a.text === c.coins);
    assert.equal(logged(game, 'The stored setting velkaro.coins'), c.logged, c.value + ': ' + game.console.join(' | '));
    assert.deepEqual(game.errors, []);
    await game.context.close();
  }
});

test('a stored level outside the table plays the nearest level, logged once, and the page goes on', async () => {
  // Before the table's start: level 1 plays (the stored value stays until the game writes one).
  const game = await h.open(shared.browser, shared.site, {
    storage: { 'velkaro.currentLevel': '-5', 'velkaro.selectedLanguage': '1' },
  });
  await h.started(game);
  await h.tap(game, 'SceneMenu/BtnPlay');
  await h.waitFor(game, 'SceneGamePlay/LevelText', (a) => a.found && a.active && a.text === 'Level 1');
  const mended = game.console.filter((l) => l.startsWith('error:') && l.includes('currentLevel -5 is not a level'));
  assert.equal(mended.length, 1, game.console.join(' | '));
  assert.ok(!game.console.some((l) => l.includes('failed') && l.includes('no level')), game.console.join(' | '));
  const frames = await game.page.evaluate(() => window.velkaroStats.framesRun);
  await h.tap(game, 'SceneGamePlay/BtnMenu');
  await game.page.waitForFunction((f) => window.velkaroStats.framesRun > f, {}, frames);
  assert.deepEqual(game.errors, []);
  await game.context.close();
});

test('an exception inside a hook is logged as on the desktop and play goes on', async () => {
  const game = await h.open(shared.browser, shared.site, { storage: { 'velkaro.selectedLanguage': '1' } });
  await h.started(game);
  const failure = (hook) => "a test's own failure in the " + hook + ' hook';
  const cases = [
    { hook: 'create', logged: 'Error in creation hook: ' + failure('create') },
    { hook: 'activate', logged: 'Error in activation hook: ' + failure('activate') },
    { hook: 'start', logged: 'Error in start hook: ' + failure('start') },
    { hook: 'frame', logged: 'Error in per-frame hook: ' + failure('frame') },
    { hook: 'routine', logged: 'A timed routine failed and was ended: ' + failure('routine') },
  ];
  const seen = (text) => game.console.filter((l) => l === 'error: velkaro: ' + text).length;
  for (const c of cases) {
    assert.equal(await game.page.evaluate((hook) => window.velkaroProbe.failInHook(hook), c.hook), true, c.hook);
    const until = Date.now() + 5000;
    while (seen(c.logged) === 0 && Date.now() < until) await new Promise((r) => setTimeout(r, 50));
    assert.equal(seen(c.logged), 1, c.hook + ': ' + game.console.join(' | '));
  }
  assert.equal(await game.page.evaluate(() => window.velkaroProbe.failInHook('no such hook')), false);
  // Each failed once, and the game plays on.
  await h.tap(game, 'SceneMenu/BtnPlay');
  await h.waitFor(game, 'SceneGamePlay/LevelText', (a) => a.found && a.active && a.text === 'Level 1');
  for (const c of cases) assert.equal(seen(c.logged), 1, c.hook);
  assert.deepEqual(game.errors, []);
  await game.context.close();
});

test('a page file that cannot be fetched shows a readable message instead of a blank canvas', async () => {
  for (const missing of ['/velkaro.wasm', '/fonts/bold.ttf', '/velkaro.js', '/velkaro-page.js', '/js/sound.js']) {
    shared.site.failing.add(missing);
    try {
      const game = await h.open(shared.browser, shared.site);
      const box = await game.page.waitForSelector('#message.shown', { timeout: 15000 });
      const text = await box.evaluate((e) => e.innerText);
      assert.match(text, /could not start/);
      assert.match(text, /Reload/);
      await h.screenshot(game, missing === '/velkaro.wasm' ? 'failed-load' : 'failed-load-' + missing.split('/').pop());
      await game.context.close();
    } finally {
      shared.site.failing.delete(missing);
    }
  }
});

test('a second tab finds the game open in the first and can play there instead', async () => {
  const context = await shared.browser.createBrowserContext();
  const first = await h.open(shared.browser, shared.site, { context, storage: { 'velkaro.coins': '41' } });
  await h.started(first);
  const second = await h.open(shared.browser, shared.site, { context });
  const box = await second.page.waitForSelector('#message.shown', { timeout: 10000 });
  assert.match(await box.evaluate((e) => e.innerText), /open in another tab/);
  await h.screenshot(second, 'second-tab');
  await second.page.click('#message button');
  await h.started(second);
  await h.waitFor(second, 'SceneMenu/Coins/Count', (a) => a.found && a.text === '41');
  const told = await first.page.waitForSelector('#message.shown', { timeout: 10000 });
  assert.match(await told.evaluate((e) => e.innerText), /playing in another tab/);
  await context.close();
});

test('a pending notice is kept across a reload and one missed while the page was closed is dropped', async () => {
  const context = await shared.browser.createBrowserContext();
  const page = await context.newPage();
  // The browser's notifications, recorded instead of shown.
  await page.evaluateOnNewDocument(() => {
    window.shownNotices = [];
    window.Notification = class {
      static permission = 'granted';
      static requestPermission() {
        return Promise.resolve('granted');
      }
      constructor(title, options) {
        window.shownNotices.push(title + ': ' + options.body);
      }
    };
  });
  await page.setViewport(h.Phone);
  await page.goto(shared.site.url);
  await page.evaluate(() => {
    const now = Date.now();
    localStorage.setItem(
      'velkaro-notices',
      JSON.stringify({
        7: { due: now + 1500, title: 'Velkaro', body: 'Your gift is ready' },
        8: { due: now - 60000, title: 'Velkaro', body: 'Missed' },
      })
    );
  });
  await page.reload();
  await page.waitForFunction(() => window.shownNotices.length > 0, { timeout: 10000 });
  await new Promise((r) => setTimeout(r, 500));
  assert.deepEqual(await page.evaluate(() => window.shownNotices), ['Velkaro: Your gift is ready']);
  assert.deepEqual(await page.evaluate(() => JSON.parse(localStorage.getItem('velkaro-notices'))), {});
  await context.close();
});

test('an error in what the page does for the game is logged and play goes on', async () => {
  const game = await h.open(shared.browser, shared.site);
  await h.started(game);
  // Every sound the game starts now fails inside the page.
  await game.page.evaluate(() => {
    AudioBufferSourceNode.prototype.start = () => {
      throw new Error('no sound today');
    };
  });
  await h.tap(game, 'SceneMenu/BtnPlay'); // the click sound, then the spelling screen
  await h.tap(game, 'SceneSelectLanguage/BtnAmerican');
  await h.waitFor(game, 'SceneHelp/GameIntroScreen/BtnNext');
  assert.ok(
    game.console.some((l) => l.startsWith('error:') && l.includes('page failed at playVoice: no sound today')),
    game.console.join(' | ')
  );
  assert.deepEqual(game.errors, []);
  await game.context.close();
});
