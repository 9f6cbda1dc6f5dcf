// The browser test: plays the web build (build/web) in headless chromium, one run per call.
//   node tools/web/browser_test.mjs WEB_DIR RUN [--reference PNG] [--wait-s N]
// RUN is one of:
//   autoplay  ?level=0&autoplay=1 started by a synthetic touch on the canvas; the auto player must
//             win (result=won), a screenshot during play must show the level's tiles, and after a
//             reload the saved progress must be there ("level 0 best 100% won").
//   taps      ?level=0 without the auto player: synthetic touches at the moments the page says the
//             next tap is due (Module.pivotPlay.nextTapAtMs, on the page's own clock) must win.
//   pause     ?level=0&autoplay=1: hiding the page pauses the level (the song stands still), showing
//             it again keeps the pause dialog open until the player continues (Esc), then the game
//             counts in and goes on; a hide and show between two frames pauses it too; then it wins.
//   gamepad   a pretend gamepad (navigator.getGamepads replaced in the page) goes from the home
//             screen into level 0 by its d-pad and A button, as the arrows and Enter do, then wins
//             it by A at the due moments; unplugging the pad after must be seen without an error.
// The page is served from WEB_DIR on 127.0.0.1 on a free port chosen by the system; each run uses
// a fresh browser profile in a scratch folder of its own, removed at the end. The desktop's
// screenshot of level 0 (--reference, docs/screenshots/level00.png) gives the tiles' colours.
// Exit status 0 when the run passed; the reasons of a failure are printed.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

const puppeteer = await import('puppeteer-core').then((module) => module.default).catch(() => {
  console.error('browser test: puppeteer-core is missing from tools/web/node_modules: run scripts/setup.sh ' +
                '(or: cd tools/web && npm install --no-package-lock)');
  process.exit(1);
});

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 && at + 1 < args.length ? args[at + 1] : fallback;
};
const [webDir, run] = args;
const reference = option('--reference', '');
const waitMs = Number(option('--wait-s', '300')) * 1000;
const runs = { autoplay: runAutoplay, taps: runTaps, pause: runPause, gamepad: runGamepad };
if (!webDir || !runs[run]) {
  console.error(`usage: node browser_test.mjs WEB_DIR (${Object.keys(runs).join('|')}) [--reference PNG]`);
  process.exit(2);
}
if (!fs.existsSync(path.join(webDir, 'index.html')) || !fs.existsSync(path.join(webDir, 'pivot.wasm'))) {
  console.error(`browser test: ${webDir} holds no web build (index.html, pivot.wasm): build it with bash scripts/web.sh`);
  process.exit(1);
}

const started = Date.now();
const seconds = () => ((Date.now() - started) / 1000).toFixed(2);
const log = (text) => console.log(`[${seconds()}s test] ${text}`);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
class Failure extends Error {}
const check = (ok, why) => { if (!ok) throw new Failure(why); };

// --- the local server ---------------------------------------------------------------------------
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png',
                '.data': 'application/octet-stream', '.json': 'application/json' };

function serve(folder) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    const address = new URL(request.url, 'http://127.0.0.1');
    let file = decodeURIComponent(address.pathname);
    if (file === '/') file = '/index.html';
    const isReference = file === '/reference.png' && reference !== '';
    const full = isReference ? path.resolve(reference) : path.join(root, path.normalize(file));
    if (!isReference && !full.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(full, (error, data) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { 'Content-Type': types[path.extname(full)] || 'application/octet-stream',
                                'Cache-Control': 'no-store' });
      response.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// --- the page's console -------------------------------------------------------------------------
// Every console line, with a promise per awaited text that comes true when a line holding it
// arrives after the mark.
class Console {
  constructor(page) {
    this.lines = [];
    this.waiters = [];
    this.errors = [];
    page.on('console', (message) => {
      const text = message.text();
      console.log(`[${seconds()}s ${message.type()}] ${text}`);
      this.lines.push(text);
      for (const waiter of this.waiters) if (!waiter.done && text.includes(waiter.text)) waiter.finish(text);
    });
    page.on('pageerror', (error) => {
      console.log(`[${seconds()}s page error] ${error.stack || error.message}`);
      this.errors.push(error.message);
    });
  }
  mark() { return this.lines.length; }
  // The first line holding `text` from line `from` on; fails after `ms`.
  waitFor(text, from = 0, ms = waitMs) {
    const already = this.lines.slice(from).find((line) => line.includes(text));
    if (already) return Promise.resolve(already);
    return new Promise((resolve, reject) => {
      const waiter = { text, done: false };
      const timer = setTimeout(() => { waiter.done = true; reject(new Failure(`'${text}' not seen within ${ms / 1000} s`)); }, ms);
      waiter.finish = (line) => { waiter.done = true; clearTimeout(timer); resolve(line); };
      this.waiters.push(waiter);
    });
  }
}

// --- the browser --------------------------------------------------------------------------------
async function withBrowser(body) {
  const server = await serve(webDir);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), `pivot-browser-${run}-`));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
           '--autoplay-policy=no-user-gesture-required'],
  });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 540, height: 960, deviceScaleFactor: 1, hasTouch: true, isMobile: false });
    const pageConsole = new Console(page);
    await body({ page, url, console: pageConsole });
    check(pageConsole.errors.length === 0, `the page raised errors: ${pageConsole.errors.join('; ')}`);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// The level's state as the page published it after its last frame (null before the level).
const play = (page) => page.evaluate(() => (window.Module && Module.pivotPlay) || null);

async function waitForPlay(page, what, predicate, ms = waitMs) {
  const until = Date.now() + ms;
  for (;;) {
    const state = await play(page);
    if (state && predicate(state)) return state;
    check(Date.now() < until, `the level did not reach '${what}' within ${ms / 1000} s (last: ${JSON.stringify(state)})`);
    await sleep(20);
  }
}

// Opens the page and starts the level by a synthetic touch on the canvas (through the DevTools
// protocol's touch events): when the page asks for a first touch ("pivot: tap to start"), or else
// as soon as the level is there.
async function openAndStart({ page, url, console: pageConsole }, query) {
  const loadStarted = Date.now();
  await page.goto(url + query, { waitUntil: 'load' });
  const tapToStart = pageConsole.waitFor('pivot: tap to start', 0).then(() => 'tap to start');
  const levelThere = waitForPlay(page, 'a level', (state) => state.state !== '').then(() => 'the level');
  const reason = await Promise.race([tapToStart, levelThere]);
  tapToStart.catch(() => {});
  levelThere.catch(() => {});
  const box = await (await page.$('#canvas')).boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height * 0.75);
  log(`touched the canvas at ${reason} (${((Date.now() - loadStarted) / 1000).toFixed(2)} s after the load began)`);
}

// --- the tiles' colours -------------------------------------------------------------------------
// Decodes both pictures in the page and finds the reference's tile colours (its most common
// bright, saturated colours: the lit tiles and the dots) in the shot. Returns what was found.
async function compareColours(page, shot) {
  return page.evaluate(async (shotBase64) => {
    const pixelsOf = async (blob) => {
      const image = await createImageBitmap(blob);
      const canvas = new OffscreenCanvas(image.width, image.height);
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      return context.getImageData(0, 0, image.width, image.height).data;
    };
    const bright = (r, g, b) => {
      const max = Math.max(r, g, b), min = Math.min(r, g, b);
      return max > 150 && (max - min) / max > 0.35;
    };
    const reference = await pixelsOf(await (await fetch('/reference.png')).blob());
    const bins = new Map();
    for (let i = 0; i < reference.length; i += 4) {
      const [r, g, b] = [reference[i], reference[i + 1], reference[i + 2]];
      if (!bright(r, g, b)) continue;
      const key = ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4);
      bins.set(key, (bins.get(key) || 0) + 1);
    }
    // The most common bins, one per colour: a bin near one already taken is the same colour.
    const near = (a, b) => Math.abs(a[0] - b[0]) + Math.abs(a[1] - b[1]) + Math.abs(a[2] - b[2]) <= 64;
    const colours = [];
    for (const [key] of [...bins.entries()].sort((a, b) => b[1] - a[1])) {
      const colour = [((key >> 8) << 4) + 8, (((key >> 4) & 15) << 4) + 8, ((key & 15) << 4) + 8];
      if (!colours.some((taken) => near(taken, colour))) colours.push(colour);
      if (colours.length === 4) break;
    }
    const bytes = Uint8Array.from(atob(shotBase64), (c) => c.charCodeAt(0));
    const pixels = await pixelsOf(new Blob([bytes], { type: 'image/png' }));
    const counts = colours.map(() => 0);
    let distinct = new Set();
    for (let i = 0; i < pixels.length; i += 4) {
      const [r, g, b] = [pixels[i], pixels[i + 1], pixels[i + 2]];
      distinct.add((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
      colours.forEach(([cr, cg, cb], n) => {
        if (Math.abs(r - cr) + Math.abs(g - cg) + Math.abs(b - cb) <= 48) counts[n] += 1;
      });
    }
    return { colours, counts, distinct: distinct.size };
  }, shot.toString('base64'));
}

// Screenshots at a few moments of play (the tiles light up in turn, so one moment may show only
// some colours): each must be a picture, and together they must show 3 of the 4 tile colours.
async function checkScreenshots(page, moments) {
  check(reference !== '', 'no --reference picture of level 0 was given');
  const seen = new Set();
  let colours = [];
  for (const moment of moments) {
    const at = await waitForPlay(page, `play at ${moment} s of the song`, (s) => s.state === 'Play' && s.position >= moment);
    const shot = await page.screenshot({ type: 'png' });
    const found = await compareColours(page, shot);
    colours = found.colours;
    found.counts.forEach((count, n) => { if (count >= 150) seen.add(n); });
    log(`screenshot at ${at.position.toFixed(2)} s: ${found.distinct} distinct colours; tile colours ` +
        `${JSON.stringify(found.colours)} found with ${JSON.stringify(found.counts)} pixels`);
    check(found.distinct >= 50, `the screenshot at ${moment} s of the song is blank (${found.distinct} colours)`);
  }
  check(seen.size >= 3, `the screenshots show only ${seen.size} of the level's ${colours.length} tile colours (3 needed)`);
}

// --- tapping at the due moments -----------------------------------------------------------------
// In the page: each time the page publishes the next tile's due moment, one timer at that moment
// on the page's own clock presses (`press`: 'touch' on the canvas, or 'pad' for the pretend
// gamepad's A button). A moment that moves is re-timed; a pause clears the timer.
function installTapper(press) {
  window.pivotTaps = [];
  const canvas = document.getElementById('canvas');
  let finger = 1;
  const touch = () => {
    const rect = canvas.getBoundingClientRect();
    const point = { identifier: finger++, target: canvas, clientX: rect.left + rect.width / 2,
                    clientY: rect.top + rect.height * 0.75 };
    point.pageX = point.clientX; point.pageY = point.clientY; point.screenX = point.clientX; point.screenY = point.clientY;
    const t = new Touch(point);
    canvas.dispatchEvent(new TouchEvent('touchstart', { touches: [t], targetTouches: [t], changedTouches: [t],
                                                        bubbles: true, cancelable: true }));
    setTimeout(() => canvas.dispatchEvent(new TouchEvent('touchend', { touches: [], targetTouches: [],
                                                                       changedTouches: [t], bubbles: true, cancelable: true })), 15);
  };
  const pad = () => window.pivotPad.press(0);
  let timer = null;
  Module.pivotOnPlay = (state) => {
    if (state.nextTapAtMs === null) {
      if (timer && !timer.fired) clearTimeout(timer.id);
      if (!timer || !timer.fired) timer = null;
      return;
    }
    if (timer && timer.tile === state.nextTile && (timer.fired || Math.abs(timer.at - state.nextTapAtMs) < 0.5)) return;
    if (timer && !timer.fired) clearTimeout(timer.id);
    const next = { tile: state.nextTile, at: state.nextTapAtMs, fired: false };
    next.id = setTimeout(() => {
      next.fired = true;
      const sent = performance.now();
      (press === 'pad' ? pad : touch)();
      window.pivotTaps.push({ tile: next.tile, lateMs: sent - next.at });
    }, Math.max(0, next.at - performance.now()));
    timer = next;
  };
}

async function reportTaps(page) {
  const taps = await page.evaluate(() => window.pivotTaps);
  const late = taps.map((tap) => tap.lateMs);
  const mean = late.reduce((a, b) => a + b, 0) / Math.max(1, late.length);
  log(`${taps.length} taps sent; sent after the due moment by ${mean.toFixed(2)} ms on average, ` +
      `at most ${Math.max(0, ...late).toFixed(2)} ms`);
  return taps;
}

// --- the runs -----------------------------------------------------------------------------------
async function runAutoplay(browser) {
  const { page, console: pageConsole } = browser;
  await openAndStart(browser, '?level=0&autoplay=1');
  await checkScreenshots(page, [4, 7, 10, 13, 16]);
  const result = await pageConsole.waitFor('result=');
  check(result.includes('result=won'), `the auto player did not win: ${result}`);
  await pageConsole.waitFor("pivot: progress kept in the browser's storage", pageConsole.lines.lastIndexOf(result));
  log('reloading the page');
  const reloadMark = pageConsole.mark();
  await page.reload({ waitUntil: 'load' });
  // The reloaded page asks for its first touch again before the game (and the progress) starts.
  await pageConsole.waitFor('pivot: tap to start', reloadMark);
  const box = await (await page.$('#canvas')).boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height * 0.75);
  const loaded = await pageConsole.waitFor('pivot: saved progress loaded', reloadMark);
  check(loaded.includes('level 0 best 100% won'), `the reloaded page lost the progress: ${loaded}`);
}

async function runTaps(browser) {
  const { page, console: pageConsole } = browser;
  await openAndStart(browser, '?level=0');
  await page.evaluate(installTapper, 'touch');
  const result = await pageConsole.waitFor('result=');
  const taps = await reportTaps(page);
  check(taps.length > 0, 'no tap was ever due');
  check(result.includes('result=won'), `the touches at the due moments did not win: ${result}`);
}

// Hides (or shows) the page as a browser does when its tab goes to the background.
const setHidden = (page, hidden) => page.evaluate((value) => {
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => value });
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (value ? 'hidden' : 'visible') });
  document.dispatchEvent(new Event('visibilitychange'));
}, hidden);

// Esc closes the pause dialog; the game then counts in (the song still held) and goes on.
async function continueAfterPause(page, what) {
  const held = (await play(page)).position;
  await page.keyboard.press('Escape');
  const counting = await waitForPlay(page, `the count-in after ${what}`, (s) => s.countingIn || !s.paused, 10000);
  check(counting.countingIn, `the game went on after ${what} without counting in`);
  check(Math.abs(counting.position - held) < 0.001, `the song moved during the count-in after ${what}`);
  const going = await waitForPlay(page, `play going on after ${what}`,
                                  (s) => !s.paused && !s.countingIn && s.position > held + 0.3, 20000);
  log(`${what}: continued; counted in at ${held.toFixed(3)} s, then the song went on to ${going.position.toFixed(3)} s`);
}

async function runPause(browser) {
  const { page, console: pageConsole } = browser;
  await openAndStart(browser, '?level=0&autoplay=1');
  await waitForPlay(page, 'play', (s) => s.state === 'Play' && s.position > 4 && !s.countingIn);

  await setHidden(page, true);
  const paused = await waitForPlay(page, 'the pause after hiding', (s) => s.paused, 10000);
  await sleep(1500);
  const still = await play(page);
  log(`hidden: paused at ${paused.position.toFixed(3)} s; 1.5 s later at ${still.position.toFixed(3)} s`);
  check(Math.abs(still.position - paused.position) < 0.001, 'the song went on while the page was hidden');
  await setHidden(page, false);
  await sleep(1000);
  const shown = await play(page);
  check(shown.paused && Math.abs(shown.position - paused.position) < 0.001,
        'showing the page again did not keep the game paused until the player continues');
  await continueAfterPause(page, 'hiding the page');

  // Hidden and shown again before the next frame (a browser runs no frames while hidden).
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
  await page.evaluate(() => {
    for (const value of [true, false]) {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => value });
      document.dispatchEvent(new Event('visibilitychange'));
    }
  });
  await waitForPlay(page, 'the pause after a hide between two frames', (s) => s.paused, 10000);
  log('hidden and shown between two frames: paused');
  await continueAfterPause(page, 'a hide between two frames');

  const result = await pageConsole.waitFor('result=');
  check(result.includes('result=won'), `the level was not won after the pauses: ${result}`);
}

// A pretend gamepad in the page, in the standard layout: the page's Gamepad API sees it once
// plugged; press(b) holds button b for 80 ms. The page reads pads once a frame, so a shorter
// press could fall between two frames of a slow page and never be seen, as with a real pad.
function installPretendGamepad() {
  const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
  const pad = { id: 'pretend pad (standard)', index: 0, connected: true, mapping: 'standard', timestamp: 0,
                axes: [0, 0, 0, 0], buttons };
  let plugged = false;
  navigator.getGamepads = () => (plugged ? [pad] : []);
  window.pivotPad = {
    plug(on) {
      plugged = on;
      pad.connected = on;
      pad.timestamp = performance.now();
      const event = new Event(on ? 'gamepadconnected' : 'gamepaddisconnected');
      event.gamepad = pad;
      window.dispatchEvent(event);
    },
    press(b) {
      buttons[b].pressed = true; buttons[b].value = 1; pad.timestamp = performance.now();
      setTimeout(() => { buttons[b].pressed = false; buttons[b].value = 0; pad.timestamp = performance.now(); }, 80);
    },
  };
}

// The pad's d-pad and A through the home screen's menus into level 0, as the keyboard's arrows
// and Enter do on the desktop: down to the level list, open it, up to level 0, choose it, right to
// Play, press it.
const menuToLevelZero = [13, 13, 0, 12, 12, 12, 0, 15, 0];

async function runGamepad(browser) {
  const { page, url, console: pageConsole } = browser;
  await page.evaluateOnNewDocument(installPretendGamepad);
  await page.goto(url, { waitUntil: 'load' });
  const first = await Promise.race([pageConsole.waitFor('pivot: tap to start', 0), pageConsole.waitFor('pivot: first frame drawn', 0)]);
  if (first.includes('tap to start')) {
    const box = await (await page.$('#canvas')).boundingBox();
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  }
  await page.evaluate(installTapper, 'pad');
  await page.evaluate(() => window.pivotPad.plug(true));
  await pageConsole.waitFor('gamepad 0 connected', 0, 10000);
  await sleep(1500);  // the home screen's opening
  for (const button of menuToLevelZero) {
    await page.evaluate((b) => window.pivotPad.press(b), button);
    await sleep(button === 0 ? 1200 : 500);  // a list opens and closes with a clip
  }
  const level = await waitForPlay(page, 'level 0, started from the menu by the pad', (s) => s.state !== '', 20000);
  log(`the pad's d-pad and A opened a level from the home screen (state ${level.state})`);
  const result = await pageConsole.waitFor('result=');
  check(/Level" \{"Level":"First Light"\}/.test(pageConsole.lines.join('\n')), 'the menu did not start level 0');
  const taps = await reportTaps(page);
  check(taps.length > 0, 'no tap was ever due');
  check(result.includes('result=won'), `the gamepad presses at the due moments did not win: ${result}`);
  await page.evaluate(() => window.pivotPad.plug(false));
  await pageConsole.waitFor('gamepad 0 disconnected', 0, 10000);
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}

let status = 1;
try {
  await withBrowser(runs[run]);
  log(`${run}: passed in ${seconds()} s`);
  status = 0;
} catch (error) {
  log(`${run}: FAILED: ${error instanceof Failure ? error.message : error.stack}`);
}
process.exit(status);
