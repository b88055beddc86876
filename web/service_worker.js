// The page's service worker: after one visit the page loads and plays again
// with the network gone. A request for the page's own files goes to the host
// first, so that a new build is taken whenever the host answers; what came
// is kept, and the kept copy answers when the host does not. The first
// visit is not yet served by the worker, so its installation fetches the
// page's files itself.
'use strict';

var cacheName = 'vomp-page';
// The page's files, as web/CMakeLists.txt lists them.
var pageFiles = '@PAGE_FILES@'.split(' ');

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(cacheName).then(function (cache) {
    return cache.addAll(pageFiles);
  }).then(function () {
    return self.skipWaiting();
  }));
});

// The kept copy of a request; a page's address with or without its query
// is the page.
function kept(request) {
  var page = request.mode === 'navigate';
  return caches.open(cacheName).then(function (cache) {
    return cache.match(request, { ignoreSearch: page }).then(function (response) {
      return response || (page ? cache.match('index.html') : undefined);
    });
  });
}

// The host's answer, revalidated past the browser's own cache; a whole
// answer is kept. No answer, or the host's failure, is the kept copy's
// turn where there is one.
function fromHost(event) {
  var request = event.request;
  return fetch(request, { cache: 'no-cache' }).then(function (response) {
    if (response.status === 200 && response.type === 'basic') {
      var copy = response.clone();
      event.waitUntil(caches.open(cacheName).then(function (cache) { return cache.put(request, copy); }));
    }
    if (response.status < 500) return response;
    return kept(request).then(function (answer) { return answer || response; });
  }, function (error) {
    return kept(request).then(function (answer) {
      if (!answer) throw error;
      return answer;
    });
  });
}

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || request.url.indexOf(self.registration.scope) !== 0) return;
  event.respondWith(fromHost(event));
});
