// The resource cache's download on the web target (app/platforms/browser/FetchHttp.cpp) in headless
// Chromium: a page built from httpget_fetch_check.cpp runs the browser platform's HTTP against a server on
// 127.0.0.1 — the success, error, size cap, timeout, redirect and scheme cases of the native
// tests, through the browser's own HTTP stack.
import test from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { ROOT, launch, findChromium } from '../web/harness.mjs';

const BUILD = process.env.TALLORDER_WEB_FETCH_DIR || join(ROOT, 'build', 'web-cmake', 'tests', 'web_fetch');
const missing = !existsSync(join(BUILD, 'httpget-fetch-check.wasm')) ? `no ${BUILD}/httpget-fetch-check.wasm (scripts/web builds it)`
  : !findChromium() ? 'no chromium on the PATH (scripts/setup installs it)' : false;

const PAGE = `<!doctype html><meta charset="utf-8"><title>fetch check</title><script>
globalThis.fetchCheck = { results: {}, checker: 0,
  ready(c) { this.checker = c; },
  done(id, success, text, error) { this.results[id] = { success, text, error }; } };
</script><script src="httpget-fetch-check.js"></script>`;
const BODY = 'x'.repeat(4096);

let server, base, chrome, page;
const slowClosed = [];  // the /slow requests whose connection went away, in order
test.before(async () => {
  if (missing) return;
  server = createServer(async (req, res) => {
    const path = new URL(req.url, 'http://localhost').pathname;
    const send = (status, body, headers = {}) => res.writeHead(status, headers).end(body);
    if (path === '/') return send(200, PAGE, { 'Content-Type': 'text/html; charset=utf-8' });
    if (path.startsWith('/httpget-fetch-check.')) {
      const type = path.endsWith('.wasm') ? 'application/wasm' : 'text/javascript';
      return send(200, await readFile(join(BUILD, path.slice(1))), { 'Content-Type': type });
    }
    if (path === '/ok') return send(200, 'hello, browser', { 'Content-Type': 'text/plain' });
    if (path === '/fail') return send(500, 'no');
    if (path === '/big') return send(200, BODY, { 'Content-Length': BODY.length });
    if (path === '/big-unsized') {  // chunked: the length shows only as the bytes arrive
      res.writeHead(200, { 'Content-Type': 'text/plain' });
      for (let i = 0; i < 4; ++i) { res.write(BODY.slice(i * 1024, (i + 1) * 1024)); await sleep(20); }
      return res.end();
    }
    if (path === '/redirect') return send(302, '', { Location: '/ok' });
    if (path === '/to-file') return send(302, '', { Location: 'file:///etc/hostname' });
    if (path === '/slow') {  // answers only after 20 s
      const n = slowClosed.length;
      slowClosed.push(false);
      req.socket.on('close', () => { slowClosed[n] = true; });
      const timer = setTimeout(() => send(200, 'late'), 20000);
      res.on('close', () => clearTimeout(timer));
      return;
    }
    send(404, '');
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  base = `http://127.0.0.1:${server.address().port}`;
  chrome = await launch();
  page = await chrome.browser.newPage();
  await page.goto(base + '/', { waitUntil: 'load' });
  await page.waitForFunction(() => globalThis.fetchCheck.checker !== 0, { timeout: 60000 });
});
test.after(async () => {
  if (chrome) await chrome.close();
  if (server) { server.closeAllConnections(); await new Promise((c) => server.close(c)); }
});

let nextId = 1;
async function get(url, { maxBytes = 8 << 20, timeoutMs = 30000 } = {}) {
  const id = nextId++;
  await page.evaluate((id, url, m, t) => Module.ccall('fetch_check_start', null, ['number', 'number', 'string', 'number', 'number'],
                                                      [globalThis.fetchCheck.checker, id, url, m, t]), id, url, maxBytes, timeoutMs);
  await page.waitForFunction((id) => globalThis.fetchCheck.results[id], { timeout: 60000, polling: 20 }, id);
  return page.evaluate((id) => globalThis.fetchCheck.results[id], id);
}

test('a text arrives, through a redirect too; an error status is reported with its number', { skip: missing }, async () => {
  for (const path of ['/ok', '/redirect']) assert.deepEqual(await get(base + path), { success: true, text: 'hello, browser', error: '' }, path);
  const failed = await get(base + '/fail');
  assert.equal(failed.success, false);
  assert.equal(failed.error, 'The requested URL returned error: 500');
});

test('bodies above the cap are refused with or without a length; exactly the cap is allowed', { skip: missing }, async () => {
  for (const path of ['/big', '/big-unsized']) {
    const r = await get(base + path, { maxBytes: 1000 });
    assert.deepEqual(r, { success: false, text: '', error: 'response larger than 1000 bytes' }, path);
    const whole = await get(base + path, { maxBytes: 4096 });
    assert.equal(whole.success, true, path);
    assert.equal(whole.text.length, 4096, path);
  }
});

test('other schemes and redirects to them are refused; a stalled server times out', { skip: missing }, async () => {
  for (const url of ['ftp://127.0.0.1/x', 'file:///etc/hostname', 'gopher://127.0.0.1/']) {
    const r = await get(url);
    assert.equal(r.success, false, url);
    assert.match(r.error, /^unsupported address/, url);
  }
  const r = await get(base + '/to-file');
  assert.equal(r.success, false);
  assert.equal(r.text, '');
  const started = Date.now();
  const slow = await get(base + '/slow', { timeoutMs: 300 });
  assert.deepEqual(slow, { success: false, text: '', error: 'Timeout was reached' });
  assert.ok(Date.now() - started < 10000);
});

test('an abandoned request stops the transfer and reports nothing', { skip: missing }, async () => {
  const before = slowClosed.length;
  const id = nextId++;
  await page.evaluate((id, url) => Module.ccall('fetch_check_start', null, ['number', 'number', 'string', 'number', 'number'],
                                                [globalThis.fetchCheck.checker, id, url, 8 << 20, 30000]), id, base + '/slow');
  while (slowClosed.length === before) await sleep(20);
  await page.evaluate((id) => Module.ccall('fetch_check_cancel', null, ['number', 'number'], [globalThis.fetchCheck.checker, id]), id);
  const deadline = Date.now() + 5000;
  while (!slowClosed[before] && Date.now() < deadline) await sleep(20);
  assert.equal(slowClosed[before], true, 'the connection of the abandoned request stays open');
  await sleep(200);
  assert.equal(await page.evaluate((id) => globalThis.fetchCheck.results[id], id), undefined);
});
