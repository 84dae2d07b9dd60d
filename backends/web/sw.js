// The game's service worker: it keeps one build of the page, whole, so the game starts and plays
// with no network. A new build is kept beside the old one while the old one still runs, and is
// taken at the next start (when no page of the old build is open any more): a page is always
// served with the script, WebAssembly and assets of its own build, never a mix of two.
// Saves and the consent answer live in the page's storage, not here: an update leaves them be.
'use strict';
const BUILD = '%BUILD%';
const CACHE = 'streamer-career-' + BUILD;
const FILES = %FILES%;
const SCOPE = new URL(self.registration.scope).pathname;
const PAGES = [SCOPE, SCOPE + 'index.html'];

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // The page is asked for anew (no HTTP cache); it must be this build's page, or the host has
    // moved on to yet another build meanwhile and this one is not kept (the next visit tries again).
    const page = await fetch('./', {cache: 'no-cache'});
    if (!page.ok || !(await page.clone().text()).includes(`'${BUILD}'`))
      throw new Error('the page served is not build ' + BUILD);
    await cache.put('./', page);
    await cache.addAll(FILES.filter((f) => f !== './').map((f) => new Request(f, {cache: 'no-cache'})));
  })().catch(async (e) => {
    await caches.delete(CACHE);
    throw e;
  }));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    // No page of an older build is open any more: their files go.
    for (const name of await caches.keys())
      if (name.startsWith('streamer-career-') && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const req = event.request;
  if (req.method !== 'GET' || new URL(req.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page's address, with the automation's options or none, is this build's page.
    const page = req.mode === 'navigate' && PAGES.includes(new URL(req.url).pathname);
    const kept = page ? await cache.match('./') : await cache.match(req);
    return kept || fetch(req);
  })());
});
