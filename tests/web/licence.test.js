'use strict';
// The fonts the page ships travel with their licences. Every font under fonts/ of the built page
// has its family's licence beside it, served with the page, carrying the copyright notice the
// font itself holds; and the page's layout (src/platform/web/Page.cmake) puts in the licence of
// the font it is given, Noto Sans or DejaVu Sans, and takes out the other's, also when the font
// changes between two builds in one folder.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const h = require('./harness');

const Root = path.resolve(__dirname, '..', '..');
const PageFolder = h.PageFolder;

// Each family the page may ship, with the file its licence goes in and words only that licence has.
const Licences = {
  'Noto Sans': { file: 'OFL.txt', words: 'SIL OPEN FONT LICENSE Version 1.1' },
  'DejaVu Sans': { file: 'LICENSE-DejaVu.txt', words: 'Bitstream Vera Fonts Copyright' },
};

// The English (Windows, Unicode) names of a TrueType file, by name id: 0 the copyright notice,
// 1 the family.
function fontNames(file) {
  const b = fs.readFileSync(file);
  for (let i = 0; i < b.readUInt16BE(4); i++) {
    const entry = 12 + 16 * i;
    if (b.toString('latin1', entry, entry + 4) !== 'name') continue;
    const table = b.readUInt32BE(entry + 8);
    const strings = table + b.readUInt16BE(table + 4);
    const names = {};
    for (let r = 0; r < b.readUInt16BE(table + 2); r++) {
      const rec = table + 6 + 12 * r;
      const [platform, encoding, language, id, length, offset] = [0, 2, 4, 6, 8, 10].map((o) => b.readUInt16BE(rec + o));
      if (platform !== 3 || encoding !== 1 || language !== 0x409) continue;
      names[id] = Buffer.from(b.subarray(strings + offset, strings + offset + length)).swap16().toString('utf16le');
    }
    return names;
  }
  throw new Error(file + ' has no name table');
}

// The licence files a page folder must carry for its fonts, each checked for its words and for
// the notice of every font it covers; the folder carries no other.
function checkFontsAndLicences(folder) {
  const fonts = fs.readdirSync(path.join(folder, 'fonts')).filter((f) => f.endsWith('.ttf'));
  assert.deepEqual(fonts.sort(), ['bold.ttf', 'regular.ttf']);
  const wanted = new Set();
  for (const font of fonts) {
    const names = fontNames(path.join(folder, 'fonts', font));
    const licence = Licences[names[1]];
    assert.ok(licence, font + ' is ' + names[1] + ', a font with no licence known to the page');
    const text = fs.readFileSync(path.join(folder, 'fonts', licence.file), 'utf8');
    assert.ok(text.includes(licence.words), licence.file + ' is not the licence of ' + names[1]);
    const notice = names[0].split('\n')[0].trim();
    assert.ok(text.includes(notice), licence.file + ' lacks the notice of ' + font + ': ' + notice);
    wanted.add(licence.file);
  }
  const texts = fs.readdirSync(path.join(folder, 'fonts')).filter((f) => f.endsWith('.txt'));
  assert.deepEqual(texts.sort(), [...wanted].sort(), 'the licences beside the fonts');
  return [...wanted];
}

test('the built page carries, and serves, the licence of each font it ships', async () => {
  const licences = checkFontsAndLicences(PageFolder);
  const site = await h.serve();
  try {
    for (const file of licences) {
      const answer = await fetch(site.url + 'fonts/' + file);
      assert.equal(answer.status, 200, file);
      assert.equal(await answer.text(), fs.readFileSync(path.join(PageFolder, 'fonts', file), 'utf8'));
    }
  } finally {
    site.server.close();
  }
});

test('the page is laid out with the licence of the font it is given, and only that one', async (t) => {
  const families = [
    { name: 'Noto Sans', folder: '/usr/share/fonts/truetype/noto', regular: 'NotoSans-Regular.ttf', bold: 'NotoSans-Bold.ttf' },
    { name: 'DejaVu Sans', folder: '/usr/share/fonts/truetype/dejavu', regular: 'DejaVuSans.ttf', bold: 'DejaVuSans-Bold.ttf' },
  ].filter((f) => fs.existsSync(path.join(f.folder, f.regular)) && fs.existsSync(path.join(f.folder, f.bold)));
  if (families.length < 2) return t.skip('needs both fonts-noto-core and fonts-dejavu-core');
  const out = fs.mkdtempSync(path.join(os.tmpdir(), 'velkaro-page-'));
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'velkaro-page-work-'));
  try {
    // Noto, then DejaVu in the same folder, then Noto again: each build carries its own.
    for (const family of [...families, families[0]]) {
      execFileSync('cmake', [
        '-DPAGE=' + path.join(Root, 'src/platform/web/page'),
        '-DASSETS=' + path.join(Root, 'assets'),
        '-DFONT_REGULAR=' + path.join(family.folder, family.regular),
        '-DFONT_BOLD=' + path.join(family.folder, family.bold),
        '-DOUT=' + out,
        '-DWORK=' + work,
        '-P', path.join(Root, 'src/platform/web/Page.cmake'),
      ], { stdio: 'pipe' });
      assert.equal(fontNames(path.join(out, 'fonts', 'regular.ttf'))[1], family.name, 'the font laid out');
      assert.deepEqual(checkFontsAndLicences(out), [Licences[family.name].file]);
    }
  } finally {
    fs.rmSync(out, { recursive: true, force: true });
    fs.rmSync(work, { recursive: true, force: true });
  }
});
