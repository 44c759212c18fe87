'use strict';
// The keys of a browser as the game takes them: the phone's back gesture counts as a held Escape
// (on a level it opens the side menu), a letter pressed with Ctrl, Alt or Meta types nothing in
// whatever order the keys are let go, a window that loses the focus lets go of its keys, and
// every Backspace press counts however many come at once.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness');

const shared = h.useBrowser(); // one server and one browser for this file

// A returning player on level 7 (ELEPHANT: eight slots).
const returning = { 'velkaro.currentLevel': '7', 'velkaro.coins': '30', 'velkaro.selectedLanguage': '1' };

async function toLevel() {
  const game = await h.open(shared.browser, shared.site, { storage: returning });
  await h.started(game);
  await h.tap(game, 'SceneMenu/BtnPlay');
  await h.waitFor(game, 'SceneGamePlay/KeyboardArea/Row1', (a) => a.found && a.active && a.children > 0);
  return game;
}

async function slotTexts(game) {
  const area = await h.waitFor(game, 'SceneGamePlay/AnswerKeyArea', (a) => a.found && a.children > 0);
  const texts = [];
  for (let i = 0; i < area.children; i++) {
    const slot = await h.probe(game, 'SceneGamePlay/AnswerKeyArea/#' + i);
    if (slot.name === 'AnswerKey') texts.push(slot.text);
  }
  return texts;
}

// Until the answer's slots read `typed` followed by empty ones.
async function untilTyped(game, typed) {
  const until = Date.now() + 10000;
  let texts = [];
  while (Date.now() < until) {
    texts = await slotTexts(game);
    if (texts.join('') === typed && texts.slice(0, typed.length).every((t) => t.length === 1)) return;
    await new Promise((r) => setTimeout(r, 50));
  }
  assert.fail('the slots read ' + JSON.stringify(texts) + ', not ' + typed);
}

// Key events dispatched in one task, so in one frame, as a burst of them would come.
function dispatchKeys(game, keys) {
  return game.page.evaluate((list) => {
    for (const [type, key, code, modifiers] of list)
      window.dispatchEvent(new KeyboardEvent(type, { key, code, bubbles: true, cancelable: true, ...modifiers }));
  }, keys);
}

test('the back gesture counts as a held Escape: on a level it opens the side menu, on the menu it quits', async () => {
  const game = await toLevel();
  await game.page.goBack();
  await h.waitFor(game, 'SceneGamePlay/Sidebar');
  const frames = await game.page.evaluate(() => window.velkaroStats.framesRun);
  await game.page.waitForFunction((f) => window.velkaroStats.framesRun > f + 3, {}, frames); // the release is in
  assert.equal((await h.probe(game, 'SceneGamePlay/Sidebar')).active, true, 'the side menu closed again');
  assert.equal(new URL(game.page.url()).origin + '/', shared.site.url, 'the back gesture left the page');
  await game.context.close();

  const menu = await h.open(shared.browser, shared.site, { storage: returning });
  await h.started(menu);
  await menu.page.evaluate(() => history.back());
  const closed = await menu.page.waitForSelector('#message.shown', { timeout: 10000 });
  assert.match(await closed.evaluate((e) => e.innerText), /Velkaro is closed/);
  await menu.context.close();
});

test('a letter pressed with Ctrl, Alt or Meta types nothing, whatever order the keys are let go in', async () => {
  const game = await toLevel();
  const k = game.page.keyboard;
  const cases = [
    async () => (await k.down('Control'), await k.down('c'), await k.up('Control'), await k.up('c')),
    async () => (await k.down('Control'), await k.down('c'), await k.up('c'), await k.up('Control')),
    async () => (await k.down('Alt'), await k.down('e'), await k.up('Alt'), await k.up('e')),
    async () => (await k.down('Meta'), await k.down('p'), await k.up('Meta'), await k.up('p')),
    // Ctrl+T took the focus to a new tab: the keys come up elsewhere, never here.
    async () => {
      await dispatchKeys(game, [
        ['keydown', 'Control', 'ControlLeft', { ctrlKey: true }],
        ['keydown', 't', 'KeyT', { ctrlKey: true }],
      ]);
      await game.page.evaluate(() => window.dispatchEvent(new Event('blur')));
    },
  ];
  // After each case a plain letter, as the next one typed: it goes in, and only it.
  let typed = '';
  for (const keys of cases) {
    await keys();
    await k.press('l');
    typed += 'L';
    await untilTyped(game, typed);
  }
  assert.deepEqual(game.errors, []);
  await game.context.close();
});

test('every Backspace press counts, however many come in one frame', async () => {
  const game = await toLevel();
  await h.typeText(game, 'elep');
  await untilTyped(game, 'ELEP');
  const press = [
    ['keydown', 'Backspace', 'Backspace', {}],
    ['keyup', 'Backspace', 'Backspace', {}],
  ];
  await dispatchKeys(game, [...press, ...press, ...press]);
  await untilTyped(game, 'E'); // and no more: there were three
  await game.context.close();
});
