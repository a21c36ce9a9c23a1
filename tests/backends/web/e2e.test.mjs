// The game's page in headless Chromium, as a player meets it: the boot screen comes first, the
// menu follows, bad data or lost graphics show their message, no write of the storage comes
// before its read, PLAY is clicked where it shows on the canvas, the precision bar is tapped, the
// fight runs, progress survives a reload, saves keep landing, a second tab waits for the first,
// the bot plays the same lines as the native game, and a second visit plays with the network cut.
// Screenshots are kept in build/web-tests/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { launch, serve, waitForGame, waitForFirstFrame, control, rectOnPage, projectRoot } from './browser.mjs';
import { readPng, colourDistance, spread, meanColour } from './picture.mjs';

const shots = path.join(projectRoot, 'build', 'web-tests');
const viewport = { width: 540, height: 960 };
// Right of the PLAY label, inside the orange button (as the desktop screenshot test checks it).
const playButton = [0.66, 0.635, 0.06, 0.02];
const playOrange = 'ff9c1a';
let server, browser, context, page;

async function ok(line) {
  const answer = await control(page, line);
  assert.match(answer, /^ok\b/, `${line} answered ${answer}`);
  return answer.slice(3);
}

async function until(what, check, tries = 200) {
  for (let i = 0; i < tries; ++i) {
    if (await check()) return;
    await page.waitForTimeout(50);
  }
  assert.fail(`gave up waiting: ${what}`);
}

async function screenshot(name) {
  const file = path.join(shots, `${name}.png`);
  await page.screenshot({ path: file });
  return readPng(fs.readFileSync(file));
}

async function tapCentre(objectPath, how) {
  const rect = await rectOnPage(page, objectPath);
  assert.ok(rect, `${objectPath} is not on the canvas`);
  const x = rect.x + rect.width / 2, y = rect.y + rect.height / 2;
  if (how === 'touch') await page.touchscreen.tap(x, y);
  else await page.mouse.click(x, y);
}

// Prompts that may cover the menu on a returning visit (rate the game, settings), closed the way
// a player closes them.
async function closePrompts() {
  for (const box of ['boxRateMe', 'boxSetting']) {
    if ((await ok(`active @GameManager.${box}`)) !== '1') continue;
    const panel = await ok(`get GameManager.${box}`);
    await tapCentre(`${panel}/Panel/ButClose`, 'mouse');
    await until(`${box} to close`, async () => (await ok(`active @GameManager.${box}`)) === '0');
  }
}

// The browser's copy of the data folder is written once no sync is running or waiting.
async function storageSettled() {
  await page.waitForFunction(() => !!window.qbState && window.qbState.synced > 0);
  await page.waitForTimeout(300);
}

before(async () => {
  fs.mkdirSync(shots, { recursive: true });
  server = await serve();
  browser = await launch();
  context = await browser.newContext({ viewport, hasTouch: true });
  page = await context.newPage();
  page.on('pageerror', (e) => console.log(`page error: ${e.message}`));
});

after(async () => {
  await browser?.close();
  server?.close();
});

// Reads a few pixels of the canvas the moment the game reports its first drawn frame (before the
// browser presents and clears it): points are fractions of the canvas from its top-left.
function recordFirstFrame(points) {
  let module;
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get: () => module,
    set: (m) => {
      if (m === module) return;
      module = m;
      const shown = m.qbOnFirstFrame;
      m.qbOnFirstFrame = function (...args) {
        const canvas = document.getElementById('canvas');
        const gl = canvas.getContext('webgl2');
        window.qbFirstPixels = points.map(([x, y]) => {
          const p = new Uint8Array(4);
          gl.readPixels(Math.floor(x * canvas.width), Math.floor((1 - y) * canvas.height), 1, 1, gl.RGBA,
            gl.UNSIGNED_BYTE, p);
          return [...p.subarray(0, 3)].map((v) => v.toString(16).padStart(2, '0')).join('');
        });
        window.qbReadyAtFirstFrame = window.qbState.ready;
        window.qbPageBarAtFirstFrame = !document.getElementById('loading').hidden;
        return shown.apply(this, args);
      };
    },
  });
}

const near = (hex, want) => {
  const a = [0, 2, 4].map((i) => parseInt(hex.slice(i, i + 2), 16));
  const b = [0, 2, 4].map((i) => parseInt(want.slice(i, i + 2), 16));
  return Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]) <= 12;
};

test('the first frame is the game\'s boot screen, then the menu is drawn over WebGL2', async () => {
  // The loading screen's colour everywhere, behind where the page's bar stays until the menu.
  await page.addInitScript(recordFirstFrame, [[0.5, 0.3], [0.22, 0.507], [0.78, 0.507], [0.02, 0.98]]);
  await page.goto(server.url);
  await waitForFirstFrame(page);
  for (const pixel of await page.evaluate(() => window.qbFirstPixels))
    assert.ok(near(pixel, '1c2138'), `the boot screen's background (${pixel})`);
  assert.ok(await page.evaluate(() => window.qbPageBarAtFirstFrame), 'the page\'s title and bar stay over the boot screen');
  assert.equal(await page.evaluate(() => window.qbReadyAtFirstFrame), 0, 'the menu came before the boot screen');
  await waitForGame(page);
  const times = await page.evaluate(() => [window.qbState.firstFrame, window.qbState.ready]);
  assert.ok(times[1] > times[0], `the menu (${times[1]} ms) after the boot screen (${times[0]} ms)`);
  const version = await page.evaluate(() => document.getElementById('canvas').getContext('webgl2') !== null);
  assert.ok(version, 'the canvas holds a WebGL2 context');
  assert.equal(await ok('active @GameManager.formMenu'), '1');
  await page.waitForTimeout(500);
  const menu = await screenshot('menu');
  assert.equal(menu.width, viewport.width);
  assert.equal(menu.height, viewport.height);
  assert.ok(spread(menu, [0.05, 0.2, 0.9, 0.5]) >= 8, 'the battlefield behind the menu is drawn');
  assert.ok(colourDistance(menu, playButton, playOrange) <= 40, 'PLAY shows where the layout puts it');
});

test('a click on PLAY and a tap on the precision bar start the fight', async () => {
  await tapCentre('/Canvas/FormMenu/ButStart', 'mouse');
  await until('the precision bar', async () => (await ok('active @GameManager.precisionBar')) === '1');
  assert.equal(await ok('get GameManager.gameState'), '1');
  await page.waitForTimeout(400);
  await tapCentre('/Canvas/PrecisionBar/TapArea', 'touch');
  await until('the bar to stop', async () => (await ok('get PrecisionManager.isStart')) === 'false');
  const percent = await ok('get PrecisionManager.percentNow');
  assert.equal(await ok('text /Canvas/PrecisionBar/Panel/TextPercent'), `${percent}%`);
  await page.waitForTimeout(2500);
  const fight = await screenshot('fight');
  assert.ok(spread(fight, [0.05, 0.2, 0.9, 0.5]) >= 8, 'the battlefield is drawn during the fight');
  assert.ok(colourDistance(fight, playButton, playOrange) > 40, 'the menu has left the screen');
  assert.equal(await ok('get GameManager.gameState'), '1');
});

test('a reload keeps the coins and the level', async () => {
  // The rest of the level at full speed, then the result closed by a click as a player would.
  for (let i = 0; i < 600 && (await ok('active @GameManager.boxWatchAd')) !== '1'; ++i) await ok('wait 1');
  assert.equal(await ok('active @GameManager.boxWatchAd'), '1', 'the level ended');
  // The interstitial in front of the dialog takes its close control once its first seconds pass.
  if ((await control(page, 'active /AdOverlay')).startsWith('ok 1')) {
    await ok('wait 2.5');
    await page.waitForTimeout(300);
    await tapCentre('/AdOverlay/ButClose', 'mouse');
    await until('the interstitial to close', async () => (await control(page, 'active /AdOverlay')).startsWith('error'));
  }
  await page.waitForTimeout(800);
  await tapCentre('/Canvas/BoxWatchAd/Panel/ButClose', 'mouse');
  await until('the menu', async () => (await ok('active @GameManager.formMenu')) === '1');
  const coins = await ok('get GameManager.myCoins');
  const level = await ok('get GameManager.myLevel');
  assert.ok(Number(coins) > 0, `the level paid coins (${coins})`);
  assert.equal(await ok('store get MyCoins'), coins);
  await storageSettled();

  await page.reload();
  await waitForGame(page);
  assert.equal(await ok('get GameManager.myCoins'), coins);
  assert.equal(await ok('get GameManager.myLevel'), level);
});

test('a save after a save still lands', async () => {
  await ok('log');
  for (const value of ['first', 'second', 'third']) {
    await ok(`store set WebSaveCheck ${value}`);
    await ok('store save');
  }
  assert.doesNotMatch(await ok('log'), /save failed/);
  await storageSettled();
  await page.reload();
  await waitForGame(page);
  assert.equal(await ok('store get WebSaveCheck'), 'third');
});

test('a second tab waits for the first to close and never writes over it', async () => {
  const second = await context.newPage();
  second.on('pageerror', (e) => console.log(`page error (second tab): ${e.message}`));
  // Every opening of the browser's storage in the waiting tab is counted.
  await second.addInitScript(() => {
    const open = indexedDB.open.bind(indexedDB);
    window.storageOpens = 0;
    indexedDB.open = (...args) => { window.storageOpens += 1; return open(...args); };
  });
  await second.goto(server.url);
  await second.waitForFunction(() => window.qbState && (window.qbState.blocked || window.qbState.ready > 0));
  assert.match(await second.locator('#message').innerText(), /already open in another tab/);
  // It may draw its boot screen under the message, but goes no further than that.
  await second.waitForTimeout(500);
  assert.equal(await second.evaluate(() => window.storageOpens), 0, 'the second tab opened the storage');
  assert.equal(await second.evaluate(() => window.qbState.ready), 0, 'the second tab started a game');

  // The first tab plays on and saves; the waiting tab must come up with that, not its own copy.
  await ok('store set TabCheck first-tab');
  await ok('store save');
  await storageSettled();
  await page.close();
  page = second;
  await waitForGame(page);
  assert.equal(await page.locator('#message').isHidden(), true, 'the message left with the other tab');
  assert.equal(await ok('store get TabCheck'), 'first-tab');
  assert.equal(await ok('store get WebSaveCheck'), 'third');
});

// Every window shape a player brings: the page's own size with the mouse, two landscape desktop
// windows where the game's column sits away from the page's left edge, and a phone at pixel
// ratio 3 with touch. In each, a dialog button, PLAY and the precision bar answer where they show,
// and a press carried off its button and let go elsewhere clicks nothing.
const shapes = [
  { name: '540x960 mouse', viewport: { width: 540, height: 960 }, scale: 1, how: 'mouse' },
  { name: '1280x800 mouse', viewport: { width: 1280, height: 800 }, scale: 1, how: 'mouse' },
  { name: '1920x1080 mouse', viewport: { width: 1920, height: 1080 }, scale: 1, how: 'mouse' },
  { name: '390x844 at pixel ratio 3, touch', viewport: { width: 390, height: 844 }, scale: 3, how: 'touch' },
];

// A finger put down at one point, moved to another and lifted there (Chromium's own touch input).
async function touchDrag(p, from, to) {
  const cdp = await p.context().newCDPSession(p);
  const point = (at) => [{ x: at.x, y: at.y, id: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(from) });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(to) });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

for (const shape of shapes) {
  test(`in a ${shape.name} window, a dialog button, PLAY and the precision bar answer where they show`, async () => {
    const own = await browser.newContext({ viewport: shape.viewport, deviceScaleFactor: shape.scale,
      hasTouch: shape.how === 'touch', isMobile: shape.how === 'touch' });
    const p = await own.newPage();
    p.on('pageerror', (e) => console.log(`page error (${shape.name}): ${e.message}`));
    const say = async (line) => {
      const answer = await control(p, line);
      assert.match(answer, /^ok\b/, `${line} answered ${answer}`);
      return answer.slice(3);
    };
    const wait = async (what, check) => {
      for (let i = 0; i < 200; ++i) {
        if (await check()) return;
        await p.waitForTimeout(50);
      }
      assert.fail(`${shape.name}: gave up waiting: ${what}`);
    };
    const centre = async (objectPath) => {
      const rect = await rectOnPage(p, objectPath);
      assert.ok(rect, `${objectPath} is not on the canvas`);
      return { x: rect.x + rect.width / 2, y: rect.y + rect.height / 2 };
    };
    const tap = async (objectPath) => {
      const at = await centre(objectPath);
      if (shape.how === 'touch') await p.touchscreen.tap(at.x, at.y);
      else await p.mouse.click(at.x, at.y);
    };
    try {
      await p.goto(`${server.url}?nosw`);
      await waitForGame(p);
      await p.waitForTimeout(300);
      const box = await p.evaluate(() => {
        const r = document.getElementById('canvas').getBoundingClientRect();
        return { left: r.left, top: r.top, width: r.width, height: r.height, buffer: document.getElementById('canvas').width };
      });
      assert.equal(box.buffer, Math.round(box.width * shape.scale), 'the drawing buffer is at the pixel ratio');

      // Pressed on PLAY, carried off and let go: at PLAY's own distance from the canvas's left
      // edge but measured from the page's (where a release off by the canvas's offset lands),
      // or off the game's screen altogether. Either way the game stays in the menu.
      const play = await centre('/Canvas/FormMenu/ButStart');
      const away = box.left > 40 ? { x: play.x - box.left, y: play.y } : { x: play.x, y: box.top + 4 };
      if (shape.how === 'touch') await touchDrag(p, play, away);
      else {
        await p.mouse.move(play.x, play.y);
        await p.mouse.down();
        await p.mouse.move(away.x, away.y, { steps: 3 });
        await p.mouse.up();
      }
      await p.waitForTimeout(200);
      assert.equal(await say('get GameManager.gameState'), '0', 'a press let go off PLAY started the game');

      // A dialog's button: the settings open from the menu and close with their own button.
      await tap('/Canvas/FormMenu/ButSetting');
      await wait('the settings dialog', async () => (await say('active @GameManager.boxSetting')) === '1');
      await p.waitForTimeout(300);
      await tap(`${await say('get GameManager.boxSetting')}/Panel/ButClose`);
      await wait('the settings dialog to close', async () => (await say('active @GameManager.boxSetting')) === '0');

      await tap('/Canvas/FormMenu/ButStart');
      await wait('the precision bar', async () => (await say('active @GameManager.precisionBar')) === '1');
      assert.equal(await say('get GameManager.gameState'), '1');
      await p.waitForTimeout(400);
      await tap('/Canvas/PrecisionBar/TapArea');
      await wait('the bar to stop', async () => (await say('get PrecisionManager.isStart')) === 'false');
      await p.screenshot({ path: path.join(shots, `shape-${shape.viewport.width}x${shape.viewport.height}.png`) });
    } finally {
      await own.close();
    }
  });
}

// The page's loading screen hands over to the game's boot screen without a jump: the same
// background, title, bar (place, width, rounded ends, what is filled) and status line, in every
// window shape. Pictures of both moments, the module's script held back for the first and the
// browser's storage for the second, are compared everywhere but the part of the bar that fills
// meanwhile.
for (const shape of shapes) {
  test(`in a ${shape.name} window, the loading screen and the boot screen line up at the hand-over`, async () => {
    const own = await browser.newContext({ viewport: shape.viewport, deviceScaleFactor: shape.scale,
      hasTouch: shape.how === 'touch', isMobile: shape.how === 'touch' });
    const p = await own.newPage();
    try {
      let release;
      const held = new Promise((resolve) => { release = resolve; });
      await p.route('**/quillbrook.js', async (route) => { await held; await route.continue(); });
      await p.addInitScript(() => {
        indexedDB.open = () => new Proxy({}, { set: () => true, get: () => undefined });
      });
      // The page's load waits for the module's script, which is held.
      await p.goto(`${server.url}?nosw`, { waitUntil: 'commit' });
      // Everything downloaded and compiled: the bar stands still at its share for the downloads.
      await p.waitForFunction(() => ['qb:compiled', 'qb:data'].every((m) => performance.getEntriesByName(m).length));
      await p.waitForTimeout(400);
      const bar = await p.evaluate(() => {
        const r = document.getElementById('bar').getBoundingClientRect();
        return { left: r.left, top: r.top, width: r.width, height: r.height };
      });
      const name = `handover-${shape.viewport.width}x${shape.viewport.height}`;
      await p.screenshot({ path: path.join(shots, `${name}-page.png`) });
      release();
      await waitForFirstFrame(p);
      await p.waitForTimeout(400);
      await p.screenshot({ path: path.join(shots, `${name}-game.png`) });
      const before = readPng(fs.readFileSync(path.join(shots, `${name}-page.png`)));
      const after = readPng(fs.readFileSync(path.join(shots, `${name}-game.png`)));
      // The bar fills on from where the downloads left it: that stretch is left out.
      const { width: W, height: H } = shape.viewport;
      const moving = [(bar.left + 0.38 * bar.width) / W, (bar.top - 2) / H, (0.6 * bar.width) / W, (bar.height + 4) / H];
      const overlaps = (a, b) => a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3];
      const differ = [];
      const columns = 48, rows = 48;
      for (let r = 0; r < rows; ++r)
        for (let c = 0; c < columns; ++c) {
          const cell = [c / columns, r / rows, 1 / columns, 1 / rows];
          if (overlaps(cell, moving)) continue;
          const a = meanColour(before, cell), b = meanColour(after, cell);
          const d = Math.max(...a.map((v, i) => Math.abs(v - b[i])));
          if (d > 6) differ.push(`cell ${c},${r}: ${a.map(Math.round)} then ${b.map(Math.round)}`);
        }
      assert.deepEqual(differ, [], `the screen jumps at the hand-over in ${differ.length} cells`);
    } finally {
      await own.close();
    }
  });
}

// A page of its own (no lock shared with the player's tab, no offline copy): the page's text.
async function freshPage() {
  const own = await browser.newContext({ viewport });
  const p = await own.newPage();
  p.on('pageerror', (e) => console.log(`page error (own page): ${e.message}`));
  return { own, p };
}

// Holds back the answer of every IndexedDB open by `ms`, as a slow disk would.
function slowStorage(ms) {
  const open = indexedDB.open.bind(indexedDB);
  indexedDB.open = (...args) => {
    const request = open(...args);
    let handler = null;
    request.addEventListener('success', (e) => setTimeout(() => handler && handler.call(request, e), ms));
    return new Proxy(request, {
      set(target, key, value) {
        if (key === 'onsuccess') handler = value;
        else target[key] = value;
        return true;
      },
      get(target, key) {
        const value = target[key];
        return typeof value === 'function' ? value.bind(target) : value;
      },
    });
  };
}

test('nothing is written to the browser\'s storage before it has been read', async () => {
  const { own, p } = await freshPage();
  try {
    await p.goto(`${server.url}?nosw`);
    await waitForGame(p);
    const saved = async (line) => {
      const answer = await control(p, line);
      assert.match(answer, /^ok\b/, `${line} answered ${answer}`);
      return answer.slice(3);
    };
    await saved('store set GuardCheck kept');
    await saved('store save');
    await p.waitForFunction(() => window.qbState.synced > 0);
    await p.waitForTimeout(300);

    // The next visit starts while its read is held back; a write asked for meanwhile (a hidden
    // page, a save) would put the still-empty folder over the player's copy.
    await p.addInitScript(slowStorage, 3000);
    await p.reload();
    await waitForFirstFrame(p);
    const early = await p.evaluate(() => {
      // Every write of the folder, and whether the read had finished when it started.
      const writes = (window.qbWrites = []);
      const syncfs = Module.FS.syncfs;
      Module.FS.syncfs = function (populate, done) {
        if (!populate) writes.push(!!Module.qbStorageReady);
        return syncfs.call(this, populate, done);
      };
      const ready = !!Module.qbStorageReady;
      Module.qbSyncStorage();
      window.dispatchEvent(new Event('pagehide'));
      return ready;
    });
    assert.equal(early, false, 'the read was not held back');
    await waitForGame(p);
    assert.ok(!(await p.evaluate(() => window.qbWrites.includes(false))), 'a write started before the read finished');
    assert.equal(await saved('store get GuardCheck'), 'kept');
  } finally {
    await own.close();
  }
});

test('bad scene data shows its message on the page', async () => {
  const { own, p } = await freshPage();
  try {
    // The main scene's JSON broken in the data file (same length): its start-up step fails.
    await p.route('**/quillbrook.data', async (route) => {
      const response = await route.fetch();
      const body = Buffer.from(await response.body());
      const at = body.indexOf('"clearColor":');
      assert.ok(at > 0, 'the main scene is in the data file');
      body[at + 12] = 0x3b;  // ':' -> ';'
      await route.fulfill({ response, body, headers: { ...response.headers(), 'content-encoding': 'identity' } });
    });
    await p.goto(`${server.url}?nosw`);
    await p.waitForFunction(() => window.qbState && window.qbState.error, null, { timeout: 60000 });
    assert.match(await p.evaluate(() => window.qbState.error), /bad scene data/);
    assert.match(await p.locator('#message').innerText(), /cannot run here[\s\S]*bad scene data/);
    assert.equal(await p.evaluate(() => window.qbState.ready), 0, 'the menu came up anyway');
  } finally {
    await own.close();
  }
});

test('lost graphics show their message', async () => {
  const { own, p } = await freshPage();
  try {
    await p.goto(`${server.url}?nosw`);
    await waitForFirstFrame(p);
    await p.evaluate(() => document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context').loseContext());
    await p.waitForFunction(() => !document.getElementById('message').hidden);
    assert.match(await p.locator('#message').innerText(), /graphics stopped/);
  } finally {
    await own.close();
  }
});

test('the bot plays the same lines as the native game', { skip: !process.env.QB_NATIVE_AUTOPLAY }, async () => {
  const [seed, levels, file] = process.env.QB_NATIVE_AUTOPLAY.split(':');
  const expected = fs.readFileSync(file, 'utf8').trim().split('\n');
  const bot = await context.newPage();
  await bot.goto(`${server.url}?autoplay=${levels}&seed=${seed}&nosw`);
  await bot.waitForFunction(() => window.qbState && (window.qbState.quit || window.qbState.error), null,
    { timeout: 120000 });
  assert.equal(await bot.evaluate(() => window.qbState.error), '');
  const lines = await bot.evaluate(() => window.qbState.lines.filter((l) => l.startsWith('level=')));
  assert.deepEqual(lines, expected);
  await bot.close();
});

test('with the network cut, a second visit still loads and plays', async () => {
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload();
  await waitForGame(page);
  assert.ok(await page.evaluate(() => !!navigator.serviceWorker.controller), 'the page is served by its worker');
  await context.setOffline(true);
  try {
    const response = await page.reload();
    assert.ok(response.fromServiceWorker(), 'the page came from the offline copy');
    await waitForGame(page);
    await page.waitForTimeout(300);
    await closePrompts();
    await tapCentre('/Canvas/FormMenu/ButStart', 'mouse');
    await until('the precision bar', async () => (await ok('active @GameManager.precisionBar')) === '1');
    await screenshot('offline');
  } finally {
    await context.setOffline(false);
  }
});
