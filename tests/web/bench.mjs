// Figures of the browser build (reported, never asserted), in headless Chromium with SwiftShader at
// a 360x640 phone viewport, the page served by scripts/serve_web.py from 127.0.0.1:
// - the page's files raw, gzip and Brotli (what is sent);
// - the time from navigation to the first drawn stage frame, median of N first visits (each in a
//   fresh browser context: no cache, no service worker) on an unthrottled line, on 9 Mbps / 40 ms
//   and on 1.6 Mbps / 150 ms with the CPU 4x slower, and of N repeat visits from the service
//   worker's copy with the CPU 4x slower (on the 9 Mbps line: the page itself is asked of the
//   network first);
// - the bytes on the wire before the first stage frame, first and repeat visit (the page's and its
//   service worker's requests);
// - the frame work and the animation-frame interval on the first stage (?bench=N), at 4x CPU.
//   node tests/web/bench.mjs [--loads N] [--frames N]
import { readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { PHONE, WEB_DIR, serve, launch, phonePage, waitForMark, waitForOfflineCopy, haveBuild, findChromium } from './harness.mjs';

const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? Number(process.argv[i + 1]) : fallback;
};
const loads = arg('--loads', 5), frames = arg('--frames', 300);
const MiB = 1048576;
const median = (v) => { const s = v.slice().sort((a, b) => a - b); return s[Math.floor((s.length - 1) / 2)]; };
const row = (name, figure, target = '') => console.log(`${name.padEnd(64)} ${String(figure).padStart(12)}  ${target}`);

if (!haveBuild()) {
  console.error('web bench: no web build in build/web (scripts/web builds it)');
  process.exit(1);
}
const sizes = { raw: 0, gz: 0, br: 0 };
console.log('web page files (raw, gzip, brotli as sent):');
for (const f of readdirSync(WEB_DIR).sort()) {
  const path = join(WEB_DIR, f);
  if (!statSync(path).isFile() || /\.(br|gz)$/.test(f) || f === '_headers') continue;
  const raw = statSync(path).size;
  const packed = (s) => { try { return statSync(path + s).size; } catch { return raw; } };
  sizes.raw += raw;
  sizes.gz += packed('.gz');
  sizes.br += packed('.br');
  console.log(`  ${f.padEnd(34)} ${String(raw).padStart(10)} ${String(packed('.gz')).padStart(10)} ${String(packed('.br')).padStart(10)}`);
}
row('web: whole page, brotli (MiB)', (sizes.br / MiB).toFixed(2));
row('web: whole page, raw (MiB)', (sizes.raw / MiB).toFixed(2));

if (!findChromium()) {
  console.error('web bench: no chromium on the PATH; the browser figures are skipped');
  process.exit(0);
}

const LINES = {
  none: null,
  '9 Mbps / 40 ms': { latency: 40, downloadThroughput: 9e6 / 8, uploadThroughput: 3e6 / 8 },
  '1.6 Mbps / 150 ms': { latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 },
};

/** Counts the bytes a CDP session's requests took on the wire (encoded, headers included). */
async function countBytes(cdp, into) {
  await cdp.send('Network.enable');
  cdp.on('Network.loadingFinished', (e) => { into.bytes += e.encodedDataLength; });
}

async function throttle(cdp, line, cpu) {
  if (line) await cdp.send('Network.emulateNetworkConditions', { offline: false, ...line });
  if (cpu > 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpu });
}

// The service worker's own requests (the page itself, asked of the network first, and the
// worker's update check) happen in its target, not the page's.
async function watchWorkers(browserContext, counter) {
  const sessions = [];
  const attach = async (t) => {
    if (t.type() !== 'service_worker') return;
    try {
      const s = await t.createCDPSession();
      sessions.push(s);
      await countBytes(s, counter);
    } catch { /* the worker went */ }
  };
  for (const t of browserContext.targets()) await attach(t);
  browserContext.on('targetcreated', attach);
  return () => browserContext.off('targetcreated', attach);
}

const site = await serve();
const chrome = await launch();
try {
  const url = site.url + '?seed=7';
  const first = async (line, cpu) => {
    const context = await chrome.browser.createBrowserContext();
    const page = await phonePage(context);
    const cdp = await page.createCDPSession();
    const counter = { bytes: 0 };
    await countBytes(cdp, counter);
    await throttle(cdp, LINES[line], cpu);
    await page.goto(url + '&nosw', { waitUntil: 'domcontentloaded' });
    const at = await waitForMark(page, 'firstStageAt', 300000);  // performance.now(): from the navigation's start
    // What was asked for before the first stage frame (the page's second package, fetched right
    // after it, may be in by the time the mark is seen): the navigation and the resources that
    // started before the mark, as they came over the wire.
    const bytes = await page.evaluate((mark) => performance.getEntriesByType('navigation')
      .concat(performance.getEntriesByType('resource').filter((e) => e.startTime < mark))
      .reduce((sum, e) => sum + e.transferSize, 0), at);
    const all = counter.bytes;
    await context.close();
    return { at, bytes, all };
  };
  for (const [line, cpu] of [['none', 1], ['9 Mbps / 40 ms', 4], ['1.6 Mbps / 150 ms', 4]]) {
    const runs = [];
    for (let i = 0; i < loads; ++i) runs.push(await first(line, cpu));
    const goal = { none: '<= 1000', '9 Mbps / 40 ms': '<= 2500', '1.6 Mbps / 150 ms': '<= 6000' }[line];
    row(`web: first visit to first stage frame, ${line}, CPU ${cpu}x, median of ${loads} (ms)`,
        median(runs.map((r) => r.at)).toFixed(0), `goal ${goal}`);
    if (line === 'none') {
      row('web: first visit, bytes on the wire before the first stage frame (MiB)',
          (median(runs.map((r) => r.bytes)) / MiB).toFixed(3), 'goal <= 0.8');
      row('web: first visit, bytes on the wire until the mark is seen (MiB)', (median(runs.map((r) => r.all)) / MiB).toFixed(3));
    }
  }

  // Repeat visits: one context, the first visit fills the service worker's copy.
  {
    const context = await chrome.browser.createBrowserContext();
    const page = await phonePage(context);
    await page.goto(url, { waitUntil: 'load' });
    await waitForMark(page, 'firstStageAt');
    await waitForOfflineCopy(page);
    await page.close();
    const times = [], bytes = [];
    for (let i = 0; i < loads; ++i) {
      const p = await phonePage(context);
      const cdp = await p.createCDPSession();
      const counter = { bytes: 0 };
      const stop = await watchWorkers(context, counter);
      await countBytes(cdp, counter);
      await throttle(cdp, LINES['9 Mbps / 40 ms'], 4);
      await p.goto(url, { waitUntil: 'domcontentloaded' });
      times.push(await waitForMark(p, 'firstStageAt', 120000));
      bytes.push(counter.bytes);
      stop();
      await p.close();
    }
    row(`web: repeat visit (service worker) to first stage frame, CPU 4x, median of ${loads} (ms)`,
        median(times).toFixed(0), 'goal <= 1500');
    row('web: repeat visit, bytes on the wire before the first stage frame (KiB)', (median(bytes) / 1024).toFixed(1));
    await context.close();
  }

  // At a device pixel ratio of 1 the canvas has one pixel per CSS px; at a phone's 2.625 the
  // render scale decides (capped at 2, lowered while frames come late).
  for (const [cpu, dpr] of [[1, 1], [4, 1], [4, 2.625]]) {
    const page = await phonePage(chrome.browser);
    if (dpr !== 1) await page.setViewport({ ...PHONE, deviceScaleFactor: dpr });
    const cdp = await page.createCDPSession();
    await throttle(cdp, null, cpu);
    await page.goto(site.url + `?seed=7&nosw&bench=${frames}`, { waitUntil: 'load' });
    await waitForMark(page, 'exitCode', 900000);
    const b = await page.evaluate(() => globalThis.tallorder.bench);
    const at = `CPU ${cpu}x, DPR ${dpr}`;
    row(`web: ${at}: frame work at ${b.width}x${b.height}, median of ${b.frames} (ms)`, b.median_ms.toFixed(2),
        'goal <= 16.7');
    row(`web: ${at}: frame work, p99 (ms)`, b.p99_ms.toFixed(2));
    row(`web: ${at}: animation-frame interval, median (ms)`, b.animation_frame_median_ms.toFixed(2));
    row(`web: ${at}: animation-frame interval, p99 (ms)`, b.animation_frame_p99_ms.toFixed(2));
    await page.close();
  }
} finally {
  await chrome.close();
  await site.close();
}
