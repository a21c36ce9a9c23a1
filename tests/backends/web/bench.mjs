// Figures of the browser build (make bench; not a test): bytes over the wire of a first and a
// second visit, with the offline copy's worker and without; time from navigation to the first
// drawn frame (the game's boot screen) against a minimal WebGL2 page that presents one frame after
// a synchronous GL call (same browser, medians of 5, alternating), the time until the menu is
// drawn and takes input, the start-up marks, and frame times during a fight.
import fs from 'node:fs';
import path from 'node:path';
import { launch, serve, waitForGame, waitForFirstFrame, control, rectOnPage, projectRoot } from './browser.mjs';
import { countWire, totals } from './wire.mjs';

const runs = Number(process.env.QB_BENCH_RUNS || 5);
const web = process.env.QB_WEB_DIR ? path.resolve(process.env.QB_WEB_DIR) : path.join(projectRoot, 'build', 'web');
const floorDir = path.join(projectRoot, 'build', 'web-bench');
fs.mkdirSync(floorDir, { recursive: true });
fs.writeFileSync(path.join(floorDir, 'index.html'), `<!doctype html><html><body style="margin:0">
<canvas id="c" width="540" height="960"></canvas><script>
const gl = document.getElementById('c').getContext('webgl2');
gl.clearColor(0.1, 0.2, 0.3, 1); gl.clear(gl.COLOR_BUFFER_BIT);
gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4));
requestAnimationFrame(() => { window.qbState = { firstFrame: performance.now(), error: '' }; });
</script></body></html>`);

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const p95 = (xs) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * 0.95))];

const game = await serve(web);
const wire = await countWire(game.url);
const floor = await serve(floorDir);
const browser = await launch();
const viewport = { width: 540, height: 960 };
try {
  // Bytes: a real first visit (the offline copy's worker on, as a player meets the page) and the
  // visit after it, then both again without the worker; every answer counted on the wire, as the
  // browser fetched it (gzip -9 bodies; their heads beside), whoever asked: page, worker, browser.
  for (const [label, query] of [['', ''], ['_nosw', '?nosw']]) {
    const context = await browser.newContext({ viewport });
    const page = await context.newPage();
    let mark = wire.answers.length;
    await page.goto(`${wire.url}${query}`);
    await waitForGame(page);
    if (!query) await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForTimeout(1000);
    const first = wire.since(mark);
    if (!query) {
      for (const a of first) console.log(`web_bytes ${a.path} ${a.status} ${a.bodyBytes}`);
    }
    mark = wire.answers.length;
    await page.reload();
    await waitForGame(page);
    await page.waitForTimeout(1000);
    const second = wire.since(mark);
    for (const [visit, list] of [['first', first], ['second', second]]) {
      const t = totals(list);
      console.log(`web_bytes_${visit}_visit${label}=${t.body} (gzip -9 bodies; ${t.wire} with heads, ` +
        `${t.answers} answers, ${list.filter((a) => a.status === 304).length} of them 304)`);
    }
    await context.close();
  }
  // First drawn frame, each start in a fresh context (empty caches), game and floor alternating.
  const times = { game: [], floor: [], menu: [] };
  const marks = {};  // the game's start-up steps (performance marks), ms from navigation
  for (let i = 0; i < runs; ++i) {
    for (const [name, url] of [['floor', floor.url], ['game', `${game.url}?nosw`]]) {
      const context = await browser.newContext({ viewport });
      const page = await context.newPage();
      await page.goto(url);
      // Hands off during the start: polling the page runs the test driver's own script on its
      // main thread, which would land in the middle of the longer start.
      await page.waitForTimeout(1500);
      if (name === 'game') await waitForGame(page);
      else await waitForFirstFrame(page);
      times[name].push(await page.evaluate(() => window.qbState.firstFrame));
      if (name === 'game') {
        times.menu.push(await page.evaluate(() => window.qbState.ready));
        for (const mark of await page.evaluate(() => performance.getEntriesByType('mark')
          .filter((m) => m.name.startsWith('qb:')).map((m) => [m.name, m.startTime])))
          (marks[mark[0]] ||= []).push(mark[1]);
      }
      await context.close();
    }
  }
  const g = median(times.game), f = median(times.floor), m = median(times.menu);
  const list = (xs) => xs.map((t) => t.toFixed(0)).join(',');
  console.log(`first_frame_ms game=${list(times.game)} floor=${list(times.floor)} menu=${list(times.menu)}`);
  console.log(`start-up marks (medians, ms): ${Object.entries(marks).sort((a, b) => median(a[1]) - median(b[1]))
    .map(([n, t]) => `${n.slice(3)}=${median(t).toFixed(0)}`).join(' ')}`);
  console.log(`first_frame_ms_median game=${g.toFixed(0)} floor=${f.toFixed(0)} ratio=${(g / f).toFixed(2)}`);
  console.log(`menu_ms_median=${m.toFixed(0)} (the menu drawn and taking input; ${(m / f).toFixed(2)} x the floor)`);

  // Frame times during a fight: the browser's frame intervals and the game's own CPU time.
  {
    const context = await browser.newContext({ viewport });
    const page = await context.newPage();
    await page.goto(`${game.url}?nosw`);
    await waitForGame(page);
    await page.waitForTimeout(500);
    const play = await rectOnPage(page, '/Canvas/FormMenu/ButStart');
    await page.mouse.click(play.x + play.width / 2, play.y + play.height / 2);
    await page.waitForTimeout(1200);
    const bar = await rectOnPage(page, '/Canvas/PrecisionBar/TapArea');
    if (bar) await page.mouse.click(bar.x + bar.width / 2, bar.y + bar.height / 2);
    await page.waitForTimeout(1000);
    const before = await control(page, 'get GameManager.gameState');
    const intervals = await page.evaluate(() => new Promise((resolve) => {
      const out = [];
      let last = 0;
      const step = (t) => {
        if (last) out.push(t - last);
        last = t;
        if (out.length < 300) requestAnimationFrame(step);
        else resolve(out);
      };
      requestAnimationFrame(step);
    }));
    const stats = await page.evaluate(() => Module.ccall('qb_stats', 'string', [], []));
    console.log(`fight (gameState=${before.slice(3)}): frame_interval_ms_median=${median(intervals).toFixed(2)} ` +
      `frame_interval_ms_p95=${p95(intervals).toFixed(2)} over ${intervals.length} frames`);
    console.log(`game cpu per frame, whole run: ${stats}`);
    await context.close();
  }
} finally {
  await browser.close();
  wire.close();
  game.close();
  floor.close();
}
