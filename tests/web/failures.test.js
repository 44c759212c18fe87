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
  for (const missing of ['/velkaro.wasm', '/fonts/bold.ttf', '/velkaro.js', '/velkaro-page.js']) {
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

// The browser's notifications, recorded instead of shown (window.shownNotices).
function recordNotices() {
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
}

const Hour = 3600 * 1000;
// The notices' timers are hours away: held, and run by the test when it says their time came.
const heldNotices = (game) => game.page.evaluate(() => window.heldTimers.filter((t) => t.ms > 1800 * 1000 && !t.cleared).length);
const runHeldTimers = (game) => game.page.evaluate(() => window.heldTimers.forEach((t) => t.go()));
const shown = (game) => game.page.evaluate(() => window.shownNotices);
const keptNotices = (game) => game.page.evaluate(() => Object.keys(JSON.parse(localStorage.getItem('velkaro-notices'))));

test('a reload keeps a pending notice, drops one missed while the page was closed, and shows none cancelled elsewhere', async () => {
  const now = Date.now();
  const kept = {
    7: { due: now + Hour, title: 'Velkaro', body: 'Your gift is ready' },
    8: { due: now - 60000, title: 'Velkaro', body: 'Missed' },
    9: { due: now + 2 * Hour, title: 'Velkaro', body: 'Cancelled by another tab' },
  };
  const game = await h.open(shared.browser, shared.site, {
    storage: { 'velkaro-notices': JSON.stringify(kept), 'velkaro.selectedLanguage': '1' },
    init: recordNotices,
    holdTimersFrom: 1800 * 1000,
  });
  await h.started(game);
  assert.deepEqual(await keptNotices(game), ['7', '9'], 'the missed notice is still kept');
  assert.equal(await heldNotices(game), 2);
  // Another tab takes notice 9 out of storage; then both times come.
  await game.page.evaluate(() => {
    const notices = JSON.parse(localStorage.getItem('velkaro-notices'));
    delete notices[9];
    localStorage.setItem('velkaro-notices', JSON.stringify(notices));
  });
  await runHeldTimers(game);
  assert.deepEqual(await shown(game), ['Velkaro: Your gift is ready']);
  assert.deepEqual(await keptNotices(game), []);
  await game.context.close();
});

test('a tab that loses the game to another drops its notice timers; the other shows the notice', async () => {
  const context = await shared.browser.createBrowserContext();
  const notices = { 7: { due: Date.now() + Hour, title: 'Velkaro', body: 'Your gift is ready' } };
  const options = { context, init: recordNotices, holdTimersFrom: 1800 * 1000 };
  const first = await h.open(shared.browser, shared.site, { ...options, storage: { 'velkaro-notices': JSON.stringify(notices) } });
  await h.started(first);
  assert.equal(await heldNotices(first), 1);
  const second = await h.open(shared.browser, shared.site, options);
  await (await second.page.waitForSelector('#message.shown button', { timeout: 10000 })).click();
  await h.started(second);
  await first.page.waitForSelector('#message.shown', { timeout: 10000 });
  assert.equal(await heldNotices(first), 0, 'the tab that lost the game still has its notice armed');
  await runHeldTimers(first);
  await runHeldTimers(second);
  assert.deepEqual(await shown(first), []);
  assert.deepEqual(await shown(second), ['Velkaro: Your gift is ready']);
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

test('a link opens in a tab of its own with no referrer and no way back to the game; only a refusal is logged', async () => {
  const referrers = [];
  shared.site.replaced.set('/landing', (req, res) => {
    referrers.push(req.headers.referer || null);
    res.writeHead(200, { 'Content-Type': 'text/html' });
    res.end('<title>landing</title>');
  });
  const refused = (game) => game.console.filter((l) => l.includes('the browser kept'));
  try {
    const game = await h.open(shared.browser, shared.site, { storage: { 'velkaro.selectedLanguage': '1' } });
    await h.started(game);
    // The game's own link as a player taps it: the store page opens (blank here: no outside names).
    const opened = new Promise((resolve) => shared.browser.once('targetcreated', resolve));
    await h.tap(game, 'SceneMenu/BtnRate');
    await opened;
    // Any link the page opens, here one of the test's server.
    const landing = shared.browser.waitForTarget((t) => t.url() === shared.site.url + 'landing');
    assert.equal(await game.page.evaluate((url) => Module.velkaro.open(url), shared.site.url + 'landing'), true);
    const tab = await (await landing).page();
    await tab.waitForFunction(() => document.title === 'landing');
    assert.equal(await tab.evaluate(() => window.opener), null);
    assert.deepEqual(referrers, [null]);
    // The console's lines come in order: one logged now comes after any refusal of those links.
    await game.page.evaluate(() => console.info('velkaro-test: links done'));
    await h.logLine(game, 'velkaro-test: links done');
    assert.deepEqual(refused(game), []);
    await game.context.close();

    // A browser that refuses (a popup blocker) is logged, once.
    const blocked = await h.open(shared.browser, shared.site, {
      storage: { 'velkaro.selectedLanguage': '1' },
      init: () => (window.open = () => null),
    });
    await h.started(blocked);
    await h.tap(blocked, 'SceneMenu/BtnRate');
    const line = await h.logLine(blocked, 'the browser kept');
    assert.match(line, /the browser kept https:\/\/play\.google\.com\/store\/apps\/details\?id=\S+ from opening/);
    assert.equal(refused(blocked).length, 1);
    assert.deepEqual(blocked.errors, []);
    await blocked.context.close();
  } finally {
    shared.site.replaced.delete('/landing');
  }
});
