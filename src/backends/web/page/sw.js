// Keeps the page and its files for offline play: everything is cached at install, answered from
// the cache first, and an older version's cache is dropped once this one is active.
// The page registers this worker once it has started, so the browser has just fetched most of
// these files itself: each is asked for again as a revalidation of the browser's own copy (the
// server answers 304 without a body while it is current), and only a file the page never needed
// or one that changed meanwhile crosses the network whole. The page is fetched once and kept
// under both of its names.
'use strict';
var VERSION = '@VERSION@';
var FILES = @FILES@;
var CACHE = 'quillbrook-' + VERSION;

function keep(cache, names) {
  return fetch(names[0], { cache: 'no-cache' }).then(function (response) {
    if (!response.ok) throw new Error(names[0] + ': ' + response.status);
    return Promise.all(names.map(function (name, i) {
      return cache.put(name, i + 1 < names.length ? response.clone() : response);
    }));
  });
}

self.addEventListener('install', function (event) {
  var page = FILES.filter(function (name) { return name === './' || name === 'index.html'; });
  var rest = FILES.filter(function (name) { return page.indexOf(name) < 0; });
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return Promise.all([keep(cache, page)].concat(rest.map(function (name) { return keep(cache, [name]); })));
  }).then(function () { return self.skipWaiting(); }, function (e) {
    // A half-filled copy is never used; the next install starts afresh.
    return caches.delete(CACHE).then(function () { throw e; });
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return n.indexOf('quillbrook-') === 0 && n !== CACHE; })
      .map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(event.request, { ignoreSearch: true }).then(function (hit) {
      return hit || fetch(event.request);
    });
  }));
});
