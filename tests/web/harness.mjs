// What the browser tests and the page benchmark share: a static server for build/web on
// 127.0.0.1, headless Chromium with SwiftShader's WebGL2 driven by puppeteer-core, and a phone
// viewport with touch.
import { mkdtemp, rm } from 'node:fs/promises';
import { existsSync, readdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { execFileSync, spawn } from 'node:child_process';
import { before, after } from 'node:test';
import puppeteer from 'puppeteer-core';

export const ROOT = resolve(new URL('../..', import.meta.url).pathname);
export const WEB_DIR = process.env.TALLORDER_WEB_DIR || join(ROOT, 'build', 'web');
export const PHONE = { width: 360, height: 640, deviceScaleFactor: 1, isMobile: true, hasTouch: true };

/** Serves `dir` on 127.0.0.1 at a free port with scripts/serve_web.py, the page's own server
 *  (precompressed files, the page's content types and cache headers); resolves to { url, close }. */
export function serve(dir = WEB_DIR) {
  const child = spawn('python3', [join(ROOT, 'scripts', 'serve_web.py'), resolve(dir), '0'],
                      { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((ok, fail) => {
    let out = '';
    child.on('error', fail);
    child.on('exit', (code) => fail(new Error(`serve_web.py ended (${code}) before serving: ${out}`)));
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(out);
      if (!m) return;
      child.stdout.removeAllListeners('data');
      child.removeAllListeners('exit');
      ok({
        url: `http://127.0.0.1:${m[1]}/`,
        close: () => new Promise((done) => {
          if (child.exitCode !== null || child.signalCode !== null) { done(); return; }
          child.once('exit', () => done());
          child.kill();
        }),
      });
    });
  });
}

/** The Chromium to drive: $TALLORDER_CHROMIUM, else chromium on the PATH; null if none. */
export function findChromium() {
  if (process.env.TALLORDER_CHROMIUM) return process.env.TALLORDER_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim() || null;
    } catch { /* next */ }
  }
  return null;
}

/** Headless Chromium with WebGL2 on SwiftShader and a fresh profile; resolves to { browser, close }. */
export async function launch() {
  const executablePath = findChromium();
  if (!executablePath) throw new Error('no chromium on the PATH (scripts/setup installs it)');
  const profile = await mkdtemp(join(tmpdir(), 'tallorder-chromium-'));
  const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
                '--no-first-run', '--no-default-browser-check', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--disable-quic', '--mute-audio',
                '--autoplay-policy=user-gesture-required', '--disable-background-timer-throttling',
                '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows'];
  // Chromium refuses to start as root with its sandbox; users are not root, so only then.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath, args, userDataDir: profile, headless: true,
                                           protocolTimeout: 600000 });
  return { browser, close: async () => { await browser.close(); await rm(profile, { recursive: true, force: true }); } };
}

/** A page at the phone viewport with touch, collecting console lines. */
export async function phonePage(browser) {
  const page = await browser.newPage();
  await page.emulate({
    viewport: PHONE,
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36',
  });
  page.consoleLines = [];
  page.on('console', (m) => page.consoleLines.push(m.text()));
  page.on('pageerror', (e) => page.consoleLines.push('pageerror: ' + e.message));
  return page;
}

/** Waits until the page hook has `name` (a mark the game sets), up to `ms`. */
export async function waitForMark(page, name, ms = 300000) {
  await page.waitForFunction((n) => globalThis.tallorder && globalThis.tallorder[n] !== undefined, { timeout: ms,
    polling: 100 }, name);
  return page.evaluate((n) => globalThis.tallorder[n], name);
}

/** Waits until the page's service worker is active and has the whole build in its one cache. */
export async function waitForOfflineCopy(page) {
  await page.waitForFunction(async () => {
    if (!navigator.serviceWorker || !navigator.serviceWorker.controller) return false;
    const mine = (await caches.keys()).filter((k) => k.startsWith('tallorder-'));
    if (mine.length !== 1) return false;
    const cache = await caches.open(mine[0]);
    const b = globalThis.tallorder.build;
    for (const name of ['./', b.js, b.wasm, b.data, b.later && b.later.data])
      if (name && !(await cache.match(name))) return false;
    return true;
  }, { timeout: 60000, polling: 250 });
}

/** The events of the page's stream so far, parsed. */
export async function events(page) {
  const lines = await page.evaluate(() => (globalThis.tallorder && globalThis.tallorder.events) || []);
  return lines.map((l) => JSON.parse(l));
}

/** The run summary the page printed, or null. */
export async function summary(page) {
  const lines = await page.evaluate(() => (globalThis.tallorder && globalThis.tallorder.output) || []);
  for (const l of lines.slice().reverse()) {
    if (!l.startsWith('{')) continue;
    const j = JSON.parse(l);
    if (j.source === 'run' && j.name === 'summary') return j;
  }
  return null;
}

/** The page's pixels as {width, height, data: RGBA}, from a screenshot decoded in the page. */
export async function pixels(page) {
  const png = await page.screenshot({ encoding: 'base64' });
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    return { width: c.width, height: c.height, data: Array.from(g.getImageData(0, 0, c.width, c.height).data) };
  }, png);
}

export function pixel(p, x, y) {
  const i = (y * p.width + x) * 4;
  return { r: p.data[i], g: p.data[i + 1], b: p.data[i + 2] };
}

export const haveBuild = () => existsSync(join(WEB_DIR, 'index.html')) &&
  existsSync(WEB_DIR) && readdirSync(WEB_DIR).some((f) => /^tallorder-web\.[0-9a-f]+\.wasm$/.test(f));

/** Why the page's tests cannot run here (no build, no Chromium), or false when they can: node's
 *  runner skips a test on any `skip` value but undefined and false. */
export function pageMissing() {
  return !haveBuild() ? 'no web build in build/web (scripts/web builds it)'
    : !findChromium() ? 'no chromium on the PATH (scripts/setup installs it)' : false;
}

/** For a test file: serves build/web and launches Chromium before its tests (unless `missing`),
 *  and closes both after them. The returned object's `site` and `chrome` are set by then. */
export function usePage(missing) {
  const env = { site: null, chrome: null };
  before(async () => {
    if (missing) return;
    env.site = await serve();
    env.chrome = await launch();
  });
  after(async () => {
    if (env.chrome) await env.chrome.close();
    if (env.site) await env.site.close();
  });
  return env;
}
