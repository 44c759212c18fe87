'use strict';
// The browser build's figures (not a test: nothing here passes or fails). Serves build-web/ on
// 127.0.0.1 and opens it in headless Chromium at 390 x 844 CSS pixels, pixel ratio 3, touch:
//  - bytes of the first visit: every file the page fetched, as sent and as gzip would send it;
//  - time from navigation to the first drawn frame;
//  - animation frames requested, and frames run, over 10 s of a still menu (target 0 / few);
//  - drawn frame time (the whole frame: step, walk and paint) while a level is played, p50/p99.
// Run with:  node bench/web_figures.js   (after ./scripts/web.sh --build-only)
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const h = require('../tests/web/harness');

const runs = Number(process.env.VELKARO_BENCH_RUNS || 5);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const pct = (values, p) => {
  const s = [...values].sort((a, b) => a - b);
  return s.length ? s[Math.min(s.length - 1, Math.floor((p / 100) * s.length))] : NaN;
};
const kib = (n) => (n / 1024).toFixed(1) + ' KiB';

async function firstVisit(browser, site) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(h.Phone);
  const fetched = new Set();
  page.on('response', (r) => r.url().startsWith(site.url) && fetched.add(new URL(r.url()).pathname));
  await page.goto(site.url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.velkaroStats && window.velkaroStats.firstFrameAt > 0, { timeout: 30000 });
  const firstFrame = await page.evaluate(() => window.velkaroStats.firstFrameAt);
  let raw = 0;
  let gzip = 0;
  const byKind = {};
  for (const p of fetched) {
    const file = path.join(process.env.VELKARO_WEB_BUILD || path.join(__dirname, '..', 'build-web'), p === '/' ? 'index.html' : p);
    if (!fs.existsSync(file)) continue;
    const bytes = fs.readFileSync(file);
    const packed = zlib.gzipSync(bytes, { level: 6 }).length;
    raw += bytes.length;
    gzip += packed;
    const kind = p.endsWith('.wasm') ? 'wasm' : p.endsWith('.js') ? 'js' : p.includes('/fonts/') ? 'fonts' : p.includes('/assets/') ? 'pictures' : 'page';
    byKind[kind] = (byKind[kind] || 0) + packed;
  }
  await context.close();
  return { firstFrame, raw, gzip, byKind, files: fetched.size };
}

async function stillMenu(browser, site) {
  const game = await h.open(browser, site);
  await h.started(game);
  await h.settle(game, 1000);
  const before = await game.page.evaluate(() => ({ ...window.velkaroStats, paintMs: null }));
  await sleep(10000);
  const after = await game.page.evaluate(() => ({ ...window.velkaroStats, paintMs: null }));
  await game.context.close();
  return {
    animationFrames: after.animationFramesRequested - before.animationFramesRequested,
    framesRun: after.framesRun - before.framesRun,
  };
}

async function playedLevel(browser, site) {
  const game = await h.open(browser, site, {
    storage: { 'velkaro.currentLevel': '12', 'velkaro.coins': '30', 'velkaro.selectedLanguage': '1' },
  });
  await h.started(game);
  await h.tap(game, 'SceneMenu/BtnPlay');
  await h.waitFor(game, 'SceneGamePlay/KeyboardArea/Row1', (a) => a.found && a.active && a.children > 0);
  await game.page.evaluate(() => (window.velkaroStats.frameMs.length = 0));
  await h.typeText(game, 'QWERTY'.slice(0, h.answerOf(12).length));
  await sleep(1500);
  for (let i = 0; i < 8; i++) await game.page.keyboard.press('Backspace'), await sleep(60);
  await h.typeText(game, h.answerOf(12));
  await h.waitFor(game, 'SceneGamePlay/BtnNextQuestion');
  await sleep(1500);
  const frames = await game.page.evaluate(() => window.velkaroStats.frameMs.slice());
  await game.context.close();
  return frames;
}

(async () => {
  const site = await h.serve();
  const browser = await h.launch();
  try {
    const visits = [];
    for (let i = 0; i < runs; i++) visits.push(await firstVisit(browser, site));
    const v = visits[0];
    console.log('First visit: ' + v.files + ' files, ' + kib(v.raw) + ' as stored, ' + kib(v.gzip) + ' gzip');
    for (const [kind, bytes] of Object.entries(v.byKind)) console.log('  ' + kind.padEnd(9) + kib(bytes) + ' gzip');
    const firsts = visits.map((x) => x.firstFrame);
    console.log('Navigation to first drawn frame (' + runs + ' runs): median ' + pct(firsts, 50).toFixed(0) + ' ms, worst ' + Math.max(...firsts).toFixed(0) + ' ms');
    const still = await stillMenu(browser, site);
    console.log('Still menu, 10 s: ' + still.animationFrames + ' animation frames requested, ' + still.framesRun + ' frames run');
    const frames = [];
    for (let i = 0; i < Math.max(1, Math.floor(runs / 2)); i++) frames.push(...(await playedLevel(browser, site)));
    console.log('Drawn frame at 390 x 844 x 3 over ' + frames.length + ' frames of play: p50 ' + pct(frames, 50).toFixed(2) + ' ms, p99 ' + pct(frames, 99).toFixed(2) + ' ms, worst ' + Math.max(...frames).toFixed(2) + ' ms');
  } finally {
    await browser.close();
    site.server.close();
  }
})();
