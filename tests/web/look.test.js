'use strict';
// The screens a player judges by their look, on a phone, in both themes: the shop, the
// tutorial's first page and a level in progress (the menu's are taken by play.test.js), and the
// level's coin balance, which opens the shop and whose way back returns to the level as it was.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness');

const shared = h.useBrowser();

function player(theme) {
  return {
    'velkaro.currentLevel': '3',
    'velkaro.coins': '30',
    'velkaro.selectedLanguage': '1',
    'velkaro.themeMode': theme === 'dark' ? '1' : '0',
  };
}

async function shot(game, name) {
  await h.settle(game);
  await h.screenshot(game, name);
}

for (const theme of ['light', 'dark']) {
  const suffix = theme === 'dark' ? '-dark' : '';
  test('the shop, the first page of the tutorial and a level, ' + theme, async () => {
    const game = await h.open(shared.browser, shared.site, { storage: player(theme) });
    await h.started(game);
    await h.tap(game, 'SceneMenu/BtnShop');
    await h.waitFor(game, 'SceneShop/BtnDone');
    await shot(game, 'shop' + suffix);
    await h.tap(game, 'SceneShop/BtnBack');
    await h.tap(game, 'SceneMenu/BtnHelp');
    await h.waitFor(game, 'SceneHelp/GameIntroScreen/BtnNext');
    await shot(game, 'tutorial-1' + suffix);
    await h.tap(game, 'SceneHelp/BtnBack');
    await h.tap(game, 'SceneMenu/BtnPlay');
    await h.waitFor(game, 'SceneGamePlay/KeyboardArea/Row1', (a) => a.found && a.active && a.children > 0);
    await shot(game, 'gameplay' + suffix);
    assert.deepEqual(game.errors, []);
    await game.context.close();
  });
}

test('the coins on a level open the shop, and its way back returns to the level as it was left', async () => {
  const game = await h.open(shared.browser, shared.site, { storage: player('light') });
  await h.started(game);
  await h.tap(game, 'SceneMenu/BtnPlay');
  await h.waitFor(game, 'SceneGamePlay/KeyboardArea/Row1', (a) => a.found && a.active && a.children > 0);
  const letter = h.answerOf(3)[0];
  await h.tap(game, await h.keyFor(game, letter));
  const area = await h.probe(game, 'SceneGamePlay/AnswerKeyArea');
  let first = null;
  for (let i = 0; i < area.children && !first; i++)
    if ((await h.probe(game, 'SceneGamePlay/AnswerKeyArea/#' + i)).name === 'AnswerKey') first = 'SceneGamePlay/AnswerKeyArea/#' + i;
  await h.waitFor(game, first, (a) => a.found && a.text === letter);

  await h.tap(game, 'SceneGamePlay/Coins');
  await h.waitFor(game, 'SceneShop/BtnDone');
  assert.equal((await h.probe(game, 'SceneGamePlay')).found, false, 'the level is still showing under the shop');
  await h.tap(game, 'SceneShop/BtnBack');
  await h.waitFor(game, 'SceneGamePlay/KeyboardArea/Row1');
  assert.equal((await h.probe(game, 'SceneGamePlay/LevelText')).text, 'Level 3');
  assert.equal((await h.probe(game, first)).text, letter, 'the letter typed before the shop');
  await game.context.close();
});
