// The page's half of the VAST ad network (sdk/vast/web): an ad server's documents through fetch,
// read by the browser's own DOMParser into the element tree the C++ side reads; the creative's
// media file in a <video> made ready with the ad and laid over the canvas while it shows, silent
// until the player's first tap allows sound; trackers sent and forgotten.
mergeInto(LibraryManager.library, {
  $SCV__postset: 'SCV.init();',
  $SCV: {
    videos: {},    // by the C++ side's number: {v: <video>, ready, failed, shown}
    box: null,     // the layer over the canvas that holds the video on screen
    heard: false,  // the player has touched the page: sound may play

    init: function() {
      var allow = function() {
        SCV.heard = true;
        // Within the tap itself, where a browser lets a page turn sound on.
        for (var id in SCV.videos) {
          var e = SCV.videos[id];
          if (e.shown && e.v.muted) e.v.muted = false;
        }
      };
      ['pointerdown', 'touchend', 'keydown'].forEach(function(t) { document.addEventListener(t, allow, true); });
    },
    // Only the player's own touch or key counts (a script's call on the page does not).
    soundAllowed: function() { return SCV.heard; },
    web: function(url) { return /^https?:\/\//i.test(url); },
    cstring: function(s) {
      var n = lengthBytesUTF8(s) + 1, p = _malloc(n);
      stringToUTF8(s, p, n);
      return p;
    },

    // One GET within its time-out (the whole answer, body too) and its size cap.
    get: function(url, timeoutMs, maxBytes) {
      if (!SCV.web(url)) return Promise.reject(new Error('not an http or https address'));
      var abort = new AbortController(), late = false;
      var timer = setTimeout(function() { late = true; abort.abort(); }, timeoutMs);
      var tooBig = function() { return new Error('the answer is larger than ' + maxBytes + ' bytes'); };
      return fetch(url, {signal: abort.signal, credentials: 'omit', cache: 'no-store'}).then(function(r) {
        if (r.url && !SCV.web(r.url)) throw new Error('redirected away from http and https');
        if (r.status >= 400) throw new Error('HTTP ' + r.status);
        if (Number(r.headers.get('Content-Length')) > maxBytes) throw tooBig();
        var reader = r.body.getReader(), parts = [], total = 0;
        var pump = function() {
          return reader.read().then(function(chunk) {
            if (chunk.done) {
              var all = new Uint8Array(total), at = 0;
              parts.forEach(function(p) { all.set(p, at); at += p.length; });
              return all;
            }
            total += chunk.value.length;
            if (total > maxBytes) { abort.abort(); throw tooBig(); }
            parts.push(chunk.value);
            return pump();
          });
        };
        return pump();
      }).then(function(body) {
        clearTimeout(timer);
        return body;
      }, function(err) {
        clearTimeout(timer);
        throw late ? new Error('timed out') : err;
      });
    },

    // The element tree as [name, [attribute, value, ...], text, [children]]: local names, the
    // element's own text and CDATA trimmed, as the desktop's reader gives it.
    tree: function(text, maxDepth, maxElements) {
      var doc = new DOMParser().parseFromString(text, 'application/xml');
      var errors = doc.getElementsByTagName('parsererror');
      for (var i = 0; i < errors.length; i++) {
        var ns = errors[i].namespaceURI;
        if (ns === 'http://www.w3.org/1999/xhtml' || ns === 'http://www.mozilla.org/newlayout/xml/parsererror.xml')
          throw new Error('not well-formed XML: ' + errors[i].textContent.slice(0, 160));
      }
      var root = doc.documentElement;
      if (!root) throw new Error('no root element');
      var count = 0;
      var copy = function(el, depth) {
        if (depth > maxDepth || ++count > maxElements)
          throw new Error('the document is nested deeper than ' + maxDepth + ' elements or has more than ' + maxElements);
        var attributes = [], own = '', children = [];
        for (var a = 0; a < el.attributes.length; a++) attributes.push(el.attributes[a].localName, el.attributes[a].value);
        for (var n = el.firstChild; n; n = n.nextSibling) {
          if (n.nodeType === 3 || n.nodeType === 4) own += n.nodeValue;
          else if (n.nodeType === 1) children.push(copy(n, depth + 1));
        }
        return [el.localName, attributes, own.replace(/^[ \t\r\n]+|[ \t\r\n]+$/g, ''), children];
      };
      return copy(root, 0);
    },

    // The layer over the canvas takes the canvas's size and turn, so a rect in the game's screen
    // pixels lands where the overlay draws it.
    fitBox: function() {
      var c = Module['canvas'] || document.getElementById('screen');
      if (!SCV.box) {
        var b = document.createElement('div');
        b.style.cssText = 'position:fixed;left:0;top:0;pointer-events:none;transform-origin:0 0;overflow:hidden';
        c.parentNode.insertBefore(b, c.nextSibling);
        SCV.box = b;
      }
      var s = SCV.box.style;
      if (s.width !== c.style.width) s.width = c.style.width;
      if (s.height !== c.style.height) s.height = c.style.height;
      if (s.transform !== c.style.transform) s.transform = c.style.transform;
      return c;
    },
    // A still image creative, loaded and decoded before the ad is offered.
    openImage: function(id, url, timeoutMs) {
      var img = new Image(), settled = false, timer = 0;
      img.decoding = 'async';
      img.alt = '';
      img.style.cssText = 'position:absolute;object-fit:contain';
      var e = {v: img, still: true, ready: false, failed: false, shown: false};
      SCV.videos[id] = e;
      var finish = function(code, why) {
        if (settled) return;
        settled = true;
        clearTimeout(timer);
        e.ready = code === 0;
        var p = SCV.cstring(why);
        Module['_sc_vast_media_ready'](id, code, p);
        _free(p);
      };
      if (!SCV.web(url)) { setTimeout(function() { finish(401, 'not an http or https address'); }, 0); return; }
      img.onload = function() { finish(0, ''); };
      img.onerror = function() { finish(401, 'the image did not come or does not decode'); };
      timer = setTimeout(function() { finish(402, 'timed out'); }, timeoutMs);
      img.src = url;
    },
    play: function(e) {
      if (e.still) return;
      var v = e.v;
      v.muted = !SCV.soundAllowed();
      var p = v.play();
      // A browser that refuses sound before a tap still plays the picture silently.
      if (p && p.catch) p.catch(function() {
        if (!e.shown || v.muted) return;
        v.muted = true;
        v.play().catch(function() {});
      });
    },
  },

  sc_vast_fetch__deps: ['$SCV'],
  sc_vast_fetch: function(id, urlPtr, timeoutMs, maxBytes) {
    SCV.get(UTF8ToString(urlPtr), timeoutMs, maxBytes).then(function(body) {
      var p = _malloc(Math.max(1, body.length));
      HEAPU8.set(body, p);
      Module['_sc_vast_fetched'](id, p, body.length, 0);
      _free(p);
    }, function(err) {
      var why = SCV.cstring(String((err && err.message) || err));
      Module['_sc_vast_fetched'](id, 0, 0, why);
      _free(why);
    });
  },

  // A tracker's hit: the ad server's answer is neither needed nor readable across origins.
  sc_vast_ping__deps: ['$SCV'],
  sc_vast_ping: function(urlPtr, timeoutMs) {
    var url = UTF8ToString(urlPtr);
    if (!SCV.web(url)) return;
    var abort = new AbortController(), timer = setTimeout(function() { abort.abort(); }, timeoutMs);
    fetch(url, {mode: 'no-cors', credentials: 'omit', cache: 'no-store', keepalive: true, signal: abort.signal})
      .catch(function() {}).then(function() { clearTimeout(timer); });
  },

  sc_vast_parse__deps: ['$SCV'],
  sc_vast_parse: function(ptr, length, maxDepth, maxElements) {
    var out;
    try {
      var text = new TextDecoder('utf-8').decode(HEAPU8.slice(ptr, ptr + length));
      out = JSON.stringify(SCV.tree(text, maxDepth, maxElements));
    } catch (err) {
      out = JSON.stringify({error: String((err && err.message) || err)});
    }
    return SCV.cstring(out);
  },

  sc_vast_media_types: function() {
    var v = document.createElement('video');
    return (v.canPlayType('video/mp4; codecs="avc1.42E01E, mp4a.40.2"') ? 1 : 0) |
           (v.canPlayType('video/webm; codecs="vp8, vorbis"') || v.canPlayType('video/webm; codecs="vp9, opus"') ? 2 : 0);
  },

  // Loads the file until its first picture can show: 0, or 401 (it did not come), 402 (too
  // slow), 405 (it does not decode). `still`: an image, in an <img>.
  sc_vast_media_open__deps: ['$SCV'],
  sc_vast_media_open: function(id, urlPtr, timeoutMs, still) {
    var url = UTF8ToString(urlPtr);
    if (still) return SCV.openImage(id, url, timeoutMs);
    var v = document.createElement('video');
    v.muted = true;
    v.playsInline = true;
    v.setAttribute('playsinline', '');
    v.disablePictureInPicture = true;
    v.preload = 'auto';
    v.style.cssText = 'position:absolute;object-fit:contain;background:transparent';
    var e = {v: v, ready: false, failed: false, shown: false};
    SCV.videos[id] = e;
    var settled = false, nudge = 0, timer = 0;
    var finish = function(code, why) {
      if (settled) return;
      settled = true;
      clearTimeout(timer);
      clearTimeout(nudge);
      e.ready = code === 0;
      if (!e.shown) v.pause();
      var p = SCV.cstring(why);
      Module['_sc_vast_media_ready'](id, code, p);
      _free(p);
    };
    v.addEventListener('loadeddata', function() { finish(0, ''); });
    v.addEventListener('error', function() {
      var code = v.error && v.error.code === 2 ? 401 : 405;
      if (settled) e.failed = true;
      else finish(code, code === 401 ? 'the media file did not come' : 'the browser cannot play the media file');
    });
    if (!SCV.web(url)) { setTimeout(function() { finish(401, 'not an http or https address'); }, 0); return; }
    timer = setTimeout(function() { finish(402, 'timed out'); }, timeoutMs);
    // A phone's browser that loads nothing before playback is asked to play, silently.
    nudge = setTimeout(function() { if (!settled) v.play().catch(function() {}); }, 1000);
    v.src = url;
    v.load();
  },

  sc_vast_media_release__deps: ['$SCV'],
  sc_vast_media_release: function(id) {
    var e = SCV.videos[id];
    if (!e) return;
    delete SCV.videos[id];
    e.shown = false;
    if (e.v.parentNode) e.v.parentNode.removeChild(e.v);
    if (e.still) { e.v.removeAttribute('src'); return; }
    e.v.pause();
    e.v.removeAttribute('src');
    e.v.load();
  },

  sc_vast_video_show__deps: ['$SCV'],
  sc_vast_video_show: function(id) {
    var e = SCV.videos[id];
    if (!e) return;
    SCV.fitBox();
    e.shown = true;
    e.v.style.display = 'none';  // until the overlay says where
    if (!e.still && e.v.currentTime > 0) e.v.currentTime = 0;
    SCV.box.appendChild(e.v);
    SCV.play(e);
  },

  sc_vast_video_hide__deps: ['$SCV'],
  sc_vast_video_hide: function(id) {
    var e = SCV.videos[id];
    if (!e) return;
    e.shown = false;
    if (!e.still) e.v.pause();
    if (e.v.parentNode) e.v.parentNode.removeChild(e.v);
  },

  // x, y, w, h: the game's screen pixels, from the bottom left.
  sc_vast_video_place__deps: ['$SCV'],
  sc_vast_video_place: function(id, x, y, w, h) {
    var e = SCV.videos[id];
    if (!e) return;
    var c = SCV.fitBox();
    var kx = (parseFloat(c.style.width) || c.width) / c.width, ky = (parseFloat(c.style.height) || c.height) / c.height;
    var s = e.v.style;
    s.left = x * kx + 'px';
    s.top = (c.height - y - h) * ky + 'px';
    s.width = w * kx + 'px';
    s.height = h * ky + 'px';
    s.display = 'block';
  },

  sc_vast_video_pause__deps: ['$SCV'],
  sc_vast_video_pause: function(id, paused) {
    var e = SCV.videos[id];
    if (!e || !e.shown || e.still) return;
    if (paused) e.v.pause();
    else SCV.play(e);
  },

  sc_vast_video_state__deps: ['$SCV'],
  sc_vast_video_state: function(id, out) {
    var e = SCV.videos[id], i = out >> 3;
    if (!e) { HEAPF64[i] = 0; HEAPF64[i + 1] = 0; HEAPF64[i + 2] = 1; HEAPF64[i + 3] = 1; return; }
    if (e.shown) SCV.fitBox();
    HEAPF64[i] = e.v.currentTime || 0;
    HEAPF64[i + 1] = e.v.ended ? 1 : 0;
    HEAPF64[i + 2] = e.v.muted ? 1 : 0;
    HEAPF64[i + 3] = e.failed ? 1 : 0;
  },
});
