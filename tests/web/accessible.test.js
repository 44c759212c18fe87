'use strict';
// The game for a player who cannot see it, or who asks for less motion, in a phone's browser:
// the accessible layer over the canvas (src/platform/web/page/js/accessible.js) read through
// Chromium's own accessibility tree, what the live regions say, the pointer over the layer, and
// the system's reduced motion and theme. The first test plays as a screen reader's user does:
// buttons found by their accessible names, pressed with Enter or activated as a screen reader
// activates them (a click with no press before it), letters typed on a keyboard; no pixels and
// no probe.
//
// Sections: what a screen reader has | the new player's path | the layer over the canvas |
// what the system asks for
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./harness');

const shared = h.useBrowser(); // one server and one browser for this file
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// ---- what a screen reader has --------------------------------------------------------------

// Runs in the page before its scripts: every text the live regions are given, in order.
function listenToLiveRegions() {
  window.said = [];
  document.addEventListener('DOMContentLoaded', () => {
    for (const [id, assertive] of [
      ['said-polite', false],
      ['said-assertive', true],
    ])
      new MutationObserver((records) => {
        for (const r of records) for (const n of r.addedNodes) window.said.push({ text: n.textContent, assertive });
      }).observe(document.getElementById(id), { childList: true });
  });
}

async function openListening(options = {}) {
  return h.open(shared.browser, shared.site, { init: listenToLiveRegions, ...options });
}

// Chromium's accessibility tree, flattened in its order: { role, name, disabled, focused, checked, depth }.
async function axTree(page) {
  const root = await page.accessibility.snapshot({ interestingOnly: false }); // a dialog holds no text of its own
  const out = [];
  const walk = (n, depth) => {
    out.push({ role: n.role, name: n.name || '', disabled: !!n.disabled, focused: !!n.focused, checked: n.checked, depth });
    for (const c of n.children || []) walk(c, depth + 1);
  };
  if (root) walk(root, 0);
  return out;
}

// Waits until `test(nodes)` holds for the accessibility tree; returns the nodes.
async function untilAx(page, test, what, timeout = 10000) {
  const until = Date.now() + timeout;
  let nodes = [];
  while (Date.now() < until) {
    nodes = await axTree(page);
    if (test(nodes)) return nodes;
    await sleep(50);
  }
  throw new Error('waited in vain for ' + what + ' in the accessibility tree:\n' + nodes.map((n) => '  '.repeat(n.depth) + n.role + ' "' + n.name + '"' + (n.disabled ? ' disabled' : '')).join('\n'));
}
const has = (nodes, name, role) => nodes.find((n) => n.name === name && (!role || n.role === role));
const text = (page, name) => untilAx(page, (nodes) => has(nodes, name, 'StaticText'), 'the text "' + name + '"');
const textStarting = async (page, start) =>
  (await untilAx(page, (nodes) => nodes.some((n) => n.role === 'StaticText' && n.name.startsWith(start)), 'a text "' + start + '..."')).find(
    (n) => n.role === 'StaticText' && n.name.startsWith(start)
  ).name;

async function button(page, name, role = 'button') {
  return page.waitForSelector('aria/' + name + '[role="' + role + '"]', { timeout: 10000 });
}

// As a keyboard player or a screen reader's focus does: the button takes the focus, Enter presses it.
async function pressWithEnter(page, name) {
  await (await button(page, name)).focus();
  await page.keyboard.press('Enter');
}

// As a screen reader activates a button: a click, with no press of a finger or mouse before it.
async function activate(page, name, role = 'button') {
  await (await button(page, name, role)).evaluate((el) => el.click());
}

async function saidSoFar(page) {
  return page.evaluate(() => window.said);
}

async function untilSaid(page, start, assertive = false, timeout = 10000) {
  const until = Date.now() + timeout;
  for (;;) {
    const said = await saidSoFar(page);
    const found = said.find((s) => s.text.startsWith(start) && s.assertive === assertive);
    if (found) return found.text;
    if (Date.now() > until) throw new Error('never said ' + (assertive ? 'assertively' : 'politely') + ': ' + start + ' (said: ' + JSON.stringify(said) + ')');
    await sleep(50);
  }
}

function clueOf(level) {
  const table = fs.readFileSync(path.join(__dirname, '..', '..', 'src', 'levels', 'LevelTable.cpp'), 'utf8');
  const row = table.split('\n').find((line) => new RegExp('//\\s*' + level + '\\s*$').test(line));
  return row.match(/\{\s*"[A-Z]+",\s*"([^"]+)"/)[1];
}

const Assists = ['Clue, 5 coins', 'Reveal a letter, 2 coins, 4 left', 'Shuffle, 1 coin', 'Skip the level, 5 coins', 'Solve the word, 20 coins'];

// ---- the new player's path -------------------------------------------------------------------

test('a new player plays levels 1 to 3 by the accessibility tree alone: names, texts, a wrong answer, a bought clue, a revealed letter, each said', async () => {
  const game = await openListening();
  const page = game.page;
  await h.started(game);

  // The menu: the canvas is hidden, every control is a named button over it.
  let nodes = await untilAx(page, (n) => has(n, 'Play', 'button'), 'the menu');
  assert.ok(!nodes.some((n) => n.role === 'Canvas'), 'the canvas is hidden from screen readers');
  for (const name of ['Play', 'Daily gift', 'Shop', 'How to play', 'Rate the game', 'Share the game', 'Dark theme'])
    assert.ok(has(nodes, name, 'button'), name);
  assert.equal(has(nodes, 'Sound', 'switch').checked, true);
  assert.ok(has(nodes, '30 coins', 'StaticText'));

  await pressWithEnter(page, 'Play');
  await activate(page, 'American, color, center, honor');
  await text(page, 'How to play');
  await pressWithEnter(page, 'Next');
  await activate(page, "Let's play");

  // Level 1, as text: its number, its letters, the empty answer, the balance.
  await text(page, 'Level 1');
  const letters1 = (await untilSaid(page, 'Level 1, 5 letters: ')).slice('Level 1, 5 letters: '.length, -1);
  assert.equal([...letters1.replace(/, /g, '')].sort().join(''), [...h.answerOf(1)].sort().join(''), 'the shuffled word, spelt out');
  await text(page, 'Letters: ' + letters1);
  await text(page, 'Your answer: blank, blank, blank, blank, blank');
  nodes = await axTree(page);
  assert.ok(has(nodes, '30 coins, open the shop', 'button'));
  for (const name of [...Assists, 'Letter Q', 'Letter M', 'Delete the last letter', 'Clear the answer'])
    assert.ok(has(nodes, name, 'button') && !has(nodes, name, 'button').disabled, name);

  // A wrong answer, typed while the screen reader's focus is on a key: the letters go to the game.
  await (await button(page, 'Letter Q')).focus();
  await page.keyboard.type('zzzzz', { delay: 40 });
  await text(page, 'Your answer: Z, Z, Z, Z, Z');
  await untilSaid(page, 'Not the word');
  await h.screenshot(game, 'wrong-cue-light');
  for (let i = 0; i < 5; i++) await page.keyboard.press('Backspace', { delay: 20 });
  await text(page, 'Your answer: blank, blank, blank, blank, blank');

  await page.keyboard.type(h.answerOf(1).toLowerCase(), { delay: 40 });
  await untilSaid(page, 'Correct!');
  nodes = await untilAx(page, (n) => has(n, 'Next level', 'button'), 'the next-level button');
  for (const name of Assists) assert.ok(has(nodes, name, 'button').disabled, name + ' is unavailable on a finished level');
  for (const letter of h.answerOf(1)) assert.ok(has(nodes, letter, 'button').disabled, 'the slot ' + letter + ' is unavailable');
  assert.ok(!nodes.some((n) => n.name.startsWith('Letter ') && !n.disabled), 'no key to type with');
  await pressWithEnter(page, 'Next level');

  // Level 2: a clue bought with a video, through the popup and the sponsored card.
  await text(page, 'Level 2');
  await untilSaid(page, 'Level 2, 5 letters: ');
  await activate(page, 'Clue, 5 coins');
  nodes = await untilAx(page, (n) => has(n, 'Need a clue?', 'dialog'), 'the clue offer');
  assert.ok(!has(nodes, 'Level 2', 'StaticText'), 'the level beneath the popup is out of reach');
  assert.equal(await untilSaid(page, 'Need a clue?', true), 'Need a clue? See the clue for this word. Choices: Watch a video, Close');
  await activate(page, 'Watch a video');
  await untilAx(page, (n) => has(n, 'Sponsored', 'dialog') && has(n, 'Close', 'button'), 'the sponsored card');
  await untilSaid(page, 'Reward earned', false, 15000);
  await pressWithEnter(page, 'Continue');
  await text(page, 'Clue: ' + clueOf(2));
  await untilSaid(page, 'Clue: ' + clueOf(2) + '.');
  await page.keyboard.type(h.answerOf(2).toLowerCase(), { delay: 40 });
  await untilSaid(page, 'Correct!');
  await activate(page, 'Next level');

  // Level 3: a letter revealed for 2 coins.
  await text(page, 'Level 3');
  await untilSaid(page, 'Level 3, 5 letters: ');
  await activate(page, 'Reveal a letter, 2 coins, 4 left');
  const reveal = await untilSaid(page, 'Letter ');
  const [, at, letter] = reveal.match(/^Letter (\d) is ([A-Z])\.$/);
  nodes = await untilAx(page, (n) => has(n, letter + ', revealed', 'button'), 'the revealed slot');
  assert.ok(has(nodes, 'Reveal a letter, 2 coins, 3 left', 'button'));
  await untilAx(page, (n) => has(n, '28 coins, open the shop', 'button'), 'the balance, counted down');
  await h.screenshot(game, 'revealed-mark-light');
  const rest = [...h.answerOf(3)].filter((_, i) => i !== Number(at) - 1).join('');
  await page.keyboard.type(rest.toLowerCase(), { delay: 40 });
  await untilSaid(page, 'Correct!');
  await pressWithEnter(page, 'Next level');
  await text(page, 'Level 4');

  const said = (await saidSoFar(page)).map((s) => s.text);
  const order = ['Level 1, ', 'Not the word', 'Correct!', 'Level 2, ', 'Need a clue?', 'Reward earned', 'Clue: ', 'Correct!', 'Level 3, ', 'Letter ', 'Correct!', 'Level 4, '];
  let from = 0;
  for (const start of order) {
    const i = said.findIndex((s, k) => k >= from && s.startsWith(start));
    assert.ok(i >= 0, 'said in order: ' + start + ' (said: ' + JSON.stringify(said) + ')');
    from = i + 1;
  }
  assert.deepEqual(game.errors, []);
  await game.context.close();
});

// ---- the layer over the canvas -------------------------------------------------------------------

// A returning player on `level`, the spelling chosen, on the level's screen.
async function onLevel(level, options = {}) {
  const game = await openListening({
    storage: { 'velkaro.currentLevel': String(level), 'velkaro.selectedLanguage': '1', ...(options.storage || {}) },
    ...options,
  });
  await h.started(game);
  await activate(game.page, 'Play');
  await text(game.page, 'Level ' + level);
  await untilAx(game.page, (n) => has(n, 'Letter Q', 'button'), 'the keys');
  return game;
}

async function centreOf(page, name) {
  const box = await (await button(page, name)).boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2, box };
}

test('each button lies where it is drawn, and a tap, a click or a screen reader acts once on it; a press that leaves it acts not at all', async () => {
  const game = await onLevel(1);
  const page = game.page;
  // Touch exploration finds each where the eye would: the layer's boxes are the game's nodes.
  for (const [name, nodePath] of [
    ['Clue, 5 coins', 'SceneGamePlay/AssistBar/BtnHint'],
    ['Menu', 'SceneGamePlay/BtnMenu'],
    ['Letter C', await h.keyFor(game, 'C')],
  ]) {
    const { x, y, box } = await centreOf(page, name);
    const node = await h.probe(game, nodePath);
    assert.ok(Math.abs(x - node.x) < 1 && Math.abs(y - node.y) < 1, name + ' at ' + [x, y] + ', drawn at ' + [node.x, node.y]);
    assert.ok(Math.abs(box.width - node.width) < 1.5, name + ' is as wide as drawn');
  }

  // Turned to landscape: the layer moves with the canvas.
  await page.setViewport({ ...h.Phone, width: 844, height: 390, isLandscape: true });
  await page.waitForFunction(() => document.getElementById('game').getBoundingClientRect().width === 844);
  await h.settle(game);
  for (const [name, nodePath] of [
    ['Clue, 5 coins', 'SceneGamePlay/AssistBar/BtnHint'],
    ['Letter C', await h.keyFor(game, 'C')],
  ]) {
    const { x, y } = await centreOf(page, name);
    const node = await h.probe(game, nodePath);
    assert.ok(Math.abs(x - node.x) < 1 && Math.abs(y - node.y) < 1, name + ' in landscape at ' + [x, y] + ', drawn at ' + [node.x, node.y]);
  }
  await page.setViewport(h.Phone);
  await page.waitForFunction(() => document.getElementById('game').getBoundingClientRect().width === 390);
  await h.settle(game);

  let at = await centreOf(page, 'Letter C');
  await page.touchscreen.tap(at.x, at.y);
  await text(page, 'Your answer: C, blank, blank, blank, blank');
  at = await centreOf(page, 'Letter A');
  await page.mouse.click(at.x, at.y);
  await text(page, 'Your answer: C, A, blank, blank, blank');
  await activate(page, 'Letter M');
  await text(page, 'Your answer: C, A, M, blank, blank');
  // Pressed on E, let go off it: nothing, as on the canvas.
  at = await centreOf(page, 'Letter E');
  await page.mouse.move(at.x, at.y);
  await page.mouse.down();
  await sleep(100);
  await page.mouse.move(at.x, at.y - 200, { steps: 4 });
  await page.mouse.up();
  // A tap on a text over no button: nothing either.
  const level = await page.evaluate(() => {
    const el = [...document.querySelectorAll('#layer div.node')].find((e) => e.textContent === 'Level 1');
    const r = el.getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  });
  await page.touchscreen.tap(level.x, level.y);
  await h.settle(game);
  await text(page, 'Your answer: C, A, M, blank, blank');
  assert.deepEqual(game.errors, []);
  await game.context.close();
});

test('in a desktop browser the pointer is a hand over what can be pressed and an arrow over the rest', async () => {
  const game = await onLevel(1, { viewport: { width: 1000, height: 800, deviceScaleFactor: 1 } });
  const page = game.page;
  const cursorAt = (x, y) =>
    page.evaluate((px, py) => {
      const el = document.elementFromPoint(px, py);
      return { cursor: getComputedStyle(el).cursor, what: el.id || el.tagName + ' ' + el.textContent };
    }, x, y);
  for (const name of ['Clue, 5 coins', 'Letter Q', 'Menu', '30 coins, open the shop']) {
    const { x, y } = await centreOf(page, name);
    assert.equal((await cursorAt(x, y)).cursor, 'pointer', name);
  }
  const level = await page.evaluate(() => {
    const el = [...document.querySelectorAll('#layer div.node')].find((e) => e.textContent === 'Level 1');
    const r = el.getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  });
  for (const [x, y, what] of [
    [level.x, level.y, 'the level text'],
    [20, 400, 'the bar beside the game'],
    [500, 20, 'the background'],
  ]) {
    const at = await cursorAt(x, y);
    assert.ok(at.cursor === 'default' || at.cursor === 'auto', what + ': ' + JSON.stringify(at));
  }
  await page.keyboard.type(h.answerOf(1).toLowerCase(), { delay: 40 });
  await untilAx(page, (n) => has(n, 'Next level', 'button'), 'the next-level button');
  let at = await centreOf(page, 'Clue, 5 coins');
  assert.equal((await cursorAt(at.x, at.y)).cursor, 'default', 'an assist the finished level ignores');
  at = await centreOf(page, 'Next level');
  assert.equal((await cursorAt(at.x, at.y)).cursor, 'pointer');
  await game.context.close();
});

test('Tab moves the game focus and the page focus together, a screen reader moving the focus moves the game focus, and letters still type', async () => {
  const game = await openListening({ storage: { 'velkaro.selectedLanguage': '1' } });
  const page = game.page;
  await h.started(game);
  await untilAx(page, (n) => has(n, 'Play', 'button'), 'the menu');
  const focused = async () => (await axTree(page)).filter((n) => n.focused).map((n) => n.name);
  // Tab walks the menu's buttons in the layer's order, which is the game's own.
  const order = (await axTree(page)).filter((n) => (n.role === 'button' || n.role === 'switch') && !n.disabled).map((n) => n.name);
  assert.ok(order.length >= 10, order.join(', '));
  for (const name of [...order, order[0]]) {
    await page.keyboard.press('Tab');
    await untilAx(page, (n) => n.some((x) => x.focused && x.name === name), 'the focus on ' + name);
  }
  await page.keyboard.press('Tab');
  await untilAx(page, (n) => n.some((x) => x.focused && x.name === 'Dark theme'), 'the focus on Dark theme');
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  await untilAx(page, (n) => n.some((x) => x.focused && x.name === 'Sound'), 'the focus back on Sound');
  await page.keyboard.press('Enter'); // the game presses what it has the focus on
  await untilAx(page, (n) => has(n, 'Sound', 'switch') && has(n, 'Sound', 'switch').checked === false, 'the sound off');
  assert.deepEqual(await focused(), ['Sound'], 'the switch keeps the focus');

  await activate(page, 'Play');
  await text(page, 'Level 1');
  await (await button(page, 'Letter Q')).focus(); // a screen reader's focus, not Tab
  await page.keyboard.press('Enter');
  await text(page, 'Your answer: Q, blank, blank, blank, blank');
  await page.keyboard.type('ab', { delay: 40 });
  await text(page, 'Your answer: Q, A, B, blank, blank');
  await page.keyboard.press('Tab'); // on from Letter Q, in the game's own order
  await untilAx(page, (n) => n.some((x) => x.focused && x.name === 'Letter W'), 'the focus on Letter W');

  // A popup covers the focused button: the focus stays in the game (a screen reader stays in its
  // application), and Tab goes on inside the popup.
  await (await button(page, 'Skip the level, 5 coins')).focus();
  await page.keyboard.press('Enter');
  await untilAx(page, (n) => has(n, 'Skip this word?', 'dialog'), 'the skip offer');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'layer');
  await page.keyboard.press('Tab');
  const inPopup = await untilAx(page, (n) => n.some((x) => x.focused && x.role === 'button'), 'a focused button in the popup');
  const dialogAt = inPopup.findIndex((n) => n.role === 'dialog');
  assert.ok(inPopup.findIndex((n) => n.focused && n.role === 'button') > dialogAt, 'the focus is inside the popup');
  assert.deepEqual(game.errors, []);
  await game.context.close();
});

test('with a screen reader on a button the game ignores, Enter presses no other button it was on before', async () => {
  const game = await onLevel(1);
  const page = game.page;
  await page.keyboard.type(h.answerOf(1).toLowerCase(), { delay: 40 });
  await untilAx(page, (n) => has(n, 'Next level', 'button'), 'the next-level button');
  await (await button(page, 'Menu')).focus(); // the game's focus on Menu
  await (await button(page, 'Clue, 5 coins')).focus(); // then the reader on an assist the answered level ignores
  const nodes = await untilAx(page, (n) => n.some((x) => x.focused && x.name === 'Clue, 5 coins'), 'the focus on the clue');
  assert.ok(has(nodes, 'Clue, 5 coins', 'button').disabled);
  await h.settle(game);
  assert.ok((await axTree(page)).some((x) => x.focused && x.name === 'Clue, 5 coins'), 'the focus stays on what the reader is on');
  await page.keyboard.press('Enter'); // with no button of its own in focus, the game's main one
  await text(page, 'Level 2');
  assert.ok(!has(await axTree(page), 'Velkaro', 'dialog'), 'the side menu did not open');
  await game.context.close();
});

test('a still screen leaves the layer alone: no DOM change and no animation frame until something changes, then only what changed', async () => {
  const game = await openListening({ storage: { 'velkaro.selectedLanguage': '1' } });
  const page = game.page;
  await h.started(game);
  await untilAx(page, (n) => has(n, 'Play', 'button'), 'the menu');
  await h.settle(game, 1000);
  await page.evaluate(() => {
    window.layerChanges = [];
    new MutationObserver((records) => {
      for (const r of records)
        window.layerChanges.push(r.type + ' ' + (r.attributeName || '') + ' on ' + (r.target.textContent || r.target.nodeName));
    }).observe(document.getElementById('layer'), { subtree: true, childList: true, attributes: true, characterData: true });
  });
  const framesBefore = await page.evaluate(() => window.velkaroStats.animationFramesRequested);
  await sleep(3000);
  assert.deepEqual(await page.evaluate(() => window.layerChanges), [], 'nothing changed');
  assert.equal(await page.evaluate(() => window.velkaroStats.animationFramesRequested), framesBefore);
  await activate(page, 'Sound', 'switch');
  await untilAx(page, (n) => has(n, 'Sound', 'switch').checked === false, 'the sound off');
  await h.settle(game);
  assert.deepEqual(await page.evaluate(() => window.layerChanges), ['attributes aria-checked on Sound']);
  await game.context.close();
});

test('once the page says the game is closed, a screen reader finds only that, not the game beneath', async () => {
  const game = await openListening({ storage: { 'velkaro.selectedLanguage': '1' } });
  const page = game.page;
  await h.started(game);
  await untilAx(page, (n) => has(n, 'Play', 'button'), 'the menu');
  await page.keyboard.down('Escape'); // held on the menu: the game quits
  await sleep(150);
  await page.keyboard.up('Escape');
  const nodes = await untilAx(page, (n) => has(n, 'Play again', 'button'), 'the closed card');
  assert.ok(!has(nodes, 'Play', 'button') && !has(nodes, 'Daily gift', 'button'), 'the game beneath is out of reach');
  await game.context.close();
});

// ---- what the system asks for -------------------------------------------------------------------

// The menu with a gift waiting: its star turns (the gift period began long ago; settings are stored as JSON).
const GiftWaiting = { 'velkaro.lastGiftTime': '"01-01-2020 00:00:00"', 'velkaro.selectedLanguage': '1' };
const ReduceMotion = [{ name: 'prefers-reduced-motion', value: 'reduce' }];
const FullMotion = [{ name: 'prefers-reduced-motion', value: 'no-preference' }];

// The frames the game ran meanwhile, from animation frames or from timers (a turning star on a
// layer of its own turns from a timer, asking for no animation frame).
async function framesOver(page, ms) {
  const before = await page.evaluate(() => window.velkaroStats.framesRun);
  await sleep(ms);
  return (await page.evaluate(() => window.velkaroStats.framesRun)) - before;
}

test('with less motion asked for, the gift-ready menu stands still: only the clock\u2019s few frames in 10 s, from the start and from a change', async () => {
  const still = await openListening({ storage: GiftWaiting, media: ReduceMotion });
  await h.started(still);
  await untilAx(still.page, (n) => has(n, 'Daily gift, ready to open', 'button'), 'the gift waiting', 15000);
  await sleep(1000);
  const frames = await framesOver(still.page, 10000);
  // What runs is the gift checks' timed frames (every 2 s and 5 s, and the frame after each).
  assert.ok(frames <= 20, frames + ' frames in 10 s');
  await still.context.close();

  const moving = await openListening({ storage: GiftWaiting, media: FullMotion });
  await h.started(moving);
  await untilAx(moving.page, (n) => has(n, 'Daily gift, ready to open', 'button'), 'the gift waiting', 15000);
  assert.ok((await framesOver(moving.page, 2000)) >= 30, 'the star turns');
  await moving.page.emulateMediaFeatures(ReduceMotion);
  await sleep(1000);
  const after = await framesOver(moving.page, 3000);
  assert.ok(after <= 8, 'stood still once asked: ' + after + ' frames in 3 s');
  await moving.page.emulateMediaFeatures(FullMotion);
  assert.ok((await framesOver(moving.page, 2000)) >= 30, 'turns again');
  await moving.context.close();
});

const Dark = [{ name: 'prefers-color-scheme', value: 'dark' }];
const Light = [{ name: 'prefers-color-scheme', value: 'light' }];

test('a first visit takes the system theme; once the player picks one, it stays', async () => {
  const light = await openListening({ media: Light });
  await h.started(light);
  await untilAx(light.page, (n) => has(n, 'Dark theme', 'button'), 'the light theme (its switch to dark)');
  assert.equal(await h.stored(light, 'velkaro.themeMode'), '0');
  await light.context.close();

  const game = await openListening({ media: Dark });
  const page = game.page;
  await h.started(game);
  await untilAx(page, (n) => has(n, 'Light theme', 'button'), 'the dark theme (its switch to light)');
  assert.equal(await h.stored(game, 'velkaro.themeMode'), '1');
  assert.equal(await h.stored(game, 'velkaro.themeChosen'), '0', 'followed, not chosen');
  await h.settle(game);
  await h.screenshot(game, 'menu-system-dark');
  await activate(page, 'Light theme');
  await untilAx(page, (n) => has(n, 'Dark theme', 'button'), 'the light theme, picked');
  await page.reload({ waitUntil: 'load' });
  await h.started(game);
  await untilAx(page, (n) => has(n, 'Play', 'button'), 'the menu again');
  const nodes = await axTree(page);
  assert.ok(has(nodes, 'Dark theme', 'button') && !has(nodes, 'Light theme', 'button'), 'the pick stays over the system theme');
  assert.equal(await h.stored(game, 'velkaro.themeChosen'), '1');
  await game.context.close();
});

test('in the system dark theme a wrong answer and a revealed letter are told apart by more than colour', async () => {
  const game = await onLevel(3, { media: Dark });
  const page = game.page;
  await untilAx(page, (n) => has(n, 'Menu', 'button'), 'the level');
  await page.keyboard.type('zzzzz', { delay: 40 });
  await untilSaid(page, 'Not the word');
  await h.screenshot(game, 'wrong-cue-dark');
  for (let i = 0; i < 5; i++) await page.keyboard.press('Backspace', { delay: 20 });
  await h.settle(game);
  await activate(page, 'Reveal a letter, 2 coins, 4 left');
  const [, , letter] = (await untilSaid(page, 'Letter ')).match(/^Letter (\d) is ([A-Z])\.$/);
  await untilAx(page, (n) => has(n, letter + ', revealed', 'button'), 'the revealed slot');
  await h.settle(game);
  await h.screenshot(game, 'revealed-mark-dark');
  assert.equal(await h.stored(game, 'velkaro.themeMode'), '1');
  await game.context.close();
});
