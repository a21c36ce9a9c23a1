// A visitor's first and later visits as the network sees them (every answer between the browser
// and the server, counted on the wire): the first visit brings each file over once, and the
// offline copy is made from what the page just fetched, byte for byte; a second visit brings
// nothing again, with or without the offline copy; a new build reaches a returning visitor, and
// only its changed files come whole. Works on a copy of build/web, which the last test changes.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { launch, serve, waitForGame, projectRoot } from './browser.mjs';
import { countWire, totals } from './wire.mjs';

const viewport = { width: 540, height: 960 };
let dir, server, wire, browser;

// The offline copy's list of files, as the build wrote it into the worker.
const kept = () => JSON.parse(/FILES = (\[.*?\]);/.exec(fs.readFileSync(path.join(dir, 'sw.js'), 'utf8'))[1]);
const fileOf = (name) => path.join(dir, name === './' ? 'index.html' : name);
const cacheName = () => `quillbrook-${/VERSION = '([0-9a-f]+)'/.exec(fs.readFileSync(path.join(dir, 'sw.js'), 'utf8'))[1]}`;
const sha = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');
const wholeAnswers = (list) => list.filter((a) => a.status === 200);
// What a real first visit may bring over the wire at most (gzip -9 bodies, the offline copy's
// worker on): the figure the page is built to stay under (docs/web.md; bench.mjs prints it).
const firstVisitBudget = 400000;

before(async () => {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), 'qb-visit-'));
  fs.cpSync(path.join(projectRoot, 'build', 'web'), dir, { recursive: true });
  server = await serve(dir);
  wire = await countWire(server.url);
  browser = await launch();
});

after(async () => {
  await browser?.close();
  wire?.close();
  server?.close();
  if (dir) fs.rmSync(dir, { recursive: true, force: true });
});

// Each file of the offline copy as the worker's cache holds it: name -> SHA-256 of its bytes.
async function offlineCopy(page) {
  return page.evaluate(async ([name, names]) => {
    const hex = (b) => [...new Uint8Array(b)].map((x) => x.toString(16).padStart(2, '0')).join('');
    const out = {};
    if (!(await caches.has(name))) return 'no cache ' + name;
    const cache = await caches.open(name);
    for (const name of names) {
      const hit = await cache.match(name);
      out[name] = hit ? hex(await crypto.subtle.digest('SHA-256', await hit.arrayBuffer())) : 'missing';
    }
    return out;
  }, [cacheName(), kept()]);
}

const builtCopy = () => Object.fromEntries(kept().map((name) => [name, sha(fs.readFileSync(fileOf(name)))]));

test('without the offline copy a second visit revalidates every file instead of bringing it over', async () => {
  const other = await browser.newContext({ viewport });
  try {
    const p = await other.newPage();
    const mark = wire.answers.length;
    await p.goto(`${wire.url}?nosw`);
    await waitForGame(p);
    await p.waitForTimeout(300);
    const first = wire.since(mark).map((a) => a.path).sort();
    const again = wire.answers.length;
    await p.reload();
    await waitForGame(p);
    await p.waitForTimeout(300);
    const second = wire.since(again);
    assert.deepEqual(second.filter((a) => a.status !== 304).map((a) => `${a.path} ${a.status}`), []);
    // The same files, each once or more: the browser asks for the page's icon on its own schedule
    // (on a loaded machine up to three times on a reload, or not yet within the pause), so icons
    // count only in the check above that nothing came over whole.
    const files = (answers) => [...new Set(answers.filter((path) => !/icon/.test(path)))].sort();
    assert.deepEqual(files(second.map((a) => a.path)), files(first), 'the same files, each answered 304');
  } finally {
    await other.close();
  }
});

let context, page;

test('a first visit brings each file over once and keeps its offline copy from them', async () => {
  context = await browser.newContext({ viewport });
  page = await context.newPage();
  const mark = wire.answers.length;
  await page.goto(wire.url);
  await waitForGame(page);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForTimeout(300);
  const seen = wire.since(mark);
  const counts = {};
  for (const a of wholeAnswers(seen)) counts[a.path] = (counts[a.path] || 0) + 1;
  const twice = Object.entries(counts).filter(([, n]) => n > 1).map(([p]) => p);
  assert.deepEqual(twice, [], `brought over more than once: ${twice.join(' ')}`);
  const { body } = totals(seen);
  assert.ok(body <= firstVisitBudget, `a first visit brought ${body} bytes over, more than ${firstVisitBudget}: ` +
    seen.map((a) => `${a.path} ${a.status} ${a.bodyBytes}`).join(', '));
  for (const name of kept()) {
    const where = name === './' ? '/' : `/${name}`;
    if (name === 'index.html') continue;  // kept from the answer for '/'
    assert.ok(seen.some((a) => a.path === where && (a.status === 200 || a.status === 304)), `${name} was never asked for`);
  }
  assert.deepEqual(await offlineCopy(page), builtCopy(), 'the offline copy holds the build\'s bytes');
});

test('a second visit brings nothing over again', async () => {
  const mark = wire.answers.length;
  await page.reload();
  await waitForGame(page);
  await page.waitForTimeout(300);
  assert.ok(await page.evaluate(() => !!navigator.serviceWorker.controller), 'the page is served by its worker');
  assert.deepEqual(wholeAnswers(wire.since(mark)).map((a) => a.path), []);
});

test('a new build reaches a returning visitor, and only what changed comes whole', async () => {
  // The manifest changes; the worker with it, as the build gives every build's worker its version.
  const manifest = path.join(dir, 'manifest.webmanifest');
  const text = fs.readFileSync(manifest, 'utf8').replace('{', '{"id": "./",');
  fs.writeFileSync(manifest, text);
  fs.writeFileSync(`${manifest}.gz`, zlib.gzipSync(text, { level: 9 }));
  const worker = path.join(dir, 'sw.js');
  const code = fs.readFileSync(worker, 'utf8').replace(/VERSION = '([0-9a-f]+)'/, "VERSION = '$1a'");
  fs.writeFileSync(worker, code);
  fs.writeFileSync(`${worker}.gz`, zlib.gzipSync(code, { level: 9 }));
  const mark = wire.answers.length;
  // The browser looks for a new worker on its own from time to time; here it is asked to now.
  await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update();
    const worker = registration.installing || registration.waiting || registration.active;
    if (worker.state === 'activated') return;
    await new Promise((resolve, reject) => worker.addEventListener('statechange', () => {
      if (worker.state === 'activated') resolve();
      if (worker.state === 'redundant') reject(new Error('the new worker did not install'));
    }));
  });
  await page.waitForTimeout(300);
  assert.deepEqual(wholeAnswers(wire.since(mark)).map((a) => a.path).sort(), ['/manifest.webmanifest', '/sw.js']);
  assert.deepEqual(await offlineCopy(page), builtCopy(), 'the new offline copy holds the new build\'s bytes');
  assert.deepEqual(await page.evaluate(() => caches.keys()), [cacheName()], 'the old copy is dropped');
  await context.close();
});
