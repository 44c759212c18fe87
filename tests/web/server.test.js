'use strict';
// scripts/web_server.py, the server scripts/web.sh runs: the build's gzip copies to a browser
// that accepts gzip and the files as stored to one that does not, the types a browser insists
// on, 304 for a file that did not change, and nothing outside the page's folder: no listing, no
// build folder, and the build's page/ folder holds the page and nothing else.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { spawn } = require('node:child_process');

const Script = path.join(__dirname, '..', '..', 'scripts', 'web_server.py');
// The build the web tests play (VELKARO_WEB_BUILD, else build-web-tests/), as the harness finds it.
const BuildFolder = process.env.VELKARO_WEB_BUILD || path.join(__dirname, '..', '..', 'build-web-tests');
let folder;
let server;
let port;

// A small page folder of the build's shape: some files with a gzip copy, some without.
function makeFolder() {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'velkaro-server-'));
  const write = (name, text, packed = false) => {
    fs.mkdirSync(path.dirname(path.join(root, name)), { recursive: true });
    fs.writeFileSync(path.join(root, name), text);
    if (packed) fs.writeFileSync(path.join(root, name + '.gz'), zlib.gzipSync(text));
  };
  write('index.html', '<!doctype html><title>page</title>' + 'x'.repeat(2000), true);
  write('velkaro.wasm', Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0, ...new Array(3000).fill(7)]), true);
  write('manifest.webmanifest', '{"name":"Velkaro"}');
  write('fonts/regular.ttf', 'font bytes'.repeat(100), true);
  write('icons/icon-192.png', 'not compressed again');
  fs.writeFileSync(path.join(path.dirname(root), 'velkaro-outside.txt'), 'secret');
  return root;
}

function get(pathname, headers = {}, at = port) {
  return new Promise((resolve, reject) => {
    // The path goes as written: a URL object would take out the dot segments.
    const req = http.request({ host: '127.0.0.1', port: at, path: pathname, headers, agent: false }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', reject);
    req.end();
  });
}

// The server on `directory`, once it listens: { child, port }.
async function start(directory) {
  const child = spawn('python3', [Script, '--port', '0', '--directory', directory], {
    env: { ...process.env, VELKARO_WEB_QUIET: '1' },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const listening = await new Promise((resolve, reject) => {
    child.stdout.on('data', (d) => {
      const m = String(d).match(/Serving http:\/\/127\.0\.0\.1:(\d+)\//);
      if (m) resolve(Number(m[1]));
    });
    child.on('exit', (code) => reject(new Error('the server exited: ' + code)));
  });
  return { child, port: listening };
}

before(async () => {
  folder = makeFolder();
  ({ child: server, port } = await start(folder));
});

after(() => {
  if (server) server.kill();
  fs.rmSync(folder, { recursive: true, force: true });
  fs.rmSync(path.join(path.dirname(folder), 'velkaro-outside.txt'), { force: true });
});

test('each file goes with its type, gzip-encoded when the browser accepts it and a copy exists', async () => {
  const cases = [
    { path: '/', accept: 'gzip, deflate, br', type: 'text/html; charset=utf-8', file: 'index.html', gzip: true },
    { path: '/index.html', accept: '', type: 'text/html; charset=utf-8', file: 'index.html', gzip: false },
    { path: '/velkaro.wasm', accept: 'gzip', type: 'application/wasm', file: 'velkaro.wasm', gzip: true },
    { path: '/velkaro.wasm', accept: 'gzip;q=0, deflate', type: 'application/wasm', file: 'velkaro.wasm', gzip: false },
    { path: '/velkaro.wasm', accept: 'br;q=1, *;q=0.5', type: 'application/wasm', file: 'velkaro.wasm', gzip: true },
    { path: '/fonts/regular.ttf', accept: 'gzip', type: 'font/ttf', file: 'fonts/regular.ttf', gzip: true },
    { path: '/manifest.webmanifest', accept: 'gzip', type: 'application/manifest+json', file: 'manifest.webmanifest', gzip: false },
    { path: '/icons/icon-192.png', accept: 'gzip', type: 'image/png', file: 'icons/icon-192.png', gzip: false },
  ];
  for (const c of cases) {
    const answer = await get(c.path, c.accept ? { 'Accept-Encoding': c.accept } : {});
    const label = c.path + ' (' + (c.accept || 'no Accept-Encoding') + ')';
    assert.equal(answer.status, 200, label);
    assert.equal(answer.headers['content-type'], c.type, label);
    assert.equal(answer.headers['content-encoding'], c.gzip ? 'gzip' : undefined, label);
    assert.equal(Number(answer.headers['content-length']), answer.body.length, label);
    assert.equal(answer.headers['cache-control'], 'no-cache', label);
    const body = c.gzip ? zlib.gunzipSync(answer.body) : answer.body;
    assert.deepEqual(body, fs.readFileSync(path.join(folder, c.file)), label);
  }
});

test('a file that did not change answers 304; one that changed comes again', async () => {
  const first = await get('/velkaro.wasm', { 'Accept-Encoding': 'gzip' });
  const modified = first.headers['last-modified'];
  assert.ok(modified);
  const again = await get('/velkaro.wasm', { 'Accept-Encoding': 'gzip', 'If-Modified-Since': modified });
  assert.equal(again.status, 304);
  assert.equal(again.body.length, 0);
  const later = new Date(Date.now() + 5000);
  fs.utimesSync(path.join(folder, 'velkaro.wasm'), later, later);
  const changed = await get('/velkaro.wasm', { 'Accept-Encoding': 'gzip', 'If-Modified-Since': modified });
  assert.equal(changed.status, 200);
});

test('what is not in the page\u2019s folder is not served', async () => {
  for (const p of ['/missing.js', '/../velkaro-outside.txt', '/%2e%2e/velkaro-outside.txt', '/fonts/../../velkaro-outside.txt']) {
    const answer = await get(p);
    assert.equal(answer.status, 404, p);
    assert.ok(!answer.body.includes('secret'), p);
  }
});

test('a folder is never listed: it answers with its page or 404', async () => {
  const cases = [
    { path: '/', status: 200 },
    { path: '/fonts/', status: 404 },
    { path: '/icons/', status: 404 },
    { path: '/fonts', status: 301 }, // to the folder's own address, which lists nothing
  ];
  for (const c of cases) {
    const answer = await get(c.path);
    assert.equal(answer.status, c.status, c.path);
    assert.ok(!answer.body.includes('regular.ttf') && !answer.body.includes('icon-192'), c.path + ' listed its folder');
  }
});

test('the build\u2019s page folder holds the page and nothing else, and the build folder itself is refused', async () => {
  const page = path.join(BuildFolder, 'page');
  // What a page is made of (the .gz copies beside any of it); a build's own file is none of these.
  const pageFile = /^(index\.html|velkaro(-page)?\.js|velkaro-page\.js\.map|velkaro\.wasm|probe\.js|service-worker\.js|manifest\.webmanifest|assets\.json|assets\/(backgrounds|icons|pictures)\/[a-z0-9_-]+\.(svg|png|jpg)|fonts\/(regular|bold)\.ttf|fonts\/[A-Za-z-]+\.txt|icons\/icon(-maskable)?-\d+\.png|promo\/ads\.json)(\.gz)?$/;
  const files = fs.readdirSync(page, { recursive: true }).filter((f) => fs.statSync(path.join(page, f)).isFile());
  assert.ok(files.includes('index.html') && files.includes('velkaro.wasm'), 'no page in ' + page);
  assert.deepEqual(files.filter((f) => !pageFile.test(f.split(path.sep).join('/'))), []);

  const built = await start(page);
  try {
    // The build's files are beside the page, not in it; none of them, nor a way up to them.
    for (const p of ['/CMakeCache.txt', '/compile_commands.json', '/Makefile', '/cmake_install.cmake', '/CMakeFiles/', '/src/', '/../CMakeCache.txt', '/%2e%2e/Makefile']) {
      assert.ok(fs.existsSync(path.join(BuildFolder, p.replace(/^\/(\.\.\/|%2e%2e\/)?/, ''))), p + ' is not in the build folder');
      const answer = await get(p, {}, built.port);
      assert.equal(answer.status, 404, p);
    }
    // No promotion folder was deployed: its index is there, empty and valid, so the game's look
    // for one ends quietly.
    const index = await get('/promo/ads.json', {}, built.port);
    assert.equal(index.status, 200);
    assert.deepEqual(JSON.parse(index.body), { Items: [] });
  } finally {
    built.child.kill();
  }
  const onBuild = await start(BuildFolder).then(
    (s) => (s.child.kill(), 'it served the build folder'),
    (e) => e.message
  );
  assert.equal(onBuild, 'the server exited: 2');
});
