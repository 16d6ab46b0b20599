// The browser page on a large review: the time window.zelvant.analyze takes
// for the JSON, the time of the page's html (forest, funnel, subgroup and
// bubble plots, tables) and of a file chosen through the page's input until
// its report shows, in the system's Chromium (median of 3 after one warm-up).
//
//   node bench/web_page.mjs [STUDIES]     (after bash tools/setup.sh web)
import {createRequire} from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const require = createRequire(path.join(root, 'tests/web/package.json'));
const puppeteer = require('puppeteer-core');
const k = Number(process.argv[2] || 10000);

// A review of k two-by-two tables, two allocation groups and a latitude.
let seed = 12345;
const random = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
const lines = ['study,ai,bi,ci,di,ablat,alloc'];
for (let i = 0; i < k; ++i) {
  const n1 = 50 + Math.floor(random() * 400);
  const n2 = 50 + Math.floor(random() * 400);
  const a = 1 + Math.floor(random() * n1 * 0.3);
  const c = 1 + Math.floor(random() * n2 * 0.4);
  lines.push(`Study ${i + 1},${a},${n1 - a},${c},${n2 - c},${(10 + random() * 50).toFixed(1)},` +
    (random() < 0.5 ? 'random' : 'alternate'));
}
const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zelvant-web-bench-'));
const file = path.join(dir, `review-${k}.csv`);
fs.writeFileSync(file, lines.join('\n') + '\n');
const text = fs.readFileSync(file, 'utf8');

const browser = await puppeteer.launch({
  executablePath: process.env.ZELVANT_CHROMIUM || '/usr/bin/chromium', headless: true,
  userDataDir: path.join(dir, 'profile'),
  args: ['--disable-gpu', '--no-first-run', ...(process.getuid() === 0 ? ['--no-sandbox'] : [])],
});
const tab = await browser.newPage();
await tab.goto(pathToFileURL(path.join(root, 'web/dist/index.html')).href);
await tab.evaluate(() => window.zelvant.ready);

const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
async function timed(what, options) {
  const times = [];
  for (let i = 0; i < 4; ++i) {
    const ms = await tab.evaluate(async (t, o, kind) => {
      const start = performance.now();
      if (kind === 'json') await window.zelvant.analyze(t, o);
      else {
        const outcome = await window.zelvant.run(t, 'review.csv', {...o, format: 'html'});
        if (outcome.exitStatus !== 0) throw new Error(outcome.messages.join('\n'));
      }
      return performance.now() - start;
    }, text, options, what);
    if (i > 0) times.push(ms);
  }
  return median(times);
}
const options = {measure: 'OR', by: 'alloc', moderators: 'ablat'};
console.log(`${k} studies, ${(text.length / 1024).toFixed(0)} KiB`);
console.log(`analyze, JSON (REML, subgroups, moderator): ${(await timed('json', options)).toFixed(0)} ms`);
console.log(`run, html page: ${(await timed('html', options)).toFixed(0)} ms`);
const shown = [];
for (let i = 0; i < 3; ++i) {
  await tab.reload();
  await tab.evaluate(() => window.zelvant.ready);
  const start = Date.now();
  await (await tab.$('#file')).uploadFile(file);
  for (;;) {
    const done = await tab.evaluate(() => {
      const doc = document.getElementById('report').contentDocument;
      return Boolean(doc && doc.querySelector('#forest-figure svg'));
    });
    if (done) break;
    await new Promise((r) => setTimeout(r, 10));
  }
  shown.push(Date.now() - start);
}
console.log(`file chosen to report shown: ${median(shown)} ms`);
const size = await tab.evaluate(() => document.getElementById('report').srcdoc.length);
console.log(`report page: ${(size / 1048576).toFixed(1)} MiB`);
await browser.close();
fs.rmSync(dir, {recursive: true, force: true});
