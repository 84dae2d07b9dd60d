// The README's two pictures of the page on a phone, taken from the real build in Debian's headless
// chromium: the installed game's start and the page's own loading screen, caught while a slow
// network brings the build. An installed app opens its start address with no browser around it,
// which is what a headless page on the phone's screen shows. (Headless chromium cannot be put in
// display-mode standalone or fullscreen: the DevTools emulation of that media feature is ignored,
// and an app installed and launched through DevTools still reports "browser". The page draws the
// same either way.)
//   node tests/web/readme-pictures.js [--build DIR] [--out DIR]
// Run by scripts/readme-pictures.sh; not part of the tests.
'use strict';
const fs = require('fs');
const path = require('path');
const {execFileSync} = require('child_process');
const {chromium} = require('playwright-core');
const {start} = require('../../scripts/web-server.js');

const args = process.argv.slice(2);
const opt = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : fallback;
};
const ROOT = path.join(__dirname, '..', '..');
const BUILD = path.resolve(opt('--build', path.join(ROOT, 'build', 'web')));
const OUT = path.resolve(opt('--out', path.join(ROOT, 'docs', 'pictures')));
// Small pictures: a phone's screen at one device pixel a point, shown at half that in the README.
const PHONE = {viewport: {width: 270, height: 540}, deviceScaleFactor: 1, isMobile: true, hasTouch: true};

function findChromium() {
  if (process.env.SC_CHROMIUM) return process.env.SC_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'}).trim();
    } catch (e) { /* next */ }
  }
  throw new Error('no chromium on PATH: install Debian\'s chromium or set SC_CHROMIUM');
}

async function until(page, what, check, seconds = 20) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    if (await page.evaluate(check)) return;
    await page.waitForTimeout(50);
  }
  throw new Error(`waited ${seconds} s for ${what}`);
}

// Looks only (`get`): the game keeps running in real time while the script finds where to tap.
const look = (page, target) => page.evaluate((t) =>
  JSON.parse(window.streamerCareer.automation(JSON.stringify({op: 'get', target: t}))), target);

async function tap(page, target) {
  const a = await look(page, target);
  const [x, y, w, h] = a.rect;
  const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  const k = size[0] / PHONE.viewport.width;
  await page.touchscreen.tap((x + w / 2) / k, (size[1] - (y + h / 2)) / k);
}

// The installed app's start: the manifest's start address on a first run, its consent answered,
// the menu.
async function installedStart(browser, url, file) {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  const manifest = await (await fetch(new URL('manifest.webmanifest', url))).json();
  await page.goto(new URL(manifest.start_url, url).href);
  await until(page, 'the game', () => window.streamerCareer && window.Module && Module.calledRun);
  await page.evaluate(() => window.streamerCareer.ready);
  await until(page, 'the consent form', () => {
    const a = JSON.parse(window.streamerCareer.automation('{"op":"get","target":"ConsentAcceptButton"}'));
    return a.ok && a.visible;
  });
  await tap(page, 'ConsentAcceptButton');
  // The form gone, the house banner in, the lock button faded.
  await page.waitForTimeout(9000);
  await page.screenshot({path: file});
  await context.close();
}

// The loading screen on a slow phone network: caught with its progress under way.
async function loadingScreen(browser, url, file) {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions',
                 {offline: false, latency: 150, downloadThroughput: 60 * 1024, uploadThroughput: 30 * 1024});
  await page.goto(url, {waitUntil: 'commit'});
  await until(page, 'the loading bar to move', () => {
    const bar = document.querySelector('#loading .bar');
    return bar && Number(bar.getAttribute('aria-valuenow')) >= 40;
  }, 120);
  await page.screenshot({path: file});
  await context.close();
}

(async () => {
  if (!fs.existsSync(path.join(BUILD, 'index.html'))) throw new Error(`no build in ${BUILD}: run scripts/web.sh --no-serve`);
  fs.mkdirSync(OUT, {recursive: true});
  const server = await start(BUILD, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await chromium.launch({executablePath: findChromium(), args: ['--no-sandbox']});
  try {
    await installedStart(browser, url, path.join(OUT, 'web-installed.png'));
    await loadingScreen(browser, url, path.join(OUT, 'web-loading.png'));
  } finally {
    await browser.close();
    server.close();
  }
  for (const f of ['web-installed.png', 'web-loading.png'])
    console.log(`${path.join(OUT, f)}: ${Math.round(fs.statSync(path.join(OUT, f)).size / 1024)} KB`);
})().catch((e) => {
  console.error(e.message || e);
  process.exit(1);
});
