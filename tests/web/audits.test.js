'use strict';
// Lighthouse's audits that do not time anything (accessibility, best practices, SEO), at its
// mobile defaults, on a first visit: every one passes. They catch what a player's browser or a
// search engine holds against the page: zoom blocked, no description, a console error or a failed
// request at start, a missing name or contrast. The timed figures are the bench's
// (bench/web_lighthouse.js).
const { test } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const h = require('./harness');

test('a first visit passes every accessibility, best-practices and SEO audit', async () => {
  const { default: lighthouse } = await import(path.join(__dirname, 'node_modules', 'lighthouse', 'core', 'index.js'));
  const site = await h.serve();
  const browser = await h.launch();
  try {
    const port = Number(new URL(browser.wsEndpoint()).port);
    const categories = ['accessibility', 'best-practices', 'seo'];
    const { lhr } = await lighthouse(site.url, { port, output: 'json', logLevel: 'error', onlyCategories: categories });
    assert.equal(lhr.runtimeError, undefined);
    const failed = [];
    for (const id of categories)
      for (const ref of lhr.categories[id].auditRefs) {
        const audit = lhr.audits[ref.id];
        if (ref.weight > 0 && audit.score !== null && audit.score < 1) failed.push(id + ': ' + ref.id + ' (' + audit.title + ')');
      }
    assert.deepEqual(failed, []);
    assert.deepEqual(
      categories.map((id) => [id, lhr.categories[id].score]),
      categories.map((id) => [id, 1])
    );
  } finally {
    await browser.close();
    site.server.close();
  }
});
