'use strict';
// The transfer code in a phone's browser: Move progress shows the page's code and copies it; a
// code goes into the page's own text field (the one a phone's keyboard comes up for), laid over
// the game's field; a damaged one is refused and changes nothing; Yes replaces the progress in one
// batch of storage writes, so a browser that refuses one write keeps every old value and a batch a
// crash cut short is undone at the next start. And across the two front ends: a code the desktop
// binary exports restores the same level and coins here, and this page's code restores them in a
// desktop's data folder.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync, spawnSync } = require('node:child_process');
const h = require('./harness');

const shared = h.useBrowser();

const Root = path.resolve(__dirname, '..', '..');
const Desktop = process.env.VELKARO_DESKTOP_BINARY || path.join(Root, 'build', 'src', 'platform', 'desktop', 'velkaro');
const Card = 'SceneGamePlay/PopupMoveProgress/Card';
const Here = { 'velkaro.currentLevel': '12', 'velkaro.coins': '45', 'velkaro.selectedLanguage': '1' };

async function toLevel(game) {
  await h.started(game);
  await h.tap(game, 'SceneMenu/BtnPlay');
  await h.waitFor(game, 'SceneGamePlay/KeyboardArea/Row1', (a) => a.found && a.active && a.children > 0);
}

async function openMoveProgress(game) {
  await h.tap(game, 'SceneGamePlay/BtnMenu');
  await h.settle(game, 300);
  await h.tap(game, 'SceneGamePlay/Sidebar/Panel/ItemMoveProgress');
  return (await h.waitFor(game, Card + '/CodePage/CodeBox/Code', (a) => a.found && a.active && a.text.length === 23)).text;
}

// The page's field over the game's: tapped as a finger would, then typed into.
async function enterCode(game, code) {
  await h.tap(game, Card + '/CodePage/BtnEnterCode');
  await game.page.waitForSelector('#velkaro-field:not([hidden])');
  await h.settle(game, 300);
  const box = await (await game.page.$('#velkaro-field')).boundingBox();
  await game.page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  await game.page.keyboard.type(code, { delay: 10 });
  await game.page.keyboard.press('Enter');
}

async function storedProgress(game) {
  return game.page.evaluate(() => {
    const out = {};
    for (let i = 0; i < localStorage.length; i++) {
      const key = localStorage.key(i);
      if (key.startsWith('velkaro.')) out[key] = localStorage.getItem(key);
    }
    return out;
  });
}

function desktopFolder(settings) {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'velkaro-transfer-'));
  fs.mkdirSync(path.join(home, 'velkaro'));
  const rows = Object.entries(settings)
    .map(([k, v]) => "('" + k + "', " + (typeof v === 'number' ? v : "'" + v + "'") + ')')
    .join(', ');
  execFileSync('sqlite3', [
    path.join(home, 'velkaro', 'settings.db'),
    'CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value NOT NULL); INSERT INTO settings VALUES ' + rows + ';',
  ]);
  return home;
}

function desktop(home, ...args) {
  const env = { ...process.env, XDG_DATA_HOME: home };
  delete env.DISPLAY;
  return spawnSync(Desktop, args, { env, encoding: 'utf8' });
}

function desktopSetting(home, key) {
  return execFileSync('sqlite3', [path.join(home, 'velkaro', 'settings.db'), "SELECT value FROM settings WHERE key = '" + key + "'"], {
    encoding: 'utf8',
  }).trim();
}

test('Move progress shows the code and copies it, and a code typed in the page field replaces the progress on Yes', async () => {
  const game = await h.open(shared.browser, shared.site, { storage: Here });
  await game.context.overridePermissions(shared.site.url, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  await toLevel(game);
  const own = await openMoveProgress(game);
  await h.tap(game, Card + '/CodePage/BtnCopy');
  await h.waitFor(game, Card + '/CodePage/BtnCopy', (a) => a.text === 'Copied');
  assert.equal(await game.page.evaluate(() => navigator.clipboard.readText()), own);
  await h.settle(game);
  await h.screenshot(game, 'move-progress');

  const elsewhere = execCode({ currentLevel: 37, coins: 120, selectedLanguage: 2, themeMode: 1, revealedPos: '3 0 4', hintTakenForLevel: 37 });
  await h.tap(game, Card + '/CodePage/BtnEnterCode');
  await game.page.waitForSelector('#velkaro-field:not([hidden])');
  await h.settle(game, 300);
  const field = await h.probe(game, Card + '/EntryPage/CodeField');
  const input = await (await game.page.$('#velkaro-field')).boundingBox();
  assert.ok(Math.abs(input.x + input.width / 2 - field.x) < 2 && Math.abs(input.y + input.height / 2 - field.y) < 2, 'over the game field');
  assert.ok(Math.abs(input.width - field.width) < 2, 'as wide as it');
  assert.equal(await game.page.evaluate(() => document.activeElement && document.activeElement.id), 'velkaro-field');
  assert.equal(await game.page.$eval('#velkaro-field', (e) => e.getAttribute('aria-label')), 'Transfer code');
  await game.page.touchscreen.tap(input.x + input.width / 2, input.y + input.height / 2);
  await game.page.keyboard.type(elsewhere.toLowerCase(), { delay: 10 });
  await h.settle(game, 300);
  await h.screenshot(game, 'move-progress-typed');
  const level = await h.probe(game, 'SceneGamePlay/LevelPill/LevelText');
  assert.equal(level.text, 'Level 12', 'typing in the field reaches nothing beneath');
  await game.page.keyboard.press('Enter');
  const question = await h.waitFor(game, Card + '/ConfirmPage/Question');
  assert.equal(question.text, 'Level 37, 120 coins - replace level 12, 45 coins?'); // the probe reads a line break as a space
  assert.equal(await game.page.$eval('#velkaro-field', (e) => e.hidden), true, 'the field went with its page');
  assert.equal(await h.stored(game, 'velkaro.currentLevel'), '12', 'nothing before Yes');

  await h.tap(game, Card + '/ConfirmPage/BtnYes');
  await h.waitFor(game, 'SceneGamePlay/LevelPill/LevelText', (a) => a.found && a.text === 'Level 37');
  assert.equal(await h.stored(game, 'velkaro.coins'), '120');
  assert.equal(await h.stored(game, 'velkaro.selectedLanguage'), '2');
  assert.equal(await h.stored(game, 'velkaro.themeMode'), '1');
  assert.equal(await h.stored(game, 'velkaro.revealedPos'), JSON.stringify('3 0 4'));
  assert.equal(await h.stored(game, 'velkaro-batch'), null, 'the batch finished');
  await h.settle(game);
  await h.screenshot(game, 'move-progress-moved-dark');

  await game.page.reload({ waitUntil: 'load' });
  await toLevel(game);
  assert.equal((await h.probe(game, 'SceneGamePlay/LevelPill/LevelText')).text, 'Level 37', 'kept across a reload');
  assert.deepEqual(game.errors, []);
  await game.context.close();
});

// A code made by the desktop binary from a data folder of its own.
function execCode(settings) {
  const home = desktopFolder(settings);
  try {
    const out = desktop(home, '--export-progress');
    assert.equal(out.status, 0, out.stderr);
    return out.stdout.trim();
  } finally {
    fs.rmSync(home, { recursive: true, force: true });
  }
}

test('a damaged code is refused in the page and changes nothing', async () => {
  const game = await h.open(shared.browser, shared.site, { storage: { ...Here, 'velkaro.themeMode': '1' } });
  await toLevel(game);
  const own = await openMoveProgress(game);
  await h.settle(game);
  await h.screenshot(game, 'move-progress-dark');
  const before = await storedProgress(game);
  const damaged = own.slice(0, 8) + (own[8] === 'K' ? 'M' : 'K') + own.slice(9);
  await enterCode(game, damaged);
  const problem = await h.waitFor(game, Card + '/EntryPage/Problem', (a) => a.found && a.text.length > 0);
  assert.match(problem.text, /damaged/);
  const confirm = await h.probe(game, Card + '/ConfirmPage');
  assert.ok(!(confirm.found && confirm.active), 'no question');
  assert.deepEqual(await storedProgress(game), before);
  await h.settle(game);
  await h.screenshot(game, 'move-progress-refused-dark');
  await game.context.close();
});

// The browser refuses the last write of the batch (a larger value than the one there, as a full
// storage would): every old value stays, the page says it could not save, and Yes goes through
// once the storage takes writes again.
test('a replacement the storage refuses half-way keeps every old value', async () => {
  const init = () => {
    const set = Storage.prototype.setItem;
    Storage.prototype.setItem = function (key, value) {
      if (window.refuseTheme && key === 'velkaro.themeMode' && value === '1') throw new DOMException('full', 'QuotaExceededError');
      return set.call(this, key, value);
    };
  };
  const game = await h.open(shared.browser, shared.site, { storage: Here, init });
  await toLevel(game);
  await openMoveProgress(game);
  const before = await storedProgress(game);
  await enterCode(game, execCode({ currentLevel: 37, coins: 120, selectedLanguage: 2, themeMode: 1 }));
  await h.waitFor(game, Card + '/ConfirmPage/Question');
  await game.page.evaluate(() => (window.refuseTheme = true));
  await h.tap(game, Card + '/ConfirmPage/BtnYes');
  await h.waitFor(game, Card + '/ConfirmPage/Question', (a) => a.found && /could not be saved/.test(a.text));
  assert.deepEqual(await storedProgress(game), before, 'not one key changed');
  assert.equal(await h.stored(game, 'velkaro-batch'), null);
  assert.equal((await h.probe(game, 'SceneGamePlay/LevelPill/LevelText')).text, 'Level 12');

  await game.page.evaluate(() => (window.refuseTheme = false));
  await h.tap(game, Card + '/ConfirmPage/BtnYes');
  await h.waitFor(game, 'SceneGamePlay/LevelPill/LevelText', (a) => a.found && a.text === 'Level 37');
  assert.equal(await h.stored(game, 'velkaro.themeMode'), '1');
  await game.context.close();
});

// What a crash half-way through a batch leaves: the old values put aside, some new ones written.
test('a batch a crash cut short is undone before the game reads its settings', async () => {
  const storage = {
    ...Here,
    'velkaro.currentLevel': '37',
    'velkaro.coins': '120',
    'velkaro.hasRated': '1',
    'velkaro-batch': JSON.stringify([
      ['currentLevel', '12'],
      ['coins', '45'],
      ['hasRated', null],
    ]),
  };
  const game = await h.open(shared.browser, shared.site, { storage });
  await toLevel(game);
  assert.equal((await h.probe(game, 'SceneGamePlay/LevelPill/LevelText')).text, 'Level 12');
  assert.equal(await h.stored(game, 'velkaro.coins'), '45');
  assert.equal(await h.stored(game, 'velkaro.hasRated'), null, 'absent before the batch, absent again');
  assert.equal(await h.stored(game, 'velkaro-batch'), null);
  await h.logLine(game, 'a save that was cut short was undone');
  await game.context.close();
});

test('a desktop code restores the same level and coins in the browser, and the browser code on the desktop', async (t) => {
  if (!fs.existsSync(Desktop)) {
    t.skip('no desktop build at ' + Desktop + ' (VELKARO_DESKTOP_BINARY names another)');
    return;
  }
  const fromDesk = execCode({ currentLevel: 58, coins: 217, selectedLanguage: 1, levelFinished: '58 answered' });
  const game = await h.open(shared.browser, shared.site, { storage: Here });
  await toLevel(game);
  await openMoveProgress(game);
  await enterCode(game, fromDesk);
  await h.waitFor(game, Card + '/ConfirmPage/Question', (a) => a.found && a.text.startsWith('Level 58, 217 coins'));
  await game.page.keyboard.press('Enter'); // Yes is the question's main button
  await h.waitFor(game, 'SceneGamePlay/LevelPill/LevelText', (a) => a.found && a.text === 'Level 58');
  await h.waitFor(game, 'SceneGamePlay/BtnNextQuestion'); // answered on the desk: finished here too
  assert.equal(await h.stored(game, 'velkaro.coins'), '217');
  assert.equal(await h.stored(game, 'velkaro.levelFinished'), JSON.stringify('58 answered'));

  const fromPage = await openMoveProgress(game);
  const home = desktopFolder({ currentLevel: 3, coins: 5 });
  try {
    const out = desktop(home, '--import-progress', fromPage);
    assert.equal(out.status, 0, out.stderr);
    assert.equal(out.stdout, 'Restored level 58, 217 coins (the data folder had level 3, 5 coins).\n');
    assert.equal(desktopSetting(home, 'currentLevel'), '58');
    assert.equal(desktopSetting(home, 'coins'), '217');
    assert.equal(desktopSetting(home, 'levelFinished'), '58 answered');
  } finally {
    fs.rmSync(home, { recursive: true, force: true });
  }
  await game.context.close();
});
