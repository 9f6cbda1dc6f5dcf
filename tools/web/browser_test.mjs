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
//   phone     a phone's browser (touch only, a device pixel ratio of 3), on its side and then
//             upright: the canvas fills its 9:16 letterbox at the device pixel ratio on the home
//             screen and in a level (screenshots to --shots DIR when given), touches open the level
//             list, choose level 0 and press Play; upright, touches at the due moments win it.
// Not run by CTest (they take minutes), but by scripts/web.sh:
//   levels    every level (0..16, or --levels A-B) with the auto player for --song-s seconds of song
//             time each: the song must start and go on with the audio clock, the tiles must advance,
//             no page or console error; prints one line per level (song size, times, frame times).
//   long      --level N (16 by default) played to its end by the auto player: result=won.
//   startup   --loads N (5) loads of the home screen: the median time to "Tap to start" and to the
//             first frame, and what was fetched before the game started.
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
const runs = { autoplay: runAutoplay, taps: runTaps, pause: runPause, gamepad: runGamepad, phone: runPhone,
               levels: runLevels, long: runLong, startup: runStartup };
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
    this.consoleErrors = [];
    page.on('console', (message) => {
      const text = message.text();
      console.log(`[${seconds()}s ${message.type()}] ${text}`);
      this.lines.push(text);
      // The engine's log goes to stderr, which the page shows as console errors: its info lines are none.
      if (message.type() === 'error' && !text.startsWith('[info]')) this.consoleErrors.push(text);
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

// --- a phone -------------------------------------------------------------------------------------
// The canvas as the page laid it out: its CSS box, its drawing buffer, and the device pixel ratio.
const canvasLayout = (page) => page.evaluate(() => {
  const canvas = document.getElementById('canvas');
  const rect = canvas.getBoundingClientRect();
  return { x: rect.left, y: rect.top, width: rect.width, height: rect.height, bufferWidth: canvas.width,
           bufferHeight: canvas.height, dpr: window.devicePixelRatio, viewWidth: window.innerWidth,
           viewHeight: window.innerHeight };
});

// The canvas fills the view and is drawn at the device pixel ratio; the game letterboxes its 9:16
// screen inside it: in a screenshot (at the device's resolution) the drawn part is the largest
// 9:16 box of the view, centred, and black bars fill the rest.
async function checkLetterbox(page, what, shotName) {
  const c = await canvasLayout(page);
  log(`${what}: view ${c.viewWidth}x${c.viewHeight} at ${c.dpr}x; canvas ${c.width.toFixed(1)}x${c.height.toFixed(1)} ` +
      `at (${c.x.toFixed(1)}, ${c.y.toFixed(1)}), drawing buffer ${c.bufferWidth}x${c.bufferHeight}`);
  check(Math.abs(c.width - c.viewWidth) <= 1 && Math.abs(c.height - c.viewHeight) <= 1 && c.x === 0 && c.y === 0,
        `${what}: the canvas (${c.width}x${c.height}) does not fill the ${c.viewWidth}x${c.viewHeight} view`);
  check(Math.abs(c.bufferWidth - c.width * c.dpr) <= 1 && Math.abs(c.bufferHeight - c.height * c.dpr) <= 1,
        `${what}: the drawing buffer ${c.bufferWidth}x${c.bufferHeight} is not the canvas's CSS size times ${c.dpr}`);
  const shot = await page.screenshot({ type: 'png' });
  if (option('--shots', '') !== '') {
    fs.mkdirSync(option('--shots', ''), { recursive: true });
    fs.writeFileSync(path.join(option('--shots', ''), shotName), shot);
    log(`screenshot ${path.join(option('--shots', ''), shotName)}`);
  }
  // The scan of millions of pixels holds the page's frames up for a second: `verify` runs it when
  // the caller can afford that (not while taps are due).
  return { verify: () => checkLetterboxOfShot(page, what, shot, c) };
}

async function checkLetterboxOfShot(page, what, shot, c) {
  const drawn = await page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (ch) => ch.charCodeAt(0));
    const image = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const { data } = context.getImageData(0, 0, image.width, image.height);
    let left = image.width, right = -1, top = image.height, bottom = -1;
    for (let y = 0; y < image.height; ++y)
      for (let x = 0; x < image.width; ++x) {
        const i = (y * image.width + x) * 4;
        if (data[i] + data[i + 1] + data[i + 2] <= 6) continue;
        left = Math.min(left, x); right = Math.max(right, x); top = Math.min(top, y); bottom = Math.max(bottom, y);
      }
    return { width: image.width, height: image.height, left, right, top, bottom };
  }, shot.toString('base64'));
  const boxWidth = Math.min(drawn.width, drawn.height * 9 / 16), boxHeight = boxWidth * 16 / 9;
  const box = { left: (drawn.width - boxWidth) / 2, top: (drawn.height - boxHeight) / 2 };
  log(`${what}: screenshot ${drawn.width}x${drawn.height}, drawn from (${drawn.left}, ${drawn.top}) to ` +
      `(${drawn.right}, ${drawn.bottom}); the 9:16 box is ${boxWidth.toFixed(0)}x${boxHeight.toFixed(0)} at ` +
      `(${box.left.toFixed(0)}, ${box.top.toFixed(0)})`);
  check(drawn.width === c.bufferWidth && drawn.height === c.bufferHeight,
        `${what}: the screenshot is not at the device's resolution`);
  const near = (a, b) => Math.abs(a - b) <= 3;
  check(near(drawn.left, box.left) && near(drawn.right + 1, box.left + boxWidth) && near(drawn.top, box.top) &&
        near(drawn.bottom + 1, box.top + boxHeight),
        `${what}: the game's picture is not the view's 9:16 letterbox (see the numbers above)`);
}

// A touch at a point of the game's 9:16 screen (letterboxed in the canvas) given as fractions of
// its width and height.
async function touchCanvasAt(page, fx, fy) {
  const c = await canvasLayout(page);
  const width = Math.min(c.width, c.height * 9 / 16), height = width * 16 / 9;
  await page.touchscreen.tap(c.x + (c.width - width) / 2 + width * fx, c.y + (c.height - height) / 2 + height * fy);
}

async function screenshotTo(page, name) {
  const folder = option('--shots', '');
  if (folder === '') return;
  fs.mkdirSync(folder, { recursive: true });
  await page.screenshot({ path: path.join(folder, name) });
  log(`screenshot ${path.join(folder, name)}`);
}

// Where the home screen's controls are, as fractions of the canvas (its layout is 540x960).
const home = { levelChoice: [200 / 540, 620 / 960], firstLevelInList: [200 / 540, 168 / 960],
               play: [455 / 540, 620 / 960] };

async function playPhone({ page, url, console: pageConsole }, orientation, viewport, toTheEnd) {
  await page.emulate({ viewport: { ...viewport, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
                                   isLandscape: orientation === 'landscape' },
                       userAgent: 'Mozilla/5.0 (Linux; Android 13; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) ' +
                                  'Chrome/120.0 Mobile Safari/537.36' });
  const mark = pageConsole.mark();
  await page.goto(url, { waitUntil: 'load' });
  await pageConsole.waitFor('pivot: tap to start', mark);
  await touchCanvasAt(page, 0.5, 0.5);
  await pageConsole.waitFor('pivot: first frame drawn', mark);
  await sleep(1500);  // the home screen's opening
  await (await checkLetterbox(page, `${orientation} home screen`, `phone-${orientation}-home.png`)).verify();
  await page.evaluate(installTapper, 'touch');
  await touchCanvasAt(page, ...home.levelChoice);
  await sleep(1200);  // the list opens with a clip
  await screenshotTo(page, `phone-${orientation}-list.png`);
  await touchCanvasAt(page, ...home.firstLevelInList);
  await sleep(1200);
  await touchCanvasAt(page, ...home.play);
  const level = await waitForPlay(page, 'level 0, started by touches on the home screen', (s) => s.state !== '', 20000);
  log(`${orientation}: touches on the home screen opened a level (state ${level.state})`);
  await waitForPlay(page, 'play', (s) => s.state === 'Play' && s.position > 3);
  const levelShot = await checkLetterbox(page, `${orientation} level`, `phone-${orientation}-level.png`);
  if (!toTheEnd) {
    await levelShot.verify();
    return;
  }
  const result = await pageConsole.waitFor('result=', mark);
  await levelShot.verify();
  check(/Level" \{"Level":"First Light"\}/.test(pageConsole.lines.slice(mark).join('\n')),
        `${orientation}: the touches did not start level 0`);
  const taps = await reportTaps(page);
  check(taps.length > 0, 'no tap was ever due');
  check(result.includes('result=won'), `${orientation}: the touches at the due moments did not win: ${result}`);
}

async function runPhone(browser) {
  // On its side only to the level's first seconds (the layout is what differs); upright to the win.
  await playPhone(browser, 'landscape', { width: 844, height: 390 }, false);
  await playPhone(browser, 'portrait', { width: 390, height: 844 }, true);
}

// --- every level ----------------------------------------------------------------------------------
const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];

// In the page: each published frame's page time, song position and next tile, and when the song
// was first seen going.
function installPlayRecorder() {
  window.pivotFrames = [];
  Module.pivotOnPlay = (state) => {
    window.pivotFrames.push({ t: performance.now(), state: state.state, position: state.position,
                              tile: state.nextTile, counting: state.countingIn });
  };
}

async function checkLevel(browser, level, songSeconds, manifest) {
  const { page, url, console: pageConsole } = browser;
  const mark = pageConsole.mark();
  const errorsBefore = pageConsole.consoleErrors.length + pageConsole.errors.length;
  const songs = [];
  const onResponse = (response) => {
    const address = new URL(response.url());
    if (address.pathname.startsWith('/pivot/streaming_assets/')) {
      const served = decodeURIComponent(address.pathname.slice('/pivot/'.length));
      songs.push({ path: served, status: response.status(), size: manifest.get(served) || 0 });
    }
  };
  page.on('response', onResponse);
  await page.goto(`${url}?level=${level}&autoplay=1`, { waitUntil: 'load' });
  await pageConsole.waitFor('pivot: tap to start', mark, 60000);
  await page.evaluate(installPlayRecorder);  // the game starts only after the touch
  await touchCanvasAt(page, 0.5, 0.75);
  const firstFrame = await pageConsole.waitFor('pivot: first frame drawn at', mark, 60000);
  const firstFrameMs = Number(/at (\d+) ms/.exec(firstFrame)[1]);
  const going = await waitForPlay(page, `${songSeconds} s of song time`,
                                  (s) => s.state === 'Play' && s.position >= songSeconds, 120000);
  const frames = await page.evaluate(() => window.pivotFrames);
  const clock = await page.evaluate(() => Module.pivotAudioClock || null);
  page.off('response', onResponse);
  const firstPlaying = frames.find((f, i) => i > 0 && f.position > frames[i - 1].position && f.position > 0);
  const playing = frames.filter((f) => f.state === 'Play' && f.position > 0);
  const backwardsSong = playing.filter((f, i) => i > 0 && f.position < playing[i - 1].position - 1e-6).length;
  const gaps = playing.slice(1).map((f, i) => f.t - playing[i].t).sort((a, b) => a - b);
  const tiles = new Set(playing.map((f) => f.tile).filter((t) => t >= 0));
  const errors = [...pageConsole.consoleErrors, ...pageConsole.errors].slice(errorsBefore);
  const bars = pageConsole.lines.slice(mark).some((line) => line.includes('Using animated background data from resource'));
  const song = songs.find((s) => s.path.endsWith('.mp3') || s.path.endsWith('.ogg') || s.path.endsWith('.wav')) || songs[0];
  const row = {
    level, song: song ? song.path.replace('streaming_assets/', '') : '-', songBytes: song ? song.size : 0,
    firstFrameMs, songPlaysMs: firstPlaying ? Math.round(firstPlaying.t) : null,
    frameMean: gaps.reduce((a, b) => a + b, 0) / Math.max(1, gaps.length), frameP99: percentile(gaps, 0.99) || 0,
    frameMax: gaps[gaps.length - 1] || 0, clockSteps: clock ? clock.steps : 0, clockBackwards: clock ? clock.backwards : -1,
    clockMedian: clock ? clock.medianStepMs : 0, bars, songBackwards: backwardsSong, tilesPassed: tiles.size,
    problems: [],
  };
  if (!song || song.status !== 200) row.problems.push(`its song was not fetched (${JSON.stringify(songs)})`);
  if (!firstPlaying) row.problems.push('the song never started');
  if (!bars) row.problems.push("the song's spectrum recording was not loaded for the background bars");
  if (going.position < songSeconds) row.problems.push('the song did not go on');
  if (tiles.size < 2) row.problems.push(`the tiles did not advance (${tiles.size} tiles)`);
  if (backwardsSong > 0) row.problems.push(`the song position went backwards ${backwardsSong} times`);
  if (!clock || clock.backwards !== 0) row.problems.push(`the audio clock went backwards (${JSON.stringify(clock)})`);
  if (errors.length > 0) row.problems.push(`errors: ${errors.join('; ')}`);
  return row;
}

function printLevelTable(rows) {
  const pad = (value, width) => String(value).padStart(width);
  // The first frame and the song's start are on the page's clock (ms since its load began).
  console.log('level  song                       bytes  first frame  song plays  frame mean/p99/max ms  ' +
              'clock steps (median ms, backwards)  tiles  problems');
  for (const r of rows)
    console.log(`${pad(r.level, 5)}  ${r.song.padEnd(22)} ${pad(r.songBytes, 9)}  ${pad(r.firstFrameMs + ' ms', 11)}  ` +
                `${pad(r.songPlaysMs === null ? '-' : r.songPlaysMs + ' ms', 10)}  ` +
                `${pad(`${r.frameMean.toFixed(1)}/${r.frameP99.toFixed(1)}/${r.frameMax.toFixed(1)}`, 21)}  ` +
                `${pad(`${r.clockSteps} (${r.clockMedian.toFixed(2)}, ${r.clockBackwards})`, 34)}  ${pad(r.tilesPassed, 5)}  ` +
                `${r.problems.length ? r.problems.join('; ') : 'none'}`);
}

function readManifest() {
  const listed = JSON.parse(fs.readFileSync(path.join(webDir, 'pivot', 'manifest.json'), 'utf8'));
  return new Map(listed.files.map((file) => [file.path, file.size]));
}

async function runLevels(browser) {
  const [first, last] = option('--levels', '0-16').split('-').map(Number);
  const songSeconds = Number(option('--song-s', '10'));
  const manifest = readManifest();
  const rows = [];
  for (let level = first; level <= (Number.isNaN(last) ? first : last); ++level) {
    try {
      rows.push(await checkLevel(browser, level, songSeconds, manifest));
    } catch (error) {
      rows.push({ level, song: '-', songBytes: 0, firstFrameMs: 0, songPlaysMs: null, frameMean: 0, frameP99: 0,
                  frameMax: 0, clockSteps: 0, clockBackwards: -1, clockMedian: 0, bars: false, tilesPassed: 0,
                  problems: [error.message] });
    }
    log(`level ${level}: ${rows[rows.length - 1].problems.join('; ') || 'plays'}`);
  }
  printLevelTable(rows);
  const failed = rows.filter((r) => r.problems.length > 0).map((r) => r.level);
  check(failed.length === 0, `levels ${failed.join(', ')} do not play in the browser`);
}

async function runLong(browser) {
  const { page, console: pageConsole } = browser;
  const level = option('--level', '16');
  await openAndStart(browser, `?level=${level}&autoplay=1`);
  const result = await pageConsole.waitFor('result=');
  const clock = await pageConsole.waitFor('pivot: audio clock', pageConsole.lines.lastIndexOf(result));
  log(`level ${level}: ${result}; ${clock}`);
  check(result.includes('result=won'), `the auto player did not win level ${level}: ${result}`);
  await page.evaluate(() => 0);
}

// --- the start of the page ------------------------------------------------------------------------
async function runStartup(browser) {
  const { page, url, console: pageConsole } = browser;
  const loads = Number(option('--loads', '5'));
  const manifest = readManifest();
  const tapTimes = [], frameTimes = [];
  let fetched = null;
  for (let n = 0; n < loads; ++n) {
    const mark = pageConsole.mark();
    const bytes = new Map();
    const onResponse = (response) => {
      const served = decodeURIComponent(new URL(response.url()).pathname.slice(1));
      const size = served.startsWith('pivot/') ? manifest.get(served.slice('pivot/'.length)) : undefined;
      const local = path.join(webDir, served === '' ? 'index.html' : served);
      bytes.set(served, size !== undefined ? size : (fs.existsSync(local) ? fs.statSync(local).size : 0));
    };
    page.on('response', onResponse);
    const began = Date.now();
    await page.goto(url, { waitUntil: 'load' });
    await pageConsole.waitFor('pivot: tap to start', mark, 60000);
    const tapMs = Date.now() - began;
    const startFetched = new Map(bytes);
    await touchCanvasAt(page, 0.5, 0.5);
    const frame = await pageConsole.waitFor('pivot: first frame drawn at', mark, 60000);
    page.off('response', onResponse);
    tapTimes.push(tapMs);
    frameTimes.push(Number(/at (\d+) ms/.exec(frame)[1]));
    const packaged = pageConsole.lines.slice(mark).find((line) => line.includes('packaged files ('));
    fetched = { files: startFetched.size, bytes: [...startFetched.values()].reduce((a, b) => a + b, 0), packaged };
    log(`load ${n + 1}: tap to start after ${tapMs} ms; ${frame}`);
  }
  const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
  log(`median of ${loads} loads: "Tap to start" ${median(tapTimes)} ms after the load began (page to console, ` +
      `as the test sees it); first frame at ${median(frameTimes)} ms of the page's clock (after the touch)`);
  log(`fetched before the game started: ${fetched.files} files, ${fetched.bytes} bytes (${fetched.packaged})`);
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
