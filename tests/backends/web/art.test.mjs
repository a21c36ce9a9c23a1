// The browser draws the art the desktop draws: the settings dialog's sky is the star field (a
// missing texture showed as a white wash), the avatar after a login is the picture the social
// network sent (a missing run-time picture showed as a white square), the control session answers
// a login as the desktop's does, and the game's log names no missing art on the way.
// Screenshots are kept in build/web-tests/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { launch, serve, waitForGame, control, rectOnPage, projectRoot } from './browser.mjs';
import { readPng, meanColour, spread, colourDistance } from './picture.mjs';

const shots = path.join(projectRoot, 'build', 'web-tests');
const viewport = { width: 540, height: 960 };
let server, browser, page;

async function ok(line) {
  const answer = await control(page, line);
  assert.match(answer, /^ok\b/, `${line} answered ${answer}`);
  return answer.slice(3);
}

async function until(what, check) {
  for (let i = 0; i < 200; ++i) {
    if (await check()) return;
    await page.waitForTimeout(50);
  }
  assert.fail(`gave up waiting: ${what}`);
}

async function click(objectPath) {
  const rect = await rectOnPage(page, objectPath);
  assert.ok(rect, `${objectPath} is not on the canvas`);
  await page.mouse.click(rect.x + rect.width / 2, rect.y + rect.height / 2);
}

async function screenshot(name) {
  const file = path.join(shots, `${name}.png`);
  await page.screenshot({ path: file });
  return readPng(fs.readFileSync(file));
}

before(async () => {
  fs.mkdirSync(shots, { recursive: true });
  server = await serve();
  browser = await launch();
  page = await (await browser.newContext({ viewport })).newPage();
  page.on('pageerror', (e) => console.log(`page error: ${e.message}`));
  await page.goto(`${server.url}?nosw`);
  await waitForGame(page);
  await ok('log');
});

after(async () => {
  await browser?.close();
  server?.close();
});

test('the settings dialog\'s sky is the star field over the dimmed menu', async () => {
  await click('/Canvas/FormMenu/ButSetting');
  await until('the settings dialog', async () => (await ok('active @GameManager.boxSetting')) === '1');
  await page.waitForTimeout(500);
  const settings = await screenshot('art-settings');
  // The band above the panel: dark with small bright stars, where a white wash is bright and flat.
  const band = [0, 0, 1, 0.2];
  const mean = meanColour(settings, band).map(Math.round);
  assert.ok(Math.max(...mean) < 120, `the sky is dark (mean colour ${mean})`);
  assert.ok(spread(settings, band) >= 12, `the sky holds stars (brightness spread ${spread(settings, band).toFixed(1)})`);
  await click('/Canvas/BoxSetting/Panel/ButClose');
  await until('the settings dialog to close', async () => (await ok('active @GameManager.boxSetting')) === '0');
});

test('a login answered through the control session shows the avatar picture', async () => {
  // As on the desktop: with no login waiting, this sets how the next one is answered.
  await ok('login accept');
  await click('/Canvas/FormMenu/FacebookLogin');
  const avatarPath = '/Canvas/FormMenu/FacebookAvatar';
  await until('the avatar', async () => (await control(page, `active ${avatarPath}`)) === 'ok 1');
  const rect = await rectOnPage(page, avatarPath);
  assert.ok(rect, 'the avatar is on the canvas');
  // The picture's answer takes up to 0.8 s of the game's real time after the login, longer on a
  // loaded machine: wait for it, for up to the 10 s of `until`, rather than a fixed pause.
  let menu, region;
  try {
    await until('the avatar picture', async () => {
      menu = await screenshot('art-avatar');
      region = [rect.x / menu.width, rect.y / menu.height, rect.width / menu.width, rect.height / menu.height];
      return colourDistance(menu, region, 'ffffff') > 40;
    });
  } catch {
    assert.fail(`the avatar is no white square (${meanColour(menu, region).map(Math.round)})`);
  }
  assert.ok(spread(menu, region) >= 12, 'the avatar is a picture, not a flat fill');
});

test('the game names no missing art', async () => {
  const log = await ok('log');
  assert.doesNotMatch(log, /render: (unknown|no room)/, log);
});
