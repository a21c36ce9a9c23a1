// The page's server (scripts/serve-web) as a browser's cache meets it: every answer names its
// copy (an ETag per file and encoding, Last-Modified), a request naming a current copy is
// answered 304 without a body, and a rebuilt file is sent whole again under a new tag.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import http from 'node:http';
import zlib from 'node:zlib';
import { spawnSync } from 'node:child_process';
import { serve, projectRoot } from './browser.mjs';

let dir, server;

before(async () => {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), 'qb-serve-'));
  fs.writeFileSync(path.join(dir, 'index.html'), '<!doctype html><title>page</title>');
  fs.writeFileSync(path.join(dir, 'code.js'), 'console.log("code");\n'.repeat(40));
  fs.writeFileSync(path.join(dir, 'code.js.gz'), zlib.gzipSync(fs.readFileSync(path.join(dir, 'code.js')), { level: 9 }));
  server = await serve(dir);
});

after(() => {
  server?.close();
  fs.rmSync(dir, { recursive: true, force: true });
});

function get(name, headers = {}, method = 'GET') {
  return new Promise((resolve, reject) => {
    const request = http.request(new URL(name, server.url), { method, headers }, (response) => {
      const chunks = [];
      response.on('data', (c) => chunks.push(c));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers,
        body: Buffer.concat(chunks) }));
    });
    request.on('error', reject);
    request.end();
  });
}

const gzip = { 'accept-encoding': 'gzip, deflate, br' };

test('every answer carries validators, a tag of its own per encoding', async () => {
  const plain = await get('code.js');
  const packed = await get('code.js', gzip);
  for (const r of [plain, packed]) {
    assert.equal(r.status, 200);
    assert.match(r.headers.etag, /^"[^"]+"$/, 'a strong tag');
    assert.ok(!Number.isNaN(Date.parse(r.headers['last-modified'])), 'a readable Last-Modified');
    assert.equal(r.headers['cache-control'], 'no-cache');
  }
  assert.equal(packed.headers['content-encoding'], 'gzip');
  assert.notEqual(plain.headers.etag, packed.headers.etag, 'the gzip copy is other bytes, so another tag');
  assert.equal(plain.body.toString(), fs.readFileSync(path.join(dir, 'code.js'), 'utf8'));
  assert.equal((await get('/')).headers.etag, (await get('index.html')).headers.etag, 'the page under both names');
});

test('a conditional request is answered 304 only while the copy it names is current', async () => {
  const plain = (await get('code.js')).headers;
  const packed = (await get('code.js', gzip)).headers;
  const older = new Date(Date.parse(plain['last-modified']) - 60000).toUTCString();
  const cases = [
    ['its own tag', {}, { 'if-none-match': plain.etag }, 304],
    ['its own gzip tag', gzip, { 'if-none-match': packed.etag }, 304],
    ['its tag made weak', {}, { 'if-none-match': `W/${plain.etag}` }, 304],
    ['its tag in a list', {}, { 'if-none-match': `"other", ${plain.etag}` }, 304],
    ['any copy (*)', {}, { 'if-none-match': '*' }, 304],
    ['another tag', {}, { 'if-none-match': '"other"' }, 200],
    ['the gzip tag for the plain bytes', {}, { 'if-none-match': packed.etag }, 200],
    ['the plain tag for the gzip bytes', gzip, { 'if-none-match': plain.etag }, 200],
    ['its Last-Modified', {}, { 'if-modified-since': plain['last-modified'] }, 304],
    ['a time before it changed', {}, { 'if-modified-since': older }, 200],
    ['an unreadable time', {}, { 'if-modified-since': 'yesterday' }, 200],
    // A tag decides when one is sent, whatever the time says.
    ['another tag with a current time', {}, { 'if-none-match': '"other"', 'if-modified-since': plain['last-modified'] }, 200],
  ];
  for (const [what, encoding, condition, status] of cases) {
    const r = await get('code.js', { ...encoding, ...condition });
    assert.equal(r.status, status, what);
    if (status === 304) {
      assert.equal(r.body.length, 0, `${what}: no body`);
      assert.equal(r.headers.etag, encoding === gzip ? packed.etag : plain.etag, `${what}: the tag again`);
    } else {
      assert.equal(Number(r.headers['content-length']), r.body.length, `${what}: the whole file`);
      assert.ok(r.body.length > 0, `${what}: the whole file`);
    }
  }
  const head = await get('code.js', { 'if-none-match': plain.etag }, 'HEAD');
  assert.equal(head.status, 304, 'HEAD revalidates too');
  assert.equal((await get('missing.js', { 'if-none-match': '*' })).status, 404, 'no file, no 304');
});

test('a rebuilt file is sent whole under a new tag', async () => {
  const file = path.join(dir, 'index.html');
  const before = await get('index.html');
  // Same size, a later time: only the time of change tells the contents apart.
  fs.writeFileSync(file, before.body.toString().replace('page', 'PAGE'));
  const later = new Date(Date.parse(before.headers['last-modified']) + 5000);
  fs.utimesSync(file, later, later);
  const after = await get('index.html', { 'if-none-match': before.headers.etag,
    'if-modified-since': before.headers['last-modified'] });
  assert.equal(after.status, 200);
  assert.notEqual(after.headers.etag, before.headers.etag);
  assert.equal(after.body.toString(), fs.readFileSync(file, 'utf8'));
  assert.equal((await get('index.html', { 'if-modified-since': before.headers['last-modified'] })).status, 200,
    'an older Last-Modified fetches it again');
});

// A port it cannot have ends in one line that says so and names what to try, never in a stack trace.
test('a port in use or no port number ends with a message, not a stack trace', () => {
  const taken = Number(new URL(server.url).port);
  const cases = [
    { port: String(taken), status: 1, says: new RegExp(`port ${taken} .*already in use.*PORT=${taken + 1}`) },
    { port: 'eighty', status: 2, says: /"eighty" is no port number/ },
    { port: '70000', status: 2, says: /"70000" is no port number/ },
  ];
  for (const c of cases) {
    const run = spawnSync(process.execPath, [path.join(projectRoot, 'scripts', 'serve-web'), dir, c.port],
      { encoding: 'utf8', timeout: 20000 });
    assert.equal(run.status, c.status, `port ${c.port}: ${run.stderr}`);
    assert.match(run.stderr, c.says);
    assert.equal(run.stderr.trim().split('\n').length, 1, `port ${c.port}: one line, got ${run.stderr}`);
    assert.doesNotMatch(run.stderr, /\bat .*:\d+:\d+|node:events/, 'a stack trace');
    assert.equal(run.stdout, '', 'no address printed');
  }
});
