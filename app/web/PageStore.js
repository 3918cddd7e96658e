// The page's data folder (preferences, event log) kept in IndexedDB, in the layout earlier builds
// wrote (database "/data", store "FILE_DATA", one record per path: {timestamp, mode, contents}), so
// a player's progress carries over. Included before the game's code (--pre-js).
//
// What it promises the player:
// - every record is read before the game starts; a record that cannot be used is set aside under
//   "<path>.damaged-<time>" and the rest is restored (a missing store is then restored from its
//   backup by the game), and the page says so;
// - a store that could not be read whole is never written over: the game plays without saving;
// - one writer at a time across tabs (Web Locks): a second tab says the game is open elsewhere and
//   offers to play here (taking over) or to play without saving;
// - a failed write, an unavailable or unanswering IndexedDB is shown once ("progress will not be
//   kept on this device") and the game still plays.
var TallorderStore = (function () {
  'use strict';
  var DB_NAME = '/data', STORE = 'FILE_DATA', VERSION = 21, LOCK = 'tallorder-store', OPEN_TIMEOUT_MS = 5000;
  var db = null, dir = '/data', writable = false, synced = {}, shown = {}, syncing = false, again = false;

  function hook() { return (globalThis.tallorder = globalThis.tallorder || {}); }
  function setState(s) { hook().storeState = s; }

  // A small strip over the top of the page; each text once.
  function notice(text) {
    hook().storeNotice = text;
    console.warn('tallorder: ' + text);
    if (shown[text] || typeof document === 'undefined') return;
    shown[text] = true;
    var bar = document.createElement('div');
    bar.className = 'tallorder-notice';
    bar.setAttribute('role', 'status');
    bar.style.cssText = 'position:fixed;left:8px;right:8px;top:calc(8px + env(safe-area-inset-top));z-index:20;' +
      'padding:10px 40px 10px 12px;border-radius:8px;background:rgba(11,18,32,.92);color:#e8eef5;' +
      'font:14px/1.35 system-ui,sans-serif;box-shadow:0 2px 8px rgba(0,0,0,.4)';
    bar.textContent = text;
    var close = document.createElement('button');
    close.textContent = '\u00d7';
    close.setAttribute('aria-label', 'Close');
    close.style.cssText = 'position:absolute;right:0;top:0;width:44px;height:44px;border:0;background:none;' +
      'color:inherit;font-size:22px';
    close.onclick = function () { bar.remove(); };
    bar.appendChild(close);
    document.body.appendChild(bar);
    setTimeout(function () { bar.remove(); }, 12000);
  }

  function describe(e) { return (e && (e.name || e.message)) || String(e); }

  function openDb(done) {
    if (typeof indexedDB === 'undefined' || !indexedDB) return done(new Error('this browser keeps no stored data for the page'));
    var finished = false;
    var timer = setTimeout(function () {
      if (finished) return;
      finished = true;
      done(new Error("the browser's storage did not answer"));
    }, OPEN_TIMEOUT_MS);
    var finish = function (err, value) {
      if (finished) { if (value) value.close(); return; }
      finished = true;
      clearTimeout(timer);
      done(err, value);
    };
    var req;
    try { req = indexedDB.open(DB_NAME, VERSION); } catch (e) { return finish(e); }
    req.onupgradeneeded = function () {
      var d = req.result;
      if (!d.objectStoreNames.contains(STORE)) d.createObjectStore(STORE).createIndex('timestamp', 'timestamp', { unique: false });
    };
    req.onsuccess = function () { finish(null, req.result); };
    req.onerror = function (ev) { if (ev && ev.preventDefault) ev.preventDefault(); finish(req.error || new Error('open failed')); };
  }

  // Every record, or an error when the store cannot be read whole.
  function readAll(done) {
    var records = [], tx;
    try { tx = db.transaction([STORE], 'readonly'); } catch (e) { return done(e); }
    var req = tx.objectStore(STORE).openCursor();
    req.onsuccess = function () {
      var cursor = req.result;
      if (!cursor) return;
      records.push({ key: cursor.key, value: cursor.value });
      cursor.continue();
    };
    tx.oncomplete = function () { done(null, records); };
    tx.onerror = function (ev) { if (ev && ev.preventDefault) ev.preventDefault(); done(tx.error || req.error || new Error('read failed')); };
    tx.onabort = function () { done(tx.error || new Error('read aborted')); };
  }

  function isBytes(v) { return v instanceof Uint8Array || v instanceof ArrayBuffer || ArrayBuffer.isView(v); }

  // The usable file records restored into the in-memory folder; the others set aside.
  function restore(records, readOnly, done) {
    var aside = [];
    records.sort(function (a, b) { return String(a.key) < String(b.key) ? -1 : 1; });
    records.forEach(function (r) {
      var v = r.value, path = r.key;
      var ok = typeof path === 'string' && path.indexOf(dir + '/') === 0 && path.indexOf('/../') < 0 && v &&
        typeof v === 'object' && typeof v.mode === 'number';
      if (ok && FS.isDir(v.mode)) return;  // folders are made for the files in them
      ok = ok && FS.isFile(v.mode) && isBytes(v.contents);
      if (ok) {
        try {
          FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
          var bytes = v.contents instanceof Uint8Array ? v.contents : new Uint8Array(v.contents.buffer || v.contents);
          FS.writeFile(path, bytes);
          var t = v.timestamp instanceof Date ? v.timestamp : new Date();
          FS.utime(path, t.getTime(), t.getTime());
          synced[path] = FS.stat(path).mtime.getTime() + ':' + bytes.length;
          return;
        } catch (e) { /* unusable here: set aside below */ }
      }
      aside.push(r);
    });
    if (!aside.length || readOnly) return done(null, aside);
    // Each unusable record is kept under a name of its own, so nothing the player had is lost.
    var tx;
    try { tx = db.transaction([STORE], 'readwrite'); } catch (e) { return done(e, aside); }
    var stamp = Date.now();
    try {
      aside.forEach(function (r) {
        var s = tx.objectStore(STORE);
        s.put(r.value, String(r.key) + '.damaged-' + stamp);
        s.delete(r.key);
      });
    } catch (e) {
      try { tx.abort(); } catch (ignored) { /* already over */ }
      return done(e, aside);
    }
    tx.oncomplete = function () { done(null, aside); };
    tx.onerror = function (ev) { if (ev && ev.preventDefault) ev.preventDefault(); done(tx.error || new Error('set aside failed'), aside); };
  }

  function files(path, out) {
    FS.readdir(path).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var p = path + '/' + name, st = FS.stat(p);
      if (FS.isDir(st.mode)) files(p, out);
      else if (FS.isFile(st.mode)) out[p] = st;
    });
    return out;
  }

  // Writes what changed in the folder since the last write and removes what is gone.
  function flush() {
    if (!writable || !db) return;
    if (syncing) { again = true; return; }
    syncing = globalThis.tallorderSyncing = true;
    var now = files(dir, {}), next = {}, tx;
    try { tx = db.transaction([STORE], 'readwrite'); } catch (e) { return written(e); }
    try {
      var s = tx.objectStore(STORE);
      Object.keys(now).forEach(function (p) {
        var st = now[p], sig = st.mtime.getTime() + ':' + st.size;
        next[p] = sig;
        if (synced[p] === sig) return;
        s.put({ timestamp: st.mtime, mode: st.mode, contents: FS.readFile(p) }, p);
      });
      Object.keys(synced).forEach(function (p) { if (!(p in now)) s.delete(p); });
    } catch (e) {  // a request refused at once (a full quota can throw here)
      try { tx.abort(); } catch (ignored) { /* already over */ }
      return written(e);
    }
    tx.oncomplete = function () { synced = next; written(null); };
    tx.onerror = function (ev) { if (ev && ev.preventDefault) ev.preventDefault(); written(tx.error || new Error('write failed')); };
    tx.onabort = function () { written(tx.error || new Error('write aborted')); };
    var reported = false;
    function written(err) {
      if (reported) return;
      reported = true;
      syncing = globalThis.tallorderSyncing = false;
      if (err) notice('Progress will not be kept on this device: the browser refused to store it (' + describe(err) + ').');
      else hook().saves = (hook().saves || 0) + 1;
      if (again) { again = false; flush(); }
    }
  }

  function withoutSaving(why) {
    writable = false;
    setState('unsaved');
    notice('Progress will not be kept on this device: ' + why + '.');
  }

  // Reads the folder in; `why` set: a copy to play from that is never written back.
  function load(start, why) {
    setState('reading');
    openDb(function (err, opened) {
      if (err) { withoutSaving(err.message || describe(err)); return start(); }
      db = opened;
      db.onversionchange = function () { db.close(); db = null; };
      readAll(function (readErr, records) {
        if (readErr) {
          // Not read whole: nothing of it is written over.
          db.close();
          db = null;
          withoutSaving('the stored progress could not be read (' + describe(readErr) + ') and is left as it was');
          return start();
        }
        restore(records, !!why, function (asideErr, aside) {
          if (why) {
            db.close();
            db = null;
            withoutSaving(why);
            return start();
          }
          writable = !asideErr;
          setState(writable ? 'ready' : 'unsaved');
          if (aside.length)
            notice('Part of the stored progress could not be read (' + aside.map(function (r) { return String(r.key).slice(dir.length + 1); }).join(', ') +
                   '); it is kept aside and the game goes on from the last good copy.');
          if (asideErr) withoutSaving('the damaged part could not be set aside (' + describe(asideErr) + ')');
          start();
        });
      });
    });
  }

  // Another tab holds the store: the player chooses.
  function askElsewhere(start) {
    setState('elsewhere');
    var panel = document.createElement('div');
    panel.className = 'tallorder-elsewhere';
    panel.style.cssText = 'position:fixed;inset:0;z-index:30;display:flex;flex-direction:column;align-items:center;' +
      'justify-content:center;gap:16px;padding:24px;background:#0b1220;color:#e8eef5;text-align:center;' +
      'font:16px/1.4 system-ui,sans-serif';
    var text = document.createElement('p');
    text.style.cssText = 'max-width:340px;margin:0';
    text.textContent = 'Tall Order is open in another tab. Play here to move your progress to this tab, or play ' +
      'without saving and leave it with the other one.';
    panel.appendChild(text);
    function button(label, id, act) {
      var b = document.createElement('button');
      b.id = id;
      b.textContent = label;
      b.style.cssText = 'min-width:220px;min-height:48px;border:0;border-radius:24px;font:600 16px system-ui,sans-serif;' +
        (id === 'store-take-over' ? 'background:#49c46b;color:#0b1220' : 'background:#23304a;color:#e8eef5');
      b.onclick = function () { panel.remove(); act(); };
      panel.appendChild(b);
    }
    button('Play here', 'store-take-over', function () {
      navigator.locks.request(LOCK, { steal: true }, function () { load(start); return new Promise(function () {}); })
        .catch(function () { lost(); });
    });
    button('Play without saving', 'store-no-save', function () { load(start, 'the game is open in another tab'); });
    document.body.appendChild(panel);
  }

  // This tab's hold on the store was taken by another tab.
  function lost() {
    if (!writable) return;
    writable = false;
    setState('unsaved');
    notice('The game was opened in another tab; progress made here is no longer kept.');
  }

  return {
    // Reads the folder `folder` in, then calls `start` (always, saving or not).
    start: function (folder, start) {
      dir = folder;
      FS.mkdirTree(dir);
      var begun = false, once = function () { if (!begun) { begun = true; start(); } };
      if (typeof navigator === 'undefined' || !navigator.locks || !navigator.locks.request) return load(once);
      navigator.locks.request(LOCK, { ifAvailable: true }, function (lock) {
        if (!lock) { askElsewhere(once); return; }
        load(once);
        return new Promise(function () {});  // held as long as the page lives
      }).catch(function () { lost(); });
    },
    flush: flush,
  };
})();
