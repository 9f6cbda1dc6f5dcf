// Opens the browser build in headless chromium (software WebGL), prints the page's console, waits
// for a console line (or the first frame), and saves a screenshot of the page.
//   node tools/web/check_page.mjs URL SCREENSHOT.png [--until TEXT] [--wait-ms N] [--size WxH] [--shot-after-ms N]
// --shot-after-ms: the screenshot is taken N ms after TEXT appeared (a picture in the middle of a level).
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

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
});
let status = 1;
try {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: 1 });
  const started = Date.now();
  let seen;
  const found = new Promise((resolve) => { seen = resolve; });
  page.on('console', (message) => {
    const text = message.text();
    console.log(`[${((Date.now() - started) / 1000).toFixed(2)}s ${message.type()}] ${text}`);
    if (text.includes(until)) seen(true);
  });
  page.on("pageerror", (error) => console.log(`[page error] ${error.stack || error.message}`));
  await page.goto(url, { waitUntil: 'load' });
  const timer = new Promise((resolve) => setTimeout(() => resolve(false), waitMs));
  const ok = await Promise.race([found, timer]);
  if (ok && shotAfterMs > 0) await new Promise((resolve) => setTimeout(resolve, shotAfterMs));
  // Two more animation frames, so the picture is the one after the awaited line.
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  await page.screenshot({ path: screenshot });
  console.log(ok ? `check: '${until}' seen after ${(Date.now() - started) / 1000}s; screenshot ${screenshot}`
                 : `check: '${until}' not seen within ${waitMs} ms; screenshot ${screenshot}`);
  status = ok ? 0 : 1;
} finally {
  await browser.close();
}
process.exit(status);
