// The picture tour (tour.mjs) in both front ends: the desktop game in a window under a virtual
// display (its --script runner) and the browser's page in headless Chromium (its stepped mode:
// only the control session moves the game, the page's own mouse and touch input press the
// buttons), frame for frame the same steps. Each picture is checked by regions, then the two front
// ends' pictures of each screen are compared cell by cell. Pictures and a summary are kept in
// build/tour/. QB_NATIVE_GAME names the desktop executable (default build/release/quillbrook);
// QB_TOUR_ONLY=TEXT plays only the sessions whose 'shape/session' contains TEXT. The sessions'
// two front ends play side by side, JOBS of them at once (default: one per core), the longest
// first; each desktop worker keeps a virtual display of its own.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launch, serve, waitForGame, waitForFirstFrame, control, rectOnPage, projectRoot } from './browser.mjs';
import { readPng, meanColour, spread, countNear } from './picture.mjs';
import { shapes, knownDifferences, compareGrid } from './tour.mjs';

const out = path.join(projectRoot, 'build', 'tour');
const game = path.resolve(process.env.QB_NATIVE_GAME || path.join(projectRoot, 'build', 'release', 'quillbrook'));
const frameTime = 1 / 60;
const workers = Math.max(1, Number(process.env.JOBS) || os.availableParallelism());
let server, browser;
// Each session's lines of the summary, written in the tour's own order whatever order they end in.
const summary = new Map();
// Each shape's sessions, played once all are queued (see before()).
const played = new Map();

// --- a few at a time ---------------------------------------------------------------------------

let running = 0;
const waiting = [];
async function inTurn(job) {
  while (running >= workers) await new Promise((resolve) => waiting.push(resolve));
  ++running;
  try {
    return await job();
  } finally {
    --running;
    waiting.shift()?.();
  }
}

// A command's exit status and standard error; standard input is INPUT when given.
function run(command, args, { input, env, timeout = 600000 } = {}) {
  return new Promise((resolve, reject) => {
    const child = spawn(command, args, { env, stdio: [input === undefined ? 'ignore' : 'pipe', 'ignore', 'pipe'] });
    let stderr = '';
    child.stderr.setEncoding('utf8');
    child.stderr.on('data', (d) => (stderr += d));
    const timer = setTimeout(() => child.kill('SIGKILL'), timeout);
    child.on('error', reject);
    child.on('close', (status, signal) => {
      clearTimeout(timer);
      resolve({ status: signal ? `killed by ${signal}` : status, stderr });
    });
    if (input !== undefined) child.stdin.end(input);
  });
}

// The virtual displays, one per desktop worker, started when first needed and kept for the tour:
// Xvfb picks a free display number itself (-displayfd), so workers and other runs never race for
// one, and only holders of the tour's own cookie may connect.
const screen = `${Math.max(1080, ...shapes.map((s) => s.width))}x${Math.max(1920, ...shapes.map((s) => s.height))}x24`;
const displays = [];
const idleDisplays = [];
let authority;

function cookieFile() {
  // One entry for any display of this machine: MIT-MAGIC-COOKIE-1 and 16 random bytes.
  const field = (bytes) => Buffer.concat([Buffer.from([bytes.length >> 8, bytes.length & 255]), bytes]);
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'qb-tour-x-')), 'Xauthority');
  fs.writeFileSync(file, Buffer.concat([Buffer.from([0xff, 0xff]), field(Buffer.alloc(0)), field(Buffer.alloc(0)),
    field(Buffer.from('MIT-MAGIC-COOKIE-1')), field(crypto.randomBytes(16))]), { mode: 0o600 });
  return file;
}

function startDisplay() {
  authority ??= cookieFile();
  return new Promise((resolve, reject) => {
    const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', screen, '-nolisten', 'tcp', '-auth', authority],
      { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
    let said = '', number = '';
    xvfb.stderr.setEncoding('utf8');
    xvfb.stderr.on('data', (d) => (said += d));
    xvfb.on('error', reject);
    xvfb.on('exit', (code) => reject(new Error(`Xvfb stopped (${code}) before its display was ready: ${said}`)));
    xvfb.stdio[3].setEncoding('utf8');
    xvfb.stdio[3].on('data', (d) => {
      number += d;
      if (number.includes('\n')) {
        const display = { name: `:${number.trim()}`, xvfb };
        displays.push(display);
        resolve(display);
      }
    });
  });
}

async function withDisplay(job) {
  const display = idleDisplays.pop() ?? (await startDisplay());
  try {
    return await job(display.name);
  } finally {
    idleDisplays.push(display);
  }
}

before(async () => {
  fs.rmSync(out, { recursive: true, force: true });
  fs.mkdirSync(out, { recursive: true });
  server = await serve();
  browser = await launch();
  // Every session of every shape is queued now, the longest first, so the workers end together.
  const only = process.env.QB_TOUR_ONLY || '';
  const jobs = [];
  for (const shape of shapes) {
    const sessions = shape.sessions.filter((s) => `${shape.name}/${s.name}`.includes(only)).map((session) => {
      const dirs = { desktop: path.join(out, 'desktop', shape.name), browser: path.join(out, 'browser', shape.name) };
      for (const d of Object.values(dirs)) fs.mkdirSync(d, { recursive: true });
      const ends = {};
      for (const end of ['desktop', 'browser']) {
        let started;
        ends[end] = new Promise((resolve) => (started = resolve)).then(async () => {
          const from = process.hrtime.bigint();
          await (end === 'desktop' ? runDesktop(shape, session, dirs.desktop) : runBrowser(shape, session, dirs.browser));
          return Number(process.hrtime.bigint() - from) / 1e9;
        });
        jobs.push({ length: framesOf(session), start: () => { started(); return ends[end].catch(() => {}); } });
      }
      return { session, dirs, ends };
    });
    played.set(shape.name, sessions);
  }
  jobs.sort((a, b) => b.length - a.length);
  for (const job of jobs) inTurn(job.start);
  // A session that fails is reported by its shape's test; until then its failure is held.
  for (const sessions of played.values()) for (const { ends } of sessions) for (const e of Object.values(ends)) e.catch(() => {});
});

after(async () => {
  await browser?.close();
  server?.close();
  for (const { xvfb } of displays) xvfb.kill();
  if (authority) fs.rmSync(path.dirname(authority), { recursive: true, force: true });
  const lines = [];
  for (const shape of shapes) for (const { session } of played.get(shape.name) ?? []) lines.push(...(summary.get(`${shape.name}/${session.name}`) ?? []));
  fs.writeFileSync(path.join(out, 'summary.txt'), lines.join('\n') + '\n');
});

// About how many frames a session plays: the longest are started first.
function framesOf(session) {
  let frames = 0;
  for (const [kind, ...a] of session.steps) {
    if (kind === 'frames') frames += a[0];
    else if (kind === 'wait') frames += a[0] / frameTime;
    else if (kind === 'until') frames += a[1] / frameTime / 2;
    else if (kind === 'click') frames += 2;
  }
  return frames + (session.store || session.blockSave ? 300 : 0);
}

// Where the game's 9:16 reference area lies in a picture of the window: whole, centred, at the
// scale the game draws it (the picture itself fills the window on every shape).
function gameArea(picture) {
  const scale = Math.min(picture.width / 720, picture.height / 1280);
  const width = 720 * scale, height = 1280 * scale;
  return { x: (picture.width - width) / 2, y: (picture.height - height) / 2, width, height };
}

// A region of the game's area as fractions of the whole picture (what picture.mjs reads). Edge
// 'top' or 'bottom' keeps the region's distance from the picture's top or bottom edge, as the
// game keeps a control anchored there on a taller screen; 'centre' keeps it from the middle.
function inPicture(picture, [x, y, w, h], edge = 'centre') {
  const a = gameArea(picture);
  let top = a.y + y * a.height;
  if (edge === 'top') top = y * a.height;
  else if (edge === 'bottom') top = picture.height - (1 - y) * a.height;
  return [(a.x + x * a.width) / picture.width, top / picture.height, (w * a.width) / picture.width,
    (h * a.height) / picture.height];
}

// A check's region and what follows it: four numbers (centred), or { top: [x, y, w, h] } or
// { bottom: [...] } for a region anchored to that edge.
function regionOf(args) {
  if (typeof args[0] === 'object') {
    const [edge] = Object.keys(args[0]);
    return { box: args[0][edge], edge, rest: args.slice(1) };
  }
  return { box: args.slice(0, 4), edge: 'centre', rest: args.slice(4) };
}

const rgb = (hex) => [0, 2, 4].map((i) => parseInt(hex.slice(i, i + 2), 16));
const fmt = (c) => `(${c.map((v) => Math.round(v)).join(',')})`;

// Checks that weigh a picture against another shot of the same session and front end.
const againstShot = new Set(['moreThan', 'fewerThan']);

// The checks a picture fails, as sentences; shotOf(name) is another shot of its session.
function checkPicture(picture, checks, shotOf) {
  const failures = [];
  for (const [kind, ...given] of checks) {
    const other = againstShot.has(kind) ? given[0] : null;
    const args = other === null ? given : given.slice(1);
    const { box, edge, rest: a } = regionOf(args);
    const region = inPicture(picture, box, edge);
    const mean = meanColour(picture, region);
    const where = `[${box.join(' ')}${edge === 'centre' ? '' : ` from the ${edge}`}]`;
    if (kind === 'colour' || kind === 'notColour') {
      const distance = Math.max(...mean.map((m, i) => Math.abs(m - rgb(a[0])[i])));
      if ((distance <= a[1]) !== (kind === 'colour'))
        failures.push(`${kind} ${where} ${a[0]}: mean ${fmt(mean)}`);
    } else if (kind === 'varied') {
      const s = spread(picture, region);
      if (s < a[0]) failures.push(`varied ${where}: spread ${s.toFixed(1)} < ${a[0]}`);
    } else if (kind === 'dark') {
      const l = 0.3 * mean[0] + 0.59 * mean[1] + 0.11 * mean[2];
      if (l > a[0]) failures.push(`dark ${where}: mean ${fmt(mean)}, brightness ${l.toFixed(0)} > ${a[0]}`);
    } else if (kind === 'contains' || kind === 'lacks') {
      const n = countNear(picture, region, a[0], a[1]);
      if ((n >= a[2]) !== (kind === 'contains')) failures.push(`${kind} ${where} ${a[0]}: ${n} pixels against ${a[2]}`);
    } else if (kind === 'moreThan' || kind === 'fewerThan') {
      const here = countNear(picture, region, a[0], a[1]);
      const there = countNear(shotOf(other), inPicture(shotOf(other), box, edge), a[0], a[1]);
      const gained = kind === 'moreThan' ? here - there : there - here;
      if (gained < a[2])
        failures.push(`${kind} ${other} ${where} ${a[0]}: ${here} pixels against ${there} there, not ${a[2]} ${kind === 'moreThan' ? 'more' : 'fewer'}`);
    } else throw new Error(`unknown check ${kind}`);
  }
  return failures;
}

// The grid cells where two pictures of the same size differ beyond the tolerance.
function compare(a, b) {
  if (a.width !== b.width || a.height !== b.height) return [`sizes differ: ${a.width}x${a.height} and ${b.width}x${b.height}`];
  const cells = [];
  // Cells of the same size as over the game's 9:16 area, across the whole window.
  const { tolerance } = compareGrid;
  const area = gameArea(a);
  const columns = Math.max(1, Math.round((compareGrid.columns * a.width) / area.width));
  const rows = Math.max(1, Math.round((compareGrid.rows * a.height) / area.height));
  for (let r = 0; r < rows; ++r)
    for (let c = 0; c < columns; ++c) {
      const region = [c / columns, r / rows, 1 / columns, 1 / rows];
      const ma = meanColour(a, region), mb = meanColour(b, region);
      const d = Math.max(...ma.map((v, i) => Math.abs(v - mb[i])));
      if (d > tolerance) cells.push(`cell ${c},${r}: ${fmt(ma)} against ${fmt(mb)}`);
    }
  return cells;
}

function storeValue(value) {
  const m = /^hoursAgo:([\d.]+)$/.exec(value);
  return m ? String(Math.round(Date.now() / 1000 - Number(m[1]) * 3600)) : value;
}

// --- the desktop: a data folder made ready headless, then the script in a window ---------------

// A run of frames is played undrawn but for its last, as the browser's stepped page draws only
// when it shows a frame: the pictures are the same, at a fraction of the software rasteriser's time.
function desktopScript(steps, dir) {
  return steps.map(([kind, ...a]) => {
    if (kind === 'shot') return `screenshot ${path.join(dir, `${a[0]}.png`)}`;
    if (kind === 'until') return `until ${a[0]} ${a[1]}`;
    if (kind === 'click') return `click ${a[0]}`;
    if (kind === 'frames' || kind === 'wait') {
      const frames = kind === 'frames' ? a[0] : Math.max(1, Math.round(a[0] / frameTime));
      return frames > 1 ? `advance ${frames - 1}\nframes 1` : 'frames 1';
    }
    throw new Error(`unknown step ${kind}`);
  }).join('\n') + '\n';
}

async function runDesktop(shape, session, dir) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'qb-tour-'));
  try {
    if (session.store) {
      const lines = session.store.map(([k, v]) => `store set ${k} ${storeValue(v)}`).concat(['store save', 'quit']);
      const made = await run(game, ['--headless', '--control', '--data-dir', data], { input: lines.join('\n') + '\n' });
      assert.equal(made.status, 0, `desktop ${shape.name}/${session.name}, its data folder: ${made.stderr}`);
    }
    if (session.blockSave) fs.mkdirSync(path.join(data, 'settings.json.tmp'), { recursive: true });
    const script = path.join(data, 'tour.script');
    fs.writeFileSync(script, desktopScript(session.steps, dir));
    const result = await withDisplay((display) => run(game, ['--data-dir', data, '--seed', '1', '--login', 'accept',
      '--window', `${shape.width}x${shape.height}`, '--script', script], {
      env: { ...process.env, DISPLAY: display, XAUTHORITY: authority, ASAN_OPTIONS: 'detect_leaks=0',
        QUILLBROOK_OPENER: 'true' },
    }));
    fs.writeFileSync(path.join(dir, `${session.name}-log.txt`), result.stderr);
    assert.equal(result.status, 0, `desktop ${shape.name}/${session.name}: ${result.stderr}`);
  } finally {
    fs.rmSync(data, { recursive: true, force: true });
  }
}

// --- the browser: the page stepped, the same steps through its control session and its input ---

async function say(page, line) {
  const answer = await control(page, line);
  assert.match(answer, /^ok\b/, `${line} answered ${answer}`);
  return answer.slice(3);
}

// Two of the page's frames: whatever input was given has been taken, and the game drawn.
const drawn = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

// Never answers the page's opening of its storage (runs in the page).
function holdStorage() {
  indexedDB.open = () => new Proxy({}, { set: () => true, get: () => undefined });
}

async function runBrowser(shape, session, dir) {
  const context = await browser.newContext({ viewport: { width: shape.width, height: shape.height } });
  const page = await context.newPage();
  page.on('pageerror', (e) => console.log(`page error (tour ${shape.name}/${session.name}): ${e.message}`));
  try {
    if (session.store || session.blockSave) {
      // A first visit writes the folder the session starts on, and stops so nothing follows it.
      await page.goto(`${server.url}?nosw&seed=1`);
      await waitForGame(page);
      for (const [k, v] of session.store || []) await say(page, `store set ${k} ${storeValue(v)}`);
      await say(page, 'store save');
      if (session.blockSave) await page.evaluate(() => Module.FS.mkdir('/data/settings.json.tmp'));
      // Quit from the settings, as a player would: the page writes the folder and stops, so no
      // pause of the reload that follows stores a time of its own.
      await say(page, 'click /Canvas/FormMenu/ButSetting');
      await say(page, 'frames 5');
      await say(page, 'click /Canvas/BoxSetting/Panel/ButQuit');
      await page.waitForFunction(() => window.qbState.quit && window.qbState.synced > 0);
      await page.waitForTimeout(300);
    }
    if (session.name === 'boot') {
      // The boot screen stays while the browser's storage is being read: held back here.
      await page.addInitScript(holdStorage);
      await page.goto(`${server.url}?nosw&stepped&seed=1&login=accept`);
      await waitForFirstFrame(page);
      await drawn(page);
      await page.screenshot({ path: path.join(dir, 'boot.png') });
      return;
    }
    await page.goto(`${server.url}?nosw&stepped&seed=1&login=accept`);
    await waitForGame(page);
    // The page's start-up has already run the boot scene's one frame, which the desktop's
    // script counts as its first.
    let owed = 1;
    for (const [kind, ...a] of session.steps) {
      if (kind === 'frames' || kind === 'wait') {
        let frames = kind === 'frames' ? a[0] : Math.max(1, Math.round(a[0] / frameTime));
        const skipped = Math.min(owed, frames);
        owed -= skipped;
        frames -= skipped;
        if (frames > 0) await say(page, `frames ${frames}`);
      } else if (kind === 'click') {
        // Press, a frame, release, a frame: as the desktop's script clicks.
        const rect = await rectOnPage(page, a[0]);
        assert.ok(rect, `${a[0]} is not on the canvas`);
        await page.mouse.move(rect.x + rect.width / 2, rect.y + rect.height / 2);
        await page.mouse.down();
        await drawn(page);
        await say(page, 'frames 1');
        await page.mouse.up();
        await drawn(page);
        await say(page, 'frames 1');
      } else if (kind === 'until') {
        const most = Math.max(1, Math.round(a[1] / frameTime));
        const found = await page.evaluate(([objectPath, limit]) => {
          const ask = (l) => Module.ccall('qb_control', 'string', ['string'], [l]);
          for (let i = 0; i <= limit; ++i) {
            if (ask(`active ${objectPath}`) === 'ok 1') return true;
            if (i < limit) ask('frames 1');
          }
          return false;
        }, [a[0], most]);
        assert.ok(found, `until ${a[0]}: not active in ${a[1]} s`);
      } else if (kind === 'shot') {
        await drawn(page);
        await page.screenshot({ path: path.join(dir, `${a[0]}.png`) });
      } else throw new Error(`unknown step ${kind}`);
    }
  } finally {
    await context.close();
  }
}

const known = (key) => knownDifferences.find((k) => k.screen === key);

for (const shape of shapes) {
  test(`the tour at ${shape.name} (${shape.width}x${shape.height}): every screen in both front ends, checked and compared`, async () => {
    const failures = [];
    for (const { session, dirs, ends } of played.get(shape.name)) {
      const desktopSeconds = await ends.desktop;
      const browserSeconds = await ends.browser;
      const lines = [`${shape.name}/${session.name}: desktop ${desktopSeconds.toFixed(1)} s, browser ${browserSeconds.toFixed(1)} s`];
      summary.set(`${shape.name}/${session.name}`, lines);
      for (const [kind, name, checks, options] of session.steps.filter(([k]) => k === 'shot')) {
        const key = `${shape.name}/${session.name}/${name}`;
        const pictures = {};
        // A known difference excuses its own front end's checks and the comparison, nothing else.
        const k = known(key);
        const found = [], excused = [];
        for (const [end, dir] of Object.entries(dirs)) {
          pictures[end] = readPng(fs.readFileSync(path.join(dir, `${name}.png`)));
          const shotOf = (other) => readPng(fs.readFileSync(path.join(dir, `${other}.png`)));
          for (const f of checkPicture(pictures[end], Array.isArray(checks) ? checks : checks[end], shotOf))
            (k?.frontEnd === end ? excused : found).push(`${end}: ${f}`);
        }
        const cells = options?.compare === false ? [] : compare(pictures.desktop, pictures.browser);
        if (cells.length)
          (k ? excused : found).push(`the front ends differ in ${cells.length} cells: ${cells.slice(0, 6).join('; ')}`);
        const said = found.concat(excused.length ? [`known difference (${k.why}): ${excused.join(' | ')}`] : []);
        lines.push(`  ${key}: ${said.length ? said.join(' | ') : 'ok'}`);
        if (found.length) failures.push(`${key}: ${found.join(' | ')}`);
      }
    }
    assert.deepEqual(failures, [], failures.join('\n'));
  });
}
