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
    'velkaro-page.js': 'function wake() {}\n//# sourceMappingURL=velkaro-page.js.map',
    'velkaro-page.js.map': '{"version":3,"sources":["js/frames.js"],"sourcesContent":["export function wake() {}"]}',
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
    { what: 'a clean page', extra: {}, named: null },
    { what: 'the probe script', extra: { 'probe.js': 'window.velkaroProbe = () => ({});' }, named: 'probe.js' },
    { what: 'a page that loads it', extra: { 'index.html': '<script src="probe.js"></script>' }, named: 'index.html' },
    { what: 'a source map that holds it', extra: { 'velkaro-page.js.map': '{"sourcesContent":["velkaroProbe.failInHook()"]}' }, named: 'velkaro-page.js.map' },
    { what: 'the failing hook in a script', extra: { 'velkaro.js': "Module.ccall('velkaro_probe_fail')" }, named: 'velkaro.js' },
    { what: 'the probe exported by the module', extra: { 'velkaro.wasm': wasmExport('velkaro_probe') }, named: 'velkaro.wasm' },
  ];
  for (const c of cases) {
    const folder = page(c.extra);
    try {
      const run = spawnSync('cmake', ['-DOUT=' + folder, '-P', Check], { encoding: 'utf8' });
      if (c.named === null) assert.equal(run.status, 0, c.what + ': ' + run.stderr);
      else {
        assert.notEqual(run.status, 0, c.what + ' passed the check');
        assert.match(run.stderr, /carries the web tests' hook/, c.what);
        assert.ok(run.stderr.includes(path.sep + c.named + '\n'), c.what + ': ' + run.stderr);
      }
    } finally {
      fs.rmSync(folder, { recursive: true, force: true });
    }
  }
});
