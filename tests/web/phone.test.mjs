// The page as an app on a phone: delivered compressed under content-hashed names, kept offline by
// its service worker, installable, and at home in a phone's life (a lost GPU context, the page
// going to the background, a notch, the vibrator), in headless Chromium at a phone viewport.
import test from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { WEB_DIR, pageMissing, usePage, phonePage, waitForMark, waitForOfflineCopy, events, summary, pixels, pixel, serve }
  from './harness.mjs';

const missing = pageMissing();
const env = usePage(missing);

/** A page in a browser context of its own (no service worker, cache or storage of other tests). */
async function freshPage() {
  const context = await env.chrome.browser.createBrowserContext();
  const page = await phonePage(context);
  page.closeAll = () => context.close();
  return page;
}

const levelStart = async (page) =>
  (await events(page)).find((e) => e.source === 'firebase' && e.name === 'level_start');

test('files are sent precompressed with their types and cache lifetimes', { skip: missing, timeout: 60000 },
  async () => {
    const site = await serve();
    try {
      const build = readdirSync(WEB_DIR);
      const wasm = build.find((f) => /^tallorder-web\.[0-9a-f]{10}\.wasm$/.test(f));
      const data = build.find((f) => /^tallorder-web\.[0-9a-f]{10}\.data$/.test(f));
      assert.ok(wasm && data, build.join(' '));
      const cases = [
        { path: wasm, accept: 'gzip, deflate, br', encoding: 'br', type: 'application/wasm', cache: /immutable/ },
        { path: wasm, accept: 'gzip', encoding: 'gzip', type: 'application/wasm', cache: /max-age=31536000/ },
        { path: wasm, accept: 'br;q=0, gzip', encoding: 'gzip', type: 'application/wasm', cache: /immutable/ },
        { path: data, accept: 'identity', encoding: null, type: 'application/octet-stream', cache: /immutable/ },
        { path: '', accept: 'br', encoding: 'br', type: 'text/html', cache: /^no-cache$/ },
        { path: 'sw.js', accept: 'br', encoding: 'br', type: 'text/javascript', cache: /^no-cache$/ },
      ];
      for (const c of cases) {
        const r = await fetch(site.url + c.path, { headers: { 'Accept-Encoding': c.accept } });
        const what = `${c.path || 'index'} with ${c.accept}`;
        assert.equal(r.status, 200, what);
        assert.equal(r.headers.get('content-encoding'), c.encoding, what);
        assert.ok(r.headers.get('content-type').startsWith(c.type), what + ': ' + r.headers.get('content-type'));
        assert.match(r.headers.get('cache-control'), c.cache, what);
        assert.equal(r.headers.get('vary'), 'Accept-Encoding', what);
      }
      // What the browser decodes is the file itself.
      const raw = readFileSync(join(WEB_DIR, wasm));
      const got = Buffer.from(await (await fetch(site.url + wasm)).arrayBuffer());
      assert.ok(got.equals(raw), 'the decoded .wasm is the built one');
      assert.equal((await fetch(site.url + '../etc/passwd')).status, 404);
      assert.equal((await fetch(site.url + 'no-such-file.js')).status, 404);
    } finally {
      await site.close();
    }
  });

test('the first visit loads all three files at once and the bar only moves forward', { skip: missing,
  timeout: 120000 }, async () => {
  const page = await freshPage();
  try {
    const started = new Map();
    page.on('request', (r) => { const f = new URL(r.url()).pathname.slice(1); if (!started.has(f)) started.set(f, Date.now()); });
    const finished = new Map();
    page.on('requestfinished', (r) => { const f = new URL(r.url()).pathname.slice(1); if (!finished.has(f)) finished.set(f, Date.now()); });
    await page.evaluateOnNewDocument(() => {
      // Every width the bar is given, in order.
      const widths = (globalThis.__bar = []);
      new MutationObserver(() => {
        const fill = document.getElementById('fill');
        if (fill) widths.push(fill.style.transform);
      }).observe(document, { subtree: true, attributes: true, attributeFilter: ['style'] });
    });
    await page.goto(env.site.url + '?seed=7', { waitUntil: 'load' });
    await waitForMark(page, 'firstStageAt');
    const b = await page.evaluate(() => globalThis.tallorder.build);
    // The .data and the loader are asked for before the .wasm has finished.
    for (const f of [b.js, b.data]) assert.ok(started.get(f) < finished.get(b.wasm), `${f} asked for in parallel`);
    const fractions = (await page.evaluate(() => globalThis.__bar))
      .map((t) => Number(/scaleX\(([\d.e-]+)\)/.exec(t)?.[1])).filter((v) => !Number.isNaN(v));
    assert.ok(fractions.length >= 2, JSON.stringify(fractions));
    for (let i = 1; i < fractions.length; ++i) assert.ok(fractions[i] >= fractions[i - 1], JSON.stringify(fractions));
    assert.equal(fractions[fractions.length - 1], 1);
    const { loaded, total } = await page.evaluate(() => ({ loaded: tallorder.loadedBytes, total: tallorder.totalBytes }));
    assert.equal(loaded, total, 'every byte counted once');
  } finally {
    await page.closeAll();
  }
});

test('the music and the late sounds come after the first stage is drawn; without them it plays on', { skip: missing,
  timeout: 180000 }, async () => {
  for (const c of [{ what: 'served', status: 200, arrived: 1 }, { what: 'missing', status: 404, arrived: 0 }]) {
    const page = await freshPage();
    try {
      const lines = [];
      page.on('console', (m) => lines.push(m.text()));
      await page.setRequestInterception(true);
      page.on('request', (r) => {
        if (c.status === 200 || !/-later\.[0-9a-f]{10}\.data$/.test(new URL(r.url()).pathname)) r.continue();
        else r.respond({ status: c.status, body: '' });
      });
      await page.goto(env.site.url + '?seed=7&nosw', { waitUntil: 'domcontentloaded' });
      const drawnAt = await waitForMark(page, 'firstStageAt');
      assert.equal(await waitForMark(page, 'laterArrived', 60000), c.arrived, c.what);
      const askedAt = await page.evaluate(() => performance.getEntriesByType('resource')
        .filter((e) => /-later\.[0-9a-f]{10}\.data$/.test(e.name)).map((e) => e.startTime)[0]);
      assert.ok(askedAt >= drawnAt, `${c.what}: asked for at ${askedAt} ms, the stage drawn at ${drawnAt} ms`);
      const frame = await page.evaluate(() => globalThis.tallorder.frame);
      await page.waitForFunction((f) => globalThis.tallorder.frame > f + 30, { timeout: 30000 }, frame);
      assert.equal(lines.some((l) => /could not be downloaded/.test(l)), c.status !== 200, `${c.what}: ${lines.join('\n')}`);
      assert.ok(!lines.some((l) => /later sound Sounds\//.test(l)), `${c.what}: every sound as announced\n${lines.join('\n')}`);
    } finally {
      await page.closeAll();
    }
  }
});

test('a reload without a network plays from the offline copy, on the stored level', { skip: missing,
  timeout: 600000 }, async () => {
  const site = await serve();
  const page = await freshPage();
  try {
    await page.goto(site.url + '?autoplay&keep&stages=1&seed=7', { waitUntil: 'load' });
    assert.equal(await waitForMark(page, 'exitCode', 480000), 0);
    const ends = (await events(page)).filter((e) => e.source === 'gameanalytics' && e.name === 'progression' &&
                                                    (e.params.status === 'Complete' || e.params.status === 'Fail'));
    const last = ends[ends.length - 1];
    const next = Number(last.params.progression01.slice(5)) + (last.params.status === 'Complete' ? 1 : 0);
    await page.waitForFunction(() => (globalThis.tallorder.saves || 0) > 0 && !globalThis.tallorderSyncing,
                               { timeout: 30000 });
    await waitForOfflineCopy(page);
    await site.close();  // no network from here on
    await page.goto(site.url + '?seed=7', { waitUntil: 'load' });
    await waitForMark(page, 'firstStageAt');
    const started = await levelStart(page);
    assert.ok(started, 'a level_start event offline');
    assert.equal(Number(started.params.level), next, 'the stored level is the one played offline');
    await sleep(500);
    // The picture is the stage's, not a blank page: most of the upper screen is sky blue.
    const p = await pixels(page);
    let sky = 0, all = 0;
    for (let y = 100; y < 300; y += 4) for (let x = 20; x < 340; x += 4) {
      const c = pixel(p, x, y);
      ++all;
      sky += c.b > 150 && c.b >= c.r && c.g > 120;
    }
    assert.ok(sky > all * 0.3, `the stage is drawn offline: ${sky} of ${all} sky pixels`);
  } finally {
    await page.closeAll();
    await site.close();
  }
});

test('a new build is picked up on the next visit, its files never mixed with the old ones', { skip: missing,
  timeout: 180000 }, async () => {
  // A copy of the build served from a folder of its own; the "new build" changes index.html and
  // the worker's version, as any rebuild does.
  const dir = mkdtempSync(join(tmpdir(), 'tallorder-web-'));
  cpSync(WEB_DIR, dir, { recursive: true });
  const site = await serve(dir);
  const page = await freshPage();
  try {
    await page.goto(site.url + '?seed=7', { waitUntil: 'load' });
    await waitForMark(page, 'firstStageAt');
    await waitForOfflineCopy(page);
    const before = await page.evaluate(async () => (await caches.keys()).filter((k) => k.startsWith('tallorder-')));
    for (const f of ['index.html', 'sw.js']) {
      for (const suffix of ['.br', '.gz']) rmSync(join(dir, f + suffix), { force: true });
    }
    writeFileSync(join(dir, 'index.html'),
                  readFileSync(join(dir, 'index.html'), 'utf8').replace('<title>', '<!-- build 2 --><title>'));
    writeFileSync(join(dir, 'sw.js'), readFileSync(join(dir, 'sw.js'), 'utf8')
      .replace(/var VERSION = '([0-9a-f]+)'/, "var VERSION = '$1b2'"));
    await page.goto(site.url + '?seed=7', { waitUntil: 'load' });
    assert.ok((await page.content()).includes('<!-- build 2 -->'), 'the next visit shows the new build');
    await waitForMark(page, 'firstStageAt');
    // Once the new worker takes over, only its cache is left.
    await page.waitForFunction(async (old) => {
      const keys = (await caches.keys()).filter((k) => k.startsWith('tallorder-'));
      return keys.length === 1 && keys[0] !== old;
    }, { timeout: 60000, polling: 250 }, before[0]);
    await waitForOfflineCopy(page);
    await site.close();
    await page.goto(site.url + '?seed=7', { waitUntil: 'load' });
    assert.ok((await page.content()).includes('<!-- build 2 -->'), 'offline, the stored copy is the new build');
    await waitForMark(page, 'firstStageAt');
  } finally {
    await page.closeAll();
    await site.close();
    rmSync(dir, { recursive: true, force: true });
  }
});

test('Chromium finds the page installable, with its icons and favicon', { skip: missing, timeout: 120000 },
  async () => {
    // Not in a context of its own: Chromium installs nothing from an incognito-like context.
    const page = await phonePage(env.chrome.browser);
    page.closeAll = () => page.close();
    try {
      await page.goto(env.site.url, { waitUntil: 'load' });
      await waitForMark(page, 'firstStageAt');
      const cdp = await page.createCDPSession();
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors, []);
      const manifest = await page.evaluate(async () => {
        const href = document.querySelector('link[rel=manifest]').href;
        const m = await (await fetch(href)).json();
        const icons = [];
        for (const icon of m.icons) {
          const img = new Image();
          img.src = new URL(icon.src, href).href;
          await img.decode();
          icons.push({ sizes: icon.sizes, purpose: icon.purpose, width: img.naturalWidth, height: img.naturalHeight });
        }
        const fav = new Image();
        fav.src = document.querySelector('link[rel=icon]').href;
        await fav.decode();
        return { ...m, icons, favicon: fav.naturalWidth };
      });
      assert.equal(manifest.orientation, 'portrait');
      assert.ok(['fullscreen', 'standalone'].includes(manifest.display), manifest.display);
      assert.ok(manifest.name && manifest.short_name && manifest.theme_color && manifest.background_color);
      for (const want of [{ sizes: '192x192', purpose: 'any' }, { sizes: '512x512', purpose: 'any' },
                          { sizes: '512x512', purpose: 'maskable' }]) {
        const icon = manifest.icons.find((i) => i.sizes === want.sizes && i.purpose === want.purpose);
        assert.ok(icon, JSON.stringify(want));
        assert.equal(`${icon.width}x${icon.height}`, want.sizes, 'the picture is the size it says');
      }
      assert.ok(manifest.favicon >= 32, 'a real favicon');
    } finally {
      await page.closeAll();
    }
  });

test('a lost WebGL context is restored mid-stage and the game goes on drawing', { skip: missing, timeout: 120000 },
  async () => {
    const page = await phonePage(env.chrome.browser);
    try {
      await page.goto(env.site.url + '?seed=7', { waitUntil: 'load' });
      await waitForMark(page, 'firstStageAt');
      await sleep(500);
      await page.evaluate(() => {
        const gl = document.getElementById('canvas').getContext('webgl2');
        const ext = gl.getExtension('WEBGL_lose_context');
        globalThis.__lost = gl.isContextLost();
        ext.loseContext();
        setTimeout(() => ext.restoreContext(), 700);
      });
      assert.equal(await waitForMark(page, 'contextRestores', 30000), 1);
      const restoredAt = await page.evaluate(() => globalThis.tallorder.contextRestoredFrame);
      await sleep(1000);
      const p = await pixels(page);
      const sky = pixel(p, 180, 200);
      assert.ok(sky.b > 200 && sky.g > 170 && sky.r < sky.b, `sky after the restore ${JSON.stringify(sky)}`);
      let ink = 0;
      for (let y = 25; y < 70; ++y) for (let x = 100; x < 260; ++x) { const c = pixel(p, x, y); ink += c.r > 235 && c.g > 235 && c.b > 235; }
      assert.ok(ink > 60, `the HUD's text is drawn again (glyph atlas rebuilt): ink ${ink}`);
      await page.evaluate(() => globalThis.tallorder.stop());
      await waitForMark(page, 'exitCode', 30000);
      const s = await summary(page);
      assert.ok(s.params.frames > restoredAt + 20, `frames went on after the restore: ${s.params.frames} > ${restoredAt}`);
      assert.ok(!page.consoleLines.some((l) => /could not be rebuilt|pageerror/.test(l)), page.consoleLines.join('\n'));
    } finally {
      await page.close();
    }
  });

test('while the page is hidden the game neither steps nor sounds, and it comes back', { skip: missing,
  timeout: 120000 }, async () => {
  const page = await phonePage(env.chrome.browser);
  try {
    await page.goto(env.site.url + '?seed=7', { waitUntil: 'load' });
    await waitForMark(page, 'firstStageAt');
    await page.touchscreen.tap(180, 500);  // a gesture starts the sound
    await page.waitForFunction(() => globalThis.tallorder.audio && tallorder.audio.state === 'running', { timeout: 10000 });
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { value: h, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    await sleep(200);
    const frame = await page.evaluate(() => tallorder.frame);
    await sleep(1000);
    assert.equal(await page.evaluate(() => tallorder.frame), frame, 'no frame while hidden');
    assert.equal(await page.evaluate(() => tallorder.audio.state), 'suspended');
    await setHidden(false);
    await page.waitForFunction((f) => tallorder.frame > f + 10, { timeout: 10000 }, frame);
    await page.waitForFunction(() => tallorder.audio.state === 'running', { timeout: 10000 });
  } finally {
    await page.close();
  }
});

// Near-white pixels (the HUD's text and bars, the banner) in rows [y0, y1).
function whiteIn(p, y0, y1) {
  let n = 0;
  for (let y = y0; y < y1; ++y)
    for (let x = 0; x < p.width; ++x) { const c = pixel(p, x, y); n += c.r > 235 && c.g > 235 && c.b > 235; }
  return n;
}

test('the safe-area insets reach the engine and the HUD and banner keep out of them', { skip: missing,
  timeout: 180000 }, async () => {
  const cases = [
    { what: 'a notch above and a home bar below', insets: { top: 60, bottom: 48, left: 0, right: 0 } },
    { what: 'no insets (the check can see the HUD and banner at the edges)', insets: { top: 0, bottom: 0, left: 0, right: 0 } },
  ];
  const bands = {};
  for (const c of cases) {
    const page = await phonePage(env.chrome.browser);
    try {
      const cdp = await page.createCDPSession();
      const i = c.insets;
      await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: i.top, topMax: i.top, bottom: i.bottom,
        bottomMax: i.bottom, left: i.left, leftMax: i.left, right: i.right, rightMax: i.right } });
      await page.goto(env.site.url + '?seed=7', { waitUntil: 'load' });
      await waitForMark(page, 'firstStageAt');
      // The bottom banner is shown from the start, once the ad network has loaded one.
      await sleep(3000);
      const hook = await page.evaluate(() => ({ safe: tallorder.safeArea, engine: tallorder.engineSafeArea }));
      assert.deepEqual(hook.safe, c.insets, c.what);
      const e = hook.engine;
      const scale = e.screenHeight / 640;
      assert.ok(Math.abs(e.y - i.bottom * scale) < 1.5, `${c.what}: engine bottom ${JSON.stringify(e)}`);
      assert.ok(Math.abs(e.y + e.height - (e.screenHeight - i.top * scale)) < 1.5, `${c.what}: engine top ${JSON.stringify(e)}`);
      const p = await pixels(page);
      bands[c.what] = { top: whiteIn(p, 0, 60), bottom: whiteIn(p, 640 - 48, 640) };
    } finally {
      await page.close();
    }
  }
  assert.deepEqual(bands[cases[0].what], { top: 0, bottom: 0 }, 'nothing white drawn inside the insets');
  const open = bands[cases[1].what];
  assert.ok(open.top > 0 && open.bottom > 0, `without insets the same bands hold the HUD and banner: ${JSON.stringify(open)}`);
});

test('tallorder.vibrate(ms) goes through the Android-bridge vibrator to navigator.vibrate', { skip: missing,
  timeout: 120000 }, async () => {
  const cases = [
    { what: 'a phone with a vibrator', has: true, calls: [50] },
    { what: 'a browser without one', has: false, calls: [] },
  ];
  for (const c of cases) {
    const page = await phonePage(env.chrome.browser);
    try {
      await page.evaluateOnNewDocument((has) => {
        globalThis.__vibrations = [];
        if (has) Navigator.prototype.vibrate = function (ms) { globalThis.__vibrations.push(ms); return true; };
        else delete Navigator.prototype.vibrate;
      }, c.has);
      await page.goto(env.site.url + '?seed=7', { waitUntil: 'load' });
      await waitForMark(page, 'firstStageAt');
      await page.evaluate(() => tallorder.vibrate(50));
      assert.deepEqual(await page.evaluate(() => globalThis.__vibrations), c.calls, c.what);
    } finally {
      await page.close();
    }
  }
});

test('with ?events each event is printed on the console once', { skip: missing, timeout: 120000 }, async () => {
  const page = await phonePage(env.chrome.browser);
  try {
    await page.goto(env.site.url + '?seed=7&events', { waitUntil: 'load' });
    await waitForMark(page, 'firstStageAt');
    await sleep(500);
    const printed = page.consoleLines.filter((l) => l.includes('"name":"level_start"'));
    assert.equal(printed.length, 1, printed.join('\n'));
  } finally {
    await page.close();
  }
});

test('a phone held sideways is asked to turn; upright or on a desktop it is not', { skip: missing, timeout: 60000 },
  async () => {
    const cases = [
      { what: 'phone, landscape', viewport: { width: 740, height: 360, isMobile: true, hasTouch: true }, shown: true },
      { what: 'phone, portrait', viewport: { width: 360, height: 740, isMobile: true, hasTouch: true }, shown: false },
      { what: 'desktop, landscape', viewport: { width: 1280, height: 720, isMobile: false, hasTouch: false }, shown: false },
    ];
    for (const c of cases) {
      const page = await env.chrome.browser.newPage();
      try {
        await page.setViewport(c.viewport);
        await page.goto(env.site.url + '?nosw', { waitUntil: 'load' });
        const display = await page.evaluate(() => getComputedStyle(document.getElementById('rotate')).display);
        assert.equal(display !== 'none', c.shown, `${c.what}: ${display}`);
      } finally {
        await page.close();
      }
    }
  });

test('the first tap asks for full screen and a portrait lock, once', { skip: missing, timeout: 60000 }, async () => {
  const page = await phonePage(env.chrome.browser);
  try {
    await page.evaluateOnNewDocument(() => {
      const asked = (globalThis.__asked = []);
      Element.prototype.requestFullscreen = function () { asked.push('fullscreen'); return Promise.resolve(); };
      if (screen.orientation) screen.orientation.lock = (o) => { asked.push('lock ' + o); return Promise.resolve(); };
    });
    await page.goto(env.site.url + '?seed=7&nosw', { waitUntil: 'load' });
    await waitForMark(page, 'firstStageAt');
    await page.touchscreen.tap(180, 500);
    await page.touchscreen.tap(180, 500);
    await sleep(200);
    assert.deepEqual(await page.evaluate(() => globalThis.__asked), ['fullscreen', 'lock portrait']);
  } finally {
    await page.close();
  }
});
