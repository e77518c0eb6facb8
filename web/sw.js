// The service worker: after the first visit it keeps every file of the game in a cache of its
// own build, so that the game starts at once and offline. A new build is a new worker (its
// version and file list are written in by scripts/web.sh): it fills a cache of its own, takes
// over, and deletes the caches of older builds; the page playing then has the new build at its
// next start.
"use strict";
const VERSION = "@VERSION@";
const FILES = ["./"].concat(@FILES@);
const CACHE = "neatly-" + VERSION;

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    // Every file as the server has it now (a file of an older build must never get into this
    // cache), but asked with the browser's copy: a server that has it unchanged answers in a
    // few bytes, and the first visit's downloads are not made twice.
    return cache.addAll(FILES.map(function (f) { return new Request(f, {cache: "no-cache"}); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) {
      return n.startsWith("neatly-") && n !== CACHE;
    }).map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

// The game's own files come from this build's cache; anything else (and a file missing from the
// cache) from the network as usual. The page with a query (?ads=fill) is the same page.
self.addEventListener("fetch", function (event) {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== location.origin) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    const options = {ignoreSearch: request.mode === "navigate"};
    return cache.match(request, options).then(function (hit) { return hit || fetch(request); });
  }));
});
