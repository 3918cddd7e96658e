// One run everywhere: a recorded bot run in the page (?record: fixed 1/60 s frames, simulated
// viewers, a fresh store) gives the native game's event stream for its seed, and its recording,
// downloaded from the page, replays natively to the same summary and stream. Needs the native
// build beside the page's (build/release/app/tallorder, or $TALLORDER_NATIVE).
import test from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { ROOT, PHONE, pageMissing, usePage, phonePage, waitForMark } from './harness.mjs';

const NATIVE = process.env.TALLORDER_NATIVE || join(ROOT, 'build', 'release', 'app', 'tallorder');
const missing = pageMissing() || (!existsSync(NATIVE) && `no native build at ${NATIVE}`);
const env = usePage(missing);

const SEED = 7, STAGES = 2;

const sha = (lines) => createHash('sha256').update(lines.join('\n') + '\n').digest('hex');

// Standard output of the native game: the event stream, then the run summary as the last line.
function native(args) {
  const out = execFileSync(NATIVE, ['--headless', '--events', ...args],
                           { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'], maxBuffer: 1 << 28 });
  return out.split('\n').filter((l) => l.startsWith('{'));
}

// The page's recorded run, played once for both tests.
let played = null;
function pageRun() {
  played ??= (async () => {
    const page = await phonePage(env.chrome.browser);
    await page.goto(env.site.url + `?autoplay=person&seed=${SEED}&stages=${STAGES}&record`, { waitUntil: 'load' });
    assert.equal(await waitForMark(page, 'exitCode', 420000), 0);
    const run = await page.evaluate(() => ({
      // The page adds its own notes on the browser (its sound and graphics) to the stream.
      events: globalThis.tallorder.events.filter((l) => !l.includes('"text":"browser: ')),
      summary: globalThis.tallorder.output.filter((l) => l.includes('"name":"summary"')).pop(),
      recording: globalThis.tallorder.recording(),
      link: (() => {
        const a = document.getElementById('tallorder-recording');
        return a && { download: a.download, blob: a.href.startsWith('blob:') };
      })(),
    }));
    await page.close();
    return run;
  })();
  return played;
}

test('a seeded bot run in the page gives the native event stream', { skip: missing, timeout: 480000 }, async () => {
  const run = await pageRun();
  const want = native(['--autoplay', 'person', '--seed', String(SEED), '--stages', String(STAGES),
                       '--screen', `${PHONE.width}x${PHONE.height}`]);
  console.log(`page  stream sha256 ${sha(run.events)} (${run.events.length} events)`);
  console.log(`native stream sha256 ${sha(want.slice(0, -1))}`);
  assert.deepEqual(run.events, want.slice(0, -1));
  assert.equal(run.summary, want[want.length - 1]);
});

test('the page offers its recording, and it replays natively to the same summary and stream',
  { skip: missing, timeout: 480000 }, async () => {
    const run = await pageRun();
    assert.deepEqual(run.link, { download: `tallorder-seed${SEED}.jsonl`, blob: true });
    const lines = run.recording.trim().split('\n').map((l) => JSON.parse(l));
    assert.equal(lines[0].recording, 1);
    assert.ok(lines.some((l) => l.event === 'down'), 'the bot\'s touches are recorded');
    assert.ok(lines[lines.length - 1].end > 0, 'the last frame is recorded');
    const dir = mkdtempSync(join(tmpdir(), 'tallorder-replay-'));
    try {
      const file = join(dir, 'page.jsonl');
      writeFileSync(file, run.recording);
      const replayed = native(['--replay', file]);
      console.log(`replay stream sha256 ${sha(replayed.slice(0, -1))}`);
      assert.deepEqual(replayed.slice(0, -1), run.events);
      assert.equal(replayed[replayed.length - 1], run.summary);
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });
