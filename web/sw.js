// The page's offline copy. Each build's service worker keeps that build's files (index.html and
// the content-hashed files it names, listed by the build) in a cache of its own version, and
// deletes the caches of other builds once it takes over. Pages are fetched from the network first,
// so a visit sees a new build at once (the browser checks this file on each visit and installs the
// new worker beside it); without a network, the stored index.html and its own files play. A build
// never mixes with another: every file but index.html and this one is named by its content.
'use strict';
var VERSION = 'dev';
var FILES = [];
var CACHE = 'tallorder-' + VERSION;
// How long a visit waits for the network's index.html before playing the stored build.
var NETWORK_WAIT_MS = 4000;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) { return cache.addAll(FILES); })
    .then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) { return k.indexOf('tallorder-') === 0 && k !== CACHE; })
      .map(function (k) { return caches.delete(k); }));
  }).then(function () { return self.clients.claim(); }));
});

function stored(request) {
  return caches.open(CACHE).then(function (cache) { return cache.match(request, { ignoreSearch: true }); });
}

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(new Promise(function (resolve, reject) {
      var settled = false;
      var offline = function () {
        if (settled) return;
        settled = true;
        stored(new URL('./', self.location.href).href).then(function (hit) {
          if (hit) resolve(hit); else reject(new Error('offline, and no stored copy'));
        });
      };
      var timer = setTimeout(offline, NETWORK_WAIT_MS);
      fetch(request).then(function (response) {
        clearTimeout(timer);
        if (settled) return;
        settled = true;
        resolve(response);
      }, function () { clearTimeout(timer); offline(); });
    }));
    return;
  }
  event.respondWith(stored(request).then(function (hit) { return hit || fetch(request); }));
});
