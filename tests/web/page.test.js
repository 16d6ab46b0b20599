// The browser page web/dist/index.html in the system's Chromium, opened from
// file://: window.zelvant.analyze gives the object `zelvant analyze --format
// json` prints for the same file and options (every number to 1e-9
// relative); a file chosen through the page's input shows every study in the
// forest plot, and a bad file the command's message; no request leaves the page.
//
//   ZELVANT_BIN=build/bin/zelvant node --test tests/web/page.test.js
import {after, before, describe, it} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import zlib from 'node:zlib';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';
import puppeteer from 'puppeteer-core';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const page = path.join(root, 'web/dist/index.html');
const zelvant = process.env.ZELVANT_BIN || path.join(root, 'build/bin/zelvant');
const chromium = process.env.ZELVANT_CHROMIUM || '/usr/bin/chromium';
const review = (name) => path.join(root, 'tests', name);

// The command line of the same options, camelCase keys as long options.
function commandLine(file, options) {
  const args = ['analyze', file, '--format', 'json'];
  for (const [key, value] of Object.entries(options)) {
    const flag = '--' + key.replace(/[A-Z]/g, (c) => '-' + c.toLowerCase());
    if (value === true) args.push(flag);
    else args.push(flag, String(value));
  }
  return args;
}

function runCommand(file, options) {
  return spawnSync(zelvant, commandLine(file, options), {encoding: 'utf8', env: {PATH: process.env.PATH}});
}

// Equal structure, equal texts and every number within 1e-9 relative.
function assertClose(actual, expected, where = '$') {
  if (typeof expected === 'number' && typeof actual === 'number') {
    const scale = Math.max(Math.abs(expected), Math.abs(actual));
    assert.ok(actual === expected || Math.abs(actual - expected) <= 1e-9 * scale,
      `${where}: ${actual} != ${expected}`);
    return;
  }
  if (expected === null || typeof expected !== 'object') {
    assert.equal(actual, expected, where);
    return;
  }
  assert.equal(Array.isArray(actual), Array.isArray(expected), `${where}: array or object`);
  assert.ok(actual !== null && typeof actual === 'object', `${where}: ${actual}`);
  assert.deepEqual(Object.keys(actual), Object.keys(expected), `${where}: keys`);
  for (const key of Object.keys(expected)) assertClose(actual[key], expected[key], `${where}.${key}`);
}

let browser;
let tab;
let profile;
const requests = [];
const errors = [];

before(async () => {
  assert.ok(fs.existsSync(page), `${page} is missing: bash tools/build-web.sh makes it`);
  assert.ok(fs.existsSync(zelvant), `${zelvant} is missing: build the programs first`);
  profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zelvant-web-'));
  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: path.join(profile, 'profile'),
    args: ['--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--lang=en-US',
      ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [])],
    env: {...process.env, HOME: profile, XDG_CONFIG_HOME: profile, XDG_CACHE_HOME: profile,
      XDG_DATA_HOME: profile},
  });
  tab = await browser.newPage();
  tab.on('request', (request) => requests.push(request.url()));
  tab.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warn') errors.push(message.text());
  });
  tab.on('pageerror', (error) => errors.push(String(error)));
  await tab.goto(pathToFileURL(page).href, {waitUntil: 'load'});
  await tab.evaluate(() => window.zelvant.ready);
});

after(async () => {
  if (browser) await browser.close();
  if (profile) fs.rmSync(profile, {recursive: true, force: true});
});

// The reviews: counts, means, correlations in a European CSV, generic
// effects with standard errors, proportions; with subgroups, moderators and
// the questions asked of a fit.
const cases = [
  {name: 'counts with subgroups and a moderator', file: 'data/reviews/bcg.csv',
    options: {measure: 'RR', by: 'alloc', moderators: 'ablat', leaveOneOut: true}},
  {name: 'counts, Knapp-Hartung, given columns and label', file: 'data/reviews/bcg-own-headers.csv',
    options: {measure: 'OR', method: 'DL', columns: 'ai=TB_vaccinated,bi=NoTB_vaccinated,ci=TB_control,di=NoTB_control',
      label: 'Author', by: 'Allocation', moderators: 'Latitude,Year', knappHartung: true}},
  {name: 'Mantel-Haenszel', file: 'data/reviews/bcg.csv', options: {measure: 'OR', method: 'MH'}},
  {name: 'means in a tab-separated file', file: 'data/reviews/normand1999.tsv',
    options: {measure: 'SMD', method: 'PM', influence: true, level: 90}},
  {name: 'means in a European CSV (semicolons, decimal commas)', european: 'data/reviews/normand1999.tsv',
    options: {measure: 'MD', method: 'REML', knappHartung: true}},
  {name: 'correlations in a European CSV with a moderator', file: 'data/reviews/molloy2014-european.csv',
    options: {moderators: 'year', cumulative: true}},
  {name: 'generic effects with standard errors', file: 'data/reviews/bangertdrowns2004-se.csv',
    options: {method: 'HS', moderators: 'year'}},
  {name: 'generic effects with variances', file: 'data/reviews/hackshaw1998.csv', options: {method: 'FE'}},
  {name: 'proportions', file: 'data/reviews/pritz1997.csv', options: {measure: 'PR', method: 'DL'}},
  {name: 'rates (events and person-time)', file: 'data/reviews/hart1999.csv', options: {}},
  {name: 'events with empty cells (rows left out)', file: 'data/reviews/bcg-empty-cells.csv',
    options: {measure: 'OR', lang: 'zh-TW'}},
];

// A tab-separated review as a European spreadsheet exports it: semicolons,
// every mean and SD with a decimal comma.
function europeanCopy(tsv) {
  const dir = fs.mkdtempSync(path.join(profile, 'european-'));
  const file = path.join(dir, path.basename(tsv).replace(/\.tsv$/, '-european.csv'));
  const [header, ...rows] = fs.readFileSync(tsv, 'utf8').trim().split('\n').map((l) => l.split('\t'));
  const decimal = header.map((h) => /^(m|sd)[12]i$/.test(h));
  const lines = [header.join(';'), ...rows.map((row) => row.map((cell, c) =>
    (decimal[c] ? Number(cell).toFixed(1).replace('.', ',') : cell)).join(';'))];
  fs.writeFileSync(file, lines.join('\n') + '\n');
  return file;
}

describe('window.zelvant.analyze gives the command line\'s JSON', () => {
  for (const c of cases) {
    it(c.name, async () => {
      const file = c.european ? europeanCopy(review(c.european)) : review(c.file);
      const command = runCommand(file, {lang: 'en', ...c.options});
      assert.equal(command.status, 0, command.stderr);
      const expected = JSON.parse(command.stdout);
      const text = fs.readFileSync(file, 'utf8');
      const actual = await tab.evaluate((t, o, n) => window.zelvant.analyze(t, o, n), text,
        {lang: 'en', ...c.options}, path.basename(file));
      assertClose(actual, expected);
      if (c.european) {
        assert.ok(text.includes(';') && /\d,\d/.test(text), text);
        assert.deepEqual(expected.omitted, []);
        assert.equal(expected.k, text.trim().split('\n').length - 1);
        fs.rmSync(path.dirname(file), {recursive: true, force: true});
      }
    });
  }

  it('rejects with the command\'s message and status', async () => {
    const bad = [
      {file: 'data/reviews/bcg.csv', options: {measure: 'XX'}, status: 2},
      {file: 'data/reviews/bcg.csv', options: {by: 'nothere'}, status: 1},
      {file: 'data/reviews/bcg.csv', options: {method: 'PETO', measure: 'RR'}, status: 2},
      {file: 'data/reviews/pritz1997.csv', options: {measure: 'OR', lang: 'zh-TW'}, status: 1},
    ];
    for (const b of bad) {
      const file = review(b.file);
      const command = runCommand(file, {lang: 'en', ...b.options});
      assert.equal(command.status, b.status, command.stderr);
      const text = fs.readFileSync(file, 'utf8');
      const error = await tab.evaluate(async (t, o, n) => {
        try {
          await window.zelvant.analyze(t, o, n);
          return null;
        } catch (e) {
          return {status: e.exitStatus, messages: e.messages};
        }
      }, text, {lang: 'en', ...b.options}, file);
      assert.ok(error, `${JSON.stringify(b.options)} was not refused`);
      assert.equal(error.status, b.status);
      // The command prefixes its name (and for usage errors, where to look).
      const stderr = command.stderr.trim();
      for (const line of error.messages) assert.ok(stderr.includes(line), `${line}\nnot in\n${stderr}`);
    }
  });

  it('refuses an option the command does not have, or a value of the wrong kind', async () => {
    for (const options of [{knapHartung: true}, {knappHartung: 'yes'}, {level: 'high'}]) {
      const error = await tab.evaluate(async (o) => {
        try {
          await window.zelvant.analyze('yi,vi\n1,1\n2,1\n', o);
          return null;
        } catch (e) {
          return {status: e.exitStatus, messages: e.messages};
        }
      }, options);
      assert.ok(error, JSON.stringify(options));
      assert.equal(error.status, 2);
      assert.match(error.messages.join('\n'), new RegExp(Object.keys(options)[0]));
    }
  });
});

// Waits until `condition` holds in the page (asked every 50 ms, for at most
// 20 s of the page's own work, not a measure of its speed).
async function until(condition, ...args) {
  for (let tries = 0; tries < 400; ++tries) {
    if (await tab.evaluate(condition, ...args)) return;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`the page never came to: ${condition}`);
}

async function chooseFile(file) {
  const input = await tab.$('#file');
  await input.uploadFile(file);
}

// The texts of the forest plot once the report's frame shows the analysis
// of `name` (its title names the file: an older report stays until then).
async function reportFrame(name) {
  await until((n) => {
    const frame = document.getElementById('report');
    const doc = frame.contentDocument;
    return Boolean(!frame.hidden && doc && doc.title.endsWith(n) &&
      doc.querySelector('#forest-figure svg'));
  }, name);
  return tab.evaluate(() => {
    const doc = document.getElementById('report').contentDocument;
    return [...doc.querySelectorAll('#forest-figure svg text')].map((t) => t.textContent);
  });
}

// A workbook's bytes analysed in the page (its own unzip and XML reading
// before the module's table of cells); the outcome as analyze's.
async function analyzeInPage(bytes, options, name) {
  return tab.evaluate(async (data, o, n) => {
    try {
      return {json: await window.zelvant.analyze(new Uint8Array(data), o, n)};
    } catch (e) {
      return {status: e.exitStatus, messages: e.messages};
    }
  }, [...bytes], options, name);
}

// An xlsx of a review written here: every text a shared string (the
// study names), the numbers as cells, each part deflated.
function workbookOf(csvFile) {
  const rows = fs.readFileSync(csvFile, 'utf8').trim().split('\n')
    .map((line) => line.split(',').map((cell) => cell.replace(/^"|"$/g, '')));
  const shared = [];
  const column = (c) => String.fromCharCode(65 + c);
  const escape = (t) => t.replace(/&/g, '&amp;').replace(/</g, '&lt;');
  const sheetRows = rows.map((row, r) => `<row r="${r + 1}">` + row.map((cell, c) => {
    if (cell !== '' && !Number.isNaN(Number(cell))) return `<c r="${column(c)}${r + 1}"><v>${cell}</v></c>`;
    shared.push(cell);
    return `<c r="${column(c)}${r + 1}" t="s"><v>${shared.length - 1}</v></c>`;
  }).join('') + '</row>').join('');
  const ns = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main';
  const rel = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';
  const parts = {
    '[Content_Types].xml': '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>',
    'xl/workbook.xml': `<?xml version="1.0"?><workbook xmlns="${ns}" xmlns:r="${rel}"><sheets>` +
      '<sheet name="Review" sheetId="1" r:id="rId1"/></sheets></workbook>',
    'xl/_rels/workbook.xml.rels': '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' +
      `<Relationship Id="rId1" Type="${rel}/worksheet" Target="worksheets/sheet1.xml"/>` +
      `<Relationship Id="rId2" Type="${rel}/sharedStrings" Target="sharedStrings.xml"/></Relationships>`,
    'xl/sharedStrings.xml': `<?xml version="1.0"?><sst xmlns="${ns}">` +
      shared.map((t) => `<si><t>${escape(t)}</t></si>`).join('') + '</sst>',
    'xl/worksheets/sheet1.xml': `<?xml version="1.0"?><worksheet xmlns="${ns}"><sheetData>${sheetRows}</sheetData></worksheet>`,
  };
  const locals = [];
  const central = [];
  let offset = 0;
  for (const [name, text] of Object.entries(parts)) {
    const plain = Buffer.from(text);
    const data = zlib.deflateRawSync(plain);
    const nameBytes = Buffer.from(name);
    const header = Buffer.alloc(30);
    header.writeUInt32LE(0x04034b50, 0);
    header.writeUInt16LE(20, 4);
    header.writeUInt16LE(8, 8);
    header.writeUInt32LE(zlib.crc32 ? zlib.crc32(plain) : 0, 14);
    header.writeUInt32LE(data.length, 18);
    header.writeUInt32LE(plain.length, 22);
    header.writeUInt16LE(nameBytes.length, 26);
    const entry = Buffer.alloc(46);
    entry.writeUInt32LE(0x02014b50, 0);
    entry.writeUInt16LE(20, 4);
    entry.writeUInt16LE(20, 6);
    entry.writeUInt16LE(8, 10);
    header.copy(entry, 16, 14, 26);
    entry.writeUInt16LE(nameBytes.length, 28);
    entry.writeUInt32LE(offset, 42);
    locals.push(header, nameBytes, data);
    central.push(entry, nameBytes);
    offset += header.length + nameBytes.length + data.length;
  }
  const directory = Buffer.concat(central);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(Object.keys(parts).length, 8);
  end.writeUInt16LE(Object.keys(parts).length, 10);
  end.writeUInt32LE(directory.length, 12);
  end.writeUInt32LE(offset, 16);
  return Buffer.concat([...locals, directory, end]);
}

describe('an xlsx workbook read in the page gives the command line\'s JSON and messages', () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zelvant-web-xlsx-'));
  after(() => fs.rmSync(dir, {recursive: true, force: true}));
  const workbooks = [
    {name: 'a review with shared strings, subgroups and a moderator', make: 'data/reviews/bcg.csv',
      options: {measure: 'RR', by: 'alloc', moderators: 'ablat'}},
    {name: 'generic effects', make: 'data/reviews/hackshaw1998.csv', options: {method: 'DL'}},
    {name: 'the first sheet, with inline strings, booleans and rich text', file: 'sheet/fixtures/studies.xlsx', options: {}},
    {name: 'a sheet by name, without the data of any measure', file: 'sheet/fixtures/studies.xlsx', options: {sheet: 'notes'}},
    {name: 'a sheet the workbook lacks', file: 'sheet/fixtures/studies.xlsx', options: {sheet: 'Results'}},
    {name: 'the classic fields', file: 'sheet/fixtures/classic.xlsx', options: {}},
  ];
  for (const w of workbooks) {
    it(w.name, async () => {
      let file;
      if (w.make) {
        file = path.join(dir, path.basename(w.make, '.csv') + '.xlsx');
        fs.writeFileSync(file, workbookOf(review(w.make)));
      } else {
        file = review(w.file);
      }
      const command = runCommand(file, {lang: 'en', ...w.options});
      const got = await analyzeInPage(fs.readFileSync(file), {lang: 'en', ...w.options}, file);
      if (command.status === 0) {
        assert.ok(got.json, JSON.stringify(got.messages));
        assertClose(got.json, JSON.parse(command.stdout));
      } else {
        assert.equal(got.status, command.status, JSON.stringify(got));
        for (const line of got.messages) assert.ok(command.stderr.includes(line), `${line}\nnot in\n${command.stderr}`);
      }
    });
  }
});

describe('the page', () => {
  it('shows every study of a chosen file in the forest plot, and the roles found', async () => {
    const file = review('data/reviews/bcg.csv');
    await chooseFile(file);
    const texts = await reportFrame('bcg.csv');
    const studies = JSON.parse(runCommand(file, {lang: 'en'}).stdout).studies.map((s) => s.study);
    assert.ok(studies.length > 10);
    for (const study of studies) assert.ok(texts.includes(study), `${study} is not in the forest plot`);
    const roles = await tab.evaluate(() => [...document.querySelectorAll('#roles tbody tr')]
      .map((r) => [r.cells[0].textContent, r.querySelector('select').value]));
    assert.deepEqual(roles.filter(([, role]) => role).map(([h, role]) => `${h}=${role}`),
      ['study=study', 'ai=ai', 'bi=bi', 'ci=ci', 'di=di']);
  });

  it('saves the report\'s downloads from its frame', async () => {
    const downloads = path.join(profile, 'downloads');
    fs.mkdirSync(downloads);
    const session = await browser.target().createCDPSession();
    await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
    const frame = tab.frames().find((f) => f !== tab.mainFrame());
    await frame.evaluate(() => {
      for (const [kind, name] of [['csv', 'studies.csv'], ['svg', 'forest.svg'], ['png', 'forest.png']]) {
        document.querySelector(`button.download[data-kind="${kind}"][data-name="${name}"]`).click();
      }
    });
    const saved = ['studies.csv', 'forest.svg', 'forest.png'].map((name) => path.join(downloads, name));
    for (let tries = 0; tries < 400 && !saved.every((f) => fs.existsSync(f) && fs.statSync(f).size > 0); ++tries) {
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    const studies = JSON.parse(runCommand(review('data/reviews/bcg.csv'), {lang: 'en'}).stdout)
      .studies.map((s) => s.study);
    const csv = fs.readFileSync(saved[0], 'utf8');
    const svg = fs.readFileSync(saved[1], 'utf8');
    for (const study of studies) {
      assert.ok(csv.includes(study), `${study} is not in studies.csv`);
      assert.ok(svg.includes(study.replace(/&/g, '&amp;')), `${study} is not in forest.svg`);
    }
    assert.deepEqual([...fs.readFileSync(saved[2]).subarray(1, 4)], [...Buffer.from('PNG')]);
  });

  it('makes the analysis again when a control changes', async () => {
    await tab.select('#by', 'alloc');
    await until(() => {
      const doc = document.getElementById('report').contentDocument;
      return Boolean(doc && doc.querySelector('#subgroups-figure svg'));
    });
    await tab.select('#lang', 'zh-TW');
    await until(() => {
      const doc = document.getElementById('report').contentDocument;
      return Boolean(doc && doc.documentElement.lang === 'zh-TW' && doc.querySelector('#forest-figure svg'));
    });
    await tab.select('#lang', 'en');
  });

  it('shows the command\'s message for a bad file, with its line', async () => {
    const dir = fs.mkdtempSync(path.join(profile, 'bad-'));
    const file = path.join(dir, 'unclosed.csv');
    fs.writeFileSync(file, 'study,yi,vi\nA,0.1,0.01\nB,"0.2,0.02\nC,0.3,0.03\n');
    const command = runCommand(file, {lang: 'en'});
    assert.equal(command.status, 1);
    await chooseFile(file);
    await until(() => !document.getElementById('messages').hidden);
    const shown = await tab.evaluate(() => document.getElementById('messages').textContent);
    const message = command.stderr.trim().replace(/^zelvant: /, '').replace(file, 'unclosed.csv');
    assert.ok(shown.includes(message), `${shown}\nlacks\n${message}`);
    assert.equal(await tab.evaluate(() => document.getElementById('report').hidden), true);
    fs.rmSync(dir, {recursive: true, force: true});
  });

  it('reads a workbook chosen through the input, every study in the forest plot', async () => {
    const dir = fs.mkdtempSync(path.join(profile, 'chosen-'));
    const file = path.join(dir, 'bcg.xlsx');
    fs.writeFileSync(file, workbookOf(review('data/reviews/bcg.csv')));
    await chooseFile(file);
    const texts = await reportFrame('bcg.xlsx');
    const studies = JSON.parse(runCommand(file, {lang: 'en'}).stdout).studies.map((s) => s.study);
    for (const study of studies) assert.ok(texts.includes(study), `${study} is not in the forest plot`);
    const headers = await tab.evaluate(() => [...document.querySelectorAll('#roles tbody tr')]
      .map((r) => r.cells[0].textContent));
    assert.deepEqual(headers, ['study', 'year', 'ai', 'bi', 'ci', 'di', 'ablat', 'alloc']);
    fs.rmSync(dir, {recursive: true, force: true});
  });

  it('takes the roles given with the columns\' menus', async () => {
    // Headers no role is found under: the command's message first, then
    // the analysis of the roles chosen, as --columns and --label give it.
    const file = review('data/reviews/bcg-own-headers.csv');
    await chooseFile(file);
    await until(() => !document.getElementById('messages').hidden);
    const roles = {Author: 'study', TB_vaccinated: 'ai', NoTB_vaccinated: 'bi', TB_control: 'ci',
      NoTB_control: 'di'};
    const headers = await tab.evaluate(() => [...document.querySelectorAll('#roles tbody tr')]
      .map((r) => r.cells[0].textContent));
    for (const [header, role] of Object.entries(roles)) {
      await tab.select(`#roles select[data-column="${headers.indexOf(header)}"]`, role);
    }
    const texts = await reportFrame('bcg-own-headers.csv');
    const command = runCommand(file, {lang: 'en', label: 'Author',
      columns: 'ai=TB_vaccinated,bi=NoTB_vaccinated,ci=TB_control,di=NoTB_control'});
    assert.equal(command.status, 0, command.stderr);
    const studies = JSON.parse(command.stdout).studies.map((s) => s.study);
    for (const study of studies) assert.ok(texts.includes(study), `${study} is not in the forest plot`);
    assert.equal(await tab.evaluate(() => document.getElementById('messages').hidden), true);
  });

  it('gives a role found no column when its menu is set to none', async () => {
    // The variances' column set to none leaves yi without vi or sei: the
    // command's message for --columns vi= is shown.
    const dir = fs.mkdtempSync(path.join(profile, 'none-'));
    const file = path.join(dir, 'no-variances.csv');
    fs.writeFileSync(file, 'study,yi,vi\nA,0.1,0.01\nB,0.2,0.02\nC,0.3,0.03\n');
    const command = runCommand(file, {lang: 'en', columns: 'vi='});
    assert.equal(command.status, 1);
    await chooseFile(file);
    await reportFrame('no-variances.csv');
    const headers = await tab.evaluate(() => [...document.querySelectorAll('#roles tbody tr')]
      .map((r) => r.cells[0].textContent));
    await tab.select(`#roles select[data-column="${headers.indexOf('vi')}"]`, '');
    await until(() => !document.getElementById('messages').hidden);
    const shown = await tab.evaluate(() => document.getElementById('messages').textContent);
    const message = command.stderr.trim().replace(/^zelvant: /, '').replace(file, 'no-variances.csv');
    assert.ok(shown.includes(message), `${shown}\nlacks\n${message}`);
    fs.rmSync(dir, {recursive: true, force: true});
  });

  it('analyses a file dropped on the page', async () => {
    const file = review('data/reviews/pritz1997.csv');
    await tab.evaluate((text) => {
      const data = new DataTransfer();
      data.items.add(new File([text], 'pritz1997.csv', {type: 'text/csv'}));
      document.body.dispatchEvent(new DragEvent('drop', {dataTransfer: data, bubbles: true, cancelable: true}));
    }, fs.readFileSync(file, 'utf8'));
    const texts = await reportFrame('pritz1997.csv');
    const studies = JSON.parse(runCommand(file, {lang: 'en'}).stdout).studies.map((s) => s.study);
    for (const study of studies) assert.ok(texts.includes(study), `${study} is not in the forest plot`);
    assert.equal(await tab.evaluate(() => document.getElementById('file-name').textContent.split(' ')[0]),
      'pritz1997.csv');
  });

  it('sent no request but for the page itself, and said no error on the console', () => {
    assert.deepEqual(errors, []);
    const url = pathToFileURL(page).href;
    const others = requests.filter((r) => r !== url && !r.startsWith('data:') && !r.startsWith('blob:') &&
      r !== 'about:srcdoc');
    assert.deepEqual(others, []);
    assert.ok(requests.includes(url));
  });
});
