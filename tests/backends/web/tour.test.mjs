// The picture tour (tour.mjs) in both front ends: the desktop game in a window under a virtual
// display (its --script runner) and the browser's page in headless Chromium (its stepped mode:
// only the control session moves the game, the page's own mouse and touch input press the
// buttons), frame for frame the same steps. Each picture is checked by regions, then the two front
// ends' pictures of each screen are compared cell by cell. Pictures and a summary are kept in
// build/tour/. QB_NATIVE_GAME names the desktop executable (default build/release/quillbrook);
// QB_TOUR_ONLY=TEXT plays only the sessions whose 'shape/session' contains TEXT.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launch, serve, waitForGame, waitForFirstFrame, control, rectOnPage, projectRoot } from './browser.mjs';
import { readPng, meanColour, spread, countNear } from './picture.mjs';
import { shapes, knownDifferences, compareGrid } from './tour.mjs';

const out = path.join(projectRoot, 'build', 'tour');
const game = path.resolve(process.env.QB_NATIVE_GAME || path.join(projectRoot, 'build', 'release', 'quillbrook'));
const frameTime = 1 / 60;
let server, browser;
const summary = [];

before(async () => {
  fs.rmSync(out, { recursive: true, force: true });
  fs.mkdirSync(out, { recursive: true });
  server = await serve();
  browser = await launch();
});

after(async () => {
  await browser?.close();
  server?.close();
  fs.writeFileSync(path.join(out, 'summary.txt'), summary.join('\n') + '\n');
});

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

function desktopScript(steps, dir) {
  return steps.map(([kind, ...a]) => {
    if (kind === 'shot') return `screenshot ${path.join(dir, `${a[0]}.png`)}`;
    if (kind === 'until') return `until ${a[0]} ${a[1]}`;
    if (kind === 'frames' || kind === 'wait' || kind === 'click') return `${kind} ${a[0]}`;
    throw new Error(`unknown step ${kind}`);
  }).join('\n') + '\n';
}

function runDesktop(shape, session, dir) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'qb-tour-'));
  try {
    if (session.store) {
      const lines = session.store.map(([k, v]) => `store set ${k} ${storeValue(v)}`).concat(['store save', 'quit']);
      execFileSync(game, ['--headless', '--control', '--data-dir', data], { input: lines.join('\n') + '\n' });
    }
    if (session.blockSave) fs.mkdirSync(path.join(data, 'settings.json.tmp'), { recursive: true });
    const script = path.join(data, 'tour.script');
    fs.writeFileSync(script, desktopScript(session.steps, dir));
    const screen = `${Math.max(1080, shape.width)}x${Math.max(1920, shape.height)}x24`;
    const run = spawnSync('xvfb-run', ['-a', '-s', `-screen 0 ${screen}`, game, '--data-dir', data, '--seed', '1',
      '--login', 'accept', '--window', `${shape.width}x${shape.height}`, '--script', script],
    { encoding: 'utf8', env: { ...process.env, ASAN_OPTIONS: 'detect_leaks=0', QUILLBROOK_OPENER: 'true' },
      timeout: 600000 });
    fs.writeFileSync(path.join(dir, `${session.name}-log.txt`), run.stderr || '');
    assert.equal(run.status, 0, `desktop ${shape.name}/${session.name}: ${run.stderr}`);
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
    const only = process.env.QB_TOUR_ONLY || '';
    for (const session of shape.sessions.filter((s) => `${shape.name}/${s.name}`.includes(only))) {
      const dirs = { desktop: path.join(out, 'desktop', shape.name), browser: path.join(out, 'browser', shape.name) };
      for (const d of Object.values(dirs)) fs.mkdirSync(d, { recursive: true });
      const started = process.hrtime.bigint();
      runDesktop(shape, session, dirs.desktop);
      const desktopSeconds = Number(process.hrtime.bigint() - started) / 1e9;
      await runBrowser(shape, session, dirs.browser);
      const browserSeconds = Number(process.hrtime.bigint() - started) / 1e9 - desktopSeconds;
      summary.push(`${shape.name}/${session.name}: desktop ${desktopSeconds.toFixed(1)} s, browser ${browserSeconds.toFixed(1)} s`);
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
        summary.push(`  ${key}: ${said.length ? said.join(' | ') : 'ok'}`);
        if (found.length) failures.push(`${key}: ${found.join(' | ')}`);
      }
    }
    assert.deepEqual(failures, [], failures.join('\n'));
  });
}
