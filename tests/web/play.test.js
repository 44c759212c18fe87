'use strict';
// The game in a phone's browser, played as a player would: 390 x 844 CSS pixels at a pixel
// ratio of 3 with touch, taps on what is drawn, keys on a keyboard, reloads.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness');

const shared = h.useBrowser(); // one server and one browser for this file

// From the menu of a new player through the spelling and both tutorial pages.
async function firstVisit(game) {
  await h.started(game);
  await h.tap(game, 'SceneMenu/BtnPlay');
  await h.tap(game, 'SceneSelectLanguage/BtnAmerican');
  await h.tap(game, 'SceneHelp/GameIntroScreen/BtnNext');
  await h.tap(game, 'SceneHelp/ButtonsIntroScreen/BtnClose');
  await h.waitFor(game, 'SceneGamePlay/KeyboardArea/Row1', (a) => a.found && a.active && a.children > 0);
}

async function tapAnswer(game, word) {
  for (const letter of word) await h.tap(game, await h.keyFor(game, letter));
}

// The answer's slots, in order, as paths.
async function slotPaths(game) {
  const area = await h.waitFor(game, 'SceneGamePlay/AnswerKeyArea', (a) => a.found && a.children > 0);
  const out = [];
  for (let i = 0; i < area.children; i++) {
    const p = 'SceneGamePlay/AnswerKeyArea/#' + i;
    if ((await h.probe(game, p)).name === 'AnswerKey') out.push(p);
  }
  return out;
}

async function slots(game) {
  const out = [];
  for (const p of await slotPaths(game)) out.push(await h.probe(game, p));
  return out;
}

test('a new player taps Play, chooses a spelling, reads both tutorial pages and answers level 1 on the on-screen keys', async () => {
  const game = await h.open(shared.browser, shared.site);
  await h.started(game);
  await h.settle(game);
  await h.screenshot(game, 'menu');
  await h.tap(game, 'SceneMenu/BtnPlay');
  await h.waitFor(game, 'SceneSelectLanguage/BtnAmerican');
  await h.settle(game);
  await h.screenshot(game, 'spelling');
  await h.tap(game, 'SceneSelectLanguage/BtnAmerican');
  await h.waitFor(game, 'SceneHelp/GameIntroScreen/BtnNext');
  await h.settle(game);
  await h.screenshot(game, 'tutorial-1');
  await h.tap(game, 'SceneHelp/GameIntroScreen/BtnNext');
  await h.waitFor(game, 'SceneHelp/ButtonsIntroScreen/BtnClose');
  await h.settle(game);
  await h.screenshot(game, 'tutorial-2');
  await h.tap(game, 'SceneHelp/ButtonsIntroScreen/BtnClose');
  await h.waitFor(game, 'SceneGamePlay/KeyboardArea/Row1', (a) => a.found && a.active && a.children > 0);
  assert.equal((await h.probe(game, 'SceneGamePlay/LevelText')).text, 'Level 1');
  assert.equal(await h.stored(game, 'velkaro.selectedLanguage'), '1');

  await tapAnswer(game, h.answerOf(1));
  await h.waitFor(game, 'SceneGamePlay/BtnNextQuestion');
  await h.settle(game);
  await h.screenshot(game, 'answered');
  await h.tap(game, 'SceneGamePlay/BtnNextQuestion');
  await h.waitFor(game, 'SceneGamePlay/LevelText', (a) => a.found && a.active && a.text === 'Level 2');
  assert.equal(await h.stored(game, 'velkaro.currentLevel'), '2');
  assert.deepEqual(game.errors, []);
  await game.context.close();
});

// A returning player on level `level` with `coins`, the spelling chosen and the tutorial seen.
function returning(level, coins, extra = {}) {
  return {
    'velkaro.currentLevel': String(level),
    'velkaro.coins': String(coins),
    'velkaro.selectedLanguage': '1',
    ...extra,
  };
}

async function toLevel(game) {
  await h.started(game);
  await h.tap(game, 'SceneMenu/BtnPlay');
  await h.waitFor(game, 'SceneGamePlay/KeyboardArea/Row1', (a) => a.found && a.active && a.children > 0);
}

test('a reload keeps the level and the coins', async () => {
  const game = await h.open(shared.browser, shared.site, { storage: returning(3, 47) });
  await toLevel(game);
  assert.equal((await h.probe(game, 'SceneGamePlay/LevelText')).text, 'Level 3');
  await h.typeText(game, h.answerOf(3));
  await h.tap(game, 'SceneGamePlay/BtnNextQuestion');
  await h.waitFor(game, 'SceneGamePlay/LevelText', (a) => a.found && a.active && a.text === 'Level 4');
  const coins = await h.stored(game, 'velkaro.coins');
  assert.ok(Number(coins) >= 47, 'the coins did not go down: ' + coins);

  await game.page.reload({ waitUntil: 'load' });
  await toLevel(game);
  assert.equal((await h.probe(game, 'SceneGamePlay/LevelText')).text, 'Level 4');
  assert.equal(await h.stored(game, 'velkaro.coins'), coins);
  await h.waitFor(game, 'SceneGamePlay/Coins/Count', (a) => a.found && a.text === coins);
  await game.context.close();
});

test('typing on a keyboard answers a level, and a wrong answer flashes', async () => {
  const game = await h.open(shared.browser, shared.site, { storage: returning(2, 30) });
  await toLevel(game);
  const answer = h.answerOf(2);
  const wrong = answer.split('').reverse().join('') === answer ? 'Z'.repeat(answer.length) : answer.split('').reverse().join('');
  const first = (await slotPaths(game))[0];
  await h.typeText(game, wrong);
  // The letters flash in the warning red for a moment, then take their own colour again.
  const flashing = await h.waitFor(game, first, (a) => a.found && a.colour === '#cf0505', 3000);
  assert.equal(flashing.text, wrong[0]);
  await h.screenshot(game, 'wrong-answer');
  await h.waitFor(game, first, (a) => a.found && a.colour !== '#cf0505', 5000);
  for (let i = 0; i < answer.length; i++) {
    await game.page.keyboard.press('Backspace');
    await new Promise((r) => setTimeout(r, 80)); // a key press a frame, as fingers go
  }
  await h.waitFor(game, first, (a) => a.found && a.text === '');
  await h.typeText(game, answer);
  await h.waitFor(game, 'SceneGamePlay/BtnNextQuestion');
  const shown = await slots(game);
  assert.equal(shown.map((s) => s.text).join(''), answer);
  await game.context.close();
});

test('a real word that is not the answer flashes as wrong, and the toast says it is a word', async () => {
  const game = await h.open(shared.browser, shared.site, { storage: returning(3, 30) });
  await toLevel(game);
  assert.equal(h.answerOf(3), 'DRIVE');
  const first = (await slotPaths(game))[0];
  await h.typeText(game, 'DIVER');
  await h.waitFor(game, first, (a) => a.found && a.colour === '#cf0505', 3000);
  await h.waitFor(game, 'SceneGamePlay/TopToast/Label',
      (a) => a.found && a.active && a.text === 'DIVER is a word, but not this one', 3000);
  await h.settle(game);
  await h.screenshot(game, 'other-word');
  assert.equal((await h.probe(game, 'SceneGamePlay/BtnNextQuestion')).active, false);
  assert.equal(await h.stored(game, 'velkaro.coins'), '30');
  assert.equal(await h.stored(game, 'velkaro.currentLevel'), '3');
  assert.deepEqual(game.errors, []);
  await game.context.close();
});

test('the dark theme tints every screen and is kept', async () => {
  const game = await h.open(shared.browser, shared.site, { storage: returning(5, 30) });
  await h.started(game);
  await h.tap(game, 'SceneMenu/BtnDarkTheme');
  await h.waitFor(game, 'SceneMenu/BtnLightTheme');
  assert.equal(await h.stored(game, 'velkaro.themeMode'), '1');
  await h.settle(game);
  await h.screenshot(game, 'menu-dark');
  await h.tap(game, 'SceneMenu/BtnPlay');
  await h.waitFor(game, 'SceneGamePlay/KeyboardArea/Row1', (a) => a.found && a.active && a.children > 0);
  await h.settle(game);
  await h.screenshot(game, 'gameplay-dark');
  // The background of the screen is drawn darker than the light one.
  const dark = await game.page.evaluate(() => {
    const c = document.getElementById('game');
    const ratio = window.devicePixelRatio || 1;
    const p = window.velkaroShownPixels(Math.floor((c.clientWidth * ratio) / 2), Math.floor(c.clientHeight * ratio * 0.62), 1, 1);
    return p[0] + p[1] + p[2];
  });
  assert.ok(dark < 3 * 160, 'the background is not dark: ' + dark);
  await game.context.close();
});

test('a popup over the screen takes the taps meant for what is beneath it', async () => {
  const game = await h.open(shared.browser, shared.site, { storage: returning(6, 30) });
  await toLevel(game);
  const answer = h.answerOf(6);
  const key = await h.keyFor(game, answer[0]);
  const first = (await slotPaths(game))[0];
  await h.tap(game, 'SceneGamePlay/BtnSolve');
  await h.waitFor(game, 'SceneGamePlay/Popup/BtnYes');
  await h.settle(game);
  await h.screenshot(game, 'popup');
  const beneath = await h.probe(game, key);
  await game.page.touchscreen.tap(beneath.x, beneath.y);
  await h.settle(game, 300);
  assert.equal((await h.probe(game, first)).text, '', 'a key under the popup typed');
  await h.tap(game, 'SceneGamePlay/Popup/BtnNo');
  await h.waitFor(game, 'SceneGamePlay/Popup', (a) => !a.found || !a.active);
  await h.tap(game, key);
  await h.waitFor(game, first, (a) => a.found && a.text === answer[0]);
  await game.context.close();
});

// The page's timers for the module held, each until the test lets it go (h.open's `wrap`).
function holdModuleTimers(api) {
  window.heldTimers = [];
  const after = api.after;
  api.after = (seconds, call) => window.heldTimers.push({ seconds, go: (s) => after(s, call) });
}

// As on the desktop, a rewarded video is ready only once its load has waited its second: until
// the page's timer for it is due, the clue is offered for coins alone.
test('a rewarded video is offered only once its load has waited its delay', async () => {
  const game = await h.open(shared.browser, shared.site, { storage: returning(2, 30), wrap: holdModuleTimers });
  await toLevel(game);
  assert.deepEqual(await game.page.evaluate(() => window.heldTimers.map((t) => t.seconds)), [1], 'the first load waits 1 s');
  const offered = async () => {
    await h.tap(game, 'SceneGamePlay/BtnHint');
    await h.waitFor(game, 'SceneGamePlay/PopupHint/BtnClose');
    const video = (await h.probe(game, 'SceneGamePlay/PopupHint/ContainerContinueForVideo')).active;
    const coins = (await h.probe(game, 'SceneGamePlay/PopupHint/ContainerContinueForCoins')).active;
    await h.tap(game, 'SceneGamePlay/PopupHint/BtnClose');
    await h.waitFor(game, 'SceneGamePlay/PopupHint', (a) => !a.active);
    return { video, coins };
  };
  assert.deepEqual(await offered(), { video: false, coins: true }, 'a video before its load was due');
  await game.page.evaluate(() => window.heldTimers.forEach((t) => t.go(0))); // due now
  await h.settle(game);
  assert.deepEqual(await offered(), { video: true, coins: false }, 'no video once its load was due');
  assert.deepEqual(game.errors, []);
  await game.context.close();
});

test('the phone\'s back gesture goes back a screen, as Escape does', async () => {
  const game = await h.open(shared.browser, shared.site, { storage: returning(4, 30) });
  await h.started(game);
  await h.tap(game, 'SceneMenu/BtnHelp');
  await h.waitFor(game, 'SceneHelp/GameIntroScreen/BtnNext');
  await game.page.goBack();
  await h.waitFor(game, 'SceneMenu/BtnPlay');
  assert.equal((await h.probe(game, 'SceneHelp')).found, false, 'the help screen is still up');
  assert.equal(new URL(game.page.url()).origin + '/', shared.site.url, 'the back gesture left the page');
  await game.context.close();
});

// What reached an analytics address, one JSON line per post, as the game sent it.
function collector(site, file) {
  const posts = [];
  site.replaced.set(file, (req, res) => {
    let body = '';
    req.setEncoding('utf8');
    req.on('data', (chunk) => (body += chunk));
    req.on('end', () => {
      posts.push({ method: req.method, body });
      res.writeHead(204);
      res.end();
    });
  });
  return posts;
}

const eventNames = (lines) => lines.map((l) => JSON.parse(l).name);

test('analytics are kept in the browser, and posted only to an address the build names', async () => {
  const fs = require('node:fs');
  const path = require('node:path');
  const index = fs.readFileSync(path.join(h.PageFolder, 'index.html'), 'utf8');
  const posts = collector(shared.site, '/collect');
  const answered = async (game) => {
    await toLevel(game);
    await h.typeText(game, h.answerOf(6));
    await h.waitFor(game, 'SceneGamePlay/BtnNextQuestion', (a) => a.found && a.active);
    await h.tap(game, 'SceneGamePlay/BtnNextQuestion');
    await h.waitFor(game, 'SceneGamePlay/LevelText', (a) => a.found && a.active && a.text === 'Level 7');
    const kept = await game.page.evaluate(() => localStorage.getItem('velkaro-analytics') || '');
    return kept.split('\n').filter((l) => l);
  };
  try {
    // As built here: no address, so the events stay in the browser.
    let game = await h.open(shared.browser, shared.site, { storage: returning(6, 30) });
    assert.ok(eventNames(await answered(game)).includes('level_complete'));
    await h.settle(game);
    assert.deepEqual(posts, [], 'an event was sent with no address named');
    await game.context.close();

    // A page built with an address posts every event it keeps, the same line.
    shared.site.replaced.set('/index.html', index.replace('<title>', '<meta name="velkaro-analytics" content="/collect"><title>'));
    game = await h.open(shared.browser, shared.site, { storage: returning(6, 30) });
    const kept = await answered(game);
    const deadline = Date.now() + 20000;
    while (posts.length < kept.length && Date.now() < deadline) await new Promise((r) => setTimeout(r, 100));
    assert.deepEqual(posts.map((p) => p.method), kept.map(() => 'POST'));
    // Posts may overtake each other on their way; each kept line arrives once.
    assert.deepEqual(posts.map((p) => p.body).sort(), kept.map((l) => l + '\n').sort());
    assert.ok(eventNames(kept).includes('level_complete'));
    assert.deepEqual(game.errors, []);
    await game.context.close();
  } finally {
    shared.site.replaced.delete('/collect');
    shared.site.replaced.delete('/index.html');
  }
});
