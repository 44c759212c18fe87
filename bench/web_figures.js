'use strict';
// The browser build's figures (not a test: nothing here passes or fails). Serves build-web/page/
// with the game's own server (scripts/web_server.py: the build's gzip copies) behind a proxy
// that counts the bytes it carries, and opens the page in headless Chromium at 390 x 844 CSS
// pixels, pixel ratio 3, touch, each visit in a new profile:
//  - bytes of the first visit as they crossed the connection (headers included), by kind, and
//    the service worker's download of the app shell after the first frame;
//  - navigation to the first drawn frame: the first visit and a later start (from the service
//    worker's cache), each unthrottled and with DevTools' "Fast 3G" network and 4x CPU slowdown;
//  - animation frames requested over 10 s of a still menu (target 0), and the timer wake-ups
//    that ran a frame meanwhile;
//  - the same on the menu with a gift waiting (its star turns), in full motion and with the
//    system asking for less (prefers-reduced-motion: reduce; target at most 10);
//  - drawn frame time (the whole frame: step, walk and paint) while a level is played; the
//    players' page has no probe to find the keys with, so this one plays the web tests' build
//    (build-web-tests/, the same module with the probe beside it).
// Run with:  node bench/web_figures.js   (after ./scripts/web.sh --build-only, and the tests' build
// as scripts/test.sh makes it)
//   VELKARO_WEB_BUILD=DIR   another players' build    VELKARO_WEB_TEST_BUILD=DIR   another tests' build
//   VELKARO_BENCH_RUNS=N    rounds (5)                VELKARO_BENCH_START_ONLY=1   the start's figures only
const net = require('node:net');
const path = require('node:path');
const h = require('../tests/web/harness');
const { startPageServer } = require('./page_server');
const { PredefinedNetworkConditions } = require('../tests/web/node_modules/puppeteer-core');

const Root = path.join(__dirname, '..');
// The build folders; each serves its page/ folder, the page and nothing else.
const PageFolder = path.join(process.env.VELKARO_WEB_BUILD || path.join(Root, 'build-web'), 'page');
const TestFolder = path.join(process.env.VELKARO_WEB_TEST_BUILD || path.join(Root, 'build-web-tests'), 'page');
const runs = Number(process.env.VELKARO_BENCH_RUNS || 5);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const pct = (values, p) => {
  const s = [...values].sort((a, b) => a - b);
  return s.length ? s[Math.min(s.length - 1, Math.floor((p / 100) * s.length))] : NaN;
};
const kib = (n) => (n / 1024).toFixed(1) + ' KiB';

// The game's server for `folder` on a port of its own, and a proxy in front that counts what it sends.
async function serve(folder) {
  const server = await startPageServer(folder);
  const port = server.port;
  const count = { bytes: 0, byPath: new Map() };
  const proxy = net.createServer((client) => {
    const upstream = net.connect(port, '127.0.0.1');
    const asked = []; // the paths asked for on this connection, oldest first
    let current = '?';
    client.on('data', (d) => {
      for (const m of String(d).matchAll(/^GET (\S+)/gm)) asked.push(m[1]);
      upstream.write(d);
    });
    upstream.on('data', (d) => {
      // Chromium asks again on a connection only once the answer before is in: a chunk that
      // starts an answer starts the next request's.
      if (String(d.subarray(0, 9)) === 'HTTP/1.1 ') current = asked.shift() || '?';
      count.bytes += d.length;
      count.byPath.set(current, (count.byPath.get(current) || 0) + d.length);
      client.write(d);
    });
    const close = () => (client.destroy(), upstream.destroy());
    client.on('error', close);
    upstream.on('error', close);
    client.on('close', close);
    upstream.on('close', close);
  });
  await new Promise((resolve) => proxy.listen(0, '127.0.0.1', resolve));
  return {
    url: 'http://127.0.0.1:' + proxy.address().port + '/',
    count,
    close: () => (proxy.close(), server.stop()),
  };
}

async function throttle(page, on) {
  await page.emulateNetworkConditions(on ? PredefinedNetworkConditions['Fast 3G'] : null);
  await page.emulateCPUThrottling(on ? 4 : null);
}

// The first frame's time, and when each step of the start ended (velkaroStats.steps).
async function firstFrame(page) {
  await page.waitForFunction(() => window.velkaroStats && window.velkaroStats.firstFrameAt > 0, { timeout: 60000, polling: 50 });
  return page.evaluate(() => ({ at: window.velkaroStats.firstFrameAt, steps: { ...window.velkaroStats.steps, drawn: window.velkaroStats.firstFrameAt } }));
}

// The median end of each step, in the order they end; the module, the fonts and the pictures
// load side by side, so each is counted from navigation, not from the step before.
function stepLine(rounds) {
  const names = Object.keys(rounds[0].steps).sort((a, b) => rounds[0].steps[a] - rounds[0].steps[b]);
  return names.map((n) => n + ' ' + pct(rounds.map((r) => r.steps[n] || NaN), 50).toFixed(0)).join(', ');
}

async function shellKept(page) {
  await page.waitForFunction(
    async () => {
      const r = await navigator.serviceWorker.getRegistration();
      return !!(r && r.active && (await caches.keys()).some((n) => n.startsWith('velkaro-shell-')));
    },
    { timeout: 60000, polling: 100 }
  );
}

const kindOf = (p) =>
  p.endsWith('.wasm') ? 'wasm' : p.endsWith('.js') ? 'js' : p.startsWith('/fonts/') ? 'fonts' : p.startsWith('/assets/') ? 'pictures' : 'page';

// A first visit, then a later start from the worker's cache, both throttled or both not.
async function visits(browser, site, throttled) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(h.Phone);
  await throttle(page, throttled);
  site.count.bytes = 0;
  site.count.byPath.clear();
  await page.goto(site.url, { waitUntil: 'load' });
  const first = await firstFrame(page);
  const beforeWorker = site.count.bytes;
  const byKind = {};
  for (const [p, n] of site.count.byPath) byKind[kindOf(p)] = (byKind[kindOf(p)] || 0) + n;
  await throttle(page, false); // the worker's download is the browser's own, never throttled
  await shellKept(page);
  await sleep(300);
  const all = site.count.bytes;
  await throttle(page, throttled);
  await page.reload({ waitUntil: 'load' });
  const later = await firstFrame(page);
  await context.close();
  return { first: first.at, later: later.at, firstSteps: first.steps, laterSteps: later.steps, beforeWorker, all, byKind };
}

// Animation frames requested and frames run over `ms` of the page as it stands.
async function framesOver(game, ms) {
  const read = () => game.page.evaluate(() => ({ raf: window.velkaroStats.animationFramesRequested, run: window.velkaroStats.framesRun }));
  const before = await read();
  await sleep(ms);
  const after = await read();
  return { animationFrames: after.raf - before.raf, framesRun: after.run - before.run };
}

async function stillMenu(browser, site) {
  const game = await h.open(browser, site);
  await h.started(game);
  await h.settle(game, 1000);
  const frames = await framesOver(game, 10000);
  await game.context.close();
  return frames;
}

// The menu with a gift waiting (its period began long ago), the system asking for `motion`.
async function giftMenu(browser, site, motion) {
  const game = await h.open(browser, site, {
    storage: { 'velkaro.lastGiftTime': '"01-01-2020 00:00:00"', 'velkaro.selectedLanguage': '1' },
    media: [{ name: 'prefers-reduced-motion', value: motion }],
  });
  await h.started(game);
  await sleep(8000); // the gift clock (5 s) and the menu's indicator (2 s) have seen the gift
  const frames = await framesOver(game, 10000);
  await game.context.close();
  return frames;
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

const ms = (values) => 'median ' + pct(values, 50).toFixed(0) + ' ms, worst ' + Math.max(...values).toFixed(0) + ' ms';

(async () => {
  const site = await serve(PageFolder);
  const browser = await h.launch();
  let testSite = null;
  try {
    console.log('Build: ' + PageFolder + ' (the level played: ' + TestFolder + '), ' + runs + ' rounds');
    for (const throttled of [false, true]) {
      const rounds = [];
      for (let i = 0; i < runs; i++) rounds.push(await visits(browser, site, throttled));
      const label = throttled ? 'Fast 3G and 4x CPU' : 'unthrottled';
      if (!throttled) {
        const v = rounds[0];
        console.log('First visit, as sent (gzip where the server had a copy): ' + kib(v.beforeWorker) + ' to the first frame, ' + kib(v.all) + ' with the service worker\u2019s download of the app shell');
        for (const [kind, bytes] of Object.entries(v.byKind).sort((a, b) => b[1] - a[1])) console.log('  ' + kind.padEnd(9) + kib(bytes));
      }
      console.log('Navigation to first drawn frame, ' + label + ': first visit ' + ms(rounds.map((r) => r.first)) + '; a later start (service worker) ' + ms(rounds.map((r) => r.later)));
      console.log('  steps ended (median ms from navigation), first visit: ' + stepLine(rounds.map((r) => ({ steps: r.firstSteps }))));
      console.log('  steps ended (median ms from navigation), later start: ' + stepLine(rounds.map((r) => ({ steps: r.laterSteps }))));
    }
    if (process.env.VELKARO_BENCH_START_ONLY) return;
    const still = await stillMenu(browser, site);
    console.log('Still menu, 10 s: ' + still.animationFrames + ' animation frames requested, ' + still.framesRun + ' frames run by timers');
    for (const motion of ['no-preference', 'reduce']) {
      const gift = await giftMenu(browser, site, motion);
      console.log('Gift-ready menu, 10 s, prefers-reduced-motion: ' + motion + ': ' + gift.animationFrames + ' animation frames requested, ' + gift.framesRun + ' frames run');
    }
    testSite = await serve(TestFolder);
    const frames = [];
    for (let i = 0; i < Math.max(1, runs); i++) frames.push(...(await playedLevel(browser, testSite)));
    console.log('Drawn frame at 390 x 844 x 3 over ' + frames.length + ' frames of play: p50 ' + pct(frames, 50).toFixed(2) + ' ms, p99 ' + pct(frames, 99).toFixed(2) + ' ms, worst ' + Math.max(...frames).toFixed(2) + ' ms');
  } finally {
    await browser.close();
    site.close();
    if (testSite) testSite.close();
  }
})();
