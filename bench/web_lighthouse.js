'use strict';
// A phone's first visit, as Lighthouse and the page's own clock see it (not a test: nothing here
// passes or fails). Serves build-web/page/ with the game's own server (scripts/web_server.py)
// and runs, in Debian's Chromium headless (the web tests' flags):
//  - Lighthouse 12 (npm, pinned in tests/web/package-lock.json) at its mobile defaults
//    (simulated throttling: 150 ms RTT, 1.6 Mbit/s, 4x CPU), a browser of its own each run: the four
//    scores, FCP, LCP, Total Blocking Time, Speed Index, the longest main-thread task;
//  - the page's own trace of a first visit at DevTools' "Fast 3G" and 4x CPU: when the splash
//    painted (first contentful paint), when the first game frame was drawn, and every task over
//    50 ms after the splash had painted (the browser's long tasks);
//  - the menu with a gift ready, 10 s after it has settled: animation frames requested, frames
//    run, and the share of the main thread its tasks took (DevTools' TaskDuration).
// Run with:  node bench/web_lighthouse.js   (after ./scripts/web.sh --build-only)
//   VELKARO_WEB_BUILD=DIR   another build folder     VELKARO_LIGHTHOUSE_RUNS=N   Lighthouse runs (3)
//   VELKARO_BENCH_RUNS=N    rounds of the page's own figures (3)
//   VELKARO_LIGHTHOUSE_JSON=FILE   every run's report (lhr) written there as one JSON array
const fs = require('node:fs');
const path = require('node:path');
const h = require('../tests/web/harness');
const { startPageServer } = require('./page_server');
const { PredefinedNetworkConditions } = require('../tests/web/node_modules/puppeteer-core');

const Root = path.join(__dirname, '..');
const PageFolder = path.join(process.env.VELKARO_WEB_BUILD || path.join(Root, 'build-web'), 'page');
const lighthouseRuns = Number(process.env.VELKARO_LIGHTHOUSE_RUNS || 3);
const rounds = Number(process.env.VELKARO_BENCH_RUNS || 3);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (values) => {
  const s = values.filter((v) => Number.isFinite(v)).sort((a, b) => a - b);
  if (!s.length) return NaN;
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

// The game's own server for the page folder, on a port of its own.
async function serve(folder) {
  const server = await startPageServer(folder);
  return { url: 'http://127.0.0.1:' + server.port + '/', close: server.stop };
}

// One Lighthouse run of `url` in the browser behind `port`, at Lighthouse's mobile defaults.
async function lighthouseRun(lighthouse, url, port) {
  const result = await lighthouse(url, { port, output: 'json', logLevel: 'error' });
  const lhr = result.lhr;
  const score = (id) => (lhr.categories[id].score === null ? NaN : Math.round(lhr.categories[id].score * 100));
  const value = (id) => (lhr.audits[id] && typeof lhr.audits[id].numericValue === 'number' ? lhr.audits[id].numericValue : NaN);
  const failed = Object.values(lhr.audits)
    .filter((a) => a.score !== null && a.score < 1 && ['binary', 'numeric'].includes(a.scoreDisplayMode) && a.id !== 'final-screenshot')
    .filter((a) => ['accessibility', 'best-practices', 'seo'].some((c) => lhr.categories[c].auditRefs.some((r) => r.id === a.id && r.weight > 0)))
    .map((a) => a.id);
  const longTasks = ((lhr.audits['long-tasks'] || {}).details || {}).items || [];
  return {
    lhr,
    performance: score('performance'),
    accessibility: score('accessibility'),
    bestPractices: score('best-practices'),
    seo: score('seo'),
    fcp: value('first-contentful-paint'),
    lcp: value('largest-contentful-paint'),
    tbt: value('total-blocking-time'),
    si: value('speed-index'),
    longest: Math.max(0, ...longTasks.map((t) => t.duration)),
    warning: lhr.runtimeError ? lhr.runtimeError.code : (lhr.runWarnings || []).join(' '),
    failed,
  };
}

// A first visit at "Fast 3G" and 4x CPU, in a new profile: the splash's paint, the first frame,
// and the long tasks after the splash.
async function ownTrace(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(h.Phone);
  await page.evaluateOnNewDocument(() => {
    window.benchLongTasks = [];
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) window.benchLongTasks.push([e.startTime, e.duration]);
    }).observe({ type: 'longtask', buffered: true });
  });
  await page.emulateNetworkConditions(PredefinedNetworkConditions['Fast 3G']);
  await page.emulateCPUThrottling(4);
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.velkaroStats && window.velkaroStats.firstFrameAt > 0, { timeout: 60000, polling: 50 });
  await sleep(2000); // what follows the first frame at once (the rest of the pictures, the promotion's look)
  const figures = await page.evaluate(() => {
    const paint = performance.getEntriesByName('first-contentful-paint')[0];
    const fcp = paint ? paint.startTime : NaN;
    const after = window.benchLongTasks.filter(([start]) => start >= fcp);
    return {
      fcp,
      frame: window.velkaroStats.firstFrameAt,
      steps: { ...window.velkaroStats.steps },
      before: window.benchLongTasks.filter(([start]) => start < fcp).map(([, d]) => d),
      after: after.map(([, d]) => d),
      afterAt: after.map(([start, d]) => start.toFixed(0) + ' ms: ' + d.toFixed(0) + ' ms'),
    };
  });
  await context.close();
  return figures;
}

// The menu with a gift ready (its star turning), 10 s once settled.
async function giftReadyMenu(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(h.Phone);
  await page.evaluateOnNewDocument(() => {
    if (sessionStorage.getItem('bench-seeded')) return;
    localStorage.setItem('velkaro.currentLevel', '4');
    localStorage.setItem('velkaro.selectedLanguage', '1');
    localStorage.setItem('velkaro.lastGiftTime', '"01-01-2020 10:00:00"');
    sessionStorage.setItem('bench-seeded', '1');
  });
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.velkaroStats && window.velkaroStats.framesRun > 2, { timeout: 20000 });
  await sleep(6000); // the start's own work done: the pictures, the promotion's look, the app shell kept
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  const read = async () => {
    const { metrics } = await cdp.send('Performance.getMetrics');
    const m = Object.fromEntries(metrics.map((x) => [x.name, x.value]));
    const s = await page.evaluate(() => ({ raf: window.velkaroStats.animationFramesRequested, run: window.velkaroStats.framesRun }));
    return { busy: m.TaskDuration, at: m.Timestamp, ...s };
  };
  const before = await read();
  await sleep(10000);
  const after = await read();
  await context.close();
  return {
    animationFrames: after.raf - before.raf,
    framesRun: after.run - before.run,
    busyShare: (after.busy - before.busy) / (after.at - before.at),
    busySeconds: after.busy - before.busy,
  };
}

(async () => {
  const { default: lighthouse } = await import(path.join(Root, 'tests', 'web', 'node_modules', 'lighthouse', 'core', 'index.js'));
  const site = await serve(PageFolder);
  let browser = null;
  try {
    console.log('Build: ' + PageFolder + '; Lighthouse ' + lighthouseRuns + ' runs (mobile, simulated throttling), the page\u2019s own figures ' + rounds + ' rounds');
    const runs = [];
    for (let i = 0; i < lighthouseRuns; i++) {
      // A new browser and profile each run: nothing kept from the run before (its IndexedDB).
      browser = await h.launch();
      const r = await lighthouseRun(lighthouse, site.url, Number(new URL(browser.wsEndpoint()).port));
      await browser.close();
      browser = null;
      runs.push(r);
      console.log(
        '  run ' + (i + 1) + ': Performance ' + r.performance + ', Accessibility ' + r.accessibility + ', Best Practices ' + r.bestPractices + ', SEO ' + r.seo +
          '; FCP ' + r.fcp.toFixed(0) + ' ms, LCP ' + r.lcp.toFixed(0) + ' ms, TBT ' + r.tbt.toFixed(0) + ' ms, SI ' + r.si.toFixed(0) + ' ms, longest task ' + r.longest.toFixed(0) + ' ms' +
          (r.failed.length ? '; failed: ' + r.failed.join(', ') : '') + (r.warning ? '; ' + r.warning : '')
      );
    }
    if (process.env.VELKARO_LIGHTHOUSE_JSON) fs.writeFileSync(process.env.VELKARO_LIGHTHOUSE_JSON, JSON.stringify(runs.map((r) => r.lhr)));
    const m = (key) => median(runs.map((r) => r[key]));
    console.log(
      'Lighthouse, median of ' + runs.length + ': Performance ' + m('performance') + ', Accessibility ' + m('accessibility') + ', Best Practices ' + m('bestPractices') + ', SEO ' + m('seo') +
        '; FCP ' + (m('fcp') / 1000).toFixed(2) + ' s, LCP ' + (m('lcp') / 1000).toFixed(2) + ' s, TBT ' + m('tbt').toFixed(0) + ' ms, Speed Index ' + (m('si') / 1000).toFixed(2) + ' s, longest task ' + m('longest').toFixed(0) + ' ms'
    );

    browser = await h.launch();
    const traces = [];
    for (let i = 0; i < rounds; i++) traces.push(await ownTrace(browser, site.url));
    const blocking = (t) => t.after.reduce((sum, d) => sum + Math.max(0, d - 50), 0);
    console.log(
      'First visit, Fast 3G and 4x CPU, median of ' + traces.length + ': splash painted ' + median(traces.map((t) => t.fcp)).toFixed(0) + ' ms, first game frame ' + median(traces.map((t) => t.frame)).toFixed(0) +
        ' ms; after the splash painted: tasks over 50 ms ' + median(traces.map((t) => t.after.length)) + ', the longest ' + median(traces.map((t) => Math.max(0, ...t.after))).toFixed(0) +
        ' ms, blocking (over 50 ms) ' + median(traces.map(blocking)).toFixed(0) + ' ms; before it: the longest ' + median(traces.map((t) => Math.max(0, ...t.before))).toFixed(0) + ' ms'
    );
    for (const t of traces) {
      const steps = Object.entries(t.steps).sort((a, b) => a[1] - b[1]).map(([n, at]) => n + ' ' + at.toFixed(0));
      console.log('  round: splash ' + t.fcp.toFixed(0) + ' ms, frame ' + t.frame.toFixed(0) + ' ms, long tasks after the splash [' + t.afterAt.join(', ') + ']; steps ended: ' + steps.join(', '));
    }

    const menus = [];
    for (let i = 0; i < rounds; i++) menus.push(await giftReadyMenu(browser, site.url));
    console.log(
      'Menu with a gift ready, 10 s, median of ' + menus.length + ': ' + median(menus.map((x) => x.animationFrames)) + ' animation frames requested, ' + median(menus.map((x) => x.framesRun)) +
        ' frames run, main thread busy ' + (100 * median(menus.map((x) => x.busyShare))).toFixed(1) + ' % (' + median(menus.map((x) => x.busySeconds)).toFixed(2) + ' s)'
    );
  } finally {
    if (browser) await browser.close();
    site.close();
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
