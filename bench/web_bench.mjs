// The game in a browser, measured in Debian's chromium (headless, a fresh
// profile a run): navigation to the first drawn screen, bytes transferred,
// the program's size, and the whole browser's CPU at rest at the main menu
// beside the same browser on a blank page. Where the page of a DOSBox built
// for the web is given (--dosbox DIR, the folder bench/web_dosbox.sh puts
// together, whose index.html starts it to its prompt and sets
// window.dosboxPrompt and window.dosboxSettled), the same rows for it side
// by side: its first drawn screen is its prompt drawn, its rest is at the
// prompt. Beside them, the least any page takes to a first drawn screen:
// one canvas put by its own script. Prints one table of medians; not a
// test, nothing passes or fails.
//
//   node bench/web_bench.mjs --page build/web [--runs 5] [--rest-seconds 10] [--dosbox DIR]
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { createRequire } from 'node:module';

const options = { page: 'build/web', runs: 5, restSeconds: 10, dosbox: '', modules: 'build/web-test/node_modules' };
for (let i = 2; i < process.argv.length; i += 2) {
  const name = process.argv[i].replace(/^--/, '').replace(/-(\w)/g, (_, letter) => letter.toUpperCase());
  options[name] = typeof options[name] === 'number' ? Number(process.argv[i + 1]) : process.argv[i + 1];
}
const puppeteer = createRequire(path.resolve(options.modules, 'x'))('puppeteer-core');
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

function serve(folder) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/\/$/, '/index.html');
    fs.readFile(path.join(folder, path.normalize(name)), (error, bytes) => {
      if (error) { response.writeHead(404); response.end(); return; }
      response.writeHead(200, { 'Content-Type': types[path.extname(name)] || 'application/octet-stream' });
      response.end(bytes);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The first frame drawn on any canvas, in ms from the navigation's start:
// a put of pixels, or a canvas that shows anything but black.
function watchFirstFrame() {
  window.benchFirstFrame = 0;
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...rest) {
    if (!window.benchFirstFrame) window.benchFirstFrame = performance.now();
    return put.apply(this, rest);
  };
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

// The CPU seconds of a process and all its descendants.
function treeCpuSeconds(rootPid) {
  const parents = new Map();
  const ticks = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(entry), Number(fields[1]));
      ticks.set(Number(entry), Number(fields[11]) + Number(fields[12]));
    } catch { /* gone */ }
  }
  let total = 0;
  for (const [pid, tick] of ticks) {
    for (let at = pid; at; at = parents.get(at)) {
      if (at === rootPid) { total += tick; break; }
    }
  }
  return total / 100;
}

async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vomp-bench-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, userDataDir: profile,
    args: ['--no-sandbox'], defaultViewport: { width: 1024, height: 800 },
  });
  return { browser, profile };
}

async function close({ browser, profile }) {
  await browser.close();
  fs.rmSync(profile, { recursive: true, force: true });
}

const screenText = (page) => page.evaluate(() => {
  const module = window.vompCurrent && window.vompCurrent();
  return module && module.calledRun ? module.UTF8ToString(module._vomp_screen_text()) : '';
});
async function waitForText(page, text) {
  for (let tries = 0; tries < 600; ++tries) {
    if ((await screenText(page)).includes(text)) return;
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  throw new Error(`"${text}" did not come`);
}

// Opens the address, watching for the first frame; the function returned
// gives the bytes so far (Chrome's encoded bytes of every request, the
// page's workers' too).
async function openCounted(page, address) {
  await page.evaluateOnNewDocument(watchFirstFrame);
  const client = await page.createCDPSession();
  await client.send('Network.enable');
  let bytes = 0;
  client.on('Network.loadingFinished', (event) => { bytes += event.encodedDataLength; });
  await page.goto(address, { waitUntil: 'load' });
  return () => bytes;
}

// One visit from a fresh profile: the first frame, the bytes, and, when
// `sound` is the chooser's key, the CPU at rest at the main menu.
async function visit(address, sound) {
  const session = await launch();
  const page = await session.browser.newPage();
  const bytes = await openCounted(page, address);
  await page.waitForFunction(() => window.benchFirstFrame > 0, { timeout: 30000 });
  await new Promise((resolve) => setTimeout(resolve, 500));
  const result = { firstFrame: await page.evaluate(() => window.benchFirstFrame), bytes: bytes() };
  if (sound) {
    await page.keyboard.press(sound);
    await waitForText(page, 'Onko sinulla hiirtä?');
    await page.keyboard.press('e');
    await page.keyboard.press('i');
    await page.keyboard.press('Enter');
    await waitForText(page, 'pReZEnTz:');
    await page.keyboard.press('Space');
    await waitForText(page, '∙');
    await page.keyboard.press('Space');
    await waitForText(page, 'No, Kuolevainen...tee valintasi?!?');
    result.rest = await restingCpu(session.browser);
  }
  await close(session);
  return result;
}

// One visit of the DOSBox page from a fresh profile: its first frame, its
// prompt drawn (the page's own reading of its frames), the bytes, and the
// CPU at rest at the prompt.
async function visitDosbox(address) {
  const session = await launch();
  const page = await session.browser.newPage();
  const bytes = await openCounted(page, address);
  await page.waitForFunction(() => window.dosboxSettled, { timeout: 60000 });
  const times = await page.evaluate(() => [window.benchFirstFrame, window.dosboxPrompt]);
  const result = { firstFrame: times[0], prompt: times[1], bytes: bytes() };
  result.rest = await restingCpu(session.browser);
  await close(session);
  return result;
}

async function restingCpu(browser) {
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const pid = browser.process().pid;
  const before = treeCpuSeconds(pid);
  await new Promise((resolve) => setTimeout(resolve, options.restSeconds * 1000));
  return 100 * (treeCpuSeconds(pid) - before) / options.restSeconds;
}

async function blankPageCpu() {
  const session = await launch();
  const page = await session.browser.newPage();
  await page.goto('about:blank');
  const cpu = await restingCpu(session.browser);
  await close(session);
  return cpu;
}

function folderSizes(folder) {
  let raw = 0;
  let compressed = 0;
  for (const name of fs.readdirSync(folder)) {
    const bytes = fs.readFileSync(path.join(folder, name));
    raw += bytes.length;
    compressed += zlib.gzipSync(bytes, { level: 9 }).length;
  }
  return { raw, compressed };
}

// The .wasm files of a folder, raw and with gzip -9.
function moduleSizes(folder) {
  const modules = fs.readdirSync(folder).filter((name) => name.endsWith('.wasm'));
  const bytes = modules.map((name) => fs.readFileSync(path.join(folder, name)));
  return {
    names: modules.join(' '),
    raw: bytes.reduce((sum, b) => sum + b.length, 0),
    compressed: bytes.reduce((sum, b) => sum + zlib.gzipSync(b, { level: 9 }).length, 0),
  };
}

async function start(folder) {
  const server = await serve(folder);
  return { server, address: `http://127.0.0.1:${server.address().port}/` };
}

// The least any page can take to its first drawn screen here: one canvas
// of the same size, its picture put by a script in the page itself.
function floorPage() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vomp-bench-floor-'));
  fs.writeFileSync(path.join(folder, 'index.html'), `<!doctype html><meta charset="utf-8"><title>floor</title>
<body style="margin:0;background:#000"><canvas id="screen" width="1024" height="768"></canvas><script>
const context = document.getElementById('screen').getContext('2d', { alpha: false });
context.putImageData(context.createImageData(1024, 768), 0, 0);
</script>`);
  return folder;
}

// The pages' visits taken in turn (vomp's first, then DOSBox's, then the
// second ones, ...), so that a change in the machine's load falls on both.
const vomp = await start(options.page);
const dosbox = options.dosbox ? await start(options.dosbox) : null;
const floorFolder = floorPage();
const floor = await start(floorFolder);
const visits = { vomp: [], music: [], dosbox: [], blank: [], floor: [] };
for (let run = 0; run < options.runs; ++run) {
  visits.vomp.push(await visit(vomp.address, '1'));
  visits.floor.push(await visit(floor.address, ''));
  if (dosbox) visits.dosbox.push(await visitDosbox(dosbox.address));
  if (run < 3) {
    visits.music.push(await visit(vomp.address, '3'));
    visits.blank.push({ rest: await blankPageCpu() });
  }
}
vomp.server.close();
floor.server.close();
fs.rmSync(floorFolder, { recursive: true, force: true });
if (dosbox) dosbox.server.close();

const of = (list, field) => (list.length ? median(list.map((v) => v[field])) : NaN);
const sizes = { vomp: folderSizes(options.page), dosbox: dosbox ? folderSizes(options.dosbox) : null };
const modules = { vomp: moduleSizes(options.page), dosbox: dosbox ? moduleSizes(options.dosbox) : null };
const rows = [
  ['navigation to first drawn screen (ms; dosbox: its prompt)', of(visits.vomp, 'firstFrame'), of(visits.dosbox, 'prompt')],
  ['  navigation to first frame of any kind (ms)', of(visits.vomp, 'firstFrame'), of(visits.dosbox, 'firstFrame')],
  ['  a page that puts one canvas at once, the least (ms)', of(visits.floor, 'firstFrame'), NaN],
  ['bytes transferred (KiB)', of(visits.vomp, 'bytes') / 1024, of(visits.dosbox, 'bytes') / 1024],
  ['all files (KiB)', sizes.vomp.raw / 1024, sizes.dosbox ? sizes.dosbox.raw / 1024 : NaN],
  ['all files, gzip -9 (KiB)', sizes.vomp.compressed / 1024, sizes.dosbox ? sizes.dosbox.compressed / 1024 : NaN],
  ['module .wasm (KiB)', modules.vomp.raw / 1024, modules.dosbox ? modules.dosbox.raw / 1024 : NaN],
  ['module .wasm, gzip -9 (KiB)', modules.vomp.compressed / 1024, modules.dosbox ? modules.dosbox.compressed / 1024 : NaN],
  [`whole browser CPU at rest ${options.restSeconds} s (% of a core)`, NaN, NaN],
  ['  main menu, no sound (dosbox: its prompt)', of(visits.vomp, 'rest'), of(visits.dosbox, 'rest')],
  ['  main menu, music', of(visits.music, 'rest'), NaN],
  ['  blank page', of(visits.blank, 'rest'), NaN],
];

const version = await (async () => { const s = await launch(); const v = await s.browser.version(); await close(s); return v; })();
console.log(`medians of ${options.runs} runs (music and blank page: ${Math.min(options.runs, 3)}), taken in turn; ${version}; ratio = vomp / dosbox`);
if (!dosbox) console.log('dosbox: left out, no web DOSBox given (--dosbox DIR)');
const cell = (value) => (Number.isNaN(value) ? '' : value.toFixed(value < 10 ? 2 : 1)).padStart(10);
console.log(''.padEnd(72) + 'vomp'.padStart(10) + (dosbox ? 'dosbox'.padStart(10) + 'ratio'.padStart(10) : ''));
console.log('-'.repeat(72 + (dosbox ? 30 : 10)));
for (const [name, ours, theirs] of rows) {
  const ratio = Number.isNaN(theirs) || !theirs ? NaN : ours / theirs;
  const line = name.padEnd(72) + cell(ours) + (dosbox ? cell(theirs) + (Number.isNaN(ratio) ? '' : ratio.toFixed(3).padStart(10)) : '');
  console.log(line.trimEnd());
}
