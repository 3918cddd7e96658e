// The page's stored progress under a hostile browser: a damaged record, a second tab, storage that
// is missing or refuses writes. The player's progress is never written over with
// less, and every case where it will not be kept is said on the page.
import test from 'node:test';
import assert from 'node:assert/strict';
import { pageMissing, usePage, phonePage, waitForMark, events } from './harness.mjs';

const missing = pageMissing();
const env = usePage(missing);

const prefs = (level) => JSON.stringify({ format: 'tallorder-prefs', version: 1,
                                          entries: { StageLevel: { int: level } } }, null, 1) + '\n';

// Writes records in the layout the page keeps ("/data", FILE_DATA) from a page of the same origin.
async function seed(page, records) {
  // A page of the same origin whose game stops at once (a bad option), before it reads the store.
  await page.goto(env.site.url + '?frames=x', { waitUntil: 'load' });
  await waitForMark(page, 'exitCode');
  await page.evaluate((recs) => new Promise((ok, fail) => {
    const req = indexedDB.open('/data', 21);
    req.onupgradeneeded = () => req.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp');
    req.onerror = () => fail(req.error);
    req.onsuccess = () => {
      const tx = req.result.transaction(['FILE_DATA'], 'readwrite');
      for (const r of recs) {
        const value = { timestamp: new Date(), mode: r.mode ?? 0o100644 };
        if (r.text !== undefined) value.contents = new TextEncoder().encode(r.text);
        if (r.raw !== undefined) value.contents = r.raw;
        tx.objectStore('FILE_DATA').put(value, r.key);
      }
      tx.oncomplete = () => { req.result.close(); ok(); };
      tx.onerror = () => fail(tx.error);
    };
  }), records);
}

async function storedKeys(page) {
  return page.evaluate(() => new Promise((ok) => {
    const req = indexedDB.open('/data', 21);
    req.onsuccess = () => {
      const all = req.result.transaction(['FILE_DATA']).objectStore('FILE_DATA').getAllKeys();
      all.onsuccess = () => { req.result.close(); ok(all.result); };
    };
  }));
}

async function levelStarted(page) {
  await waitForMark(page, 'firstStageAt');
  const e = (await events(page)).find((x) => x.source === 'firebase' && x.name === 'level_start');
  return e ? Number(e.params.level) : NaN;
}

test('a damaged record is set aside, the game goes on from the backup and says so', { skip: missing, timeout: 240000 },
  async () => {
    const context = await env.chrome.browser.createBrowserContext();
    const page = await phonePage(context);
    await seed(page, [{ key: '/data/prefs.json', raw: 'not bytes' }, { key: '/data/prefs.json.bak', text: prefs(6) },
                      { key: '/data/odd', mode: 0o010644 }]);
    await page.goto(env.site.url + '?seed=7', { waitUntil: 'load' });
    assert.equal(await levelStarted(page), 7, 'the stored level 6 (Level 7) from the backup');
    const state = await page.evaluate(() => ({ s: globalThis.tallorder.storeState, n: globalThis.tallorder.storeNotice }));
    assert.equal(state.s, 'ready');
    assert.match(state.n, /could not be read \((odd, prefs\.json|prefs\.json, odd)\).*kept aside/);
    assert.ok(await page.$('.tallorder-notice'), 'the notice is on the page');
    const keys = await storedKeys(page);
    assert.ok(keys.some((k) => /^\/data\/prefs\.json\.damaged-\d+$/.test(k)), keys.join(' '));
    assert.ok(keys.some((k) => /^\/data\/odd\.damaged-\d+$/.test(k)), keys.join(' '));
    await context.close();
  });

test('a second tab says the game is open elsewhere; playing there without saving leaves the first one\'s store, ' +
     'taking over stops the first one\'s saves', { skip: missing, timeout: 300000 }, async () => {
  const context = await env.chrome.browser.createBrowserContext();
  const first = await phonePage(context);
  await seed(first, [{ key: '/data/prefs.json', text: prefs(4) }]);
  await first.goto(env.site.url + '?seed=7', { waitUntil: 'load' });
  assert.equal(await levelStarted(first), 5);
  assert.equal(await first.evaluate(() => globalThis.tallorder.storeState), 'ready');

  const second = await phonePage(context);
  await second.goto(env.site.url + '?seed=7', { waitUntil: 'load' });
  await second.waitForSelector('#store-no-save', { timeout: 60000 });
  assert.equal(await second.evaluate(() => globalThis.tallorder.storeState), 'elsewhere');
  await second.tap('#store-no-save');
  assert.equal(await levelStarted(second), 5);
  assert.equal(await second.evaluate(() => globalThis.tallorder.storeState), 'unsaved');
  await second.close();

  const third = await phonePage(context);
  await third.goto(env.site.url + '?seed=7', { waitUntil: 'load' });
  await third.waitForSelector('#store-take-over', { timeout: 60000 });
  await third.tap('#store-take-over');
  assert.equal(await levelStarted(third), 5);
  await third.waitForFunction(() => globalThis.tallorder.storeState === 'ready', { timeout: 30000 });
  await first.waitForFunction(() => globalThis.tallorder.storeState === 'unsaved', { timeout: 30000 });
  assert.match(await first.evaluate(() => globalThis.tallorder.storeNotice), /opened in another tab/);
  await context.close();
});

test('storage that is missing or refuses writes: the game plays and says progress is not kept',
  { skip: missing, timeout: 300000 }, async () => {
    const cases = [
      ['no IndexedDB', () => { Object.defineProperty(globalThis, 'indexedDB', { value: undefined }); }, /keeps no stored data/],
      // Nothing else on the page may wait for IndexedDB either: the game starts after the page's timeout.
      ['an open() that never answers', () => { IDBFactory.prototype.open = function () { return {}; }; },
       /storage did not answer/],
      ['writes refused', () => {
        IDBObjectStore.prototype.put = function () { throw new DOMException('full', 'QuotaExceededError'); };
      }, /refused to store it \(QuotaExceededError\)/],
    ];
    for (const [name, sabotage, said] of cases) {
      const context = await env.chrome.browser.createBrowserContext();
      const page = await phonePage(context);
      await page.evaluateOnNewDocument(sabotage);
      await page.goto(env.site.url + '?seed=7', { waitUntil: 'load' });
      assert.equal(await levelStarted(page), 1, name);
      await page.waitForFunction(() => globalThis.tallorder.storeNotice, { timeout: 60000 });
      assert.match(await page.evaluate(() => globalThis.tallorder.storeNotice), said, name);
      assert.match(await page.evaluate(() => globalThis.tallorder.storeNotice), /will not be kept on this device/, name);
      await context.close();
    }
  });
