// The page's sound in headless Chromium at a phone viewport: nothing sounds before the first
// touch, and after it the game's clips reach the speakers. Headless Chromium lets any page start
// sound, so the test puts a phone browser's rule into the page first: an audio context starts
// suspended and resume() works only inside a gesture that activates the page (touchend, not
// touchstart). The page is read through the DevTools protocol without a user gesture, because
// puppeteer's own evaluate counts as one.
import test from 'node:test';
import assert from 'node:assert/strict';
import { setTimeout as sleep } from 'node:timers/promises';
import { pageMissing, usePage, phonePage } from '../web/harness.mjs';

const missing = pageMissing();

const env = usePage(missing);

test('sound waits for the first touch, then the clips the game plays are heard', { skip: missing, timeout: 180000 },
  async () => {
    const page = await phonePage(env.chrome.browser);
    await page.evaluateOnNewDocument(() => {
      const Real = globalThis.AudioContext;
      globalThis.AudioContext = class extends Real {
        constructor(...args) { super(...args); super.suspend(); }
        resume() { return navigator.userActivation.isActive ? super.resume() : Promise.resolve(); }
      };
    });
    const cdp = await page.createCDPSession();
    const read = async () => (await cdp.send('Runtime.evaluate', { returnByValue: true, userGesture: false, expression:
      `(() => { const a = globalThis.tallorder && globalThis.tallorder.audio;
                return a ? { state: a.state, frames: a.frames, plays: a.plays, peak: a.peak() } : null; })()` })).result.value;
    const loudest = async (ms) => {
      let peak = 0;
      for (const end = Date.now() + ms; Date.now() < end; await sleep(20)) peak = Math.max(peak, (await read()).peak);
      return peak;
    };
    // The bot plays (and fires) through the game's own input; only the page's gesture is real.
    await page.goto(env.site.url + '?seed=7&autoplay', { waitUntil: 'load' });
    for (const end = Date.now() + 120000; !(await read()) && Date.now() < end;) await sleep(100);
    await sleep(1500);
    const before = await read();
    assert.equal(before.state, 'suspended', JSON.stringify(before));
    assert.equal(before.frames, 0);
    assert.equal(await loudest(500), 0);

    await page.touchscreen.tap(180, 560);
    const heard = await loudest(5000);
    const after = await read();
    assert.equal(after.state, 'running', JSON.stringify(after));
    assert.ok(after.frames > 44100, `only ${after.frames} audio frames in 5 s`);
    assert.ok(after.plays > before.plays, JSON.stringify({ before, after }));
    assert.ok(heard > 0.01, `the loudest sample after the touch was ${heard}`);
    await page.close();
  });
