// Keeps the game's files so that it plays offline after the first visit. The network comes
// first, so a new build is picked up as soon as it is served; when the network is gone the
// kept copy answers. The page names the files it loaded before this worker took over
// (packs.js), and this worker keeps them too.
"use strict";
const cacheName = "jigsaw";

// The page's own address is kept without its query (?args=, ?script=).
const keyOf = (url) => {
  const u = new URL(url, self.location.href);
  return u.origin + u.pathname;
};

self.addEventListener("install", () => self.skipWaiting());
self.addEventListener("activate", (event) => event.waitUntil(self.clients.claim()));

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(cacheName);
    try {
      const response = await fetch(request);
      if (response.status === 200) await cache.put(keyOf(request.url), response.clone());
      return response;
    } catch (error) {
      const kept = await cache.match(keyOf(request.url));
      if (kept) return kept;
      throw error;
    }
  })());
});

// {keep: [addresses]}: each one not kept yet is fetched and kept; the page hears how many are.
self.addEventListener("message", (event) => {
  const files = event.data && event.data.keep;
  if (!Array.isArray(files)) return;
  event.waitUntil((async () => {
    const cache = await caches.open(cacheName);
    let kept = 0;
    for (const file of files) {
      const key = keyOf(file);
      try {
        if (!(await cache.match(key))) {
          const response = await fetch(file);
          if (response.status !== 200) continue;
          await cache.put(key, response);
        }
        ++kept;
      } catch (error) {
        // Offline or gone: kept the next time the page asks.
      }
    }
    if (event.source) event.source.postMessage({ kept, of: files.length });
  })());
});
