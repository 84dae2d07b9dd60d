// The browser build played in Debian's headless chromium on a phone's screen (390 x 844 points,
// touch, three device pixels a point). Real taps on the canvas for a player's road; the page's
// automation for the checks the desktop program's protocol tests make.
//   node tests/web/run.js [--build DIR] [--shots DIR] [--only NAME]
// The browser: $SC_CHROMIUM, else chromium (or chromium-browser) on PATH. Nothing is downloaded.
'use strict';
const assert = require('assert/strict');
const fs = require('fs');
const path = require('path');
const {execFileSync} = require('child_process');
const http = require('http');
const {chromium} = require('playwright-core');
const {start} = require('../../scripts/web-server.js');

const args = process.argv.slice(2);
const opt = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : fallback;
};
const ROOT = path.join(__dirname, '..', '..');
const BUILD = path.resolve(opt('--build', path.join(ROOT, 'build', 'web')));
const SHOTS = path.resolve(opt('--shots', path.join(BUILD, 'test-shots')));
const ONLY = opt('--only', null);
// The desktop program, for answers to compare: given, else a build of this tree.
const DESKTOP = opt('--desktop', ['debug', 'release'].map((p) => path.join(ROOT, 'build', p, 'app', 'streamer-career'))
                                     .find((f) => fs.existsSync(f)) || null);
const PHONE = {viewport: {width: 390, height: 844}, deviceScaleFactor: 3, isMobile: true, hasTouch: true};

function findChromium() {
  if (process.env.SC_CHROMIUM) return process.env.SC_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'}).trim();
    } catch (e) { /* next */ }
  }
  throw new Error('no chromium on PATH: install Debian\'s chromium or set SC_CHROMIUM');
}

// One page of the game and the ways a test reaches into it.
class Game {
  constructor(page) { this.page = page; }

  async open(url) {
    await this.page.goto(url);
    await this.ready();
  }
  async ready() {
    await this.page.waitForFunction(() => window.streamerCareer && window.Module && Module.calledRun);
    await this.page.evaluate(() => window.streamerCareer.ready);
    // The loading screen goes once the first frame is on the canvas, which is when the page
    // starts taking touches: a tap before it would be lost, as a player's would be.
    await this.page.waitForFunction(() => !document.getElementById('loading'));
  }
  async ask(request) {
    const line = typeof request === 'string' ? request : JSON.stringify(request);
    return JSON.parse(await this.page.evaluate((l) => window.streamerCareer.automation(l), line));
  }
  async get(target) {
    const a = await this.ask({op: 'get', target});
    assert.equal(a.ok, true, `${target}: ${JSON.stringify(a)}`);
    return a;
  }
  async text(target) { return (await this.get(target)).text; }
  async statics() { return (await this.ask({op: 'statics'})).statics; }

  // Waits (in real time, the game running on its own) until `check` holds.
  async until(what, check, seconds = 10) {
    const end = Date.now() + seconds * 1000;
    let last;
    while (Date.now() < end) {
      last = await check();
      if (last) return last;
      await this.page.waitForTimeout(50);
    }
    throw new Error(`waited ${seconds} s for ${what}`);
  }
  // Waits for `count` more of the game's frames (each takes in what came before it), and at least
  // `ms` of real time: on busy cores a frame may take far longer than a quiet machine's.
  async frames(count, ms = 0) {
    const ran = () => this.page.evaluate(() => Module._sc_frames_run());
    const until = (await ran()) + count;
    await Promise.all([this.page.waitForTimeout(ms),
                       this.until(`${count} frames of the game`, async () => (await ran()) >= until)]);
  }
  // A target not there yet (its scene still loading) is waited for like one not yet shown.
  async visible(target, seconds) {
    await this.until(`${target} to show`, async () => {
      const a = await this.ask({op: 'get', target});
      return a.ok && a.visible;
    }, seconds);
  }
  async shows(target, text, seconds) {
    await this.until(`${target} to show "${text}"`, async () => {
      const a = await this.ask({op: 'get', target});
      return a.ok && a.text === text;
    }, seconds);
  }

  // A new career under the channel name `name`, from the menu to the first day's HUD.
  async newCareer(name) {
    await this.tap('NewGameButton');
    await this.tap('ChannelNameInput');
    await this.page.keyboard.type(name);
    await this.tap('StartGameButton');
    await this.shows('ChannelNameLabel', name);
  }

  // The consent form the simulated ad network asks for on a first visit: answered with a tap
  // before anything else is tapped, as a player would.
  async answerConsent() {
    await this.until('the consent form', async () => {
      const a = await this.ask({op: 'get', target: 'ConsentAcceptButton'});
      return a.ok && a.visible;
    }, 15);
    await this.tap('ConsentAcceptButton');
    await this.until('the consent form to close', async () => !(await this.consentShown()));
  }
  // The consent answer is kept in the browser's IndexedDB, written back a moment after it is given:
  // a reload before then rightly asks again. Waits until the stored copy holds an answer.
  async consentKept(seconds = 10) {
    await this.until('the consent answer kept in IndexedDB', () => this.page.evaluate(() => new Promise((resolve) => {
      const open = indexedDB.open('/persist');
      open.onerror = () => resolve(false);
      open.onsuccess = () => {
        const db = open.result;
        if (!db.objectStoreNames.contains('FILE_DATA')) return db.close(), resolve(false);
        const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get('/persist/streamer-career.consent.json');
        get.onerror = () => (db.close(), resolve(false));
        get.onsuccess = () => {
          db.close();
          const file = get.result && get.result.contents;
          resolve(!!file && /"choice"\s*:\s*"(Accepted|Declined)"/.test(new TextDecoder().decode(file)));
        };
      };
    })), seconds);
  }
  async consentShown() {
    const a = await this.ask({op: 'get', target: 'ConsentAcceptButton'});
    return a.ok && a.visible;
  }
  // Taps `target` until `done()` holds, answering the consent form whenever it comes up first: a
  // tab that takes the game over normally finds the other's answer kept, but on a busy machine
  // the form may still come up late, over the control.
  async tapPastConsent(target, done, seconds = 15) {
    await this.until(`${target} to take`, async () => {
      if (await this.consentShown()) await this.answerConsent();
      else if (!(await done())) await this.tap(target);
      await this.page.waitForTimeout(200);
      return !(await this.consentShown()) && await done();
    }, seconds);
  }

  // A finger's tap on the canvas at the middle of the target, in page points.
  async tap(target) {
    await this.visible(target);
    const a = await this.get(target);
    const [x, y, w, h] = a.rect;
    const size = await this.page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    const k = size[0] / PHONE.viewport.width;
    await this.page.touchscreen.tap((x + w / 2) / k, (size[1] - (y + h / 2)) / k);
    await this.frames(3, 120);
  }

  // The canvas is a picture: many colours, not one flat fill.
  async assertDrawn(file) {
    await this.page.screenshot({path: file});
    const colours = await this.page.evaluate(() => {
      const c = Module.canvas, ctx = c.getContext('2d'), seen = new Set();
      const data = ctx.getImageData(0, 0, c.width, c.height).data;
      for (let i = 0; i < data.length; i += 4 * 97) seen.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
      return seen.size;
    });
    assert.ok(fs.statSync(file).size > 20000, `${file} is too small to show the game`);
    assert.ok(colours > 50, `${file}: the canvas has only ${colours} colours`);
  }
}

function number(shown) { return Number(String(shown).replace(/[^0-9]/g, '')); }

const tests = [];
const test = (name, fn) => tests.push({name, fn});

test('a new game, a stream from the game choice to the result, and Continue after a reload', async (g, url) => {
  await g.open(url);
  await g.answerConsent();
  await g.assertDrawn(path.join(SHOTS, 'menu.png'));
  await g.tap('NewGameButton');
  await g.visible('StartNewGameMenu');
  await g.tap('ChannelNameInput');
  // The tap gave the page's text box the keyboard, as a phone's keyboard would open.
  assert.equal(await g.page.evaluate(() => document.activeElement.id), 'keyboard');
  await g.page.keyboard.type('Alphx');
  await g.page.keyboard.press('Backspace');
  await g.page.keyboard.type('a');
  await g.shows('ChannelNameInput', 'Alpha');
  await g.page.keyboard.press('Enter');
  await g.tap('StartGameButton');
  await g.shows('MoneyLabel', '$1,000');
  assert.equal(await g.text('ChannelNameLabel'), 'Alpha');
  assert.equal(await g.page.evaluate(() => document.activeElement.id), '', 'the keyboard went away');
  await g.assertDrawn(path.join(SHOTS, 'hud.png'));

  await g.tap('StreamButton');
  await g.visible('GameSelectionMenu');
  await g.tap('NextGameButton');
  await g.visible('GameLogo1');
  await g.tap('StartStreamButton');
  await g.visible('GameVideo1');
  await g.page.screenshot({path: path.join(SHOTS, 'stream.png')});
  await g.visible('EndGameDisplay', 20);
  const followers = number(await g.text('FollowersPlusLabel'));
  const income = number(await g.text('StreamIncomeLabel'));
  // A new channel's small audience may earn less than a dollar: the result shows what is credited.
  assert.ok(followers >= 5 && income >= 0, `a stream earns: +${followers} followers, $${income}`);
  await g.tap('CloseStreamButton');
  await g.until('the stream menu to close', async () => !(await g.get('StreamMenu')).visible);
  const s = await g.statics();
  assert.equal(s['Main.Energy'], 30);
  assert.ok(s['Main.Money'] === 1000 + income || s['Main.Money'] === 999 + income, `money ${s['Main.Money']}`);
  assert.ok(s['Main.Followers'] === followers || s['Main.Followers'] === followers - 1, `followers ${s['Main.Followers']}`);
  await g.shows('MoneyLabel', '$' + s['Main.Money'].toLocaleString('en-US'));

  // The main game scene's frame time, over the last 600 frames the page ran.
  const times = (await g.page.evaluate(() => window.streamerCareer.frameTimes())).sort((a, b) => a - b);
  assert.equal(times.length, 600);
  const at = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))];
  console.log(`    frame time in the main game scene over 600 frames: median ${at(0.5).toFixed(2)} ms, ` +
              `99th percentile ${at(0.99).toFixed(2)} ms`);

  await g.tap('SaveButton');
  await g.consentKept();
  await g.page.reload();
  await g.ready();
  await g.tap('ContinueButton');
  await g.shows('ChannelNameLabel', 'Alpha');
  assert.equal(await g.text('MoneyLabel'), '$' + s['Main.Money'].toLocaleString('en-US'));
  assert.equal((await g.statics())['Main.Followers'], s['Main.Followers']);
  // The consent answer was kept in the browser too: the form is not asked for again.
  await g.page.waitForTimeout(3000);
  assert.equal(await g.consentShown(), false, 'the consent form came back after a reload');
});

// The game choice shows nothing new: the game rests at about 15 frames a second, while the page
// still offers its animation frames; any input brings the next frame with the next animation frame.
test('a still screen rests at 15 frames a second and any input wakes it at once', async (g, url) => {
  await g.open(url);
  await g.answerConsent();
  await g.newCareer('Rest');
  await g.tap('StreamButton');
  await g.visible('GameSelectionMenu');
  await g.page.waitForTimeout(1500);
  const second = await g.page.evaluate(() => new Promise((done) => {
    const f0 = Module._sc_frames_run(), t0 = performance.now();
    let offered = 0;
    const count = () => {
      offered++;
      if (performance.now() - t0 < 1000) requestAnimationFrame(count);
      else done({ran: Module._sc_frames_run() - f0, offered});
    };
    requestAnimationFrame(count);
  }));
  assert.ok(second.ran >= 8 && second.ran <= 30, `the game ran ${second.ran} frames in a still second`);
  assert.ok(second.offered > second.ran, `${second.offered} animation frames for ${second.ran} of the game`);
  // Woken three times in a row, always within two animation frames (the rest's timer alone waits up
  // to four).
  for (let i = 0; i < 3; i++) {
    await g.page.waitForTimeout(400);
    const woke = await g.page.evaluate(() => new Promise((done) => {
      const f0 = Module._sc_frames_run();
      window.dispatchEvent(new KeyboardEvent('keyup', {key: 'Shift'}));
      requestAnimationFrame(() => requestAnimationFrame(() => done(Module._sc_frames_run() - f0)));
    }));
    assert.ok(woke >= 1, 'no frame ran in the two animation frames after a key');
  }
});

// The HUD with nothing moving but the stream control's pulse and the spinning record: once nobody
// has touched the phone for a moment the game draws them about 30 times a second rather than at
// every animation frame, draws nothing outside them (and the clock), and a touch brings every
// animation frame back at once.
test('the HUD\'s pulse and record alone run 30 frames a second and draw only where they are', async (g, url) => {
  await g.open(url);
  await g.answerConsent();
  await g.newCareer('Pulse');
  await g.page.waitForTimeout(1500);
  // Where each may draw, in canvas pixels from the top left: the pulse at its largest, the record's
  // turning circle, the clock's box; a few pixels more for the smoothing of edges.
  const height = await g.page.evaluate(() => Module.canvas.height);
  const boxes = [];
  for (const [target, grow] of [['StreamButton', 1.25], ['RoomRecord', Math.SQRT2 * 1.1], ['ClockLabel', 1.2]]) {
    const [x, y, w, h] = (await g.get(target)).rect;
    const cx = x + w / 2, cy = height - (y + h / 2), hw = (w * grow) / 2 + 8, hh = (h * grow) / 2 + 8;
    boxes.push({target, x0: cx - hw, y0: cy - hh, x1: cx + hw, y1: cy + hh});
  }
  const second = await g.page.evaluate(() => new Promise((done) => {
    // A region drawn again starts from the identity transform and clips to its rectangle.
    const ctx = Module.canvas.getContext('2d'), regions = [];
    const setTransform = ctx.setTransform.bind(ctx), rect = ctx.rect.bind(ctx);
    let next = false;
    ctx.setTransform = (...a) => { next = true; return setTransform(...a); };
    ctx.rect = (...a) => { if (next) regions.push(a); next = false; return rect(...a); };
    const f0 = Module._sc_frames_run(), t0 = performance.now();
    let offered = 0;
    const count = () => {
      offered++;
      if (performance.now() - t0 < 1000) return requestAnimationFrame(count);
      ctx.setTransform = setTransform;
      ctx.rect = rect;
      done({ran: Module._sc_frames_run() - f0, offered, regions});
    };
    requestAnimationFrame(count);
  }));
  assert.ok(second.ran >= 10 && second.ran <= 40, `the game ran ${second.ran} frames in a second of the pulse`);
  assert.ok(second.regions.length >= second.ran / 2, `${second.regions.length} regions drawn in ${second.ran} frames`);
  for (const [x, y, w, h] of second.regions) {
    const inside = boxes.some((b) => x >= b.x0 && y >= b.y0 && x + w <= b.x1 && y + h <= b.y1);
    assert.ok(inside, `a region drawn at ${[x, y, w, h].map(Math.round)} is outside the pulse, the record and ` +
                      `the clock: ${JSON.stringify(boxes.map((b) => [b.target, b.x0, b.y0, b.x1, b.y1].map((v) => v.toFixed ? Math.round(v) : v)))}`);
  }
  // A key: the next frame within two animation frames, and the full rate from then on.
  const woke = await g.page.evaluate(() => new Promise((done) => {
    const f0 = Module._sc_frames_run();
    window.dispatchEvent(new KeyboardEvent('keyup', {key: 'Shift'}));
    let n = 0;
    const next = () => (++n < 2 ? requestAnimationFrame(next) : done(Module._sc_frames_run() - f0));
    requestAnimationFrame(next);
  }));
  assert.ok(woke >= 1, 'no frame ran in the two animation frames after a key');
});

test('Spanish chosen in the menu survives a reload', async (g, url) => {
  await g.open(url);
  await g.answerConsent();
  await g.shows('NewGameCaption', 'New game');
  await g.tap('LanguageSpanish');
  await g.shows('NewGameCaption', 'Nueva partida');
  await g.page.reload();
  await g.ready();
  await g.shows('NewGameCaption', 'Nueva partida');
  assert.equal((await g.ask({op: 'find', text: 'Música no'})).paths.length, 1);
});

// Written back when it is given, not at the page's next round of write-backs: a page closed right
// after the answer keeps it too.
test('the consent answer is kept as soon as it is given: a reload does not ask again', async (g, url) => {
  // The rounds held off: with Web Locks, the page's only repeating timer is its write-back round.
  await g.page.context().addInitScript(() => { window.setInterval = () => 0; });
  await g.open(url);
  await g.answerConsent();
  await g.consentKept();
  await g.page.reload();
  await g.ready();
  // The consent flow's own line says what the service found there: the kept answer.
  const status = await g.until('the consent flow to read the answer', async () =>
    (await g.ask({op: 'log'})).lines.map((l) => l.text).find((t) => t.startsWith('consent status ')));
  assert.equal(status, 'consent status Obtained');
  assert.equal(await g.consentShown(), false);
});

test('the page\'s automation answers as the desktop protocol: a new game, a day change and a save', async (g, url) => {
  await g.open(url);
  await g.answerConsent();
  assert.deepEqual(await g.ask('{"op":"nope"}'), {ok: false, error: 'unknown op \'nope\''});
  assert.equal((await g.ask('not json')).ok, false);
  await g.ask({op: 'frames', count: 2});
  assert.equal((await g.get('ContinueButton')).visible, false);  // nothing saved yet
  assert.notEqual((await g.ask({op: 'tap', target: 'NewGameButton'})).hit, null);
  assert.equal((await g.get('StartNewGameMenu')).visible, true);
  assert.equal((await g.ask({op: 'type', target: 'ChannelNameInput', text: 'Alpha'})).text, 'Alpha');
  await g.ask({op: 'tap', target: 'Difficulty2'});
  assert.equal((await g.get('Difficulty2')).interactable, false);
  await g.ask({op: 'tap', target: 'StartGameButton'});
  await g.ask({op: 'frames', count: 2});
  assert.equal(await g.text('MoneyLabel'), '$1,000');
  assert.equal(await g.text('FollowersLabel'), '0');
  assert.equal(await g.text('ChannelNameLabel'), 'Alpha');
  await g.ask({op: 'wait', seconds: 5});
  assert.equal(await g.text('ClockLabel'), '08:05');

  // The day change: food down, a sleep behind the loading screen, the clock back, a save.
  await g.ask({op: 'tap', target: 'NextDayButton'});
  assert.equal((await g.get('LoadingScreen')).visible, true);
  await g.ask({op: 'wait', seconds: 2});
  assert.equal((await g.get('LoadingScreen')).visible, false);
  assert.equal(await g.text('ClockLabel'), '08:02');
  assert.notEqual((await g.ask({op: 'tap', target: 'MorningOkButton'})).hit, null);  // the morning's summary first
  const s = await g.statics();
  assert.equal(s['Main.Food'], 90);
  assert.equal(s['Main.Difficult'], 2);
  const prefs = (await g.ask({op: 'prefs'})).prefs;
  assert.deepEqual(prefs.Money, {int: 1000});
  assert.deepEqual(prefs.ChanelName, {string: 'Alpha'});
  assert.deepEqual(prefs.Difficult, {int: 2});
  // The save is in the browser's storage already, not waiting for the page to close.
  const stored = JSON.parse(await g.page.evaluate(() => localStorage.getItem('streamer-career.prefs')));
  assert.deepEqual(stored.values.ChanelName, {string: 'Alpha'});
  assert.deepEqual(stored.values.SaveCheck, {int: 1});

  await g.ask({op: 'tap', target: 'MainMenuButton'});
  await g.ask({op: 'frames', count: 2});
  assert.equal((await g.get('ContinueButton')).visible, true);

  // The next start of the page: Continue brings the saved game back, difficulty and all (the
  // consent form, asked again, would take the tap).
  await g.consentKept();
  await g.page.reload();
  await g.ready();
  await g.ask({op: 'frames', count: 2});
  await g.ask({op: 'tap', target: 'ContinueButton'});
  await g.ask({op: 'frames', count: 2});
  assert.equal(await g.text('ChannelNameLabel'), 'Alpha');
  assert.equal(await g.text('MoneyLabel'), '$1,000');
  assert.equal((await g.statics())['Main.Difficult'], 2);
});

// A script that only looks leaves the game to itself: its frames go on in real time, whatever it
// asked, and the game's clock is still the page's.
test('the automation\'s looks, what a frame draws among them, leave the game running by itself', async (g, url) => {
  await g.open(url);
  const looks = [{op: 'get', target: 'NewGameButton'}, {op: 'find', text: 'Streamer Career'}, {op: 'tree'},
                 {op: 'log'}, {op: 'prefs'}, {op: 'statics'}, {op: 'draw'}];
  for (const look of looks) {
    const answer = await g.ask(look);
    assert.equal(answer.ok, true, `${look.op}: ${JSON.stringify(answer).slice(0, 200)}`);
    if (look.op === 'draw') assert.ok(answer.commands.some((c) => c.kind === 'text'), 'draw lists the menu\'s labels');
    const ran = await g.page.evaluate(() => Module._sc_frames_run());
    await g.until(`a frame of its own after ${look.op}`,
                  async () => (await g.page.evaluate(() => Module._sc_frames_run())) > ran, 5);
  }
  const log = await g.page.evaluate(() => window.streamerCareer.log);
  assert.ok(!log.some((l) => /automation drives the game/.test(l)), 'a look took the game over');
});

// The canvas keeps its pixels and only what changed is drawn again: at every step of a played day
// the canvas is exactly the frame drawn whole, and a frame that changed nothing calls no canvas.
test('the page draws only what changed, and that is the frame drawn whole', async (g, url) => {
  await g.open(url);
  await g.answerConsent();
  await g.ask({op: 'frames', count: 2});
  const calls = await g.page.evaluate(() => {
    const ctx = Module.canvas.getContext('2d');
    window.canvasCalls = 0;
    for (const name of ['fillRect', 'fillText', 'fill', 'save', 'restore', 'clip', 'rect', 'drawImage']) {
      const f = ctx[name].bind(ctx);
      ctx[name] = (...a) => { window.canvasCalls++; return f(...a); };
    }
    return window.canvasCalls;
  });
  assert.equal(calls, 0);
  const same = async (where) => {
    const diff = await g.page.evaluate(() => {
      const c = Module.canvas, ctx = c.getContext('2d');
      const a = ctx.getImageData(0, 0, c.width, c.height).data;
      Module._sc_draw_whole();
      const b = ctx.getImageData(0, 0, c.width, c.height).data;
      let n = 0, x0 = c.width, y0 = c.height, x1 = -1, y1 = -1;
      for (let i = 0; i < a.length; i += 4)
        if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) {
          n++;
          const x = (i / 4) % c.width, y = Math.floor(i / 4 / c.width);
          x0 = Math.min(x0, x), y0 = Math.min(y0, y), x1 = Math.max(x1, x), y1 = Math.max(y1, y);
        }
      return {n, box: `${x0},${y0} to ${x1},${y1}`};
    });
    assert.equal(diff.n, 0, `${where}: ${diff.n} pixels differ from the whole frame, within ${diff.box}`);
  };
  const step = async (request, where, seconds = 0) => {
    if (request) await g.ask(request);
    if (seconds) await g.ask({op: 'wait', seconds});
    await g.ask({op: 'frames', count: 1});
    await same(where);
  };
  await step(null, 'the menu');
  // A font the page was still fetching redraws the labels that use it once it comes: on a busy
  // machine that can land in any of the frames below. Five still frames in a row, once the fonts
  // are in, must draw nothing; a screen that draws on its own never gets there.
  await g.page.evaluate(() => document.fonts.ready);
  let still;
  for (let round = 0; round < 6; round++) {
    const regions = await g.page.evaluate(() => { window.canvasCalls = 0; return Module._sc_regions_drawn(); });
    await g.ask({op: 'frames', count: 5});
    still = await g.page.evaluate((r) => [window.canvasCalls, Module._sc_regions_drawn() - r], regions);
    if (still[0] === 0 && still[1] === 0) break;
    await g.page.waitForTimeout(250);
  }
  await step({op: 'tap', target: 'NewGameButton'}, 'the new game panel', 0.5);
  await step({op: 'type', target: 'ChannelNameInput', text: 'A channel with a long name'}, 'the name typed');
  await step({op: 'tap', target: 'StartGameButton'}, 'the first day\'s HUD', 2);
  for (const page of ['Cars', 'Skins', 'Phone']) {
    await step({op: 'tap', target: `Open${page}Button`}, `${page} opening`, 0.2);
    await step(null, `${page} open`, 1);
    await step({op: 'tap', target: `Close${page}Button`}, `${page} closed`, 1);
  }
  await step({op: 'tap', target: 'StreamButton'}, 'the game choice', 1);
  await step({op: 'tap', target: 'StartStreamButton'}, 'a live stream', 3);
  await step(null, 'the stream\'s result', 13);
  await step({op: 'device', orientation: 'LandscapeLeft'}, 'turned', 1);
  // On the menu, five frames without a change drew nothing at all.
  assert.deepEqual(still, [0, 0], 'frames that changed nothing drew on the canvas (calls, regions)');
});

// A screen that brings much new text (the consent form over the menu) is drawn ahead over a few
// frames, on a picture of its own, and copied over at once: what shows is the frame drawn whole,
// with the form and after it, the game running by itself all along (no frame is driven here).
test('the consent form, drawn ahead of its frame, shows exactly the frame drawn whole', async (g, url) => {
  await g.open(url);
  const whole = async (what) => {
    // The game runs on: once no screen waits to be made ready and nothing has been drawn for a
    // moment, the canvas shows the last frame, which is then drawn whole to compare.
    let regions = -1, still = 0;
    await g.until(`${what} to stand still`, async () => {
      const [now, waiting] = await g.page.evaluate(() => [Module._sc_regions_drawn(), Module._sc_screen_waiting()]);
      still = now === regions && !waiting ? still + 1 : 0;
      regions = now;
      await g.page.waitForTimeout(150);
      return still >= 3;
    }, 15);
    const diff = await g.page.evaluate(() => {
      const c = Module.canvas, ctx = c.getContext('2d');
      const a = ctx.getImageData(0, 0, c.width, c.height).data;
      Module._sc_draw_whole();
      const b = ctx.getImageData(0, 0, c.width, c.height).data;
      let n = 0;
      for (let i = 0; i < a.length; i += 4) if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) n++;
      return n;
    });
    assert.equal(diff, 0, `${what}: ${diff} pixels differ from the whole frame`);
  };
  await g.until('the consent form, shown from its picture', async () =>
    (await g.consentShown()) && (await g.page.evaluate(() => Module._sc_frames_staged())) > 0, 15);
  await whole('the consent form');
  await g.tap('ConsentAcceptButton');
  await g.until('the consent form to close', async () => !(await g.consentShown()));
  await whole('the menu after the form');
});

test('a stored save that cannot be read is set aside with an error line and the game starts fresh', async (g, url) => {
  // Written from another page of the same site, so no running game writes over it.
  const store = async (value) => {
    await g.page.goto(url + 'no-such-page');
    await g.page.evaluate((v) => localStorage.setItem('streamer-career.prefs', v), value);
    await g.open(url);
  };
  await store('not a save {');
  const lines = (await g.ask({op: 'log'})).lines;
  assert.ok(lines.some((l) => l.level === 'error' && l.text.includes('streamer-career.prefs.damaged-1')),
            JSON.stringify(lines));
  assert.equal(await g.page.evaluate(() => localStorage.getItem('streamer-career.prefs.damaged-1')), 'not a save {');
  assert.equal((await g.get('ContinueButton')).visible, false);
  // One value of the wrong shape: the others load, that one is kept aside under its key.
  await store(JSON.stringify({format: 'streamer-career prefs 1', values: {SaveCheck: {int: 1}, Money: {int: 'lots'}}}));
  await g.answerConsent();
  await g.visible('ContinueButton');
  const aside = JSON.parse(await g.page.evaluate(() => localStorage.getItem('streamer-career.prefs.damaged-2')));
  assert.deepEqual(aside, {Money: {int: 'lots'}});

  // A browser that refuses to store (full, or storage switched off): one error line, the frame's
  // changes stay pending and land once storing works again.
  await g.page.evaluate(() => {
    Storage.prototype.realSetItem = Storage.prototype.setItem;
    Storage.prototype.setItem = function() { throw new DOMException('full', 'QuotaExceededError'); };
  });
  await g.ask({op: 'log'});
  await g.tap('LanguageSpanish');
  await g.shows('NewGameCaption', 'Nueva partida');
  const refused = (await g.ask({op: 'log'})).lines.filter((l) => l.level === 'error');
  assert.ok(refused.some((l) => l.text.includes('Could not save preferences')), JSON.stringify(refused));
  // The notice speaks of the browser's storage, not of a file on a disk.
  await g.shows('SaveNoticeText', 'No se puede guardar el progreso: el almacenamiento del navegador está lleno.');
  await g.page.evaluate(() => { Storage.prototype.setItem = Storage.prototype.realSetItem; });
  await g.until('the pending change to be stored', () => g.page.evaluate(() => {
    const v = JSON.parse(localStorage.getItem('streamer-career.prefs')).values;
    return v.LanguagePref && v.LanguagePref.string === 'Spanish';
  }));
});

test('with storage full, a damaged save is never written over before its copy is kept', async (g, url) => {
  // 1 MB that is not a save under the save key, and the site's storage filled to the last byte.
  await g.page.goto(url + 'no-such-page');
  const junk = await g.page.evaluate(() => {
    const text = 'not a save '.repeat(95325);
    localStorage.setItem('streamer-career.prefs', text);
    for (let n = 0, size = 1 << 20; size >= 8;) {
      try { localStorage.setItem('filler-' + n++, 'f'.repeat(size)); } catch (e) { size >>= 1; }
    }
    return text.length;
  });
  await g.open(url);
  const lines = (await g.ask({op: 'log'})).lines;
  assert.ok(!lines.some((l) => l.text.includes('kept under')), JSON.stringify(lines));
  assert.ok(lines.some((l) => l.level === 'error' && l.text.includes('could not be copied aside')), JSON.stringify(lines));
  const stored = () => g.page.evaluate(() => ({
    save: localStorage.getItem('streamer-career.prefs'),
    aside: localStorage.getItem('streamer-career.prefs.damaged-1'),
  }));
  // The game plays on, says on the screen that progress is not saved, and leaves the save alone.
  await g.answerConsent();
  await g.tap('LanguageSpanish');
  await g.shows('NewGameCaption', 'Nueva partida');
  await g.visible('SaveNoticeStrip');
  let now = await stored();
  assert.equal(now.save.length, junk);
  assert.equal(now.aside, null);
  // Room again: the copy is kept first, then the frame's changes land.
  await g.page.evaluate(() => {
    for (const k of Object.keys(localStorage)) if (k.startsWith('filler-')) localStorage.removeItem(k);
  });
  await g.until('the copy and then the save', async () => {
    now = await stored();
    return now.aside && now.save.length < junk;
  });
  assert.equal(now.aside.length, junk);
  assert.equal(JSON.parse(now.save).values.LanguagePref.string, 'Spanish');
  await g.until('the notice to go', async () => !(await g.get('SaveNoticeStrip')).visible);
});

test('two tabs: one plays, the other waits and takes the game over only after it has saved and stopped', async (g, url) => {
  await g.open(url);
  await g.answerConsent();
  const b = new Game(await g.page.context().newPage());
  await b.page.goto(url);
  await b.page.waitForSelector('#another-tab');
  assert.equal(await b.page.textContent('#another-tab-text'), 'The game is open in another tab');
  assert.equal(await b.page.evaluate(() => Boolean(Module.calledRun)), false, 'the second tab opened the save');
  // Tab A: a new game, a job (saved with its money at once), and Save.
  await g.page.bringToFront();
  await g.tap('NewGameButton');
  await g.tap('ChannelNameInput');
  await g.page.keyboard.type('Alpha');
  await g.shows('ChannelNameInput', 'Alpha');
  await g.page.keyboard.press('Enter');
  await g.tap('StartGameButton');
  await g.shows('MoneyLabel', '$1,000');
  await g.tap('OpenJobsButton');
  await g.tap('Work1Button');
  await g.shows('MoneyLabel', '$1,250');
  await g.tap('CloseJobsButton');
  await g.until('the jobs page to close', async () => !(await g.get('JobsPage')).visible);
  await g.tap('SaveButton');
  await g.until('the save', () => g.page.evaluate(() => {
    const v = JSON.parse(localStorage.getItem('streamer-career.prefs')).values;
    return v.SaveCheck && v.Money.int === 1250;
  }));
  // Tab B plays here: tab A commits, stops and says so; tab B taps a language at the menu.
  await b.page.bringToFront();
  await b.page.click('#play-here');
  await b.ready();
  await g.page.waitForSelector('#another-tab');
  assert.equal((await g.ask({op: 'get', target: 'MoneyLabel'})).ok, false, 'the first tab still answers');
  await b.tapPastConsent('LanguageSpanish', async () =>
    (await b.ask({op: 'get', target: 'NewGameCaption'})).text === 'Nueva partida');
  const saved = await b.page.evaluate(() => JSON.parse(localStorage.getItem('streamer-career.prefs')).values);
  assert.equal(saved.Money.int, 1250, JSON.stringify(saved));
  assert.equal(saved.LanguagePref.string, 'Spanish');
  await b.tap('ContinueButton');
  await b.shows('MoneyLabel', '$1,250');
  assert.equal(await b.text('ChannelNameLabel'), 'Alpha');
  // And back: tab A's control hands the game back the same way, on what tab B saved.
  await g.page.bringToFront();
  await g.page.click('#play-here');
  await g.page.waitForLoadState('load');
  await g.ready();
  await b.page.waitForSelector('#another-tab');
  await g.tapPastConsent('ContinueButton', async () => {
    const a = await g.ask({op: 'get', target: 'MoneyLabel'});  // not there until the game scene is
    return a.ok && a.visible;
  });
  await g.shows('MoneyLabel', '$1,250');
  await b.page.close();
});

test('two tabs in a browser without Web Locks: the heartbeat in storage keeps to one tab as well', async (g, url) => {
  await g.page.context().addInitScript(() => Object.defineProperty(Navigator.prototype, 'locks', {get: () => undefined}));
  await g.open(url);
  await g.answerConsent();
  await g.tap('LanguageSpanish');
  await g.shows('NewGameCaption', 'Nueva partida');
  const b = new Game(await g.page.context().newPage());
  await b.page.goto(url);
  await b.page.waitForSelector('#another-tab');
  // The notice speaks the language the save holds.
  assert.equal(await b.page.textContent('#another-tab-text'), 'El juego está abierto en otra pestaña');
  await b.page.bringToFront();
  await b.page.click('#play-here');
  await b.ready();
  await g.page.waitForSelector('#another-tab');
  await b.shows('NewGameCaption', 'Nueva partida');
  await b.page.close();
});

test('music waits for the first tap, links open in a new tab, the screen turns with the phone', async (g, url) => {
  await g.open(url);
  const before = await g.page.evaluate(() => window.streamerCareer.sound());
  assert.equal(before.context, 'none', 'no sound before the player touches the page');
  assert.ok(before.voices >= 1, 'the menu\'s music is asked for');
  await g.answerConsent();
  await g.tap('SoundOnButton');
  await g.until('the music to play', async () => {
    const s = await g.page.evaluate(() => window.streamerCareer.sound());
    return s.context === 'running' && s.playing >= 1;
  });
  // Nothing leaves this machine: the outside address is answered here.
  await g.page.context().route((u) => !u.href.startsWith(url), (r) => r.fulfill({contentType: 'text/html', body: 'outside'}));
  const [tab] = await Promise.all([g.page.context().waitForEvent('page'), g.tap('StorePageButton')]);
  await tab.waitForLoadState();
  assert.match(tab.url(), /^https:\/\/[^/]+\//);
  await tab.close();

  await g.page.setViewportSize({width: 844, height: 390});
  await g.until('the game to stand sideways', async () => {
    const [w, h] = await g.page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    const canvas = (await g.get('/Canvas')).rect;
    return w === 844 * 3 && h === 390 * 3 && canvas[2] === w && canvas[3] === h;
  });
  await g.page.setViewportSize(PHONE.viewport);
  await g.until('the game to stand upright again', async () => (await g.get('/Canvas')).rect[3] === 844 * 3);
  await g.tap('NewGameButton');  // taps land where they show, after the turns too
  await g.visible('StartNewGameMenu');
});

test('two fingers keep their ids: the UI\'s pointer is the first finger down, not the last', async (g, url) => {
  await g.open(url);
  await g.answerConsent();
  // The offline worker's first download done, so the fingers below come a frame apart as sent.
  await g.page.evaluate(() => navigator.serviceWorker.ready);
  const size = await g.page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  const k = size[0] / PHONE.viewport.width;
  const [x, y, w, h] = (await g.get('NewGameButton')).rect;
  const button = [(x + w / 2) / k, (size[1] - (y + h / 2)) / k];
  const empty = [20, 830];  // the backdrop below the menu
  // The pointer events a touch screen sends, finger by finger (CDP's touch events lift fingers
  // by their order, not by their ids, so the fingers are sent as the page receives them), each in
  // a frame of its own.
  const finger = async (type, id, at) => {
    await g.page.evaluate(([t, i, p]) => Module.canvas.dispatchEvent(new PointerEvent(t, {
      pointerId: i, pointerType: 'touch', isPrimary: false, clientX: p[0], clientY: p[1], bubbles: true,
      cancelable: true})), [type, id, at]);
    await g.frames(1, 80);
  };
  // A first finger on the backdrop, a second on the button, lifted in either order: no tap.
  await finger('pointerdown', 11, empty);
  await finger('pointerdown', 12, button);
  await finger('pointerup', 12, button);
  await finger('pointerup', 11, empty);
  await finger('pointerdown', 13, empty);
  await finger('pointerdown', 14, button);
  await finger('pointerup', 13, empty);
  await finger('pointerup', 14, button);
  await g.frames(5, 300);
  assert.equal((await g.get('StartNewGameMenu')).visible, false, 'the second finger pressed the button');
  // The first finger on the button: a second finger coming and going does not take its place.
  await finger('pointerdown', 15, button);
  await finger('pointerdown', 16, empty);
  await finger('pointerup', 16, empty);
  await finger('pointerdown', 17, empty);  // takes the free id 1 again, not 0
  await finger('pointerup', 15, button);
  await finger('pointerup', 17, empty);
  await g.visible('StartNewGameMenu');
});

// The page as a phone installs it: its manifest and icons, our server's headers, the worker.
test('installable: the manifest and its icons, the host\'s headers, the worker controls the page', async (g, url) => {
  await g.open(url);
  const head = await g.page.evaluate(() => ({
    manifest: document.querySelector('link[rel=manifest]').href,
    viewport: document.querySelector('meta[name=viewport]').content,
    description: document.querySelector('meta[name=description]').content,
  }));
  assert.doesNotMatch(head.viewport, /user-scalable|maximum-scale/, 'the player may zoom the page');
  assert.ok(head.description.length > 40);
  const m = JSON.parse(await (await g.page.request.get(head.manifest)).text());
  assert.equal(m.name, 'Streamer Career');
  assert.ok(m.short_name && m.short_name.length <= 12 && m.description);
  assert.ok(['fullscreen', 'standalone'].includes(m.display));
  assert.equal(m.orientation, 'any');
  assert.deepEqual([m.start_url, m.scope], ['./', './']);
  assert.match(m.theme_color, /^#[0-9a-f]{6}$/);
  assert.match(m.background_color, /^#[0-9a-f]{6}$/);
  const icons = await g.page.evaluate((list) => Promise.all(list.map((i) => new Promise((resolve) => {
    const img = new Image();
    img.onload = () => resolve({...i, w: img.naturalWidth, h: img.naturalHeight});
    img.onerror = () => resolve({...i, w: 0, h: 0});
    img.src = new URL(i.src, document.querySelector('link[rel=manifest]').href).href;
  }))), m.icons);
  for (const i of icons) assert.equal(`${i.w}x${i.h}`, i.sizes, `${i.src} loads at its size`);
  const sizes = (purpose) => icons.filter((i) => i.purpose.split(' ').includes(purpose)).map((i) => i.sizes);
  assert.ok(sizes('any').includes('192x192') && sizes('any').includes('512x512') && sizes('maskable').length >= 1);

  // The headers a host should send, from our own server (brotli asked for, as a browser does).
  const files = await g.page.evaluate(() => performance.getEntriesByType('resource').map((e) => e.name));
  // (The page's worker loads it: the address is the one the page names.)
  const wasm = await g.page.evaluate(() => new URL(Module.locateFile('streamer-career.wasm'), location.href).href);
  assert.match(wasm, /\.[0-9a-f]{10}\.wasm$/, 'the page loads the hashed WebAssembly');
  const headers = (u, enc = 'br, gzip') => new Promise((resolve, reject) => http.get(u, {headers: {'Accept-Encoding': enc}},
    (res) => { res.resume(); resolve(res.headers); }).on('error', reject));
  const w = await headers(wasm);
  assert.deepEqual([w['content-type'], w['content-encoding'], w['cache-control']],
                   ['application/wasm', 'br', 'public, max-age=31536000, immutable']);
  assert.equal((await headers(wasm, 'gzip'))['content-encoding'], 'gzip');
  assert.equal((await headers(wasm, 'identity'))['content-encoding'], undefined);
  for (const f of ['', 'sw.js', 'manifest.webmanifest']) assert.equal((await headers(url + f))['cache-control'], 'no-cache', f);

  // The worker takes the page from its next load on, and keeps exactly this build.
  await g.page.evaluate(() => navigator.serviceWorker.ready);
  await g.page.reload();
  await g.ready();
  assert.ok(await g.page.evaluate(() => !!navigator.serviceWorker.controller), 'the worker controls the page');
  const kept = await g.page.evaluate(async () => {
    const names = await caches.keys();
    const c = await caches.open(names[0]);
    return {names, files: (await c.keys()).map((r) => new URL(r.url).pathname)};
  });
  assert.equal(kept.names.length, 1);
  for (const f of files.concat(wasm).filter((f) => /\.[0-9a-f]{10}\./.test(f))) assert.ok(kept.files.includes(new URL(f).pathname), f);
});

test('a screen reader follows the canvas: its role and name, the game\'s lines read out; a pinch does not zoom', async (g, url) => {
  await g.open(url);
  const canvas = await g.page.evaluate(() => ({role: Module.canvas.getAttribute('role'),
                                               name: Module.canvas.getAttribute('aria-label')}));
  assert.deepEqual(canvas, {role: 'application', name: 'Streamer Career'});
  await g.answerConsent();
  await g.tap('LanguageSpanish');
  await g.shows('NewGameCaption', 'Nueva partida');
  // From here the automation runs the frames: each line is read out in the frame that shows it.
  const said = () => g.page.evaluate(() => {
    const r = document.getElementById('said');
    return {live: r.getAttribute('aria-live'), text: r.textContent};
  });
  for (const r of [{op: 'tap', target: 'NewGameButton'}, {op: 'type', target: 'ChannelNameInput', text: 'Voz'},
                   {op: 'tap', target: 'StartGameButton'}, {op: 'frames', count: 2}, {op: 'tap', target: 'SaveButton'},
                   {op: 'frames', count: 2}])
    await g.ask(r);
  assert.deepEqual(await said(), {live: 'polite', text: 'Guardado ✓'});
  await g.ask({op: 'tap', target: 'NextDayButton'});
  await g.ask({op: 'wait', seconds: 3});
  assert.equal((await g.get('MorningCard')).visible, true);
  assert.ok((await said()).text.includes(await g.text('MorningGoal')), (await said()).text);

  // Two fingers spreading on the game: the game has them, the page stays at its scale.
  const cdp = await g.page.context().newCDPSession(g.page);
  await cdp.send('Input.synthesizePinchGesture', {x: 195, y: 420, scaleFactor: 2.5, gestureSourceType: 'touch'});
  await g.page.waitForTimeout(300);
  assert.equal(await g.page.evaluate(() => window.visualViewport.scale), 1);
});

// Waits for the worker to keep the build and take the page (one reload), as a second visit does.
async function underWorker(g) {
  await g.page.evaluate(() => navigator.serviceWorker.ready);
  await g.page.reload();
  await g.ready();
  assert.ok(await g.page.evaluate(() => !!navigator.serviceWorker.controller), 'the worker controls the page');
}

test('offline: with no network the game starts, plays a stream, saves and continues', async (g, url) => {
  await g.open(url);
  await g.answerConsent();
  await g.consentKept();  // else the reloads below may bring the form back over the taps
  await underWorker(g);
  await g.page.context().setOffline(true);
  await g.page.reload();
  await g.ready();
  await g.ask({op: 'tap', target: 'NewGameButton'});
  await g.ask({op: 'type', target: 'ChannelNameInput', text: 'Offline'});
  await g.ask({op: 'tap', target: 'StartGameButton'});
  await g.ask({op: 'frames', count: 2});
  await g.ask({op: 'tap', target: 'StreamButton'});
  await g.ask({op: 'wait', seconds: 0.6});
  await g.ask({op: 'tap', target: 'StartStreamButton'});
  await g.ask({op: 'wait', seconds: 16});
  assert.equal((await g.get('EndGameDisplay')).visible, true, 'the stream ran to its result');
  await g.ask({op: 'tap', target: 'CloseStreamButton'});
  await g.ask({op: 'wait', seconds: 1});
  await g.ask({op: 'tap', target: 'SaveButton'});
  await g.ask({op: 'frames', count: 2});
  const money = await g.text('MoneyLabel');
  await g.page.reload();
  await g.ready();
  await g.ask({op: 'frames', count: 2});
  await g.ask({op: 'tap', target: 'ContinueButton'});
  await g.ask({op: 'frames', count: 2});
  assert.equal(await g.text('ChannelNameLabel'), 'Offline');
  assert.equal(await g.text('MoneyLabel'), money);
  assert.equal((await g.statics())['Main.Energy'], 30);
  await g.page.context().setOffline(false);
});

// A second build of the page beside the first: the same game with one line more in its script.
function otherBuild() {
  const dir = fs.mkdtempSync(path.join(require('os').tmpdir(), 'sc-build-b-'));
  for (const f of ['streamer-career.js', 'streamer-career.wasm', 'streamer-career.data', 'tcf.js'])
    fs.copyFileSync(path.join(BUILD, f), path.join(dir, f));
  fs.appendFileSync(path.join(dir, 'streamer-career.js'), '\nwindow.scOtherBuild = true;\n');
  execFileSync('node', [path.join(ROOT, 'backends', 'web', 'site.js'), path.join(ROOT, 'backends', 'web'), dir],
               {stdio: 'ignore'});
  return dir;
}
const buildOf = (dir) => /var SC_BUILD = '([0-9a-f]+)'/.exec(fs.readFileSync(path.join(dir, 'index.html'), 'utf8'))[1];

test('a new build on the host: the open game keeps its own, the next start runs the new one whole, saves kept', async (g, url, serve) => {
  const b = otherBuild();
  try {
    await g.open(url);
    await g.answerConsent();
    await g.ask({op: 'tap', target: 'NewGameButton'});
    await g.ask({op: 'type', target: 'ChannelNameInput', text: 'Kept'});
    await g.ask({op: 'tap', target: 'StartGameButton'});
    await g.ask({op: 'frames', count: 2});
    await g.ask({op: 'tap', target: 'SaveButton'});
    await g.ask({op: 'frames', count: 2});
    await g.consentKept();
    await underWorker(g);
    const a = await g.page.evaluate(() => window.streamerCareer.build);
    assert.equal(a, buildOf(BUILD));

    await serve(b);
    // The page open now finds the new build and keeps it aside; it goes on with its own.
    const found = await g.page.evaluate(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      await r.update();
      const w = r.installing || r.waiting;
      if (w && w.state !== 'installed') await new Promise((res) => w.addEventListener('statechange', () => w.state === 'installed' && res()));
      return !!r.waiting;
    });
    assert.ok(found, 'the new build waits for the next start');
    await g.page.reload();
    await g.ready();
    assert.equal(await g.page.evaluate(() => window.streamerCareer.build), a, 'a reload keeps the running build');
    assert.equal(await g.page.evaluate(() => window.scOtherBuild), undefined);

    // The next start: every page of the old build closed, the game opened again.
    const context = g.page.context();
    await g.page.close();
    const next = new Game(await context.newPage());
    await next.until('the new build to start', async () => {
      await next.open(url);
      return (await next.page.evaluate(() => window.streamerCareer.build)) === buildOf(b);
    }, 20);
    assert.equal(await next.page.evaluate(() => window.scOtherBuild), true, 'the new build\'s script runs');
    // The WebAssembly is the page's worker's to load: the one the page names.
    const loaded = await next.page.evaluate(() => performance.getEntriesByType('resource').map((e) => e.name)
                                                     .filter((n) => /(streamer-career|page_worker)\./.test(n))
                                                     .concat(new URL(Module.locateFile('streamer-career.wasm'), location.href).href));
    const bFiles = fs.readdirSync(b).filter((f) => /\.[0-9a-f]{10}\.(js|wasm|data)$/.test(f));
    for (const f of loaded) assert.ok(bFiles.some((x) => f.endsWith('/' + x)), `${f} is not the new build's`);
    assert.equal((await next.page.evaluate(() => caches.keys())).length, 1, 'the old build\'s files are gone');
    await next.shows('Subtitle', '✨ Updated to the latest version');
    await next.ask({op: 'frames', count: 2});
    await next.ask({op: 'tap', target: 'ContinueButton'});
    await next.ask({op: 'frames', count: 2});
    assert.equal(await next.text('ChannelNameLabel'), 'Kept');
    await next.page.waitForTimeout(2000);
    assert.equal(await next.consentShown(), false, 'the consent answer was kept through the update');
  } finally {
    fs.rmSync(b, {recursive: true, force: true});
  }
});

// A whole day by script: the menu, a typed name, a stream with its random audience, a day change,
// and bad requests. The page and the desktop program, with one seed, must answer it line for line.
const SCRIPT = [
  {op: 'screen', width: 1080, height: 1920}, {op: 'frames', count: 2}, {op: 'get', target: 'ContinueButton'},
  {op: 'tap', target: 'NewGameButton'}, {op: 'type', target: 'ChannelNameInput', text: 'Alphä 🎮'},
  {op: 'key', key: 'Backspace'}, {op: 'tap', target: 'Difficulty2'}, {op: 'tap', target: 'StartGameButton'},
  {op: 'frames', count: 2}, {op: 'get', target: 'MoneyLabel'}, {op: 'wait', seconds: 5},
  {op: 'get', target: 'ClockLabel'}, {op: 'tap', target: 'StreamButton'}, {op: 'wait', seconds: 0.6},
  {op: 'tap', target: 'StartStreamButton'}, {op: 'frames', count: 30}, {op: 'get', target: 'ViewsLabel'},
  {op: 'wait', seconds: 16}, {op: 'get', target: 'StreamIncomeLabel'}, {op: 'tap', target: 'CloseStreamButton'},
  {op: 'wait', seconds: 1}, {op: 'tap', target: 'NextDayButton'}, {op: 'wait', seconds: 2},
  {op: 'touches', touches: [{id: 0, x: 500, y: 900}, {id: 3, x: 600, y: 1000}]}, {op: 'frames', count: 3},
  {op: 'touches', touches: []}, {op: 'device', orientation: 'LandscapeLeft'}, {op: 'frames', count: 60},
  {op: 'device', orientation: 'Portrait'}, {op: 'app', state: 'background'}, {op: 'sleep', seconds: 30},
  {op: 'app', state: 'foreground'}, {op: 'frames', count: 2}, {op: 'statics'}, {op: 'prefs'}, {op: 'tree'},
  {op: 'find', text: '$1,000'}, {op: 'tap', x: 5, y: 5}, {op: 'tap', target: 'NoSuchThing'}, {op: 'bogus'},
  'not json', '[1,2]', {op: 'frames', count: -1}, {op: 'log'},
].map((r) => typeof r === 'string' ? r : JSON.stringify(r));

// The framework's in-page API: any ad script on the page reads the player's answer from it.
test('the page answers __tcfapi with the player\'s consent: ping, getTCData and its listeners', async (g, url) => {
  const {TCString} = require(path.join(ROOT, 'backends', 'web', 'tcf', 'consent-signal.js'));
  const call = (command, param) => g.page.evaluate(([c, p]) => new Promise((resolve) => {
    window.__tcfapi(c, 2, (data, success) => resolve({data, success}), p);
  }), [command, param]);
  // The framework's script comes with the first call, which waits for it.
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  const script = /\/tcf\.[0-9a-f]{10}\.js$/;
  await g.page.route(script, async (route) => { await held; await route.continue(); });
  await g.open(url);
  assert.equal(await g.page.evaluate(() => !!document.querySelector('script[src*="tcf."]')), false,
               'the framework\'s script came before anyone asked');
  const early = g.page.evaluate(() => new Promise((resolve) => window.__tcfapi('ping', 2, resolve)));
  await g.page.waitForTimeout(100);
  release();
  assert.equal((await early).cmpLoaded, true);
  await g.page.unroute(script);
  const ping = (await call('ping')).data;
  assert.equal(ping.cmpLoaded, true);
  assert.equal(ping.apiVersion, '2');
  // A listener added before the answer hears it come.
  await g.page.evaluate(() => {
    window.tcfHeard = [];
    window.__tcfapi('addEventListener', 2, (d, ok) => {
      if (ok) window.tcfHeard.push({status: d.eventStatus, tcString: d.tcString, id: d.listenerId});
    });
  });
  await g.answerConsent();
  let data = null;
  await g.until('the answer in getTCData', async () => {
    const r = await call('getTCData');
    data = r.success && r.data.tcString ? r.data : null;
    return data !== null;
  }, 5);
  assert.equal(data.gdprApplies, true);
  assert.equal(data.purpose.consents['1'], true);
  const game = await g.ask({op: 'consent'});
  assert.equal(game.choice, 'Accepted');
  // The page's string and the game's say the same, field by field.
  const a = TCString.decode(data.tcString), b = TCString.decode(game.tcString);
  const ids = (vector) => {
    const out = [];
    vector.forEach((on, id) => { if (on) out.push(id); });
    return out;
  };
  for (const k of ['cmpId', 'cmpVersion', 'consentLanguage', 'vendorListVersion', 'policyVersion', 'isServiceSpecific'])
    assert.deepEqual(a[k], b[k], k);
  for (const k of ['purposeConsents', 'purposeLegitimateInterests', 'vendorConsents', 'vendorsDisclosed', 'specialFeatureOptins'])
    assert.deepEqual(ids(a[k]), ids(b[k]), k);
  assert.equal(a.created.getTime(), b.created.getTime());
  await g.until('the listener to hear the answer', async () =>
    (await g.page.evaluate(() => window.tcfHeard)).some((e) => e.tcString === data.tcString), 5);
  const heard = await g.page.evaluate(() => window.tcfHeard);
  const removed = await call('removeEventListener', heard[0].id);
  assert.equal(removed.data, true);
});

test('the page\'s automation gives the desktop program\'s answers, line for line', async (g, url) => {
  if (!DESKTOP) return 'skipped: no desktop program built (build/debug or build/release)';
  const desktop = execFileSync(DESKTOP, ['--automation', '--seed', '7', '--prefs', ':memory:', '--assets',
                                         path.join(ROOT, 'assets')],
                               {input: SCRIPT.join('\n') + '\n', encoding: 'utf8', stdio: ['pipe', 'pipe', 'ignore']})
                      .trimEnd().split('\n');
  assert.equal(desktop.length, SCRIPT.length);
  await g.open(url + '?automation&seed=7');
  for (let i = 0; i < SCRIPT.length; i++) {
    const answer = await g.page.evaluate((l) => window.streamerCareer.automation(l), SCRIPT[i]);
    assert.equal(answer, desktop[i], `request ${i}: ${SCRIPT[i]}`);
  }
});

require('./vast-tests.js')(test);

(async () => {
  fs.mkdirSync(SHOTS, {recursive: true});
  for (const f of fs.readdirSync(SHOTS)) if (f.startsWith('failed-')) fs.unlinkSync(path.join(SHOTS, f));
  for (const f of ['index.html', 'streamer-career.js', 'streamer-career.wasm', 'streamer-career.data'])
    if (!fs.existsSync(path.join(BUILD, f))) throw new Error(`${path.join(BUILD, f)} is missing: build the web preset`);
  let server = await start(BUILD, 0);
  const port = server.address().port;
  const url = `http://127.0.0.1:${port}/`;
  // The host moves to another build's folder, at the same address.
  const serve = async (dir) => {
    await new Promise((resolve) => { server.close(resolve); server.closeAllConnections(); });
    server = await start(dir, port);
  };
  const browser = await chromium.launch({executablePath: findChromium(), args: ['--no-sandbox']});
  let failed = 0;
  try {
    for (const t of tests) {
      if (ONLY && !t.name.includes(ONLY)) continue;
      const context = await browser.newContext(PHONE);  // its own storage: a fresh phone
      const page = await context.newPage();
      const errors = [];
      page.on('pageerror', (e) => errors.push(e.message));
      const began = Date.now();
      try {
        const skipped = await t.fn(new Game(page), url, serve);
        assert.deepEqual(errors, [], 'the page threw');
        if (skipped) console.log(`skip ${t.name}: ${skipped}`);
        else console.log(`ok   ${t.name} (${((Date.now() - began) / 1000).toFixed(1)} s)`);
      } catch (e) {
        failed++;
        console.log(`FAIL ${t.name}\n${e.stack}`);
        await page.screenshot({path: path.join(SHOTS, `failed-${tests.indexOf(t)}.png`)}).catch(() => {});
      }
      await context.close();
      if (server.root !== BUILD) await serve(BUILD);
    }
  } finally {
    await browser.close();
    server.close();
  }
  console.log(failed ? `${failed} browser test(s) failed` : 'every browser test passed');
  process.exit(failed ? 1 : 0);
})().catch((e) => {
  console.error(e.stack || e);
  process.exit(1);
});
