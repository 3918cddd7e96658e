// Plays seeded bot runs in the page (?record, in headless Chromium at the phone viewport) and
// compares each event stream with the native game's for the same seed, bot and screen. A tool
// for a person (the suite checks one seed in tests/web/replay.test.mjs; a page run of five stages
// takes minutes under SwiftShader):
//   node tests/crosscheck/page.mjs [--seeds 1-10] [--bots perfect,person] [--stages 5] [--pages 3]
// Needs build/web (scripts/web) and build/release/app/tallorder.
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { join } from 'node:path';
import { ROOT, PHONE, serve, launch, phonePage, waitForMark } from '../web/harness.mjs';

const arg = (name, fallback) => {
  const i = process.argv.indexOf('--' + name);
  return i > 0 ? process.argv[i + 1] : fallback;
};
const [lo, hi] = arg('seeds', '1-10').split('-').map(Number);
const bots = arg('bots', 'perfect,person').split(',');
const stages = Number(arg('stages', '5'));
const pages = Number(arg('pages', '3'));
const native = process.env.TALLORDER_NATIVE || join(ROOT, 'build', 'release', 'app', 'tallorder');
const sha = (lines) => createHash('sha256').update(lines.join('\n') + '\n').digest('hex').slice(0, 16);

const cases = [];
for (const bot of bots) for (let s = lo; s <= (hi || lo); ++s) cases.push({ seed: s, bot });

const site = await serve();
// A browser of its own per page played at once: a tab behind another gets no animation frames.
async function play(chrome, { seed, bot }) {
  const page = await phonePage(chrome.browser);
  await page.goto(site.url + `?autoplay=${bot}&seed=${seed}&stages=${stages}&record`, { waitUntil: 'load' });
  await waitForMark(page, 'exitCode', 1800000);
  const events = await page.evaluate(() => globalThis.tallorder.events.filter((l) => !l.includes('"text":"browser: ')));
  await page.close();
  const want = execFileSync(native, ['--headless', '--events', '--autoplay', bot, '--seed', String(seed), '--stages',
                                     String(stages), '--screen', `${PHONE.width}x${PHONE.height}`],
                            { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] })
    .split('\n').filter((l) => l.startsWith('{')).slice(0, -1);
  const same = JSON.stringify(events) === JSON.stringify(want);
  return `${String(seed).padStart(4)}  ${bot.padEnd(8)} ${(same ? 'identical' : 'DIFFERENT').padEnd(16)} ` +
         `${String(events.length).padStart(7)}  ${sha(events)}${same ? '' : '  native ' + sha(want)}`;
}
const results = new Array(cases.length);
let next = 0;
await Promise.all(Array.from({ length: pages }, async () => {
  const chrome = await launch();
  while (next < cases.length) {
    const i = next++;
    results[i] = await play(chrome, cases[i]);
    console.error(results[i]);
  }
  await chrome.close();
}));
console.log(`seed  bot      native vs page   events  stream sha256 (page)`);
for (const r of results) console.log(r);
console.log(`page: ${results.filter((r) => r.includes('identical')).length} of ${results.length} runs identical ` +
            `(${stages} stages each, ${PHONE.width}x${PHONE.height})`);
await site.close();
process.exit(0);
