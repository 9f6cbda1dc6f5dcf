// Opens the browser build in headless chromium (software WebGL), prints the page's console, waits
// for a console line (or the first frame), and saves a screenshot of the page.
//   node tools/web/check_page.mjs URL SCREENSHOT.png [--until TEXT] [--wait-ms N] [--size WxH] [--shot-after-ms N]
// --shot-after-ms: the screenshot is taken N ms after TEXT appeared (a picture in the middle of a level).
// --frames-ms N: before the screenshot, counts the page's animation frames for N ms and prints
// their mean and longest interval.
// --scale R: the device pixel ratio (1 by default; 2 or 3 as on phones).
// --tap X,Y: after the first frame, one touch (start and end) at that page point, then wait for TEXT.
// --reload-after TEXT2 --reload-until TEXT3: once TEXT appeared, waits for TEXT2 to appear after it
// (the game's word that its save reached the browser's storage), reloads the page and waits for
// TEXT3 (a line the reloaded game prints from what it loaded); SCREENSHOT is then the page before
// the reload, and the reloaded page goes beside it as NAME-reloaded.png.
// "Tap to start": when the page prints "pivot: tap to start", one click (a touch with --tap) on the
// middle of the canvas starts its audio and the game, as a player's first gesture would.
// --tap-screen-shot PATH: a screenshot of the "Tap to start" screen before that click.
// Exit status: 0 when TEXT appeared (and the screenshot was written), 1 otherwise.
import puppeteer from 'puppeteer-core';

const args = process.argv.slice(2);
if (args.length < 2) {
  console.error('usage: node check_page.mjs URL SCREENSHOT.png [--until TEXT] [--wait-ms N] [--size WxH]');
  process.exit(1);
}
const [url, screenshot] = args;
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 && at + 1 < args.length ? args[at + 1] : fallback;
};
const until = option('--until', 'pivot: first frame drawn');
const waitMs = Number(option('--wait-ms', '60000'));
const [width, height] = option('--size', '540x960').split('x').map(Number);
const shotAfterMs = Number(option('--shot-after-ms', '0'));
const tap = option('--tap', '');
const scale = Number(option('--scale', '1'));
const framesMs = Number(option('--frames-ms', '0'));
const reloadAfter = option('--reload-after', '');
const reloadUntil = option('--reload-until', '');
const firstFrame = 'pivot: first frame drawn';
const tapToStart = 'pivot: tap to start';
const tapScreenShot = option('--tap-screen-shot', '');

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
});
let status = 1;
try {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: scale, hasTouch: tap !== '' });
  const started = Date.now();
  let seen;
  let drawn;
  let untilSeen = false;
  let written;
  let reloaded;
  let reloadSeen;
  const writtenAfterUntil = new Promise((resolve) => { written = resolve; });
  const seenAfterReload = new Promise((resolve) => { reloadSeen = resolve; });
  const found = new Promise((resolve) => { seen = resolve; });
  const firstFrameDrawn = new Promise((resolve) => { drawn = resolve; });
  page.on('console', (message) => {
    const text = message.text();
    console.log(`[${((Date.now() - started) / 1000).toFixed(2)}s ${message.type()}] ${text}`);
    if (text.includes(firstFrame)) drawn(true);
    if (text.includes(tapToStart)) startByGesture();
    if (reloadAfter !== '' && untilSeen && !reloaded && text.includes(reloadAfter)) written(true);
    if (reloadUntil !== '' && reloaded && text.includes(reloadUntil)) reloadSeen(true);
    if (!untilSeen && text.includes(until) && (tap === '' || tapped)) {
      untilSeen = true;
      seen(true);
    }
  });
  const startByGesture = async () => {
    if (tapScreenShot !== '' && !reloaded) await page.screenshot({ path: tapScreenShot });
    const box = await page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    });
    if (tap !== '') await page.touchscreen.tap(box.x, box.y);
    else await page.mouse.click(box.x, box.y);
    console.log(`check: ${tap !== '' ? 'touched' : 'clicked'} the page at ${box.x},${box.y} to start`);
  };
  page.on("pageerror", (error) => console.log(`[page error] ${error.stack || error.message}`));
  let tapped = false;
  await page.goto(url, { waitUntil: 'load' });
  const timer = new Promise((resolve) => setTimeout(() => resolve(false), waitMs));
  if (tap !== '' && await Promise.race([firstFrameDrawn, timer])) {
    const [x, y] = tap.split(',').map(Number);
    tapped = true;
    await page.touchscreen.tap(x, y);
    console.log(`check: touched the page at ${x},${y}`);
  }
  let ok = await Promise.race([found, timer]);
  if (ok && reloadUntil !== '') {
    ok = reloadAfter === '' || await Promise.race([writtenAfterUntil, timer]);
    if (!ok) console.log(`check: '${reloadAfter}' not seen after '${until}' within ${waitMs} ms`);
  }
  if (ok && reloadUntil !== '') {
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    await page.screenshot({ path: screenshot });
    reloaded = true;
    console.log(`check: screenshot ${screenshot}; reloading the page`);
    await page.reload({ waitUntil: 'load' });
    ok = await Promise.race([seenAfterReload, timer]);
    console.log(ok ? `check: '${reloadUntil}' seen after the reload`
                   : `check: '${reloadUntil}' not seen after the reload within ${waitMs} ms`);
  }
  if (ok && shotAfterMs > 0) await new Promise((resolve) => setTimeout(resolve, shotAfterMs));
  if (framesMs > 0) {
    const stats = await page.evaluate((span) => new Promise((resolve) => {
      const times = [];
      const step = (t) => {
        times.push(t);
        if (t - times[0] < span) requestAnimationFrame(step);
        else resolve(times);
      };
      requestAnimationFrame(step);
    }), framesMs);
    const gaps = stats.slice(1).map((t, i) => t - stats[i]);
    const mean = gaps.reduce((a, b) => a + b, 0) / gaps.length;
    console.log(`check: ${gaps.length} frames in ${framesMs} ms: mean ${mean.toFixed(2)} ms, longest ${Math.max(...gaps).toFixed(2)} ms`);
  }
  // Two more animation frames, so the picture is the one after the awaited line.
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  const finalShot = reloaded ? screenshot.replace(/(\.png)?$/, '-reloaded.png') : screenshot;
  await page.screenshot({ path: finalShot });
  const awaited = reloadUntil !== '' ? reloadUntil : until;
  console.log(ok ? `check: '${awaited}' seen after ${(Date.now() - started) / 1000}s; screenshot ${finalShot}`
                 : `check: '${awaited}' not seen within ${waitMs} ms; screenshot ${finalShot}`);
  status = ok ? 0 : 1;
} finally {
  await browser.close();
}
process.exit(status);
