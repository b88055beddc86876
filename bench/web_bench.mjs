// The game in a browser, measured in Debian's chromium (headless, a fresh
// profile a run): navigation to the first drawn screen, bytes transferred,
// the program's size, and the whole browser's CPU at rest at the main menu
// beside the same browser on a blank page. Where the page of a DOSBox built
// for the web is given (--dosbox DIR, a folder with index.html that starts
// it to its prompt), the same rows for it. Prints one table of medians; not
// a test, nothing passes or fails.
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

// One visit from a fresh profile: the first frame, the bytes, and, when
// `sound` is the chooser's key, the CPU at rest at the main menu.
async function visit(address, sound) {
  const session = await launch();
  const page = await session.browser.newPage();
  await page.evaluateOnNewDocument(watchFirstFrame);
  const client = await page.createCDPSession();
  await client.send('Network.enable');
  let bytes = 0;
  client.on('Network.loadingFinished', (event) => { bytes += event.encodedDataLength; });
  await page.goto(address, { waitUntil: 'load' });
  await page.waitForFunction(() => window.benchFirstFrame > 0, { timeout: 30000 });
  await new Promise((resolve) => setTimeout(resolve, 500));
  const result = { firstFrame: await page.evaluate(() => window.benchFirstFrame), bytes };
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

async function measure(folder, rows, label) {
  const server = await serve(folder);
  const address = `http://127.0.0.1:${server.address().port}/`;
  const visits = [];
  for (let run = 0; run < options.runs; ++run) visits.push(await visit(address, label === 'vomp' ? '1' : ''));
  rows.push([`navigation to first drawn screen (ms), ${label}`, median(visits.map((v) => v.firstFrame))]);
  rows.push([`bytes transferred (KiB), ${label}`, median(visits.map((v) => v.bytes)) / 1024]);
  const sizes = folderSizes(folder);
  rows.push([`all files (KiB), ${label}`, sizes.raw / 1024]);
  rows.push([`all files, gzip -9 (KiB), ${label}`, sizes.compressed / 1024]);
  if (label === 'vomp') {
    const wasm = fs.readFileSync(path.join(folder, 'vomp.wasm'));
    rows.push(['module vomp.wasm (KiB)', wasm.length / 1024]);
    rows.push(['module vomp.wasm, gzip -9 (KiB)', zlib.gzipSync(wasm, { level: 9 }).length / 1024]);
    rows.push([`whole browser CPU at rest ${options.restSeconds} s, main menu, no sound (% of a core)`,
               median(visits.map((v) => v.rest))]);
    const music = [];
    for (let run = 0; run < Math.min(options.runs, 3); ++run) music.push((await visitWithMusic(address)).rest);
    rows.push([`whole browser CPU at rest ${options.restSeconds} s, main menu, music (% of a core)`, median(music)]);
  }
  server.close();
}

const visitWithMusic = (address) => visit(address, '3');

const rows = [];
await measure(options.page, rows, 'vomp');
const blank = [];
for (let run = 0; run < Math.min(options.runs, 3); ++run) blank.push(await blankPageCpu());
rows.push([`whole browser CPU at rest ${options.restSeconds} s, blank page (% of a core)`, median(blank)]);
if (options.dosbox) await measure(options.dosbox, rows, 'dosbox');
else rows.push(['dosbox: no web DOSBox given (--dosbox DIR)', NaN]);

console.log(`medians of ${options.runs} runs (music and blank page: ${Math.min(options.runs, 3)}); chromium ${(await (async () => { const s = await launch(); const v = await s.browser.version(); await close(s); return v; })())}`);
for (const [name, value] of rows) {
  console.log(name.padEnd(80) + (Number.isNaN(value) ? '' : value.toFixed(value < 10 ? 2 : 1).padStart(10)));
}
