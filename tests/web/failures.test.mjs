// Whatever stops the page is said on the page in plain words: bad options in the address, damaged,
// missing or withheld downloads, a game that cannot start. And what a phone does to touches: a
// cancelled touch fires nothing, and a finger lost with the page's focus does not wedge the
// controls. And the canvas stays within the device's largest drawing buffer.
import test from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import { pageMissing, usePage, phonePage, waitForMark, summary } from './harness.mjs';

const missing = pageMissing();
const env = usePage(missing);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// What the page shows once it gave up: the message panel's text, and whether the loading bar is gone.
async function shownFailure(page, ms = 60000) {
  await page.waitForFunction(() => globalThis.tallorder && globalThis.tallorder.error, { timeout: ms, polling: 100 });
  return page.evaluate(() => ({
    text: document.getElementById('message-text').textContent.replace(/\u2060/g, ''),  // word joiners
    panel: getComputedStyle(document.getElementById('message')).display,
    loading: getComputedStyle(document.getElementById('loading')).display,
  }));
}

// Words of the command line or of a browser's internals, which mean nothing to a player.
const NOT_FOR_PLAYERS = /--[a-z]|see help|fonts-noto|TALLORDER_|CompileError|LinkError|TypeError|undefined/;

test('a bad option in the address is named on the page with what to do', { skip: missing, timeout: 240000 },
  async () => {
    const cases = [
      ['?seed=abc', /\?seed: not a seed \(a whole number from 0 to \d+\): abc/],
      ['?seed=-1', /\?seed: not a seed .*: -1/],
      ['?seed=', /\?seed: needs a seed/],
      ['?seed=99999999999999999999', /\?seed: not a seed/],
      ['?stages=0', /\?stages: not a stage count \(a whole number, 1 or more\): 0/],
      ['?stages=2.5', /\?stages: not a stage count/],
      ['?frames=', /\?frames: needs a frame count \(a whole number, 0 or more\)/],
      ['?frames=-5', /\?frames: not a frame count/],
      ['?bench=0', /\?bench: not a frame count \(a whole number, 1 or more\): 0/],
      ['?autoplay=xyz', /\?autoplay: not a bot profile \(perfect, person or novice\): xyz/],
      ['?autoplay=-1', /\?autoplay: not a bot profile .*: -1/],
      ['?seed=7&events=0', /\?events takes no value/],
      ['?record=no', /\?record takes no value/],
    ];
    const context = await env.chrome.browser.createBrowserContext();
    for (const [query, said] of cases) {
      const page = await phonePage(context);
      await page.goto(env.site.url + query, { waitUntil: 'load' });
      const shown = await shownFailure(page);
      assert.match(shown.text, said, query);
      assert.match(shown.text, /Correct or remove it in the address, then reload the page\./, query);
      assert.doesNotMatch(shown.text, NOT_FOR_PLAYERS, query);
      assert.equal(shown.panel, 'flex', query);
      assert.equal(shown.loading, 'none', query);
      await page.close();
    }
    await context.close();
  });

// A server in front of the page's own that damages or withholds one file: `damage(path, body)`
// returns null to pass the file on, or { status, type, body, drop, stall } (drop: the connection
// closes after that many bytes of a body announced whole; stall: it stays open after them).
function damagingServer(upstream, damage) {
  const server = http.createServer((req, res) => {
    http.get(upstream + req.url.slice(1), { headers: { 'accept-encoding': 'identity' } }, (up) => {
      const chunks = [];
      up.on('data', (c) => chunks.push(c));
      up.on('end', () => {
        const body = Buffer.concat(chunks);
        const path = req.url.split('?')[0];
        const d = damage(path, body);
        const type = (d && d.type) || up.headers['content-type'] || 'application/octet-stream';
        const out = d && d.body !== undefined ? d.body : body;
        res.writeHead((d && d.status) || up.statusCode, { 'content-type': type, 'content-length': out.length,
                                                           'cache-control': 'no-store' });
        if (d && d.stall !== undefined) {  // that many bytes, then nothing, the connection kept open
          res.write(out.subarray(0, d.stall));
          return;
        }
        if (d && d.drop !== undefined) {
          res.write(out.subarray(0, d.drop), () => setTimeout(() => res.socket.destroy(), 50));
          return;
        }
        res.end(out);
      });
    }).on('error', () => { res.writeHead(502); res.end(); });
  });
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok({
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((done) => { server.closeAllConnections(); server.close(() => done()); }),
  })));
}

test('damaged, missing or withheld downloads end with a plain message, never an endless bar',
  { skip: missing, timeout: 300000 }, async () => {
    const isData = (p) => /\.data$/.test(p), isWasm = (p) => /\.wasm$/.test(p);
    const flipped = (b) => { const c = Buffer.from(b); c[c.length >> 1] ^= 0x40; return c; };
    const portal = Buffer.from('<!doctype html><title>Sign in</title><p>Welcome to the free Wi-Fi. Sign in to go on.');
    const cases = [
      ['the packed assets cut in half', (p, b) => isData(p) ? { body: b.subarray(0, b.length >> 1) } : null,
       /arrived damaged/],
      ['the packed assets with one byte changed', (p, b) => isData(p) ? { body: flipped(b) } : null, /arrived damaged/],
      ['a sign-in page in place of the packed assets', (p) => isData(p) ? { type: 'text/html', body: portal } : null,
       /sign-in page/],
      ['the packed assets missing', (p) => isData(p) ? { status: 404, type: 'text/plain', body: Buffer.from('no') } : null,
       /server does not have its files/],
      ['the connection dropping halfway through the packed assets', (p, b) => isData(p) ? { drop: b.length >> 1 } : null,
       /stopped before the end/],
      ['the packed assets stalling halfway, the connection kept open',
       (p, b) => isData(p) ? { stall: b.length >> 1 } : null, /stopped before the end/,
       () => { globalThis.tallorder = { stallSeconds: 2 }; }],
      ['code that does not compile', (p, b) => isWasm(p) ? { body: flipped(b).fill(7, 8, 64) } : null,
       /could not start the game's code/],
      // Served over plain HTTP a browser has no hashing: the size passes, the game then finds no
      // usable files and says so in the browser's words, not the command line's.
      ['zeroed packed assets where the page cannot check their hash',
       (p, b) => isData(p) ? { body: Buffer.alloc(b.length) } : null, /could not start: some of its files/,
       () => { Object.defineProperty(globalThis.crypto, 'subtle', { value: undefined }); }],
    ];
    for (const [what, damage, said, sabotage] of cases) {
      const server = await damagingServer(env.site.url, damage);
      const context = await env.chrome.browser.createBrowserContext();
      const page = await phonePage(context);
      if (sabotage) await page.evaluateOnNewDocument(sabotage);
      await page.goto(server.url + '?seed=7&nosw', { waitUntil: 'load' });
      const shown = await shownFailure(page);
      assert.match(shown.text, said, what);
      assert.match(shown.text, /reload the page/i, what);
      assert.doesNotMatch(shown.text, NOT_FOR_PLAYERS, what);
      assert.equal(shown.loading, 'none', `${what}: the loading bar is gone`);
      assert.equal(await page.evaluate(() => globalThis.tallorder.firstStageAt), undefined, what);
      await context.close();
      await server.close();
    }
  });


test('a run that ends with an error says so on the page', { skip: missing, timeout: 180000 }, async () => {
  const context = await env.chrome.browser.createBrowserContext();
  const page = await phonePage(context);
  // A stored folder where the preferences' file should be: nothing this run does can be saved.
  await page.goto(env.site.url + '?frames=x', { waitUntil: 'load' });
  await waitForMark(page, 'exitCode');
  await page.evaluate(() => new Promise((ok, fail) => {
    const req = indexedDB.open('/data', 21);
    req.onupgradeneeded = () => req.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp');
    req.onerror = () => fail(req.error);
    req.onsuccess = () => {
      const tx = req.result.transaction(['FILE_DATA'], 'readwrite');
      tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 0o100644, contents: new Uint8Array([1]) },
                                      '/data/prefs.json/inside');
      tx.oncomplete = () => { req.result.close(); ok(); };
      tx.onerror = () => fail(tx.error);
    };
  }));
  await page.goto(env.site.url + '?seed=7&frames=300&nosw', { waitUntil: 'load' });
  assert.equal(await waitForMark(page, 'exitCode', 120000), 3);
  const shown = await shownFailure(page, 10000);
  assert.match(shown.text, /progress could not be saved on this device/);
  assert.equal(shown.panel, 'flex');
  await context.close();
});

test('a cancelled touch fires nothing, and a finger lost with the focus leaves the controls working',
  { skip: missing, timeout: 300000 }, async () => {
    const at = (...ids) => ids.map((id) => ({ x: 180, y: 320, id }));
    const cases = [
      // Held long enough to zoom in (a release would fire), then cancelled by the browser.
      ['a cancelled touch', 0, async (touch) => {
        await touch('touchStart', at(1));
        await sleep(1500);
        await touch('touchCancel');
      }],
      // A finger down when the page loses focus, whose touchend never comes; the next finger (the
      // lost one still down, as the browser sees it) is the primary pointer again and fires.
      ['a finger lost with the focus', 1, async (touch, page) => {
        await touch('touchStart', at(1));
        await page.evaluate(() => { window.dispatchEvent(new Event('blur')); window.dispatchEvent(new Event('focus')); });
        await sleep(500);
        await touch('touchStart', at(1, 2));
        await sleep(1500);
        await touch('touchEnd');
      }],
    ];
    for (const [what, shots, act] of cases) {
      const context = await env.chrome.browser.createBrowserContext();
      const page = await phonePage(context);
      await page.goto(env.site.url + '?seed=7&nosw', { waitUntil: 'load' });
      await waitForMark(page, 'firstStageAt');
      await sleep(500);
      // Touches as the browser's own touch events (the DevTools protocol's), cancels included.
      const cdp = await page.createCDPSession();
      await act((type, points = []) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points }), page);
      await sleep(500);
      await page.evaluate(() => globalThis.tallorder.stop());
      await waitForMark(page, 'exitCode', 30000);
      const s = await summary(page);
      assert.ok(s, `${what}: the run summary`);
      assert.equal(s.params.shots_fired, shots, `${what}: ${JSON.stringify(s.params)}`);
      assert.ok(!page.consoleLines.some((l) => /touchcancel/i.test(l)), page.consoleLines.join('\n'));
      await context.close();
    }
  });

test('the canvas stays within the largest drawing buffer the device has', { skip: missing, timeout: 120000 },
  async () => {
    const context = await env.chrome.browser.createBrowserContext();
    const page = await phonePage(context);
    await page.setViewport({ width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    // A device whose buffers stop at 1000 pixels (a phone's GPU at 6750x12000 is the same case).
    await page.evaluateOnNewDocument(() => {
      const get = WebGL2RenderingContext.prototype.getParameter;
      WebGL2RenderingContext.prototype.getParameter = function (p) {
        if (p === this.MAX_RENDERBUFFER_SIZE || p === this.MAX_TEXTURE_SIZE) return 1000;
        if (p === this.MAX_VIEWPORT_DIMS) return new Int32Array([1000, 1000]);
        return get.call(this, p);
      };
    });
    await page.goto(env.site.url + '?seed=7&nosw', { waitUntil: 'load' });
    await waitForMark(page, 'firstStageAt');
    const frame = await page.evaluate(() => globalThis.tallorder.frame);
    await page.waitForFunction((f) => globalThis.tallorder.frame > f + 5, { timeout: 30000 }, frame);
    const size = await page.evaluate(() => ({ w: document.getElementById('canvas').width,
                                              h: document.getElementById('canvas').height }));
    assert.ok(size.h <= 1000 && size.w <= 1000, JSON.stringify(size));
    assert.ok(size.h >= 990, `as large as it may be: ${JSON.stringify(size)}`);
    assert.ok(Math.abs(size.w / size.h - 360 / 640) < 0.01, `the picture keeps its shape: ${JSON.stringify(size)}`);
    await context.close();
  });
