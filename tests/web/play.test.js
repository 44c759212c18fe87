'use strict';
// The game in a phone's browser, played as a player would: 390 x 844 CSS pixels at a pixel
// ratio of 3 with touch, taps on what is drawn, keys on a keyboard, reloads.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness');

let site;
let browser;

before(async () => {
  site = await h.serve();
  browser = await h.launch();
});

after(async () => {
  if (browser) await browser.close();
  if (site) site.server.close();
});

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

async function slots(game) {
  const area = await h.waitFor(game, 'SceneGamePlay/AnswerKeyArea', (a) => a.found && a.children > 0);
  const out = [];
  for (let i = 0; i < area.children; i++) out.push(await h.probe(game, 'SceneGamePlay/AnswerKeyArea/#' + i));
  return out;
}

test('a new player taps Play, chooses a spelling, reads both tutorial pages and answers level 1 on the on-screen keys', async () => {
  const game = await h.open(browser, site);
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
