// Where a first visit's time to the first stage frame goes, at a slowed CPU: one load of the page
// (fresh browser context, no service worker) traced with Chromium's DevTools protocol (the
// renderer's sampling profiler, the main thread's tasks and the GPU process's), cut into phases by
// the page's own marks:
//   loading   navigation to the module's runtime being ready (downloads, compile, instantiate,
//             the package's files written into the file system, main)
//   engine    runtime ready to the run loop starting (the stored files read, the engine and its
//             renderer built, the boot scene loaded)
//   frames    run loop started to the first stage frame (the boot's frames and the stage check,
//             the first stage's build and its first draw)
// For each phase it prints the main thread's busy time and the functions with the most self time
// (names need a build linked with --profiling-funcs; wasm functions are otherwise numbered).
// --tree D prints each phase's call tree to depth D instead (branches of at least --min ms, default 5).
// --repeat traces a repeat visit instead: a first visit fills the service worker's copy, a second
// loads from it (the browser keeps its compiled code then), and the third, traced, loads from it.
//   node tests/web/boot_profile.mjs [--cpu 4] [--top 25] [--tree D] [--min MS] [--repeat] [--dir build/web] [--line none|9|1.6]
//                                   [--trace FILE]
import { writeFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { serve, launch, phonePage, waitForMark, waitForOfflineCopy } from './harness.mjs';

const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : fallback;
};
const cpu = Number(arg('--cpu', 4)), top = Number(arg('--top', 25));
const dir = resolve(arg('--dir', process.env.TALLORDER_WEB_DIR || 'build/web'));
const LINES = {
  none: null,
  9: { latency: 40, downloadThroughput: 9e6 / 8, uploadThroughput: 3e6 / 8 },
  1.6: { latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 },
};
const line = LINES[arg('--line', 'none')];

const CATEGORIES = ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'v8.execute', 'blink.user_timing',
  'disabled-by-default-v8.cpu_profiler', 'v8', 'v8.wasm', 'gpu', 'loading', 'toplevel'].join(',');

const site = await serve(dir);
const chrome = await launch();
let events = [];
let marks;
try {
  const context = await chrome.browser.createBrowserContext();
  const repeat = process.argv.includes('--repeat');
  for (let visit = 0; repeat && visit < 2; ++visit) {
    const first = await phonePage(context);
    await first.goto(site.url + '?seed=7', { waitUntil: 'load' });
    await waitForMark(first, 'firstStageAt');
    await waitForOfflineCopy(first);
    await new Promise((ok) => setTimeout(ok, 2000));  // the code caches are written after the compile
    await first.close();
  }
  const page = await phonePage(context);
  const cdp = await page.createCDPSession();
  if (line) {
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: false, ...line });
  }
  if (cpu > 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpu });
  const browserCdp = await chrome.browser.target().createCDPSession();
  const done = new Promise((ok) => browserCdp.on('Tracing.tracingComplete', ok));
  browserCdp.on('Tracing.dataCollected', (e) => { events = events.concat(e.value); });
  await browserCdp.send('Tracing.start', { traceConfig: { includedCategories: CATEGORIES.split(',') },
                                           transferMode: 'ReportEvents' });
  await page.goto(site.url + (repeat ? '?seed=7' : '?seed=7&nosw'), { waitUntil: 'domcontentloaded' });
  await waitForMark(page, 'firstStageAt', 300000);
  marks = await page.evaluate(() => {
    const h = globalThis.tallorder;
    return { runtimeReadyAt: h.runtimeReadyAt, started: h.started, firstStageAt: h.firstStageAt };
  });
  await browserCdp.send('Tracing.end');
  await done;
  await context.close();
} finally {
  await chrome.close();
  await site.close();
}
if (arg('--trace', null)) writeFileSync(arg('--trace'), JSON.stringify({ traceEvents: events }));

// The page's main thread: the renderer whose thread named CrRendererMain ran the page's script.
const threadNames = new Map();
for (const e of events) if (e.ph === 'M' && e.name === 'thread_name') threadNames.set(`${e.pid}:${e.tid}`, e.args.name);
const nav = events.find((e) => e.name === 'navigationStart' && e.args?.data?.isLoadingMainFrame &&
                               String(e.args.data.documentLoaderURL || '').startsWith('http'));
if (!nav) throw new Error('no navigationStart in the trace');
const main = `${nav.pid}:${nav.tid}`;
const t0 = nav.ts;  // µs; the page's performance.now() is counted from here
const phases = [['loading', 0, marks.runtimeReadyAt], ['engine', marks.runtimeReadyAt, marks.started],
  ['frames', marks.started, marks.firstStageAt]];
const phaseOf = (us) => {
  const ms = (us - t0) / 1000;
  for (const [name, a, b] of phases) if (ms >= a && ms < b) return name;
  return null;
};
console.log(`CPU ${cpu}x: runtime ready ${marks.runtimeReadyAt.toFixed(0)} ms, run loop ${marks.started.toFixed(0)} ms, ` +
            `first stage frame ${marks.firstStageAt.toFixed(0)} ms after navigation`);

// Busy time of the main thread per phase (its top-level tasks, cut at the phase bounds).
const busy = Object.fromEntries(phases.map(([n]) => [n, 0]));
for (const e of events) {
  if (`${e.pid}:${e.tid}` !== main || e.ph !== 'X' || e.name !== 'RunTask' || !e.dur) continue;
  for (const [name, a, b] of phases) {
    const from = Math.max(e.ts, t0 + a * 1000), to = Math.min(e.ts + e.dur, t0 + b * 1000);
    if (to > from) busy[name] += (to - from) / 1000;
  }
}
// Other threads' and processes' busy time over the whole load (the GPU process's main thread
// compiles the shaders and takes the uploads).
const others = new Map();
for (const e of events) {
  if (e.ph !== 'X' || e.name !== 'RunTask' || !e.dur) continue;
  const key = `${e.pid}:${e.tid}`;
  if (key === main) continue;
  const from = Math.max(e.ts, t0), to = Math.min(e.ts + e.dur, t0 + marks.firstStageAt * 1000);
  if (to > from) others.set(key, (others.get(key) || 0) + (to - from) / 1000);
}

// Self time per function per phase from the sampling profiler's chunks.
const nodes = new Map();  // id -> { name, parent }
const self = Object.fromEntries(phases.map(([n]) => [n, new Map()]));
const inclusive = Object.fromEntries(phases.map(([n]) => [n, new Map()]));
const trees = Object.fromEntries(phases.map(([n]) => [n, { ms: 0, kids: new Map() }]));
for (const e of events.filter((x) => x.name === 'ProfileChunk' && `${x.pid}:${x.tid}` === main ||
                                    x.name === 'ProfileChunk' && x.pid === nav.pid)) {
  const data = e.args.data;
  for (const n of data.cpuProfile?.nodes || []) {
    const f = n.callFrame;
    const where = f.url ? f.url.split('/').pop().replace(/\.[0-9a-f]{10}\./, '.') : '';
    nodes.set(`${e.id}:${n.id}`, { name: `${f.functionName || '(anonymous)'}${where ? ' ' + where : ''}`,
                                   parent: n.parent !== undefined ? `${e.id}:${n.parent}` : null });
  }
}
const profile = events.find((x) => x.name === 'Profile' && x.pid === nav.pid);
let clock = null;
for (const e of events.filter((x) => x.name === 'ProfileChunk' && x.pid === nav.pid).sort((a, b) => a.ts - b.ts)) {
  const { cpuProfile, timeDeltas } = e.args.data;
  if (!cpuProfile?.samples) continue;
  if (clock === null) clock = profile ? profile.args.data.startTime : e.ts;
  for (let i = 0; i < cpuProfile.samples.length; ++i) {
    const dt = timeDeltas[i] || 0;
    clock += dt;
    const phase = phaseOf(clock);
    if (!phase) continue;
    const id = `${e.id}:${cpuProfile.samples[i]}`;
    const n = nodes.get(id);
    if (!n) continue;
    const ms = Math.max(0, timeDeltas[i + 1] ?? dt) / 1000;
    self[phase].set(n.name, (self[phase].get(n.name) || 0) + ms);
    const seen = new Set();
    const path = [];
    for (let p = id; p; p = nodes.get(p)?.parent) path.push(nodes.get(p)?.name || '?');
    let at = trees[phase];
    at.ms += ms;
    for (const name of path.reverse()) {
      if (!at.kids.has(name)) at.kids.set(name, { ms: 0, kids: new Map() });
      at = at.kids.get(name);
      at.ms += ms;
    }
    for (let p = id; p; p = nodes.get(p)?.parent) {
      const name = nodes.get(p)?.name;
      if (!name || seen.has(name)) continue;
      seen.add(name);
      inclusive[phase].set(name, (inclusive[phase].get(name) || 0) + ms);
    }
  }
}
const depth = Number(arg('--tree', 0)), least = Number(arg('--min', 5));
const short = (f) => f.replace(/\(.*\)( const)?/, '()').replace(/std::__2::/g, 'std::').slice(0, 150);
function printTree(t, indent, left) {
  for (const [f, kid] of [...t.kids].sort((x, y) => y[1].ms - x[1].ms)) {
    if (kid.ms < least) break;
    // Chains of one call are shown as one line.
    let chain = [f], k = kid;
    while (k.kids.size === 1 && [...k.kids.values()][0].ms > k.ms - least) {
      const [g, next] = [...k.kids][0];
      chain.push(g);
      k = next;
    }
    const names = chain.length > 3 ? [chain[0], '…', chain[chain.length - 1]] : chain;
    console.log(`${' '.repeat(indent)}${kid.ms.toFixed(1).padStart(7)} ms  ${names.map(short).join(' > ')}`);
    if (left > 1) printTree(k, indent + 2, left - 1);
  }
}
for (const [name, a, b] of phases) {
  console.log(`\n${name}: ${(b - a).toFixed(0)} ms, main thread busy ${busy[name].toFixed(0)} ms`);
  if (depth > 0) {
    printTree(trees[name], 2, depth);
    continue;
  }
  const rows = [...self[name]].sort((x, y) => y[1] - x[1]).slice(0, top);
  for (const [f, ms] of rows) console.log(`  self ${ms.toFixed(1).padStart(7)} ms  ${f}`);
  const inc = [...inclusive[name]].filter(([f]) => !/^\((root|program|idle)\)/.test(f))
    .sort((x, y) => y[1] - x[1]).slice(0, top);
  for (const [f, ms] of inc) console.log(`  total ${ms.toFixed(1).padStart(6)} ms  ${f}`);
}
console.log('\nother threads, busy until the first stage frame:');
for (const [key, ms] of [...others].sort((a, b) => b[1] - a[1]).slice(0, 8))
  console.log(`  ${ms.toFixed(0).padStart(6)} ms  ${threadNames.get(key) || key}`);
