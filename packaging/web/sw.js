// The page kept for offline play: at the first visit every file of the page
// goes into a cache of this version, and from then on the page is served
// from there, the network only for what the cache does not hold. The files
// are named by their contents, so a new version is a new list (and a new
// worker); the caches of older versions are dropped when it takes over.
// The package script fills in VERSION and FILES.
'use strict';
const VERSION = '@VERSION@';
const FILES = ['./'].concat(/* @FILES@ */ []);
const CACHE = 'yuzumaru-' + VERSION;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(FILES);
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return n.startsWith('yuzumaru-') && n !== CACHE; })
      .map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page itself whatever its query (?stage=3) or fragment: the one
  // index.html of this version.
  const page = request.mode === 'navigate';
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(page ? './' : request, { ignoreSearch: page }).then(function (kept) {
      return kept || fetch(request);
    });
  }));
});
