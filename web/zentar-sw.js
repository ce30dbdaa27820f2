// The page's service worker: it keeps the site, so that after one visit the
// page loads and runs without the network.
//
// Every request goes to the network first (revalidated, so never an old copy
// from the browser's cache) and the answer is kept; only when the network
// does not answer is the kept copy used. So a new version is what the next
// visit shows, and an old one never outlives the network's answer. Each
// build is a new worker (VERSION is a digest of the site's files): it keeps
// all of the new site at once and drops the caches of older versions.
'use strict';

const CACHE = `zentar-${VERSION}`;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await cache.addAll(FILES.map((name) => new Request(name, { cache: 'reload' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('zentar-') && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

// The page's address carries options: the file kept is the one without them.
function withoutOptions(url) {
  const u = new URL(url);
  return u.origin + u.pathname;
}

async function networkFirst(request) {
  const cache = await caches.open(CACHE);
  try {
    const answer = await fetch(request, { cache: 'no-cache' });
    if (answer.ok) await cache.put(withoutOptions(request.url), answer.clone());
    return answer;
  } catch (failure) {
    const kept = await cache.match(withoutOptions(request.url));
    if (kept) return kept;
    throw failure;
  }
}

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(networkFirst(request));
});
