// Keeps the page working offline once it has been opened over HTTP(S): at
// install it stores the page's own files in a cache, and from then on answers
// every request for one of them from that cache first. The build writes the
// file list and the cache's name, a digest of the files' contents, so any
// change to the page makes a new worker with a new cache; the browser finds
// it on the next visit, and the new worker deletes the old caches once it
// takes over. Nothing here ever asks another host for anything.
"use strict";

const kCache = "vantrelle-@CONTENT_DIGEST@";
// Every file the page needs but the module: index.html first.
const kFiles = @PAGE_FILES@;
// The module comes as the .wasm, or as the script that holds it for a host
// that cannot serve the .wasm (the loader falls back to it the same way).
const kModule = "vantrelle.wasm";
const kModuleScript = "vantrelle-module.js";

const own = (name) => new URL(name, self.registration.scope).href;

// Revalidated rather than taken from the HTTP cache as it stands: the files
// stored must be the ones this worker was built with.
const fetchFresh = (name) => fetch(new Request(own(name), { cache: "no-cache", credentials: "omit" }));

async function isModule(response) {
  if (!response.ok) return false;
  const head = new Uint8Array(await response.clone().arrayBuffer(), 0, 4);
  return head.length === 4 && head[0] === 0 && head[1] === 0x61 && head[2] === 0x73 && head[3] === 0x6d;  // "\0asm"
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(kCache);
    await cache.addAll(kFiles.map((name) => new Request(own(name), { cache: "no-cache", credentials: "omit" })));
    const module = await fetchFresh(kModule).catch(() => null);
    if (module && await isModule(module)) {
      await cache.put(own(kModule), module);
    } else {
      const script = await fetchFresh(kModuleScript);
      if (!script.ok) throw new Error(kModuleScript + ": HTTP " + script.status);
      await cache.put(own(kModuleScript), script);
    }
  })());
});

// The page asks a new worker to take over once it has everything it needs
// loaded: taking over earlier could hand a page still loading the old files
// a module of the new ones.
self.addEventListener("message", (event) => {
  if (event.data === "take-over") self.skipWaiting();
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    const names = await caches.keys();
    await Promise.all(names.filter((name) => name !== kCache).map((name) => caches.delete(name)));
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  // The page itself under any of its addresses: the folder, index.html,
  // with or without a query.
  const name = url.pathname.slice(scope.pathname.length);
  const key = request.mode === "navigate" && (name === "" || name === "index.html") ? own("index.html")
            : url.search === "" ? url.href : null;
  if (key === null) return;
  event.respondWith((async () => {
    const cache = await caches.open(kCache);
    const stored = await cache.match(key);
    return stored || fetch(request);
  })());
});
