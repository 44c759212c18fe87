'use strict';
// The players' page carries none of the web tests' hooks: the check a players' build runs
// (src/platform/web/NoTestHooks.cmake) passes a clean page and fails one that names a hook in any
// file it serves, its HTML, a script or the module's binary.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawnSync } = require('node:child_process');

const Check = path.join(__dirname, '..', '..', 'src', 'platform', 'web', 'NoTestHooks.cmake');

// A page folder of the build's shape, with `extra` files (name -> contents) over a clean one.
function page(extra) {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'velkaro-hooks-'));
  const files = {
    'index.html': '<script type="module" src="velkaro-page.js"></script>',
    'velkaro-page.js': "import { wake } from './js/frames.js';",
    'js/frames.js': 'export function wake() {}',
    'velkaro.wasm': Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0, 7, 5, 1, 1, 0x61, 0, 0]),
    ...extra,
  };
  for (const [name, contents] of Object.entries(files)) {
    fs.mkdirSync(path.dirname(path.join(root, name)), { recursive: true });
    fs.writeFileSync(path.join(root, name), contents);
  }
  return root;
}

test('the players\u2019 build check passes a clean page and fails one that carries a test hook', () => {
  const wasmExport = (name) => Buffer.concat([Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0, 7, 20, 1, name.length]), Buffer.from(name), Buffer.from([0, 9])]);
  const cases = [
    { what: 'a clean page', extra: {}, hook: null },
    { what: 'the probe script', extra: { 'js/probe.js': 'window.velkaroProbe = () => ({});' }, hook: 'velkaroProbe' },
    { what: 'a page script that loads it', extra: { 'index.html': '<script type="module" src="js/probe.js"></script>' }, hook: 'probe' },
    { what: 'the failing hook in a script', extra: { 'velkaro.js': "Module.ccall('velkaro_probe_fail')" }, hook: 'velkaro_probe' },
    { what: 'the probe exported by the module', extra: { 'velkaro.wasm': wasmExport('velkaro_probe') }, hook: 'velkaro_probe' },
  ];
  for (const c of cases) {
    const folder = page(c.extra);
    try {
      const run = spawnSync('cmake', ['-DOUT=' + folder, '-P', Check], { encoding: 'utf8' });
      if (c.hook === null) assert.equal(run.status, 0, c.what + ': ' + run.stderr);
      else {
        assert.notEqual(run.status, 0, c.what + ' passed the check');
        assert.match(run.stderr, /carries the web tests' hook/, c.what);
      }
    } finally {
      fs.rmSync(folder, { recursive: true, force: true });
    }
  }
});
