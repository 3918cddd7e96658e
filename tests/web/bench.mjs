// Figures of the browser build (reported, never asserted): the page's download size raw and
// gzip-compressed, the time from navigation to the first drawn stage frame (median of 10 loads
// from 127.0.0.1), and the frame time on the first stage through ?bench=600, all in headless
// Chromium with SwiftShader at a 360x640 phone viewport.
//   node tests/web/bench.mjs [--loads N] [--frames N]
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { WEB_DIR, serve, launch, phonePage, waitForMark, haveBuild, findChromium } from './harness.mjs';

const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? Number(process.argv[i + 1]) : fallback;
};
const loads = arg('--loads', 10), frames = arg('--frames', 600);
const MiB = 1048576;
const median = (v) => { const s = v.slice().sort((a, b) => a - b); return s[Math.floor((s.length - 1) / 2)]; };
const row = (name, figure, target = '') => console.log(`${name.padEnd(44)} ${String(figure).padStart(14)}  ${target}`);

if (!haveBuild()) {
  console.error('web bench: no web build in build/web (scripts/web builds it)');
  process.exit(1);
}
let raw = 0, gz = 0, wasmRaw = 0;
console.log('web page files (raw, gzip -9):');
for (const f of readdirSync(WEB_DIR).sort()) {
  const path = join(WEB_DIR, f);
  if (!statSync(path).isFile()) continue;
  const body = readFileSync(path);
  const z = gzipSync(body, { level: 9 }).length;
  raw += body.length;
  gz += z;
  if (f.endsWith('.wasm')) wasmRaw = body.length;
  console.log(`  ${f.padEnd(28)} ${String(body.length).padStart(10)} ${String(z).padStart(10)}`);
}
row('web: whole page, gzip (MiB)', (gz / MiB).toFixed(2), 'goal <= 3 MiB');
row('web: whole page, raw (MiB)', (raw / MiB).toFixed(2));
row('web: wasm, raw (MiB)', (wasmRaw / MiB).toFixed(2));

if (!findChromium()) {
  console.error('web bench: no chromium on the PATH; the browser figures are skipped');
  process.exit(0);
}
const site = await serve();
const chrome = await launch();
try {
  const firsts = [];
  for (let i = 0; i < loads; ++i) {
    const page = await phonePage(chrome.browser);
    await page.goto(site.url + '?seed=7', { waitUntil: 'load' });
    // performance.now() counts from the navigation's start.
    firsts.push(await waitForMark(page, 'firstStageAt'));
    await page.close();
  }
  row(`web: navigation to first stage frame, median of ${loads} (ms)`, median(firsts).toFixed(0), 'goal <= 1500');
  row('web: navigation to first stage frame, worst (ms)', Math.max(...firsts).toFixed(0));

  const page = await phonePage(chrome.browser);
  await page.goto(site.url + `?seed=7&bench=${frames}`, { waitUntil: 'load' });
  await waitForMark(page, 'exitCode', 600000);
  const b = await page.evaluate(() => globalThis.tallorder.bench);
  row(`web: frame work at ${b.width}x${b.height}, median of ${b.frames} (ms)`, b.median_ms.toFixed(2), 'goal <= 16.7');
  row('web: frame work, p99 (ms)', b.p99_ms.toFixed(2));
  row('web: animation-frame interval, median (ms)', b.animation_frame_median_ms.toFixed(2));
  row('web: animation-frame interval, p99 (ms)', b.animation_frame_p99_ms.toFixed(2));
  await page.close();
} finally {
  await chrome.close();
  await site.close();
}
