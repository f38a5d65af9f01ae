// Keeps the page's files for offline use. Every request for them goes to the network first, so
// a new build shows as soon as the server has it, and falls back to the copy kept here when the
// network fails. Nothing outside the page's own folder is fetched or kept.
const cacheName = 'orvane-1';
const files = ['index.html', 'page.js', 'show.js', 'orvane.js', 'orvane-show.js',
               'orvane.wasm', 'favicon.svg', 'manifest.webmanifest'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n !== cacheName).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || !request.url.startsWith(self.registration.scope)) return;
  event.respondWith((async () => {
    const cache = await caches.open(cacheName);
    try {
      const response = await fetch(request);
      if (response.ok) await cache.put(new URL(request.url).pathname, response.clone());
      return response;
    } catch (error) {
      const kept = await cache.match(request, { ignoreSearch: true }) ??
                   (request.mode === 'navigate' ? await cache.match('index.html') : undefined);
      if (kept) return kept;
      throw error;
    }
  })());
});
