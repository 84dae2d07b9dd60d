'use strict';
// What a player pays per screen: the CPU of the real window (under Xvfb) and the page's main
// thread (headless chromium, a phone's screen), each build side by side, on the same run.
// Usage: node bench/screens.js --seconds S --window NAME=PROGRAM... --page NAME=BUILD_DIR...
// Run by scripts/bench.sh; prints one markdown table per backend.
const fs = require('fs');
const os = require('os');
const path = require('path');
const {spawn, execFileSync} = require('child_process');

const ROOT = path.join(__dirname, '..');
const args = process.argv.slice(2);
const many = (flag) => args.flatMap((a, i) => (args[i - 1] === flag ? [a] : [])).map((s) => s.split('='));
const SECONDS = Number(args[args.indexOf('--seconds') + 1] || 10);
const WINDOWS = many('--window'), PAGES = many('--page');
const W = 540, H = 960;
// A program runs from its own tree, which holds its assets: build/<preset>/app/streamer-career.
const treeOf = (program) => path.resolve(path.dirname(program), '..', '..', '..');
const sleep = (s) => new Promise((r) => setTimeout(r, s * 1000));

// The screens in the order a player meets them; `to` gets there from the one before. `moves` names
// what keeps moving on a screen (the window's goal there is `goal`, else 3 % of a core for a still
// screen): the stream control pulses on the HUD whenever the player can stream, and the stream's
// audience figure jumps in every frame while the phone shows, its result included.
const SCREENS = [
  {name: 'menu, consent answered, banner up', to: [['tap', 'ConsentAcceptButton'], ['wait', 4]]},
  {name: 'first day\'s HUD', goal: 8, pageGoal: 10, moves: 'the pulse and the hint',
   to: [['tap', 'NewGameButton'], ['wait', 1], ['type', 'ChannelNameInput', 'PixelQueen'], ['tap', 'StartGameButton'],
        ['wait', 4]]},
  {name: 'a page (cars)', to: [['tap', 'OpenCarsButton'], ['wait', 1.5]]},
  {name: 'a page (outfits)', to: [['tap', 'CloseCarsButton'], ['wait', 1], ['tap', 'OpenSkinsButton'], ['wait', 1.5]]},
  {name: 'game choice', to: [['tap', 'CloseSkinsButton'], ['wait', 1], ['tap', 'StreamButton'], ['wait', 1.5]]},
  {name: 'live stream', goal: 30, pageMs: 5, moves: 'the game, the audience, the chat', most: 12,
   to: [['tap', 'StartStreamButton'], ['wait', 1]]},
  {name: 'stream result', goal: 8, moves: 'the audience figure', to: [['wait', 'EndGameDisplay'], ['wait', 1]]},
  // The page lays the card out shorter than the window does: the pulsing control shows below it.
  {name: 'morning card', pageMoves: 'the pulse below the card', to: [['tap', 'CloseStreamButton'], ['wait', 1.5], ['tap', 'NextDayButton'], ['wait', 4]]},
  {name: 'HUD on a later day', goal: 8, pageGoal: 5, moves: 'the pulse', to: [['tap', 'MorningOkButton'], ['wait', 2]]},
  {name: 'sideways HUD', goal: 8, moves: 'the pulse', to: [['turn'], ['wait', 3]]},
];

function cpuTicks(pid) {
  const f = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
  const rest = f.slice(f.lastIndexOf(')') + 2).split(' ');
  return Number(rest[11]) + Number(rest[12]);  // utime + stime
}
const HZ = 100;

// The positions of the game's controls, asked of the same build run headless on the same screen.
async function positions(program) {
  program = path.resolve(program);
  const p = spawn(program, ['--automation', '--prefs', ':memory:', '--seed', '7'],
                  {cwd: treeOf(program), env: {...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy'}});
  let buf = '';
  const waiters = [];
  p.stdout.on('data', (d) => {
    buf += d;
    let i;
    while ((i = buf.indexOf('\n')) >= 0) {
      const line = buf.slice(0, i);
      buf = buf.slice(i + 1);
      if (process.env.BENCH_DEBUG) console.error(line.slice(0, 120));
      if (line.startsWith('{"ok"')) waiters.shift()(JSON.parse(line));  // the log may share the stream
    }
  });
  const ask = (o) => new Promise((r) => { waiters.push(r); p.stdin.write(JSON.stringify(o) + '\n'); });
  const at = {};
  await ask({op: 'consent', region: 'other'});  // no form in the way of the game's controls
  await ask({op: 'screen', width: W, height: H});
  await ask({op: 'frames', count: 3});
  for (const s of SCREENS)
    for (const [op, a, b] of s.to) {
      if (op === 'tap' || op === 'type') {
        const g = await ask({op: 'get', target: a});
        if (g.ok && g.rect) at[a] = [g.rect[0] + g.rect[2] / 2, H - (g.rect[1] + g.rect[3] / 2)];
        await ask(op === 'tap' ? {op: 'tap', target: a} : {op: 'type', target: a, text: b});
      } else if (op === 'wait' && typeof a === 'number') {
        await ask({op: 'wait', seconds: a});
      } else if (op === 'wait') {
        await ask({op: 'wait', seconds: 15});
      } else if (op === 'turn') {
        await ask({op: 'device', orientation: 'LandscapeLeft'});
      }
    }
  p.stdin.end();
  // The consent form is the network's own and shows only in a window: where its Accept stands.
  if (!at.ConsentAcceptButton) at.ConsentAcceptButton = [270, 552];
  if (process.env.BENCH_SHOTS) console.error(JSON.stringify(at));
  return at;
}

async function windowRun(program) {
  program = path.resolve(program);
  const at = await positions(program);
  let n = 90 + (process.pid % 50);
  while (fs.existsSync(`/tmp/.X11-unix/X${n}`)) n++;
  const xvfb = spawn('Xvfb', [`:${n}`, '-screen', '0', '1600x1600x24', '-nolisten', 'tcp'], {stdio: 'ignore'});
  const env = {...process.env, DISPLAY: `:${n}`, SDL_AUDIODRIVER: 'dummy'};
  for (let i = 0; i < 50 && !fs.existsSync(`/tmp/.X11-unix/X${n}`); i++) await sleep(0.1);
  const prefs = fs.mkdtempSync(path.join(os.tmpdir(), 'sc-bench-'));
  const game = spawn(program, ['--prefs', path.join(prefs, 'prefs.sqlite3'), '--seed', '7'],
                     {cwd: treeOf(program), env: {...env, XDG_DATA_HOME: prefs}, stdio: 'ignore'});
  const xdo = (...a) => execFileSync('xdotool', a, {env, encoding: 'utf8'}).trim();
  let win = '';
  for (let i = 0; i < 100 && !win; i++) {
    try { win = xdo('search', '--pid', String(game.pid)).split('\n').pop(); } catch (e) { await sleep(0.1); }
  }
  await sleep(3);
  const out = [];
  for (const s of SCREENS) {
    for (const [op, a, b] of s.to) {
      if ((op === 'tap' || op === 'type') && at[a]) {
        const [x, y] = at[a].map(Math.round);
        xdo('mousemove', '--window', win, String(x), String(y), 'sleep', '0.05', 'mousedown', '1', 'sleep', '0.08',
            'mouseup', '1');
        if (op === 'type') { await sleep(0.5); xdo('type', '--window', win, '--delay', '30', b); await sleep(0.3); }
        await sleep(0.2);
      } else if (op === 'wait') {
        await sleep(typeof a === 'number' ? a : 14);
      } else if (op === 'turn') {
        xdo('key', '--window', win, 'F2');
      }
    }
    if (process.env.BENCH_SHOTS)
      execFileSync('import', ['-window', win, path.join(process.env.BENCH_SHOTS, `${out.length}.png`)], {env});
    const secs = Math.min(SECONDS, s.most || SECONDS);
    const t0 = cpuTicks(game.pid), w0 = Date.now();
    await sleep(secs);
    const used = (cpuTicks(game.pid) - t0) / HZ, wall = (Date.now() - w0) / 1000;
    out.push(100 * used / wall);
  }
  game.kill();
  xvfb.kill();
  fs.rmSync(prefs, {recursive: true, force: true});
  return out;
}

async function pageRun(build) {
  const {chromium} = require(path.join(ROOT, 'tests', 'web', 'node_modules', 'playwright-core'));
  const {start} = require(path.join(ROOT, 'scripts', 'web-server.js'));
  const server = await start(build, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await chromium.launch({executablePath: execFileSync('sh', ['-c', 'command -v chromium'],
                                                                        {encoding: 'utf8'}).trim(),
                                         args: ['--no-sandbox']});
  const context = await browser.newContext({viewport: {width: 390, height: 844}, deviceScaleFactor: 3, isMobile: true,
                                            hasTouch: true});
  const page = await context.newPage();
  // Every drawing call on the 2D canvas is counted.
  await page.addInitScript(() => {
    window.canvasCalls = 0;
    const proto = CanvasRenderingContext2D.prototype;
    for (const name of ['fillRect', 'fillText', 'fill', 'save', 'restore', 'clip', 'rect', 'beginPath', 'moveTo',
                        'arcTo', 'arc', 'closePath', 'drawImage', 'setTransform', 'measureText']) {
      const f = proto[name];
      proto[name] = function(...a) { window.canvasCalls++; return f.apply(this, a); };
    }
  });
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  await page.goto(url);
  await page.waitForFunction(() => window.streamerCareer && window.Module && Module.calledRun);
  await page.evaluate(() => window.streamerCareer.ready);
  const ask = async (o) => JSON.parse(await page.evaluate((l) => window.streamerCareer.automation(l), JSON.stringify(o)));
  for (let i = 0; i < 100; i++) {
    const c = await ask({op: 'get', target: 'ConsentAcceptButton'});
    if (c.ok && c.visible) break;
    await sleep(0.1);
  }
  const tap = async (target) => {
    const g = await ask({op: 'get', target});
    if (!g.ok || !g.rect) return;
    const [x, y, w, h] = g.rect;
    const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    const k = size[0] / 390;
    await page.touchscreen.tap((x + w / 2) / k, (size[1] - (y + h / 2)) / k);
  };
  const metric = async () => {
    const m = (await cdp.send('Performance.getMetrics')).metrics;
    const v = (n) => (m.find((e) => e.name === n) || {value: 0}).value;
    const calls = await page.evaluate(() => window.canvasCalls);
    // The game's own frames, where the build counts them (a still screen runs fewer than the
    // page's animation frames).
    const frames = await page.evaluate(() => (Module._sc_frames_run ? Module._sc_frames_run() : -1));
    return {task: v('TaskDuration'), calls, frames, time: Date.now() / 1000};
  };
  const out = [];
  for (const s of SCREENS) {
    for (const [op, a, b] of s.to) {
      if (op === 'tap') await tap(a);
      else if (op === 'type') { await tap(a); await sleep(0.3); await page.keyboard.type(b); }
      else if (op === 'wait') await sleep(typeof a === 'number' ? a : 14);
      else if (op === 'turn') await page.setViewportSize({width: 844, height: 390});
      await sleep(0.15);
    }
    const secs = Math.min(SECONDS, s.most || SECONDS);
    const rafs = () => page.evaluate(() => new Promise((r) => {
      let n = 0;
      const t0 = performance.now();
      const f = () => { n++; if (performance.now() - t0 < 1000) requestAnimationFrame(f); else r(n); };
      requestAnimationFrame(f);
    }));
    const a = await metric();
    // A build that counts its frames is measured untouched; the page's own animation frames are
    // counted only for one that does not, within the window, since counting them makes the browser
    // draw every display frame (as the player's page would not).
    const fps = a.frames >= 0 ? (await sleep(secs), 0) : (await sleep(secs - 1), await rafs());
    const b = await metric();
    const wall = b.time - a.time;
    const ran = a.frames >= 0 ? (b.frames - a.frames) / wall : fps;
    out.push({busy: 100 * (b.task - a.task) / wall, calls: (b.calls - a.calls) / wall, fps: ran,
              msPerFrame: 1000 * (b.task - a.task) / wall / Math.max(1, ran)});
  }
  await browser.close();
  server.close();
  return out;
}

const fmt = (v, d = 1) => (v === undefined ? '—' : v.toFixed(d));
(async () => {
  if (WINDOWS.length) {
    const runs = [];
    for (const [name, program] of WINDOWS) runs.push([name, await windowRun(program)]);
    console.log(`The window, 540 × 960 under Xvfb: the program's CPU over ${SECONDS} s per screen (a live stream: at most 12 s), % of one core.\n`);
    console.log(`| screen | ${runs.map((r) => r[0]).join(' | ')} |\n|---|${runs.map(() => '---:').join('|')}|`);
    SCREENS.forEach((s, i) => console.log(`| ${s.name} | ${runs.map((r) => fmt(r[1][i]) + ' %').join(' | ')} |`));
    console.log();
    // The goals, for the first build named: a still screen at most 3 % of a core.
    const [name, mine] = runs[0];
    const verdict = SCREENS.map((s, i) => `${s.name} ${fmt(mine[i])} % (≤ ${s.goal || 3} %${s.moves ? ', ' + s.moves + ' moving' : ''}): ` +
                                          (mine[i] <= (s.goal || 3) ? 'met' : 'MISSED'));
    console.log(`Window goals (${name}):\n${verdict.map((v) => '- ' + v).join('\n')}\n`);
  }
  if (PAGES.length) {
    const runs = [];
    for (const [name, build] of PAGES) runs.push([name, await pageRun(build)]);
    console.log(`The page in headless chromium, 390 × 844 at devicePixelRatio 3: the main thread's busy share ` +
                `(DevTools TaskDuration over wall time), canvas calls a second, the game's frames a second, and ` +
                `main-thread time per game frame (busy time over the game's frames; a build that does not ` +
                `count them: over the page's animation frames in the last second).\n`);
    const head = runs.map((r) => `${r[0]} busy | ${r[0]} calls/s | ${r[0]} frames/s | ${r[0]} ms/frame`).join(' | ');
    console.log(`| screen | ${head} |\n|---|${runs.map(() => '---:|---:|---:|---:').join('|')}|`);
    SCREENS.forEach((s, i) => console.log(`| ${s.name} | ${runs.map((r) => `${fmt(r[1][i].busy)} % | ` +
      `${fmt(r[1][i].calls, 0)} | ${fmt(r[1][i].fps, 0)} | ${fmt(r[1][i].msPerFrame, 2)}`).join(' | ')} |`));
    console.log();
    const [name, mine] = runs[0];
    const verdict = [];
    SCREENS.forEach((s, i) => {
      if (s.pageGoal) verdict.push(`${s.name} ${fmt(mine[i].busy)} % busy (≤ ${s.pageGoal} %${s.moves ? ', ' + s.moves + ' moving' : ''}): ` +
                                   (mine[i].busy <= s.pageGoal ? 'met' : 'MISSED'));
      if (s.pageMs) verdict.push(`${s.name} ${fmt(mine[i].msPerFrame, 2)} ms a frame (≤ ${s.pageMs} ms): ` +
                                 (mine[i].msPerFrame <= s.pageMs ? 'met' : 'MISSED'));
    });
    // A screen on which nothing moves draws nothing: its canvas calls a second.
    SCREENS.forEach((s, i) => {
      if (!s.moves && !s.pageMoves && i > 0) verdict.push(`${s.name}: ${fmt(mine[i].calls, 0)} canvas calls a second (0 when nothing changed)`);
    });
    console.log(`Page goals (${name}):\n${verdict.map((v) => '- ' + v).join('\n')}\n`);
  }
})().catch((e) => { console.error(e.stack || e); process.exit(1); });
