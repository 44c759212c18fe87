'use strict';
// What a reload keeps and what it must not repeat, in a phone's browser: a level answered stays
// answered across a reload (its bonus paid once, Enter moves on), and every new player's page
// draws numbers of its own (the engine's generator is seeded from crypto.getRandomValues).
const { test } = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness');

const shared = h.useBrowser(); // one server and one browser for this file

async function toLevel(game) {
  await h.started(game);
  await h.tap(game, 'SceneMenu/BtnPlay');
  await h.waitFor(game, 'SceneGamePlay/KeyboardArea/Row1', (a) => a.found && a.active && a.children > 0);
}

async function slotTexts(game) {
  const area = await h.waitFor(game, 'SceneGamePlay/AnswerKeyArea', (a) => a.found && a.children > 0);
  const out = [];
  for (let i = 0; i < area.children; i++) {
    const slot = await h.probe(game, 'SceneGamePlay/AnswerKeyArea/#' + i);
    if (slot.name === 'AnswerKey') out.push(slot.text);
  }
  return out.join('');
}

test('a fifth level answered stays answered across a reload: the bonus is paid once and Enter moves on', async () => {
  const storage = { 'velkaro.currentLevel': '15', 'velkaro.coins': '30', 'velkaro.selectedLanguage': '1' };
  const game = await h.open(shared.browser, shared.site, { storage });
  await toLevel(game);
  const word = h.answerOf(15);
  await h.typeText(game, word);
  await h.waitFor(game, 'SceneGamePlay/BtnNextQuestion');
  assert.equal(await h.stored(game, 'velkaro.coins'), '35');
  assert.equal(await h.stored(game, 'velkaro.levelFinished'), JSON.stringify('15 answered'));

  await game.page.reload({ waitUntil: 'load' });
  await h.started(game);
  await h.tap(game, 'SceneMenu/BtnPlay');
  await h.waitFor(game, 'SceneGamePlay/BtnNextQuestion');
  assert.equal((await h.probe(game, 'SceneGamePlay/LevelText')).text, 'Level 15');
  assert.equal(await slotTexts(game), word, 'the answer in the slots');
  await h.settle(game);
  await h.screenshot(game, 'answered-after-reload');

  await h.typeText(game, word);
  await h.settle(game, 300);
  assert.equal(await h.stored(game, 'velkaro.coins'), '35', 'typing the word again pays nothing');
  await game.page.keyboard.press('Enter');
  await h.waitFor(game, 'SceneGamePlay/LevelText', (a) => a.found && a.active && a.text === 'Level 16');
  assert.equal(await h.stored(game, 'velkaro.currentLevel'), '16');
  assert.equal(await h.stored(game, 'velkaro.coins'), '35', 'the bonus was paid once');
  assert.equal(await h.stored(game, 'velkaro.levelFinished'), JSON.stringify(''));
  assert.deepEqual(game.errors, []);
  await game.context.close();
});

test('three new players draw three different level reminder ids', async () => {
  const ids = [];
  for (let i = 0; i < 3; i++) {
    const game = await h.open(shared.browser, shared.site, { storage: { 'velkaro.selectedLanguage': '1' } });
    await toLevel(game);
    const until = Date.now() + 10000;
    let id = null;
    while (!id && Date.now() < until) {
      id = await h.stored(game, 'velkaro.levelNotificationId');
      if (!id) await new Promise((r) => setTimeout(r, 50));
    }
    assert.ok(id, 'level 1 scheduled its reminder');
    ids.push(id);
    await game.context.close();
  }
  assert.equal(new Set(ids).size, 3, 'ids: ' + ids.join(', '));
});
