// Keeps the page and its files for offline play: everything is cached at install, answered from
// the cache first, and an older version's cache is dropped once this one is active.
// The page registers this worker once it has started, so the browser has just fetched most of
// these files itself: each is taken from the browser's own copy without asking the server again
// when that copy holds this build's bytes (the build writes the start of each file's SHA-256
// beside its name), and is asked for again otherwise; a file whose bytes are not this build's
// even then (a newer build put on the server meanwhile) fails the install, so a copy never mixes
// builds. Only a file the page never needed, or one that changed, crosses the network. The page
// is fetched once and kept under both of its names.
'use strict';
var VERSION = '@VERSION@';
var FILES = @FILES@;
var SUMS = @SUMS@;  // the first 16 hex digits of each file's SHA-256, in the order of FILES
var CACHE = 'quillbrook-' + VERSION;

function sumOf(response) {
  return response.clone().arrayBuffer().then(function (bytes) {
    return crypto.subtle.digest('SHA-256', bytes);
  }).then(function (digest) {
    return Array.prototype.map.call(new Uint8Array(digest, 0, 8), function (b) {
      return (b + 256).toString(16).slice(1);
    }).join('');
  });
}

// The file as this build wrote it, or null: `mode` 'force-cache' takes the browser's copy as it
// is (or the server's when there is none), 'no-cache' asks the server whether the copy is current.
function fetchBuilt(name, mode) {
  return fetch(name, { cache: mode }).then(function (response) {
    if (!response.ok) {
      if (mode === 'force-cache') return null;
      throw new Error(name + ': ' + response.status);
    }
    return sumOf(response).then(function (sum) { return sum === SUMS[FILES.indexOf(name)] ? response : null; });
  });
}

function keep(cache, names) {
  return fetchBuilt(names[0], 'force-cache').then(function (response) {
    return response || fetchBuilt(names[0], 'no-cache');
  }).then(function (response) {
    if (!response) throw new Error(names[0] + ': the server holds another build\'s file');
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
