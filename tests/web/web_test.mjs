// The game in a real browser: Debian's chromium, headless, from a fresh
// profile, driven through puppeteer-core. One player's visits in order: the
// sound chooser, the intro in the PC's colours with music, a new game saved,
// the browser closed and started again on the same profile, the saved game
// resumed with the host gone, a DOS-era save taken from the disk, a broken
// file refused, a save that the storage refuses, the English edition
// chosen, a second tab that waits for the first, a new build on the host.
//
//   node --test tests/web/web_test.mjs      (PAGE_DIR: the built build/web)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const pageDir = process.env.PAGE_DIR;
const fixtures = path.join(here, 'fixtures');
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

// Any static host: the folder's files as they are, nothing else. With
// `gone` set it answers nothing, as a host out of reach.
function serve(folder) {
  const server = http.createServer((request, response) => {
    if (server.gone) { request.socket.destroy(); return; }
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/$/, '/index.html');
    const file = path.join(folder, path.normalize(name));
    fs.readFile(file, (error, bytes) => {
      if (error) { response.writeHead(404); response.end(); return; }
      response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
      response.end(bytes);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Taps the page's audio output, as a listener would hear it.
function tapAudio() {
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    if (target instanceof AudioDestinationNode) {
      const analyser = target.context.createAnalyser();
      connect.call(this, analyser);
      window.vompHeard = analyser;
    }
    return connect.call(this, target, ...rest);
  };
}

// Counts the pictures put on the screen's canvas (the cursor has one of its own).
function countCanvasPuts() {
  window.vompCanvasPuts = 0;
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...rest) {
    if (this.canvas.id === 'canvas') ++window.vompCanvasPuts;
    return put.apply(this, rest);
  };
}

function launch(profile) {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--window-size=1000,800'],
    defaultViewport: { width: 1000, height: 800 },
  });
}

async function open(browser, address) {
  const page = await browser.newPage();
  page.on('pageerror', (error) => console.error('page error:', error.message));
  await page.evaluateOnNewDocument(tapAudio);
  await page.evaluateOnNewDocument(countCanvasPuts);
  await page.goto(address);
  return page;
}

const screenText = (page) => page.evaluate(() => {
  const module = window.vompCurrent && window.vompCurrent();
  return module && module.calledRun ? module.UTF8ToString(module._vomp_screen_text()) : '';
});
const rowText = (text, row) => text.split('\n')[row - 1] || '';
const textAt = (text, column, row, length) => [...rowText(text, row)].slice(column - 1, column - 1 + length).join('');

async function waitFor(page, what, holds, seconds = 15) {
  const end = Date.now() + seconds * 1000;
  let text = '';
  while (Date.now() < end) {
    text = await screenText(page);
    if (holds(text)) return text;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  assert.fail(`${what} did not come; the screen:\n${text}`);
}
const waitForTextAt = (page, column, row, expected, seconds) =>
  waitFor(page, `"${expected}" at ${column},${row}`, (text) => textAt(text, column, row, [...expected].length) === expected, seconds);

const press = (page, key) => page.keyboard.press(key);
async function typeLine(page, text) {
  for (const character of text) {
    if (/[a-zA-Z0-9 ]/.test(character)) await page.keyboard.press(character === ' ' ? 'Space' : character);
    else await page.keyboard.sendCharacter(character);  // as a dead key or an input method delivers it
  }
  await press(page, 'Enter');
}

// A line typed on a phone's touch keyboard: its keys come as edits of the
// typing field (their keydown says only "Unidentified"), here with a
// mistake put right with its delete key, and the line ended with its Enter.
async function typeLineByTouch(page, text) {
  await page.evaluate((text) => {
    const field = document.getElementById('typing');
    const edit = (inputType, data = null) => field.dispatchEvent(new InputEvent('input', { inputType, data, bubbles: true }));
    for (const character of `${text}x`) edit('insertText', character);
    edit('deleteContentBackward');
    edit('insertLineBreak');
  }, text);
}

// The status screen of `band`; a chance screen on the way (a random day
// off, the taxman of a rich band, a night's event, a fall in popularity:
// any other screen in the title bar's frame) is passed with a key.
async function reachStatusScreen(page, band, language = 'fi') {
  const status = band + (language === 'en' ? '-Menu.' : '-Valikko.');
  const chance = (screen) => rowText(screen, 1).startsWith('▓▓') && textAt(screen, 30, 1, status.length) !== status;
  for (;;) {
    const text = await waitFor(page, 'the status screen', (screen) =>
      textAt(screen, 30, 1, status.length) === status || chance(screen));
    if (!chance(text)) return text;
    await press(page, 'Space');
    await waitFor(page, 'the next screen', (screen) => !chance(screen) || screen !== text);
  }
}

// The colours of the canvas's pixels over one cell of the screen.
const cellColours = (page, column, row) => page.evaluate((column, row) => {
  const canvas = document.getElementById('canvas');
  const width = canvas.width, height = canvas.height;
  const fittedWidth = Math.min(width, Math.floor(height * 4 / 3));
  const fittedHeight = Math.floor(fittedWidth * 3 / 4);
  const left = Math.floor((width - fittedWidth) / 2) + Math.ceil((column - 1) * fittedWidth / 80);
  const top = Math.floor((height - fittedHeight) / 2) + Math.ceil((row - 1) * fittedHeight / 25);
  const cellWidth = Math.floor(fittedWidth / 80) - 1, cellHeight = Math.floor(fittedHeight / 25) - 1;
  const pixels = canvas.getContext('2d').getImageData(left, top, cellWidth, cellHeight).data;
  const counts = {};
  for (let i = 0; i < pixels.length; i += 4) {
    const colour = ((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]).toString(16).padStart(6, '0');
    counts[colour] = (counts[colour] || 0) + 1;
  }
  return counts;
}, column, row);

function paeth(left, up, upLeft) {
  const estimate = left + up - upLeft;
  const [toLeft, toUp, toUpLeft] = [left, up, upLeft].map((value) => Math.abs(estimate - value));
  if (toLeft <= toUp && toLeft <= toUpLeft) return left;
  return toUp <= toUpLeft ? up : upLeft;
}

// The pixels of a PNG of 8-bit RGB or RGBA (a screenshot), as 0xRRGGBB.
function pngPixels(png) {
  let at = 8, width = 0, height = 0, channels = 0;
  const compressed = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at), type = png.toString('latin1', at + 4, at + 8);
    const data = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') [width, height, channels] = [data.readUInt32BE(0), data.readUInt32BE(4), data[9] === 6 ? 4 : 3];
    if (type === 'IDAT') compressed.push(data);
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(compressed));
  const stride = width * channels, rows = [];
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const previous = y > 0 ? rows[y - 1] : Buffer.alloc(stride), row = Buffer.alloc(stride);
    for (let i = 0; i < stride; ++i) {
      const left = i >= channels ? row[i - channels] : 0, up = previous[i], upLeft = i >= channels ? previous[i - channels] : 0;
      const predictor = [0, left, up, (left + up) >> 1, paeth(left, up, upLeft)][filter];
      row[i] = (line[i] + predictor) & 255;
    }
    rows.push(row);
  }
  return rows.flatMap((row) => Array.from({ length: width }, (_, x) => (row[x * channels] << 16) | (row[x * channels + 1] << 8) | row[x * channels + 2]));
}

// The colours seen on the cursor's two dot rows of a cell over a second,
// one set of colours a look, as the page shows them (the screen's shots).
async function cursorRowsSeen(page, column, row) {
  const clip = await page.evaluate((column, row) => {
    const canvas = document.getElementById('canvas');
    const scale = canvas.clientWidth / canvas.width;
    const fittedWidth = Math.min(canvas.width, Math.floor(canvas.height * 4 / 3));
    const fittedHeight = Math.floor(fittedWidth * 3 / 4);
    const left = (canvas.width - fittedWidth) / 2 + (column - 1) * fittedWidth / 80;
    // The cursor's lines are 13 and 14 of the cell's 16.
    const top = (canvas.height - fittedHeight) / 2 + ((row - 1) * 16 + 13) * fittedHeight / 400;
    const box = canvas.getBoundingClientRect();
    // Inside the rows by a pixel, past the edges that the scale blends.
    return { x: Math.ceil(box.left + left * scale) + 1, y: Math.ceil(box.top + top * scale) + 1,
             width: Math.floor(fittedWidth * scale / 80) - 3, height: Math.max(1, Math.floor(2 * fittedHeight * scale / 400) - 2) };
  }, column, row);
  const looks = [];
  const end = Date.now() + 1000;
  while (Date.now() < end) {
    const shot = await page.screenshot({ clip, type: 'png', captureBeyondViewport: false });
    looks.push([...new Set(pngPixels(Buffer.from(shot)))].map((colour) => colour.toString(16).padStart(6, '0')).sort().join(','));
  }
  return looks;
}

async function heardMusic(page) {
  for (let tries = 0; tries < 100; ++tries) {
    const loudest = await page.evaluate(() => {
      if (!window.vompHeard) return 0;
      const samples = new Float32Array(window.vompHeard.fftSize);
      window.vompHeard.getFloatTimeDomainData(samples);
      return samples.reduce((most, sample) => Math.max(most, Math.abs(sample)), 0);
    });
    if (loudest > 0.01) return true;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  return false;
}

// The main menu's title in each language, at its place.
const menuTitle = { fi: 'Kolvaro-valikko: ', en: "Kolvaro's menu: " };

async function toMainMenu(page, language = 'fi') {
  await waitForTextAt(page, 30, 20, 'pReZEnTz:');
  await press(page, 'x');
  await waitFor(page, 'the stars', (text) => text.includes('∙'));
  await press(page, 'Space');
  await waitForTextAt(page, 28, 4, menuTitle[language]);
}

async function message(page, expected) {
  await page.waitForFunction((expected) => document.getElementById('message').textContent.includes(expected),
                             { timeout: 10000 }, expected);
}

async function loadFile(page, file) {
  const input = await page.$('#load');
  await input.uploadFile(file);
}

// P at the status screen, K to leave and E not to save: the program ends,
// and the page's button starts it again up to the main menu.
async function quitAndPlayAgain(page, language = 'fi') {
  await press(page, 'p');
  await waitForTextAt(page, 25, 25, 'Oletko ihan varma?(K/E)');
  await press(page, 'k');
  await waitForTextAt(page, 20, 25, 'Haluatko tallentaa pelisi ennen kun lopetat?(K/E)');
  await press(page, 'e');
  await page.waitForSelector('#again:not([hidden])');
  await page.click('#again');
  await toMainMenu(page, language);
}

// Q at the status screen of a game in English, Y to leave, and Y or N to
// the save question: the program ends.
async function quitEnglishGame(page, save) {
  await press(page, 'q');
  await waitFor(page, 'the quit question', (text) => rowText(text, 25).includes('Are you dead sure?(Y/N)'));
  await press(page, 'y');
  await waitFor(page, 'the save question', (text) => rowText(text, 25).includes('Save your game before you bail out?(Y/N)'));
  await press(page, save ? 'y' : 'n');
  if (save) {
    await waitForTextAt(page, 1, 6, 'Done.');
    await press(page, 'Space');
  }
  await page.waitForSelector('#again:not([hidden])');
}

const busyLine = 'Peli on jo auki toisessa välilehdessä; se alkaa tässä, kun suljet sen välilehden. / ' +
  'The game is already open in another tab; it starts here when you close that tab.';

test('a player\'s visits in a browser', async (t) => {
  assert.ok(pageDir && fs.existsSync(path.join(pageDir, 'index.html')), 'PAGE_DIR is the built page');
  // The host's folder, a copy that a new build can replace.
  const site = fs.mkdtempSync(path.join(os.tmpdir(), 'vomp-site-'));
  fs.cpSync(pageDir, site, { recursive: true });
  const server = await serve(site);
  const address = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vomp-chromium-'));
  const band = 'Äänekkäät';
  let browser = await launch(profile);
  let page = await open(browser, address);
  try {
    await t.test('the first visit asks for the sound, then the intro shows in the PC\'s colours with music', async () => {
      await waitForTextAt(page, 1, 5, 'Minkäs sorttista ääntä haluat kuulla?');
      assert.equal(await page.title(), 'VOMP');
      await press(page, '3');
      await waitForTextAt(page, 1, 11, 'Onko sinulla hiirtä?');
      await typeLine(page, 'ei');
      await waitForTextAt(page, 30, 20, 'pReZEnTz:');
      const colours = await cellColours(page, 30, 20);
      assert.ok(colours.aa5500 > 0, `the "p" has dots in brown AA5500: ${JSON.stringify(colours)}`);
      // Pixels on the dots' edges blend the two: shares of AA5500 and black.
      const brownOrBlack = (colour) => {
        const [red, green, blue] = [0, 2, 4].map((at) => parseInt(colour.slice(at, at + 2), 16));
        return blue === 0 && Math.abs(red - 2 * green) <= 2;
      };
      assert.ok(Object.keys(colours).every(brownOrBlack), `the cell holds brown on black: ${JSON.stringify(colours)}`);
      assert.ok(await heardMusic(page), 'the music is heard');
    });

    await t.test('a new game with ä in the names, the first typed on a touch keyboard, reaches the status screen and is saved with P, K, K', async () => {
      await press(page, 'x');
      await waitFor(page, 'the stars', (text) => text.includes('∙'));
      await press(page, '1');
      await waitForTextAt(page, 2, 5, 'Anna nimesi: ');
      await typeLineByTouch(page, 'Pääjehu');
      await waitForTextAt(page, 2, 6, 'Minkä nimen annat bändillesi? ');
      await waitForTextAt(page, 2, 5, 'Anna nimesi: Pääjehu ');
      await typeLine(page, band);
      await reachStatusScreen(page, band);
      assert.equal(await page.evaluate(() => window.vompCurrent()._vomp_game_in_progress()), 1);
      await press(page, 'p');
      await waitForTextAt(page, 25, 25, 'Oletko ihan varma?(K/E)');
      await press(page, 'k');
      await waitForTextAt(page, 20, 25, 'Haluatko tallentaa pelisi ennen kun lopetat?(K/E)');
      await press(page, 'k');
      await waitForTextAt(page, 1, 6, 'Valmis.');
      await press(page, 'Space');
      await waitFor(page, 'the thank-you line', (text) => text.includes('Kiitos käynnistä ja tervetuloa uudelleen.'));
      await page.waitForSelector('#again:not([hidden])');
      assert.equal(await page.evaluate(() => window.vompCurrent()._vomp_game_in_progress()), 0);
    });

    // The first visit's service worker has kept the page.
    await page.waitForFunction(() => navigator.serviceWorker.ready.then(() => true), { timeout: 15000 });
    await browser.close();
    server.gone = true;
    browser = await launch(profile);
    page = await open(browser, address);

    await t.test('after a browser restart with the host gone, the page comes and the intro comes without the chooser', async () => {
      const first = await waitFor(page, 'a first screen', (text) => text.trim() !== '');
      assert.ok(!first.includes('Kolvaro setup!!!'), 'the sound chooser does not show again');
      await toMainMenu(page);
      server.gone = false;
    });

    await t.test('at rest at the main menu the canvas is left as it is while the cursor blinks after the prompt', async () => {
      await new Promise((resolve) => setTimeout(resolve, 300));
      const putsBefore = await page.evaluate(() => window.vompCanvasPuts);
      // The prompt ends at column 56 of row 24; the cursor stands after it,
      // in the foreground colour of its cell, the brown the intro left there.
      const looks = await cursorRowsSeen(page, 57, 24);
      assert.equal(await page.evaluate(() => window.vompCanvasPuts), putsBefore, 'no picture is put on the canvas');
      assert.ok(looks.includes('aa5500') && looks.includes('000000'),
                `the cursor's rows show brown and black in turn: ${JSON.stringify(looks)}`);
      assert.ok(looks.every((look) => look === 'aa5500' || look === '000000'), `nothing else: ${JSON.stringify(looks)}`);
    });

    await t.test('2 resumes the saved game', async () => {
      await press(page, '2');
      await waitForTextAt(page, 1, 6, 'Valmis.');
      await press(page, 'Space');
      const status = await reachStatusScreen(page, band);
      assert.equal(textAt(status, 3, 3, 14), 'Rahaa:3000mk. ');
    });

    await t.test('a DOS-era vomp.sav loaded from the disk resumes', async () => {
      await quitAndPlayAgain(page);
      await loadFile(page, path.join(fixtures, 'dos_vomp.sav'));
      await message(page, 'vomp.sav ladattu');
      await press(page, '2');
      await waitForTextAt(page, 1, 6, 'Valmis.');
      await press(page, 'Space');
      await reachStatusScreen(page, 'Lämpöpäät');
    });

    await t.test('a broken file is refused and the old save stays', async () => {
      await quitAndPlayAgain(page);
      await loadFile(page, path.join(fixtures, 'broken_vomp.sav'));
      await message(page, 'mitään ei muutettu');
      const kept = await page.evaluate(() => Array.from(window.vompCurrent().FS.readFile('/vomp/vomp.sav')));
      assert.deepEqual(Buffer.from(kept), fs.readFileSync(path.join(fixtures, 'dos_vomp.sav')));
      await press(page, '2');
      await waitForTextAt(page, 1, 6, 'Valmis.');
      await press(page, 'Space');
      await reachStatusScreen(page, 'Lämpöpäät');
    });

    await t.test('a save that the storage refuses is a failed write on row 25, and the old save stays', async () => {
      // The browser's storage full, as its quota error says (an override of
      // the origin's quota is not checked against a file that keeps its size).
      await page.evaluate(() => {
        window.vompPut = IDBObjectStore.prototype.put;
        IDBObjectStore.prototype.put = () => { throw new DOMException('the storage is full', 'QuotaExceededError'); };
      });
      await press(page, 'p');
      await waitForTextAt(page, 25, 25, 'Oletko ihan varma?(K/E)');
      await press(page, 'k');
      await waitForTextAt(page, 20, 25, 'Haluatko tallentaa pelisi ennen kun lopetat?(K/E)');
      await press(page, 'k');
      const refused = await waitFor(page, 'the failed write', (text) => rowText(text, 25).includes('Yritetäänkö uudelleen?(K/E)'));
      assert.equal(rowText(refused, 25).trimEnd(), 'vomp.sav: levy on täynnä. Yritetäänkö uudelleen?(K/E)');
      const stored = await page.evaluate(() => new Promise((resolve, reject) => {
        const opening = indexedDB.open('vomp');
        opening.onerror = () => reject(opening.error);
        opening.onsuccess = () => {
          const reading = opening.result.transaction('files').objectStore('files').get('vomp.sav');
          reading.onsuccess = () => resolve(Array.from(new Uint8Array(reading.result)));
        };
      }));
      const inFolder = await page.evaluate(() => Array.from(window.vompCurrent().FS.readFile('/vomp/vomp.sav')));
      const old = fs.readFileSync(path.join(fixtures, 'dos_vomp.sav'));
      assert.deepEqual(Buffer.from(stored), old, 'the storage keeps the old save');
      assert.deepEqual(Buffer.from(inFolder), old, 'the folder keeps the old save');
      // With room again, K writes it.
      await page.evaluate(() => { IDBObjectStore.prototype.put = window.vompPut; });
      await press(page, 'k');
      await waitForTextAt(page, 1, 6, 'Valmis.');
      await press(page, 'Space');
      await page.waitForSelector('#again:not([hidden])');
      await page.click('#again');
      await toMainMenu(page);
      await press(page, '2');
      await waitForTextAt(page, 1, 6, 'Valmis.');
      await press(page, 'Space');
      await reachStatusScreen(page, 'Lämpöpäät');
    });

    await t.test('English, chosen under the screen, waits for the game\'s end, then stays through a reload', async () => {
      const inProgress = () => page.evaluate(() => window.vompCurrent()._vomp_game_in_progress());
      await page.click('#language-en');
      assert.match(await page.$eval('#language-note', (note) => note.textContent), /next start/);
      assert.ok(rowText(await screenText(page), 1).includes('Lämpöpäät-Valikko.'), 'the game goes on in Finnish');
      await quitAndPlayAgain(page, 'en');
      await waitForTextAt(page, 26, 7, '║ 1.Start the game!   ║');
      assert.equal(await inProgress(), 0);
      await page.reload();
      await toMainMenu(page, 'en');
      assert.equal(await page.$eval('#language-en', (button) => button.getAttribute('aria-pressed')), 'true');
      // A new game chosen from the English menu is a game in progress.
      await press(page, '1');
      await waitForTextAt(page, 2, 5, 'Your name: ');
      assert.equal(await inProgress(), 1);
    });

    await t.test('a second tab waits with a line on its screen, and starts when the first closes, with its save', async () => {
      const second = await open(browser, address);
      await second.waitForSelector('#screen > #folder-busy');
      assert.equal(await second.$eval('#folder-busy', (line) => line.textContent), busyLine);
      const started = (tab) => tab.evaluate(() => Boolean(window.vompCurrent() && window.vompCurrent().calledRun));
      assert.equal(await started(second), false, 'no program runs in the second tab');
      // The first tab's game, saved while the second waits.
      await page.bringToFront();
      await typeLine(page, 'Ensimmäinen');
      await waitForTextAt(page, 2, 6, "What's your band called? ");
      await typeLine(page, 'Toiset');
      await reachStatusScreen(page, 'Toiset', 'en');
      await quitEnglishGame(page, true);
      assert.equal(await started(second), false, 'the second tab still waits');
      assert.equal(await second.evaluate(() => window.vompCanvasPuts), 0, 'nothing is drawn in the second tab');
      await page.close();
      page = second;
      await page.bringToFront();
      await toMainMenu(page, 'en');
      assert.equal(await page.$('#folder-busy'), null, 'the line is gone');
      await press(page, '2');
      await waitForTextAt(page, 1, 6, 'Done.');
      await press(page, 'Space');
      await reachStatusScreen(page, 'Toiset', 'en');
      await quitEnglishGame(page, false);
    });

    await t.test('a reload takes a new build from the host; with the host gone the page plays as it was last taken', async () => {
      const index = path.join(site, 'index.html');
      fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<title>VOMP</title>', '<title>VOMP 2</title>'));
      await page.reload();
      assert.equal(await page.title(), 'VOMP 2');
      await toMainMenu(page, 'en');
      server.gone = true;
      await page.reload();
      assert.equal(await page.title(), 'VOMP 2');
      await toMainMenu(page, 'en');
      assert.ok(await heardMusic(page), 'the music is heard');
    });
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
    fs.rmSync(site, { recursive: true, force: true });
  }
});
