// Starts the page's server and Debian's Chromium (found on PATH, or QB_CHROMIUM) for the browser
// tests and figures. WebGL2 renders headless only on SwiftShader; without it a test could pass on
// a blank page, so every start asks for it.
import { spawn, execFileSync } from 'node:child_process';
import { createInterface } from 'node:readline';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const projectRoot = path.resolve(here, '..', '..', '..');

export function chromiumPath() {
  if (process.env.QB_CHROMIUM) return process.env.QB_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {}
  }
  throw new Error('no Chromium on PATH (scripts/setup installs it); QB_CHROMIUM names another');
}

export async function launch() {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic',
    '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath: chromiumPath(), headless: true, args });
}

// Serves DIR (default build/web) on a free port; resolves to { url, close }.
export function serve(dir = path.join(projectRoot, 'build', 'web')) {
  const server = spawn(process.execPath, [path.join(projectRoot, 'scripts', 'serve-web'), dir, '0'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    server.on('exit', (code) => reject(new Error(`serve-web stopped (${code})`)));
    createInterface({ input: server.stdout }).once('line', (url) =>
      resolve({ url, close: () => server.kill() }));
  });
}

// Waits until the game is ready: every start-up step done and the menu drawn (its first drawn
// frame, the boot screen, comes earlier). Fails with the page's own message if it shows one.
export async function waitForGame(page, timeout = 60000) {
  await waitForState(page, 'ready', timeout);
}

// Waits for the first drawn frame only (the game's boot screen, or the bench's floor page).
export async function waitForFirstFrame(page, timeout = 60000) {
  await waitForState(page, 'firstFrame', timeout);
}

async function waitForState(page, key, timeout) {
  await page.waitForFunction((k) => window.qbState && (window.qbState[k] > 0 || window.qbState.error),
    key, { timeout });
  const error = await page.evaluate(() => window.qbState.error);
  if (error) throw new Error(`the page says: ${error}`);
}

// One control-protocol line inside the page, as the headless game answers it.
export async function control(page, line) {
  return page.evaluate((l) => Module.ccall('qb_control', 'string', ['string'], [l]), line);
}

// The CSS rectangle of an object on the canvas, in page coordinates; null when not shown.
export async function rectOnPage(page, objectPath) {
  return page.evaluate((p) => {
    const text = Module.ccall('qb_button_rect', 'string', ['string'], [p]);
    if (!text) return null;
    const [x, y, width, height] = text.split(' ').map(Number);
    const box = document.getElementById('canvas').getBoundingClientRect();
    return { x: box.left + x, y: box.top + y, width, height };
  }, objectPath);
}
