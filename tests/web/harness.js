'use strict';
// The web tests' harness: serves the page built for the tests (build-web-tests/page/, made with
// -DVELKARO_WEB_TEST_HOOKS=ON by scripts/test.sh) from a server of the test's own on 127.0.0.1,
// runs Debian's Chromium headless through puppeteer-core (no browser download), and plays the
// game as a person would: taps where a node is drawn, keys on the keyboard, reloads. The test
// build's probe (window.velkaroProbe, src/platform/web/WebProbe.h) tells where nodes are; the
// players' page has none.

const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const puppeteer = require('puppeteer-core');

const Root = path.resolve(__dirname, '..', '..');
// VELKARO_WEB_BUILD names the build folder; the page is its page/ folder, and the screenshots go
// beside it, never into what is served.
const BuildFolder = process.env.VELKARO_WEB_BUILD || path.join(Root, 'build-web-tests');
const PageFolder = path.join(BuildFolder, 'page');
const ShotFolder = path.join(BuildFolder, 'screenshots');
const Phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

const Types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.json': 'application/json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.ttf': 'font/ttf',
  '.webmanifest': 'application/manifest+json',
};

// A static server for the page; `failing` holds paths that answer 404 (a failed fetch),
// `replaced` paths served with other contents (a new version of a file, or one the page's
// folder does not have, as the promotion folder promo/; a function answers as it likes), and while `offline` is set every
// request is cut off unanswered, as with no network at all; so is every request under a path
// that `cut` holds. `requests` lists the path of every request that came in, in order.
async function serve() {
  const failing = new Set();
  const replaced = new Map();
  const site = { failing, replaced, offline: false, cut: new Set(), requests: [] };
  const server = http.createServer((req, res) => {
    if (site.offline) {
      req.socket.destroy();
      return;
    }
    const url = new URL(req.url, 'http://127.0.0.1');
    let file = decodeURIComponent(url.pathname);
    site.requests.push(file);
    if ([...site.cut].some((prefix) => file.startsWith(prefix))) {
      req.socket.destroy();
      return;
    }
    if (file.endsWith('/')) file += 'index.html';
    if (replaced.has(file)) {
      if (typeof replaced.get(file) === 'function') return replaced.get(file)(req, res); // the test answers
      res.writeHead(200, { 'Content-Type': Types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
      res.end(replaced.get(file));
      return;
    }
    const full = path.join(PageFolder, path.normalize(file));
    if (failing.has(file) || !full.startsWith(PageFolder) || !fs.existsSync(full) || fs.statSync(full).isDirectory()) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found');
      return;
    }
    res.writeHead(200, { 'Content-Type': Types[path.extname(full)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
    fs.createReadStream(full).pipe(res);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return Object.assign(site, { server, url: 'http://127.0.0.1:' + server.address().port + '/' });
}

function findChromium() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', 'command -v ' + name], { encoding: 'utf8' }).trim();
    } catch (e) {
      /* not this one */
    }
  }
  return null;
}

async function launch() {
  const executablePath = findChromium();
  if (!executablePath) throw new Error('no chromium on PATH');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'velkaro-chromium-'));
  const args = [
    '--headless',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    // No name outside this machine resolves: a link the game opens (a store page) stays blank,
    // and nothing a test does reaches the network.
    '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
    '--user-data-dir=' + profile,
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox'); // root has no sandbox
  const browser = await puppeteer.launch({ executablePath, headless: true, args, defaultViewport: null });
  browser.on('disconnected', () => {
    try {
      fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
    } catch (e) {
      /* Chromium may still be writing its profile as it goes; the folder is in the temp dir */
    }
  });
  return browser;
}

// Runs in the page before its scripts: once the page hands the module its interface (the calls
// library.js makes, Module.velkaro), `wrap` (given as source) gets it first, with `args`, and
// may replace any of its calls. Each page load wraps its own interface once.
function wrapInterface(wrapSource, args) {
  const wrap = (0, eval)('(' + wrapSource + ')');
  let module;
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get: () => module,
    set: (m) => {
      module = m;
      if (!m || !m.velkaro || m.velkaro.wrappedByTest) return;
      wrap(m.velkaro, ...args);
      m.velkaro.wrappedByTest = true;
    },
  });
}

// Runs in the page before its scripts: every timer of `shortest` ms or more is held in
// window.heldTimers ({ ms, cleared, go() }) instead of running; go() runs it as if its time had
// come (once), and one the page cleared never runs. A test's manual clock for what is hours away.
function holdTimers(shortest) {
  const set = window.setTimeout.bind(window);
  const clear = window.clearTimeout.bind(window);
  window.heldTimers = [];
  let nextId = 1e9; // apart from the browser's own ids
  window.setTimeout = (call, ms = 0, ...args) => {
    if (ms < shortest) return set(call, ms, ...args);
    const held = { id: nextId++, ms, cleared: false, ran: false };
    held.go = () => {
      if (held.cleared || held.ran) return;
      held.ran = true;
      call(...args);
    };
    window.heldTimers.push(held);
    return held.id;
  };
  window.clearTimeout = (id) => {
    const held = window.heldTimers.find((t) => t.id === id);
    if (held) held.cleared = true;
    else clear(id);
  };
}

// One player's page in a context of its own (its own localStorage). `storage` is written
// before the game starts; `init` (a function, given `initArgs`) runs in the page before any of
// its scripts, at every load; `wrap` (a function, given the page's interface to the module and
// `wrapArgs`, see wrapInterface) replaces calls the module makes into the page; with
// `holdTimersFrom` (ms), the page's timers that long or longer are held (see holdTimers);
// `console` collects every console line as "type: text"; `media` (puppeteer's media features,
// as [{ name: 'prefers-color-scheme', value: 'dark' }]) is what the system asks for from the start.
async function open(
  browser,
  site,
  { storage = {}, viewport = Phone, context = null, init = null, initArgs = [], wrap = null, wrapArgs = [], holdTimersFrom = null, media = null } = {}
) {
  const ctx = context || (await browser.createBrowserContext());
  const page = await ctx.newPage();
  const game = { page, context: ctx, console: [], errors: [] };
  page.on('console', (m) => game.console.push(m.type() + ': ' + m.text()));
  page.on('pageerror', (e) => game.errors.push(e.message));
  await page.setViewport(viewport);
  if (media) await page.emulateMediaFeatures(media);
  if (init) await page.evaluateOnNewDocument(init, ...initArgs);
  if (wrap) await page.evaluateOnNewDocument(wrapInterface, wrap.toString(), wrapArgs);
  if (holdTimersFrom !== null) await page.evaluateOnNewDocument(holdTimers, holdTimersFrom);
  if (Object.keys(storage).length) {
    await page.evaluateOnNewDocument((entries) => {
      if (sessionStorage.getItem('velkaro-test-seeded')) return; // only before the first load
      for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
      sessionStorage.setItem('velkaro-test-seeded', '1');
    }, storage);
  }
  await page.goto(site.url, { waitUntil: 'load' });
  return game;
}

// Until the game has run its first frames (any build: the page's own figures say so).
async function started(game, timeout = 20000) {
  await game.page.waitForFunction(() => window.velkaroStats && window.velkaroStats.framesRun > 2, { timeout });
}

async function probe(game, nodePath) {
  const answer = await game.page.evaluate((p) => (window.velkaroProbe ? window.velkaroProbe(p) : null), nodePath);
  if (!answer) throw new Error('this page has no test probe: build it with -DVELKARO_WEB_TEST_HOOKS=ON (' + PageFolder + ')');
  return answer;
}

// Waits until `test(answer)` holds for the node's probe answer; returns that answer.
async function waitFor(game, nodePath, test = (a) => a.found && a.active, timeout = 10000) {
  const until = Date.now() + timeout;
  let last = null;
  while (Date.now() < until) {
    last = await probe(game, nodePath);
    if (test(last)) return last;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error('waited in vain for ' + nodePath + ' (last: ' + JSON.stringify(last) + ')');
}

// A finger on the node's centre, as the player's would be.
async function tap(game, nodePath) {
  const at = await waitFor(game, nodePath);
  await game.page.touchscreen.tap(at.x, at.y);
  return at;
}

async function typeText(game, letters) {
  for (const letter of letters) {
    await game.page.keyboard.press(letter);
    await new Promise((r) => setTimeout(r, 30));
  }
}

// The on-screen key that shows `letter`, by the keyboard's rows.
async function keyFor(game, letter) {
  for (const row of ['Row1', 'Row2', 'Row3']) {
    const rowPath = 'KeyboardArea/' + row;
    const r = await waitFor(game, rowPath, (a) => a.found && a.active && a.children > 0);
    for (let i = 0; i < r.children; i++) {
      const k = await probe(game, rowPath + '/#' + i);
      if (k.text === letter) return rowPath + '/#' + i;
    }
  }
  throw new Error('no on-screen key shows ' + letter);
}

// The answers of the first levels, read from the game's own level table.
function answerOf(level) {
  const table = fs.readFileSync(path.join(Root, 'src', 'levels', 'LevelTable.cpp'), 'utf8');
  const row = table.split('\n').find((line) => new RegExp('//\\s*' + level + '\\s*$').test(line));
  const m = row && row.match(/\{\s*"([A-Z]+)"/);
  if (!m) throw new Error('level ' + level + ' is not in the level table');
  return m[1];
}

// The colour the game's canvas shows at the page's CSS point (x, y), as [r, g, b] (the page's
// own reading of it, its layers included: it draws on an OffscreenCanvas, which no script reads).
async function pixelAt(game, x, y) {
  return game.page.evaluate(
    (px, py) => {
      const box = document.getElementById('game').getBoundingClientRect();
      const ratio = window.devicePixelRatio || 1;
      return window.velkaroShownPixels(Math.round((px - box.left) * ratio), Math.round((py - box.top) * ratio), 1, 1).slice(0, 3);
    },
    x,
    y
  );
}

async function stored(game, key) {
  return game.page.evaluate((k) => localStorage.getItem(k), key);
}

async function screenshot(game, name) {
  fs.mkdirSync(ShotFolder, { recursive: true });
  const file = path.join(ShotFolder, 'web-' + name + '.png');
  await game.page.screenshot({ path: file });
  if (process.env.VELKARO_UPDATE_SCREENSHOTS === '1')
    fs.copyFileSync(file, path.join(Root, 'docs', 'screenshots', 'web-' + name + '.png'));
  return file;
}

// Waits until the page has logged a console line that includes `text`; returns that line.
async function logLine(game, text, timeout = 10000) {
  const until = Date.now() + timeout;
  for (;;) {
    const line = game.console.find((l) => l.includes(text));
    if (line) return line;
    if (Date.now() > until) throw new Error('waited in vain for the console line ' + text + ' (' + game.console.join(' | ') + ')');
    await new Promise((r) => setTimeout(r, 20));
  }
}

// Lets the page settle: no new frames for `quiet` milliseconds.
async function settle(game, quiet = 600, timeout = 8000) {
  const until = Date.now() + timeout;
  let frames = -1;
  let since = Date.now();
  while (Date.now() < until) {
    const now = await game.page.evaluate(() => window.velkaroStats.framesRun);
    if (now !== frames) {
      frames = now;
      since = Date.now();
    } else if (Date.now() - since >= quiet) return;
    await new Promise((r) => setTimeout(r, 50));
  }
}

// One server and one browser for all the tests of a file, started before the first and closed
// after the last; the fields are set once the first test runs.
function useBrowser() {
  const { before, after } = require('node:test');
  const shared = { site: null, browser: null };
  before(async () => {
    shared.site = await serve();
    shared.browser = await launch();
  });
  after(async () => {
    if (shared.browser) await shared.browser.close();
    if (shared.site) shared.site.server.close();
  });
  return shared;
}

module.exports = { Phone, BuildFolder, PageFolder, serve, launch, useBrowser, open, started, probe, waitFor, tap, typeText, keyFor, answerOf, stored, pixelAt, screenshot, settle, logLine, findChromium };
