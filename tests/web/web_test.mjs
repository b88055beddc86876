// The game in a real browser: Debian's chromium, headless, from a fresh
// profile, driven through puppeteer-core. One player's visits in order: the
// sound chooser, the intro in the PC's colours with music, a new game saved,
// the browser closed and started again on the same profile, the saved game
// resumed, a DOS-era save taken from the disk, a broken file refused, the
// English edition chosen.
//
//   node --test tests/web/web_test.mjs      (PAGE_DIR: the built build/web)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const pageDir = process.env.PAGE_DIR;
const fixtures = path.join(here, 'fixtures');
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

// Any static host: the folder's files as they are, nothing else.
function serve(folder) {
  const server = http.createServer((request, response) => {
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

// The status screen of `band`; a chance screen on the way (a random day
// off, the taxman of a rich band, a night's event) is passed with a key.
async function reachStatusScreen(page, band) {
  const status = `${band}-Valikko.`;
  const chance = (screen) => ['-Vapaa!', '-Verotus.', '-???'].some((title) => rowText(screen, 1).includes(title));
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

test('a player\'s visits in a browser', async (t) => {
  assert.ok(pageDir && fs.existsSync(path.join(pageDir, 'index.html')), 'PAGE_DIR is the built page');
  const server = await serve(pageDir);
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

    await t.test('a new game with ä in the names reaches the status screen and is saved with P, K, K', async () => {
      await press(page, 'x');
      await waitFor(page, 'the stars', (text) => text.includes('∙'));
      await press(page, '1');
      await waitForTextAt(page, 2, 5, 'Anna nimesi: ');
      await typeLine(page, 'Pääjehu');
      await waitForTextAt(page, 2, 6, 'Minkä nimen annat bändillesi? ');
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

    await browser.close();
    browser = await launch(profile);
    page = await open(browser, address);

    await t.test('after a browser restart the intro comes without the chooser, and 2 resumes the game', async () => {
      const first = await waitFor(page, 'a first screen', (text) => text.trim() !== '');
      assert.ok(!first.includes('Kolvaro setup!!!'), 'the sound chooser does not show again');
      await toMainMenu(page);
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
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
});
