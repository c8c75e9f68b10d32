// The page's service worker: after one visit the game starts and plays with no network.
// Installing keeps this build's page, program and data in a cache named after the build; the
// faces fetched on demand join it as they come. A new build installs beside the old one and takes
// over when the game is next launched (no page of the old build left open); the old caches go then.
'use strict';
const BUILD = '/*BUILD*/';
const CACHE = 'unveil-' + BUILD;
const PRECACHE = /*PRECACHE*/[];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(PRECACHE.map((f) => new Request(f, { cache: 'reload' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('unveil-') && name !== CACHE) await caches.delete(name);
    // The first install takes the page that installed it, so that what it fetches next is kept.
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const req = event.request;
  const url = new URL(req.url);
  if (req.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page's own address answers with its page whatever the query (?autoplay, ?seed=...).
    const hit = await cache.match(req, { ignoreSearch: req.mode === 'navigate' });
    if (hit) return hit;
    const res = await fetch(req);
    if (res.ok && res.status === 200 && url.pathname.includes('/faces/')) cache.put(req, res.clone());
    return res;
  })());
});

// The page asks which build serves it.
self.addEventListener('message', (event) => {
  if (event.data === 'build' && event.source) event.source.postMessage({ build: BUILD });
});
