// The browser build as a person meets it on a phone: headless Chromium at a 360x640 viewport with
// touch and SwiftShader's WebGL2, the page served from 127.0.0.1. Pictures of the page go to
// build/web-screenshots/web-*.png; with TALLORDER_UPDATE_SCREENSHOTS=1 they replace the committed
// ones in docs/screenshots (a test run leaves the checkout as it found it).
import test from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { ROOT, pageMissing, usePage, phonePage, waitForMark, events, summary, pixels, pixel }
  from './harness.mjs';

const missing = pageMissing();
const shots = process.env.TALLORDER_UPDATE_SCREENSHOTS === '1'
  ? join(ROOT, 'docs', 'screenshots') : join(ROOT, 'build', 'web-screenshots');
mkdirSync(shots, { recursive: true });

const env = usePage(missing);

// Where a person would aim: the upper part of the densest patch of giant skin near the middle of
// the screen (as the desktop person test looks at its pictures); null if fewer than `minPixels` show.
function findGiant(p, minPixels = 20) {
  const skin = (c) => c.r > 110 && c.r > c.g + 25 && c.g > c.b + 10 && c.r - c.b > 55;
  const x0 = Math.floor(p.width / 8), x1 = Math.floor(p.width * 7 / 8);
  const y0 = Math.floor(p.height / 5), y1 = Math.floor(p.height * 3 / 5);
  const column = new Array(p.width).fill(0);
  let count = 0;
  for (let y = y0; y < y1; ++y)
    for (let x = x0; x < x1; ++x)
      if (skin(pixel(p, x, y))) { ++column[x]; ++count; }
  if (count < minPixels) return null;
  const band = 26;
  let bestX = x0, best = -1;
  for (let x = x0; x + band < x1; ++x) {
    let sum = 0;
    for (let k = 0; k < band; ++k) sum += column[x + k];
    if (sum > best) { best = sum; bestX = x; }
  }
  let top = p.height, bottom = 0;
  for (let y = y0; y < y1; ++y)
    for (let x = bestX; x < bestX + band; ++x)
      if (skin(pixel(p, x, y))) { top = Math.min(top, y); bottom = Math.max(bottom, y); }
  return { x: bestX + band / 2, y: top + (bottom - top) / 4 };
}

// One game page at a time: a page a failed test left open would hold the stored progress (one tab
// writes at a time) and the next test's page would wait for a person to choose.
let current = null;
async function open(query) {
  if (current && !current.isClosed()) await current.close();
  const page = (current = await phonePage(env.chrome.browser));
  await page.goto(env.site.url + query, { waitUntil: 'load' });
  return page;
}

test('the first stage draws the sky and the HUD on a phone screen', { skip: missing, timeout: 360000 }, async () => {
  const page = await open('?seed=7');
  await waitForMark(page, 'firstStageAt');
  await sleep(800);
  const p = await pixels(page);
  assert.equal(p.width, 360);
  assert.equal(p.height, 640);
  // Sky: the camera's light cyan background in the upper part of the screen.
  const sky = pixel(p, 180, 200);
  assert.ok(sky.b > 200 && sky.g > 170 && sky.r < sky.b, `sky ${JSON.stringify(sky)}`);
  // The level label ("Level 1"): white text near the top.
  let ink = 0;
  for (let y = 25; y < 70; ++y) for (let x = 100; x < 260; ++x) { const c = pixel(p, x, y); ink += c.r > 235 && c.g > 235 && c.b > 235; }
  assert.ok(ink > 60, `HUD ink ${ink}`);
  await page.screenshot({ path: join(shots, 'web-first-stage.png') });
  const started = (await events(page)).find((e) => e.source === 'firebase' && e.name === 'level_start');
  assert.ok(started, 'a level_start event reached the page hook');
  // The build checked the package's stages (BUILD.stages): the boot did not build them again.
  const build = await page.evaluate(() => ({ stages: globalThis.tallorder.build.stages,
                                             trusted: globalThis.tallorder.stagesCheckedInBuild }));
  assert.ok(Array.isArray(build.stages) && build.stages.length >= 9, `BUILD.stages ${JSON.stringify(build.stages)}`);
  assert.equal(build.trusted, 1);
  await page.close();
});

test('a touch sequence aimed at the nearest giant fires and hits', { skip: missing, timeout: 480000 }, async () => {
  const page = await open('?seed=7');
  await waitForMark(page, 'firstStageAt');
  // The first stage's giants start far out; a person waits until one is big enough to aim at
  // (about 50 m out, half a minute in; a giant much farther is too thin for a finger's aim).
  for (let look = 0; look < 60 && !findGiant(await pixels(page), 300); ++look) await sleep(1000);
  const cx = 180, cy = 320;
  for (let attempt = 0; attempt < 12; ++attempt) {
    const giant = findGiant(await pixels(page));
    // Dragging turns the view: at the wide starting view a giant moves about three pixels for every
    // four dragged. No giant in sight: aim a little above the horizon.
    const dx = giant ? (giant.x - cx) * 3 / 4 : 0, dy = giant ? (giant.y - cy) * 3 / 4 : -40;
    await page.touchscreen.touchStart(cx, cy);
    await sleep(300);
    for (let k = 1; k <= 6; ++k) {
      await page.touchscreen.touchMove(cx + dx * k / 6, cy + dy * k / 6);
      await sleep(50);
    }
    await sleep(600);
    if (attempt === 0) await page.screenshot({ path: join(shots, 'web-aiming.png') });
    await page.touchscreen.touchEnd();
    await sleep(1000);
  }
  await page.evaluate(() => globalThis.tallorder.stop());
  await waitForMark(page, 'exitCode', 30000);
  const s = await summary(page);
  assert.ok(s, 'the run summary');
  assert.ok(s.params.shots_fired >= 1, JSON.stringify(s));
  const zones = ['Head', 'UpperBody', 'UnderBody', 'MainSpine', 'SmallEnemy'];
  const hits = zones.reduce((n, z) => n + (s.params.hits[z] || 0), 0);
  assert.ok(hits >= 1, JSON.stringify(s));
  await page.close();
});

test('a cleared stage is still stored after the page is reloaded', { skip: missing, timeout: 600000 }, async () => {
  const page = await open('?autoplay&keep&stages=2&seed=7');
  assert.equal(await waitForMark(page, 'exitCode', 480000), 0);
  const s = await summary(page);
  assert.ok(s && s.params.stages_cleared >= 1, JSON.stringify(s));
  // After a clear the next level is stored; after a failure the same one is played again.
  const ends = (await events(page)).filter((e) => e.source === 'gameanalytics' && e.name === 'progression' &&
                                                  (e.params.status === 'Complete' || e.params.status === 'Fail'));
  const last = ends[ends.length - 1];
  const next = Number(last.params.progression01.slice(5)) + (last.params.status === 'Complete' ? 1 : 0);
  // The store is written back to IndexedDB after each save.
  await page.waitForFunction(() => (globalThis.tallorder.saves || 0) > 0 && !globalThis.tallorderSyncing,
                             { timeout: 60000 });
  await page.goto(env.site.url + '?seed=7', { waitUntil: 'load' });
  await waitForMark(page, 'firstStageAt');
  const started = (await events(page)).find((e) => e.source === 'firebase' && e.name === 'level_start');
  assert.ok(started, 'a level_start event after the reload');
  assert.ok(next >= 2, 'a clear was stored: ' + JSON.stringify(last));
  assert.equal(Number(started.params.level), next, 'the level stored by the first visit is the one played after reload');
  await page.close();
});

test('?autoplay&stages=3&seed=7 plays three stages and ends with a run summary', { skip: missing, timeout: 720000 },
  async () => {
    const page = await open('?autoplay&stages=3&seed=7');
    await waitForMark(page, 'firstStageAt');
    await sleep(6000);
    await page.screenshot({ path: join(shots, 'web-autoplay.png') });
    assert.equal(await waitForMark(page, 'exitCode', 300000), 0);
    const s = await summary(page);
    assert.ok(s, 'the run summary');
    assert.equal(s.params.stages_cleared + s.params.stages_failed, 3, JSON.stringify(s));
    await page.close();
  });

test('a full-screen ad is drawn over the page and closed through the touch path', { skip: missing, timeout: 840000 },
  async () => {
    // The bot presses the ad's Close button through the pointer router the page's touches feed;
    // the first interstitial comes at a stage end once 30 s have been played.
    const page = await open('?autoplay&stages=5&seed=7');
    await waitForMark(page, 'firstStageAt');
    const interstitial = (e, name) => e.source === 'max' && e.name === name && e.params.format === 'interstitial';
    let pictured = false;
    for (let waited = 0; waited < 360000; waited += 200) {
      const done = await page.evaluate(() => globalThis.tallorder.exitCode !== undefined);
      if (done) break;
      if (!pictured && (await events(page)).some((e) => interstitial(e, 'ad_displayed'))) {
        await sleep(300);
        await page.screenshot({ path: join(shots, 'web-interstitial.png') });
        pictured = true;
      }
      await sleep(200);
    }
    assert.equal(await waitForMark(page, 'exitCode', 10000), 0);
    const all = await events(page);
    const shown = all.filter((e) => interstitial(e, 'ad_displayed')).length;
    const hidden = all.filter((e) => interstitial(e, 'ad_hidden')).length;
    assert.ok(shown >= 1, 'an interstitial was shown in five stages');
    assert.equal(hidden, shown, 'every interstitial shown was closed');
    const s = await summary(page);
    assert.equal(s.params.stages_cleared + s.params.stages_failed, 5, JSON.stringify(s));
    await page.close();
  });

test('a browser without WebAssembly or WebGL2 gets a plain message instead of a black page', { skip: missing,
  timeout: 120000 }, async () => {
  const cases = [
    { take: () => { delete globalThis.WebAssembly; }, says: 'cannot run WebAssembly' },
    {
      take: () => {
        const getContext = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return kind === 'webgl2' ? null : getContext.call(this, kind, ...rest);
        };
      },
      says: 'no WebGL 2 graphics',
    },
  ];
  for (const c of cases) {
    const page = await phonePage(env.chrome.browser);
    await page.evaluateOnNewDocument(c.take);
    await page.goto(env.site.url, { waitUntil: 'load' });
    await waitForMark(page, 'error', 90000);
    const shown = await page.evaluate(() => {
      const m = document.getElementById('message');
      return { text: m.textContent, visible: getComputedStyle(m).display !== 'none',
               loading: getComputedStyle(document.getElementById('loading')).display };
    });
    assert.ok(shown.visible && shown.text.includes(c.says), JSON.stringify(shown));
    assert.equal(shown.loading, 'none', 'the loading bar is gone');
    await page.close();
  }
});
