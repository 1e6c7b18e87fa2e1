// The page's files kept on the device, so that the game loads and plays with no network after
// one visit. The cache's name carries the version of the site (a digest of its files), so a new
// site is a new worker: it fills a new cache, takes over at once and removes the old caches; the
// page that was running tells the player the update is ready. The names carry the site's folder
// too, so that sites in other folders of the same host keep theirs. Everything else (a recording
// beside the page, other pages of the host) goes to the network as it would without the worker.
"use strict";
const kVersion = "@SITE_VERSION@";
const kSite = "ravenmoor " + self.registration.scope + " ";
const kCache = kSite + kVersion;
const kFiles = [@SITE_FILES@];
const kPage = "index.html";

function inScope(name) {
  return new URL(name, self.registration.scope).href;
}

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(kCache)
    .then((cache) => cache.addAll(kFiles.map(inScope)))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names
      .filter((name) => name.startsWith(kSite) && name !== kCache)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  // Opening the page, by its folder or its name, whatever it asks for after "?".
  const where = url.origin + url.pathname;
  const page = request.mode === "navigate" &&
    (where === self.registration.scope || where === inScope(kPage));
  const kept = page ? inScope(kPage) : kFiles.map(inScope).find((href) => href === url.href);
  if (kept === undefined) return;
  event.respondWith(caches.open(kCache)
    .then((cache) => cache.match(kept))
    .then((answer) => answer || fetch(request)));
});
