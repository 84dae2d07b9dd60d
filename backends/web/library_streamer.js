// The page's side of the browser backend: the 2D canvas that draws the game's draw list, the
// fingers and the keyboard, the page's visibility and orientation, music through Web Audio, the
// browser's storage and outside links. The C++ side (WebPlatform, CanvasRenderer, WebSaveStore)
// calls these functions by name.
mergeInto(LibraryManager.library, {
  // The simulated consent service keeps the player's answer in a file of its own; in the page
  // that file lives under /persist, a folder kept in the browser's IndexedDB: read before the
  // game starts, written back a moment after it changes and when the page is hidden.
  $SC__deps: ['$FS', '$IDBFS'],
  $SC__postset: 'addOnPreRun(function() { SC.mountPersist(); });',
  $SC: {
    // In a task of its own, beside the game's start: opening the browser's database is slow.
    mountPersist: function() {
      addRunDependency('sc-persist');
      setTimeout(function() {
        try {
          FS.mkdir('/persist');
          FS.mount(IDBFS, {}, '/persist');
        } catch (err) {
          removeRunDependency('sc-persist');
          return;
        }
        FS.syncfs(true, function(err) {
          if (err) console.warn('The consent answer kept in this browser cannot be read: ' + err);
          removeRunDependency('sc-persist');
          setInterval(SC.flushPersist, 1500);
        });
      }, 0);
    },
    syncing: false,
    again: false,
    // Asked while a write-back runs, it writes once more after it: that write may have read the
    // folder before the change, and the page may close before the next round comes.
    flushPersist: function() {
      if (SC.syncing) {
        SC.again = true;
        return;
      }
      SC.syncing = true;
      FS.syncfs(false, function() {
        SC.syncing = false;
        if (SC.again) {
          SC.again = false;
          SC.flushPersist();
        }
      });
    },
    ready: false,
    canvas: null,
    ctx: null,
    measure: null,
    input: null,
    rotated: -2,     // the canvas's quarter turns: 0, 1 (clockwise) or -1
    viewW: 0, viewH: 0, dpr: 0,
    cssW: 1, cssH: 1,
    clipDepth: 0,
    // The page's size and the phone's way up change only with the events init listens for: a
    // frame reads them again after one, and every half second or so anyway, for a change that no
    // event tells (a frame otherwise asks the page for them several times over).
    viewStale: true, orientStale: true, viewReads: 0, orientReads: 0,
    layoutLandscape: -1, layoutDevice: -1, canvasW: 1, canvasH: 1, orientation: 1,
    cleared: true,    // the canvas holds none of the game's pixels: draw the next frame whole
    fingers: [],      // {pointerId, id, x, y, fed, lifted} in screen pixels, origin bottom left
    hover: [0, 0],
    pointerNow: null,
    keyboardHeldUntil: 0,
    typed: [],      // text (strings) and keys (numbers) in the order they came
    labels: {},
    glyphs: {},
    building: null,
    lastFont: '',
    audio: null,
    voices: {},
    clips: {},
    SENTINEL: '\u200b',
    FAMILY: 'system-ui, -apple-system, "Segoe UI", Roboto, "DejaVu Sans", "Noto Sans", sans-serif, ' +
            '"Apple Color Emoji", "Noto Color Emoji", "Segoe UI Emoji"',
    BACKDROP: '#120e1c',

    init: function() {
      if (SC.ready) return;
      SC.ready = true;
      SC.canvas = Module['canvas'] || document.getElementById('screen');
      // Drawn straight to the screen's buffer: the page changes only a few regions a frame on
      // pixels it keeps, and otherwise the browser copies the whole canvas out for every frame
      // that changed any of it (at a phone's pixel ratio, most of a moving screen's cost).
      SC.ctx = SC.canvas.getContext('2d', {alpha: false, desynchronized: true});
      SC.measure = document.createElement('canvas').getContext('2d');
      SC.input = document.getElementById('keyboard');
      var stale = function() { SC.viewStale = SC.orientStale = true; };
      window.addEventListener('resize', stale);
      window.addEventListener('orientationchange', stale);
      if (window.visualViewport) window.visualViewport.addEventListener('resize', stale);
      if (screen.orientation && screen.orientation.addEventListener) screen.orientation.addEventListener('change', stale);
      var c = SC.canvas;
      c.addEventListener('pointerdown', SC.onDown, {passive: false});
      c.addEventListener('pointermove', SC.onMove, {passive: false});
      c.addEventListener('pointerup', SC.onUp, {passive: false});
      c.addEventListener('pointercancel', SC.onUp, {passive: false});
      c.addEventListener('contextmenu', function(e) { e.preventDefault(); });
      // A canvas whose context the browser took back comes back blank.
      c.addEventListener('contextrestored', function() { SC.cleared = true; SC.lastFont = ''; });
      // Touches reach us as pointer events; keep the browser from scrolling or zooming on them.
      c.addEventListener('touchstart', function(e) { e.preventDefault(); }, {passive: false});
      c.addEventListener('touchmove', function(e) { e.preventDefault(); }, {passive: false});
      // Safari's own pinch gesture, which it sends beside the touches.
      document.addEventListener('gesturestart', function(e) { e.preventDefault(); }, {passive: false});
      if (SC.input) {
        SC.input.value = SC.SENTINEL;
        SC.input.addEventListener('input', function(e) { if (!e.isComposing) SC.flushTyped(); });
        SC.input.addEventListener('compositionend', function() { SC.flushTyped(); });
        SC.input.addEventListener('keydown', SC.onKey);
      }
      window.addEventListener('keydown', function(e) {
        SC.unlockAudio();
        if (e.target !== SC.input && SC.input && document.activeElement !== SC.input) SC.onKey(e);
      });
      // What the page's sound is doing, for the page's own checks.
      Module['soundState'] = function() {
        var playing = 0;
        for (var v in SC.voices) if (SC.voices[v].source && SC.voices[v].source !== 'loading') playing++;
        return {context: SC.audio ? SC.audio.state : 'none', voices: Object.keys(SC.voices).length, playing: playing};
      };
      document.addEventListener('visibilitychange', function() {
        Module['_sc_page_focus'](document.visibilityState === 'visible' ? 1 : 0);
        if (document.visibilityState !== 'visible') SC.flushPersist();
      });
      window.addEventListener('pagehide', function() { Module['_sc_page_focus'](0); });
      window.addEventListener('pageshow', function() {
        if (document.visibilityState === 'visible') Module['_sc_page_focus'](1);
      });
    },

    // Page pixels to the game's screen pixels (origin at the bottom left), through the canvas's turn.
    toScreen: function(clientX, clientY) {
      var cx = clientX, cy = clientY;
      if (SC.rotated === 1) { cx = clientY; cy = SC.viewW - clientX; }
      else if (SC.rotated === -1) { cx = SC.viewH - clientY; cy = clientX; }
      var kx = SC.canvas.width / SC.cssW, ky = SC.canvas.height / SC.cssH;
      return [cx * kx, SC.canvas.height - cy * ky];
    },

    onDown: function(e) {
      e.preventDefault();
      SC.unlockAudio();
      var p = SC.toScreen(e.clientX, e.clientY);
      var id = 0;
      while (SC.fingers.some(function(f) { return f.id === id && !f.lifted; })) id++;
      SC.fingers = SC.fingers.filter(function(f) { return f.pointerId !== e.pointerId; });
      SC.fingers.push({pointerId: e.pointerId, id: id, x: p[0], y: p[1], fed: false, lifted: false});
      if (id === 0) SC.hover = p;
      try { SC.canvas.setPointerCapture(e.pointerId); } catch (err) {}
    },
    onMove: function(e) {
      // The pointer rests where finger 0 (or the mouse) last was: that is where it lets go.
      var p = SC.toScreen(e.clientX, e.clientY), down = false;
      for (var i = 0; i < SC.fingers.length; i++)
        if (SC.fingers[i].pointerId === e.pointerId && !SC.fingers[i].lifted) {
          SC.fingers[i].x = p[0];
          SC.fingers[i].y = p[1];
          down = true;
          if (SC.fingers[i].id === 0) SC.hover = p;
          e.preventDefault();
        }
      if (!down && e.pointerType === 'mouse') SC.hover = p;
    },
    onUp: function(e) {
      var p = SC.toScreen(e.clientX, e.clientY);
      for (var i = 0; i < SC.fingers.length; i++) {
        var f = SC.fingers[i];
        if (f.pointerId !== e.pointerId) continue;
        f.x = p[0]; f.y = p[1];
        if (f.id === 0) SC.hover = p;
        if (f.fed) SC.fingers.splice(i, 1); else f.lifted = true;  // a quick tap still shows a press
        break;
      }
      // A tap on a text field opens the keyboard now, within the tap, where a phone allows it.
      if (e.type === 'pointerup' && Module['_sc_text_field_at'](p[0], p[1])) {
        SC.showKeyboard();
        SC.keyboardHeldUntil = performance.now() + 600;  // the game takes the tap a frame or two later
      }
    },

    onKey: function(e) {
      SC.unlockAudio();
      var k = e.key === 'Backspace' ? 0 : e.key === 'Enter' ? 1 : e.key === 'Escape' ? 2 : -1;
      if (k < 0) return;
      e.preventDefault();
      SC.typed.push(k);
    },
    // The text box keeps one invisible character: whatever else is in it was typed, and when the
    // character is gone the keyboard's delete key was pressed.
    flushTyped: function() {
      var v = SC.input.value;
      if (v.indexOf(SC.SENTINEL) === 0) SC.typed.push(v.slice(SC.SENTINEL.length));
      else if (v.length === 0) SC.typed.push(0);
      else SC.typed.push(v.split(SC.SENTINEL).join(''));
      SC.input.value = SC.SENTINEL;
    },
    showKeyboard: function() {
      if (!SC.input || document.activeElement === SC.input) return;
      SC.input.value = SC.SENTINEL;
      SC.input.focus({preventScroll: true});
      try { SC.input.setSelectionRange(1, 1); } catch (err) {}
    },

    // Colour strings are made once per colour: a steady frame builds no new strings.
    colours: {},
    rgb: function(r, g, b) {
      var R = Math.round(r * 255), G = Math.round(g * 255), B = Math.round(b * 255), key = (R << 16) | (G << 8) | B;
      var c = SC.colours[key];
      if (c === undefined) c = SC.colours[key] = 'rgb(' + R + ',' + G + ',' + B + ')';
      return c;
    },
    font: function(bold, px) { return (bold ? 'bold ' : '') + px + 'px ' + SC.FAMILY; },
    // Setting a canvas's font parses it: only when it changes (a restore or a resize forgets it).
    setFont: function(ctx, f) { if (SC.lastFont !== f) { ctx.font = f; SC.lastFont = f; } },

    // The faces of the engine's text layout: regular, bold, and the emoji faces first.
    faceFont: function(face, px) {
      return face === 2 ? px + 'px "Noto Color Emoji", "Apple Color Emoji", "Segoe UI Emoji", ' + SC.FAMILY
                        : SC.font(face === 1, px);
    },

    // A text's width in a font, measured once: laying out the first screen measures the same
    // words again and again, and a canvas parses its font anew whenever it is set (the canvas's
    // font reads back in another spelling, so it cannot tell that it holds the font already).
    widths: null,  // made on first use: the library's own fields are copied as plain data
    measureFont: '',
    widthOf: function(f, text) {
      if (!SC.widths) SC.widths = new Map();
      var key = f + '\u0001' + text, w = SC.widths.get(key);
      if (w !== undefined) return w;
      if (SC.measureFont !== f) { SC.measure.font = f; SC.measureFont = f; }
      w = SC.measure.measureText(text).width;
      if (SC.widths.size >= 8192) SC.widths.clear();
      SC.widths.set(key, w);
      return w;
    },

    consoleLines: [],
    consoleAsked: false,
    writeConsole: function(idle) {
      SC.consoleAsked = false;
      var lines = SC.consoleLines;
      while (lines.length) {
        if (idle && idle.timeRemaining && !idle.didTimeout && idle.timeRemaining() < 2) {
          SC.consoleAsked = true;
          requestIdleCallback(SC.writeConsole, {timeout: 2000});
          return;
        }
        console.warn(lines.shift());
      }
    },

    unlockAudio: function() {
      // Browsers keep a page silent until the player touches it: the first tap starts the music.
      try {
        if (!SC.audio) {
          var AC = window.AudioContext || window.webkitAudioContext;
          if (!AC) return;
          SC.audio = new AC();
        }
        if (SC.audio.state !== 'running') SC.audio.resume().then(SC.startVoices, function() {});
        else SC.startVoices();
      } catch (err) {}
    },
    startVoices: function() {
      for (var id in SC.voices) if (!SC.voices[id].source) SC.startVoice(id);
    },
    // A tune made from a clip's name when the clip is not shipped: eight notes of a pentatonic
    // scale, each swelling and fading to silence so the loop joins without a click.
    compose: function(name) {
      var rate = SC.audio.sampleRate, h = 2166136261 >>> 0;
      for (var i = 0; i < name.length; i++) h = Math.imul((h ^ name.charCodeAt(i)) >>> 0, 16777619) >>> 0;
      var scale = [0, 2, 4, 7, 9, 12, 14, 16], note = 0.45, per = Math.floor(note * rate);
      var buf = SC.audio.createBuffer(1, per * 8, rate), out = buf.getChannelData(0);
      for (var n = 0; n < 8; n++) {
        h = (Math.imul(h, 1664525) + 1013904223) >>> 0;
        var freq = 220 * Math.pow(2, scale[(h >>> 24) % 8] / 12);
        for (var k = 0; k < per; k++) {
          var t = k / rate, env = Math.min(1, t / 0.02) * Math.pow(1 - t / note, 2), w = 2 * Math.PI * freq * t;
          out[n * per + k] = 0.12 * env * (Math.sin(w) + 0.3 * Math.sin(2 * w));
        }
      }
      return Promise.resolve(buf);
    },
    clip: function(name) {
      if ((name in SC.clips)) return SC.clips[name];
      var p;
      if (name.indexOf('tune:') === 0) {
        p = SC.compose(name.slice(name.lastIndexOf('/') + 1));
      } else {
        var data = FS.readFile(name);
        p = SC.audio.decodeAudioData(data.buffer.slice(data.byteOffset, data.byteOffset + data.byteLength))
              .catch(function() { return SC.compose(name.slice(name.lastIndexOf('/') + 1)); });
      }
      SC.clips[name] = p;
      return p;
    },
    startVoice: function(id) {
      var v = SC.voices[id];
      if (!v || v.source || !SC.audio || SC.audio.state !== 'running') return;
      v.source = 'loading';
      SC.clip(v.name).then(function(buf) {
        if (SC.voices[id] !== v) return;  // stopped or replaced meanwhile
        var s = SC.audio.createBufferSource();
        s.buffer = buf;
        s.loop = v.loop;
        s.connect(SC.audio.destination);
        s.start();
        v.source = s;
      });
    },
  },

  // The game's log lines: kept in the page's log at once (its checks read it), written to the
  // console when the page is idle, a few at a time, since a console line costs a frame as much
  // as drawing half the screen. An error line goes out at once, with every line before it.
  sc_log_line__deps: ['$SC'],
  sc_log_line: function(level, ptr, len) {
    var line = (level === 1 ? '[error] ' : level === 2 ? '[warning] ' : '') + UTF8ToString(ptr, len);
    var page = window.streamerCareer;
    if (page && page.log) page.log.push(line);
    SC.consoleLines.push(line);
    if (level === 1) return SC.writeConsole();
    if (SC.consoleAsked) return;
    SC.consoleAsked = true;
    if (window.requestIdleCallback) requestIdleCallback(SC.writeConsole, {timeout: 2000});
    else setTimeout(SC.writeConsole, 250);
  },
  // Whether the page found a newer build than the one this browser ran last (index.html).
  sc_build_updated: function() { return window.streamerCareer && window.streamerCareer.updated ? 1 : 0; },
  // A line the game shows, for a screen reader: the page's polite live region reads it out. The
  // same line again is set anew so it is read again.
  sc_announce: function(ptr) {
    var region = document.getElementById('said');
    if (!region) return;
    var text = UTF8ToString(ptr);
    if (region.textContent === text) region.textContent = '';
    region.textContent = text;
  },
  // The consent answer changed: written back now, not at the next round, so a player who closes
  // the page right after answering is not asked again.
  sc_keep_persist__deps: ['$SC'],
  sc_keep_persist: function() { SC.flushPersist(); },
  sc_now_ms: function() { return performance.now(); },
  sc_utc_ms: function() { return Date.now(); },
  // The player's time zone, minutes east of UTC (the page's own offset counts westwards).
  sc_utc_offset_minutes: function() { return -new Date().getTimezoneOffset(); },
  // A short buzz on phones that have one; browsers without it, or before the first touch, ignore it.
  sc_vibrate: function(ms) { if (navigator.vibrate) try { navigator.vibrate(ms); } catch (e) {} },

  sc_open_url__deps: ['$SC'],
  sc_open_url: function(ptr) {
    var url = UTF8ToString(ptr);
    if (!/^https?:\/\//i.test(url)) return;  // only http and https leave the game
    window.open(url, '_blank', 'noopener,noreferrer');
  },

  // Whether anything happened that a resting game must answer at once (a touch, the mouse, a key,
  // typing, the page resized, turned or shown again, the canvas cleared) since the last ask. The
  // page listens for it on the window in the capture phase, ahead of every other handler, so
  // nothing the game's own handlers do can hide an event from it; while the game rests on its
  // timer, the first such event of a shown page also brings back its animation frames at once.
  $SC_wake: {listening: false, count: 0, resting: false},
  sc_page_woken__deps: ['$SC', '$SC_wake'],
  sc_page_woken: function() {
    if (!SC_wake.listening) {
      SC_wake.listening = true;
      var wake = function() {
        SC_wake.count++;
        if (SC_wake.resting && document.visibilityState === 'visible') {
          SC_wake.resting = false;
          Module['_sc_page_wake']();
        }
      };
      ['pointerdown', 'pointermove', 'pointerup', 'pointercancel', 'keydown', 'keyup', 'input', 'compositionend',
       'resize', 'orientationchange', 'visibilitychange', 'pageshow', 'focus'].forEach(function(type) {
        window.addEventListener(type, wake, {capture: true, passive: true});
      });
      if (window.visualViewport) window.visualViewport.addEventListener('resize', wake, {passive: true});
      if (screen.orientation && screen.orientation.addEventListener)
        screen.orientation.addEventListener('change', wake);
    }
    var woken = SC_wake.count > 0 || SC.cleared;
    SC_wake.count = 0;
    return woken ? 1 : 0;
  },
  sc_page_rest__deps: ['$SC_wake'],
  sc_page_rest: function(resting) { SC_wake.resting = resting !== 0; },

  // The start's steps, for the page's loading screen (index.html).
  sc_started__deps: ['$SC_warmFonts'],
  sc_started: function(stage) { if (window.scStarted) window.scStarted(stage); },
  // While the game itself still downloads, the browser finds the game's faces (text, bold, the
  // emoji and the flags) and draws an emoji once, each in a short task of its own: the first
  // screen then only measures its words, where finding a face the first time costs a slow phone
  // as much as the whole rest of the screen. The page's worker finds them first (index.html,
  // scFontsReady), which leaves each of these steps a short one.
  $SC_warmFonts__deps: ['$SC'],
  $SC_warmFonts__postset: 'SC_warmFonts();',
  $SC_warmFonts: function() {
    if (typeof document === 'undefined') return;
    var g = null, d = null;  // made in the steps: not in the task that runs the game's script
    var steps = [
      function() { g = document.createElement('canvas').getContext('2d'); },
      function() { g.font = SC.font(false, 30); g.measureText('Streamer Career \u0420\u0443\u0441\u0441\u043a\u0438\u0439 Espa\u00f1ol'); },
      function() { g.font = SC.font(true, 30); g.measureText('Streamer Career \u0420\u0443\u0441\u0441\u043a\u0438\u0439'); },
      function() { g.font = '100px ' + SC.FAMILY; g.measureText('\ud83c\udfae'); },
      function() { g.font = SC.faceFont(2, 30); g.measureText('\ud83c\uddec\ud83c\udde7'); },
      function() {  // the emoji's canvas made, then drawn on: two steps
        var c = document.createElement('canvas');
        c.width = c.height = 48;
        d = c.getContext('2d');
        d.font = '40px ' + SC.FAMILY;
        d.textBaseline = 'middle';
      },
      function() {
        d.fillText('\ud83c\udfae', 4, 24);
        d.getImageData(0, 0, 1, 1);
      },
    ];
    var next = function() {
      if (!steps.length) return;
      try { steps.shift()(); } catch (e) {}
      setTimeout(next, 0);
    };
    var first = function() { setTimeout(next, 0); };
    if (window.scFontsReady) window.scFontsReady.then(first);
    else first();
  },

  sc_fatal: function(ptr) {
    if (window.scLoadingDone) window.scLoadingDone();
    var el = document.getElementById('status');
    if (el) { el.textContent = 'The game stopped: ' + UTF8ToString(ptr); el.style.display = 'block'; }
  },

  // The device's orientation as the game's DeviceOrientation: a phone or tablet tells it; a
  // desktop's window counts as upright when it is taller than wide.
  sc_device_orientation__deps: ['$SC'],
  sc_device_orientation: function() {
    if (SC.ready && !SC.orientStale && (++SC.orientReads & 15) !== 0) return SC.orientation;
    SC.orientStale = false;
    var t = screen.orientation && screen.orientation.type, o = window.innerWidth > window.innerHeight ? 3 : 1;
    if (navigator.maxTouchPoints > 0 && t) {
      if (t === 'portrait-primary') o = 1;
      else if (t === 'portrait-secondary') o = 2;
      else if (t === 'landscape-primary') o = 3;
      else if (t === 'landscape-secondary') o = 4;
    }
    return (SC.orientation = o);
  },

  // Sizes the canvas to the page in device pixels. When the game stands across the page (it is
  // upright on a sideways page, or the reverse) the canvas is turned a quarter to fit.
  sc_layout__deps: ['$SC'],
  // The turn keeps the game's top where the phone's top is: a quarter back on a phone turned to
  // the left (landscape-primary), a quarter on one turned to the right; a sideways game on an
  // upright page is turned a quarter, to be read with the phone turned left.
  sc_layout: function(landscape, device, wPtr, hPtr) {
    SC.init();
    if (!SC.viewStale && landscape === SC.layoutLandscape && device === SC.layoutDevice && (++SC.viewReads & 31) !== 0) {
      HEAP32[wPtr >> 2] = SC.canvasW;
      HEAP32[hPtr >> 2] = SC.canvasH;
      return;
    }
    SC.viewStale = false;
    SC.layoutLandscape = landscape;
    SC.layoutDevice = device;
    var vw = window.innerWidth, vh = window.innerHeight, dpr = window.devicePixelRatio || 1;
    var across = (landscape !== 0) !== (vw > vh);
    var turn = !across ? 0 : vw > vh && device !== 4 ? -1 : 1;
    if (vw !== SC.viewW || vh !== SC.viewH || dpr !== SC.dpr || turn !== SC.rotated) {
      SC.viewW = vw; SC.viewH = vh; SC.dpr = dpr; SC.rotated = turn;
      SC.cssW = turn ? vh : vw;
      SC.cssH = turn ? vw : vh;
      var c = SC.canvas;
      c.style.width = SC.cssW + 'px';
      c.style.height = SC.cssH + 'px';
      c.style.transform = turn === 1 ? 'translate(' + vw + 'px, 0) rotate(90deg)'
                        : turn === -1 ? 'translate(0, ' + vh + 'px) rotate(-90deg)' : 'none';
      c.width = Math.max(1, Math.round(SC.cssW * dpr));
      c.height = Math.max(1, Math.round(SC.cssH * dpr));
      SC.lastFont = '';
      SC.cleared = true;
    }
    SC.canvasW = SC.canvas.width;
    SC.canvasH = SC.canvas.height;
    HEAP32[wPtr >> 2] = SC.canvasW;
    HEAP32[hPtr >> 2] = SC.canvasH;
  },

  // The page's safe-area insets (env(safe-area-inset-*), a notched phone's) in canvas pixels,
  // turned with the canvas: left, top, right, bottom as the game stands. Read again only when the
  // page's size changes, so a steady frame reads no style.
  sc_safe_insets__deps: ['$SC'],
  sc_safe_insets: function(out) {
    var key = SC.viewW + 'x' + SC.viewH + ':' + SC.rotated + ':' + SC.dpr;
    if (SC.insetsKey !== key) {
      SC.insetsKey = key;
      var probe = SC.insetProbe;
      if (!probe) {
        probe = SC.insetProbe = document.createElement('div');
        probe.setAttribute('aria-hidden', 'true');
        probe.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;' +
            'padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left)';
        document.body.appendChild(probe);
      }
      var cs = getComputedStyle(probe), k = SC.canvas.width / SC.cssW;
      var t = parseFloat(cs.paddingTop) || 0, r = parseFloat(cs.paddingRight) || 0;
      var b = parseFloat(cs.paddingBottom) || 0, l = parseFloat(cs.paddingLeft) || 0;
      // The canvas turned a quarter clockwise has the game's top at the page's right; turned back, at its left.
      var g = SC.rotated === 1 ? [t, r, b, l] : SC.rotated === -1 ? [b, l, t, r] : [l, t, r, b];
      SC.insets = g.map(function(v) { return v * k; });
    }
    for (var i = 0; i < 4; i++) HEAPF32[(out >> 2) + i] = SC.insets[i];
  },

  sc_fingers__deps: ['$SC'],
  sc_fingers: function(out, max) {
    // The UI's pointer is finger 0 (the first finger down, until it lifts); other fingers are
    // only fingers. It is read with this frame's fingers, before a finger lifted since is let go.
    var f = null;
    for (var j = 0; j < SC.fingers.length; j++)
      if (SC.fingers[j].id === 0) f = SC.fingers[j];
    SC.pointerNow = f ? [f.x, f.y, 1] : [SC.hover[0], SC.hover[1], 0];
    var n = 0;
    for (var i = 0; i < SC.fingers.length && n < max; i++, n++) {
      var f = SC.fingers[i];
      HEAPF32[(out >> 2) + 3 * n] = f.id;
      HEAPF32[(out >> 2) + 3 * n + 1] = f.x;
      HEAPF32[(out >> 2) + 3 * n + 2] = f.y;
    }
    SC.fingers = SC.fingers.filter(function(f) { return !f.lifted; });
    for (var k = 0; k < SC.fingers.length; k++) SC.fingers[k].fed = true;
    return n;
  },

  // The UI's pointer: finger 0 while it is down, else where the mouse hovers, not pressed.
  sc_pointer__deps: ['$SC'],
  sc_pointer: function(out) {
    var p = SC.pointerNow || [0, 0, 0];
    HEAPF32[out >> 2] = p[0];
    HEAPF32[(out >> 2) + 1] = p[1];
    return p[2];
  },

  sc_take_text__deps: ['$SC'],
  // A frame takes the text typed before the next key, then the keys before the next text: the
  // game inserts a frame's text before it applies its keys, so typing keeps its order.
  sc_take_text: function(out, max) {
    var t = '';
    while (SC.typed.length && typeof SC.typed[0] === 'string') t += SC.typed.shift();
    if (!t) return 0;
    while (lengthBytesUTF8(t) >= max) t = Array.from(t).slice(0, -1).join('');
    return stringToUTF8(t, out, max);
  },

  sc_take_keys__deps: ['$SC'],
  sc_take_keys: function(out, max) {
    var n = 0;
    while (n < max && SC.typed.length && typeof SC.typed[0] === 'number') HEAP32[(out >> 2) + n++] = SC.typed.shift();
    return n;
  },

  sc_keyboard__deps: ['$SC'],
  sc_keyboard: function(wanted) {
    if (!SC.input) return;
    if (wanted) {
      SC.keyboardHeldUntil = 0;
      SC.showKeyboard();
    } else if (document.activeElement === SC.input && performance.now() >= SC.keyboardHeldUntil) {
      SC.input.blur();
    }
  },

  // Whether the canvas lost its pixels since the last frame asked (a new size clears it, and so
  // does a lost context): the next frame is drawn whole.
  sc_canvas_cleared__deps: ['$SC'],
  sc_canvas_cleared: function() {
    var c = SC.cleared;
    SC.cleared = false;
    return c ? 1 : 0;
  },
  // A region of the frame drawn again: clipped to it, from the backdrop up.
  sc_region_begin__deps: ['$SC'],
  sc_region_begin: function(x, y, w, h) {
    var ctx = SC.ctx;
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.beginPath();
    ctx.rect(x, y, w, h);
    ctx.clip();
    ctx.globalAlpha = 1;
    ctx.fillStyle = SC.BACKDROP;
    ctx.fillRect(x, y, w, h);
    SC.region = [x, y, x + w, y + h];
  },
  sc_region_end__deps: ['$SC'],
  sc_region_end: function() {
    var ctx = SC.ctx;
    SC.region = null;
    while (SC.clipDepth > 0) { ctx.restore(); SC.clipDepth--; }
    ctx.restore();
    SC.lastFont = '';
  },

  sc_fill__deps: ['$SC', '$SC_inRegion'],
  sc_fill: function(x, y, w, h, r, g, b, a, radius) {
    if (a <= 0) return;
    var ctx = SC.ctx;
    ctx.globalAlpha = a;
    ctx.fillStyle = SC.rgb(r, g, b);
    var rr = Math.min(radius, w / 2, h / 2);
    if (rr <= 0.5) { ctx.fillRect(x, y, w, h); return; }
    // On whole pixels, as three bands and four quarter discs that never overlap: a translucent
    // card stays even, and each curve is drawn whole by any region that touches it, so a frame
    // drawn in part smooths it exactly as a whole frame does.
    var X = Math.round(x), Y = Math.round(y), X1 = Math.round(x + w), Y1 = Math.round(y + h);
    var W = X1 - X, H = Y1 - Y, R = Math.min(Math.round(rr), Math.floor(W / 2), Math.floor(H / 2));
    if (R <= 0) { ctx.fillRect(X, Y, W, H); return; }
    // Only the parts in the region drawn: the rest would be clipped away.
    var on = SC_inRegion;
    if (W > 2 * R) {
      if (on(X + R, Y, W - 2 * R, R)) ctx.fillRect(X + R, Y, W - 2 * R, R);
      if (on(X + R, Y1 - R, W - 2 * R, R)) ctx.fillRect(X + R, Y1 - R, W - 2 * R, R);
    }
    if (H > 2 * R && on(X, Y + R, W, H - 2 * R)) ctx.fillRect(X, Y + R, W, H - 2 * R);
    var q = function(cx, cy, a0) {
      if (!on(cx - R, cy - R, 2 * R, 2 * R)) return;
      ctx.beginPath();
      ctx.moveTo(cx, cy);
      ctx.arc(cx, cy, R, a0, a0 + Math.PI / 2);
      ctx.closePath();
      ctx.fill();
    };
    q(X + R, Y + R, Math.PI);
    q(X1 - R, Y + R, -Math.PI / 2);
    q(X1 - R, Y1 - R, 0);
    q(X + R, Y1 - R, Math.PI / 2);
  },
  // Whether a rect meets the region now drawn (all of the canvas when none is known).
  $SC_inRegion__deps: ['$SC'],
  $SC_inRegion: function(x, y, w, h) {
    var r = SC.region;
    return !r || (x < r[2] && x + w > r[0] && y < r[3] && y + h > r[1]);
  },

  // Clips nest: each one is drawn inside the ones around it.
  sc_clip_push__deps: ['$SC'],
  sc_clip_push: function(x, y, w, h) {
    var ctx = SC.ctx;
    ctx.save();
    SC.clipDepth++;
    ctx.beginPath();
    ctx.rect(x, y, w, h);
    ctx.clip();
  },
  sc_clip_pop__deps: ['$SC'],
  sc_clip_pop: function() {
    if (SC.clipDepth <= 0) return;
    SC.ctx.restore();
    SC.clipDepth--;
    SC.lastFont = '';
  },

  sc_glyph_define__deps: ['$SC'],
  sc_glyph_define: function(id, ptr, len) {
    var text = UTF8ToString(ptr, len);
    var mw = SC.widthOf('100px ' + SC.FAMILY, text);
    SC.glyphs[id] = {text: text, ratio: mw > 0 ? mw / 100 : 1};
  },
  // An icon is one emoji drawn by the browser's own emoji font, fitted to its rect, turned
  // `angle` degrees anticlockwise about its centre (the spinning record, a loading hourglass).
  sc_icon__deps: ['$SC', '$SC_iconPx', '$SC_iconZoomed'],
  sc_icon: function(id, x, y, w, h, r, g, b, a, zoom, angle) {
    var gl = SC.glyphs[id];
    if (!gl || a <= 0) return;
    if (zoom !== 1 || angle !== 0) return SC_iconZoomed(gl, x, y, w, h, r, g, b, a, zoom, angle);
    var ctx = SC.ctx, px = SC_iconPx(gl, w, h);
    ctx.globalAlpha = a;
    ctx.fillStyle = SC.rgb(r, g, b);
    if (gl.px !== px) { gl.px = px; gl.font = px + 'px ' + SC.FAMILY; }
    SC.setFont(ctx, gl.font);
    ctx.textAlign = 'center';
    ctx.textBaseline = 'middle';
    ctx.fillText(gl.text, x + w / 2, y + h / 2);
  },

  // An icon its own transforms scale or turn (a pulsing button's, a spinning record): its picture
  // at its canvas's size, set once and scaled or turned at each frame, instead of the emoji set
  // again at every size and angle it passes.
  $SC_iconZoomed__deps: ['$SC', '$SC_iconPx'],
  $SC_iconZoomed: function(gl, x, y, w, h, r, g, b, a, zoom, angle) {
    var px = SC_iconPx(gl, w / zoom, h / zoom), colour = SC.rgb(r, g, b), pic = gl.zoomed;
    if (!pic || pic.px !== px || pic.colour !== colour) {
      var pad = Math.ceil(px / 4) + 2, pw = Math.ceil(px * gl.ratio) + 2 * pad, ph = px + 2 * pad;
      var c = pic && pic.canvas.width >= pw && pic.canvas.height >= ph ? pic.canvas : document.createElement('canvas');
      if (c.width < pw || c.height < ph) { c.width = pw; c.height = ph; }
      var p = c.getContext('2d');
      p.setTransform(1, 0, 0, 1, 0, 0);
      p.globalAlpha = 1;
      p.clearRect(0, 0, c.width, c.height);
      p.font = px + 'px ' + SC.FAMILY;
      p.textAlign = 'center';
      p.textBaseline = 'middle';
      p.fillStyle = colour;
      p.fillText(gl.text, pw / 2, ph / 2);
      // Where the glyph's ink is centred in the picture: a turned icon turns about it, so a record
      // spins in place instead of wobbling about the middle of its line.
      var m = p.measureText(gl.text);
      var dx = ((m.actualBoundingBoxRight || 0) - (m.actualBoundingBoxLeft || 0)) / 2;
      var dy = ((m.actualBoundingBoxDescent || 0) - (m.actualBoundingBoxAscent || 0)) / 2;
      pic = gl.zoomed = {canvas: c, px: px, colour: colour, w: pw, h: ph, dx: dx, dy: dy};
    }
    var ctx = SC.ctx, dw = pic.w * zoom, dh = pic.h * zoom;
    ctx.globalAlpha = a;
    if (!angle) {
      ctx.drawImage(pic.canvas, 0, 0, pic.w, pic.h, x + w / 2 - dw / 2, y + h / 2 - dh / 2, dw, dh);
      return;
    }
    // The canvas's y runs down: an anticlockwise turn is a negative angle here.
    ctx.save();
    ctx.translate(x + w / 2 + pic.dx * zoom, y + h / 2 + pic.dy * zoom);
    ctx.rotate(-angle * Math.PI / 180);
    ctx.drawImage(pic.canvas, 0, 0, pic.w, pic.h, -dw / 2 - pic.dx * zoom, -dh / 2 - pic.dy * zoom, dw, dh);
    ctx.restore();
    SC.lastFont = '';
  },
  $SC_iconPx: function(gl, w, h) { return Math.max(1, Math.floor(Math.min(h * 0.86, w / gl.ratio))); },
  // The first screen's pictures made ahead of its drawing (CanvasRenderer::Prepare), each made
  // ready now (the read of one pixel has the browser draw it): a label's picture, and an icon
  // drawn once off screen at the size it will have, so its glyph is ready when the screen comes.
  sc_label_prepare__deps: ['$SC', '$SC_labelPicture'],
  sc_label_prepare: function(id) {
    var L = SC.labels[id], c = L && SC_labelPicture(L);
    if (c) c.getContext('2d').getImageData(0, 0, 1, 1);
  },
  sc_icon_prepare__deps: ['$SC', '$SC_iconPx'],
  sc_icon_prepare: function(id, w, h) {
    var gl = SC.glyphs[id];
    if (!gl) return;
    var px = SC_iconPx(gl, w, h), c = SC.iconScratch;
    if (!c || c.width < px * 2) {
      c = SC.iconScratch = document.createElement('canvas');
      c.width = c.height = Math.max(128, px * 2);
    }
    var g = c.getContext('2d');
    g.font = px + 'px ' + SC.FAMILY;
    g.textAlign = 'center';
    g.textBaseline = 'middle';
    g.fillText(gl.text, px, px);
    g.getImageData(0, 0, 1, 1);
  },

  // A screen drawn ahead (CanvasRenderer::Stage): on a picture of the canvas's size, a few items
  // at a time, then copied onto the canvas in the frame that shows it: the browser then paints one
  // copy there, not every fill, label and icon of a whole screen. (Reading a pixel back to have
  // it painted sooner only costs more: a phone's canvas then waits for its graphics chip.) The
  // picture keeps its own clips and region between the steps, apart from the canvas's.
  sc_stage_begin__deps: ['$SC'],
  sc_stage_begin: function(w, h) {
    if (!SC.stage) SC.stage = document.createElement('canvas');
    // A drawing left half done (the screen changed meanwhile) leaves its clips: set anew.
    if (SC.stage.width !== w || SC.stage.height !== h || SC.stageDepth > 0 || SC.stageRegion) {
      SC.stage.width = w;
      SC.stage.height = h;
    }
    SC.stageCtx = SC.stage.getContext('2d', {alpha: false});
    SC.stageDepth = 0;
    SC.stageRegion = null;
  },
  sc_stage_target__deps: ['$SC'],
  sc_stage_target: function(on) {
    if (on && SC.ctx !== SC.stageCtx) {
      SC.screenCtx = SC.ctx;
      SC.screenDepth = SC.clipDepth;
      SC.screenRegion = SC.region;
      SC.ctx = SC.stageCtx;
      SC.clipDepth = SC.stageDepth || 0;
      SC.region = SC.stageRegion || null;
    } else if (!on && SC.screenCtx) {
      SC.stageDepth = SC.clipDepth;
      SC.stageRegion = SC.region;
      SC.ctx = SC.screenCtx;
      SC.clipDepth = SC.screenDepth;
      SC.region = SC.screenRegion;
      SC.screenCtx = null;
    }
    SC.lastFont = '';  // each canvas keeps a font of its own
  },
  sc_stage_show__deps: ['$SC'],
  sc_stage_show: function(x, y, w, h) {
    var ctx = SC.ctx;
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.drawImage(SC.stage, x, y, w, h, x, y, w, h);
    ctx.restore();
  },

  // Labels are laid out by the engine: the page measures their texts and keeps their glyph runs.
  sc_text_width__deps: ['$SC'],
  sc_text_width: function(face, px, ptr, len) { return SC.widthOf(SC.faceFont(face, px), UTF8ToString(ptr, len)); },
  sc_text_width_kept__deps: ['$SC'],
  sc_text_width_kept: function(face, px, ptr, len) {
    var w = SC.widths ? SC.widths.get(SC.faceFont(face, px) + '\u0001' + UTF8ToString(ptr, len)) : undefined;
    return w === undefined ? -1 : w;
  },
  sc_label_begin__deps: ['$SC'],
  sc_label_begin: function(id, w, h, lineH) {
    var old = SC.labels[id];
    SC.building = {id: id, w: w, h: h, lineH: lineH, pieces: [], caret: null, px: 0, bitmap: undefined,
                   spare: old ? old.bitmap || old.spare : null};
  },
  sc_label_glyphs__deps: ['$SC'],
  sc_label_glyphs: function(ptr, len, face, px, x, y, r, g, b, a) {
    var colour = a >= 1 ? SC.rgb(r, g, b)
                        : 'rgba(' + Math.round(r * 255) + ',' + Math.round(g * 255) + ',' + Math.round(b * 255) + ',' + a + ')';
    SC.building.pieces.push({text: UTF8ToString(ptr, len), font: SC.faceFont(face, px), color: colour, x: x, y: y});
    if (px > SC.building.px) SC.building.px = px;
  },
  sc_label_caret__deps: ['$SC'],
  sc_label_caret: function(x, y, w, h, r, g, b) {
    SC.building.caret = {x: x, y: y, w: w, h: h, color: SC.rgb(r, g, b)};
  },
  sc_label_end__deps: ['$SC'],
  sc_label_end: function() {
    var B = SC.building;
    SC.building = null;
    SC.labels[B.id] = B;
  },
  // Draws a label with its top left at (x, y), clipped to its box when it clips: one copy of its
  // picture, made once per change of the label, so a region drawn again over a page of unchanged
  // labels (the chat, a shop's list) costs a copy each and no text is set again.
  sc_label_draw__deps: ['$SC', '$SC_labelPicture', '$SC_labelInk'],
  // A label its own transforms scale (a pulsing button's) is its picture scaled by `zoom`.
  sc_label_draw: function(id, x, y, boxX, boxY, boxW, boxH, alpha, clip, zoom) {
    var L = SC.labels[id];
    if (!L || alpha <= 0) return;
    var ctx = SC.ctx, picture = SC_labelPicture(L);
    if (clip) { ctx.save(); ctx.beginPath(); ctx.rect(boxX, boxY, boxW, boxH); ctx.clip(); }
    ctx.globalAlpha = alpha;
    if (picture && zoom !== 1) {
      var pw = L.w + 2 * L.pad, ph = L.h + 2 * L.pad;
      ctx.drawImage(picture, 0, 0, pw, ph, x - L.pad * zoom, y - L.pad * zoom, pw * zoom, ph * zoom);
    } else if (picture) {
      ctx.drawImage(picture, x - L.pad, y - L.pad);
    } else if (zoom !== 1) {
      ctx.save();
      ctx.translate(x, y);
      ctx.scale(zoom, zoom);
      SC_labelInk(ctx, L, 0, 0);
      ctx.restore();
      SC.lastFont = '';
    } else {
      SC_labelInk(ctx, L, x, y);
    }
    if (clip) { ctx.restore(); SC.lastFont = ''; }
  },
  sc_label_forget__deps: ['$SC'],
  sc_label_forget: function(id) { delete SC.labels[id]; },
  // The label's glyphs and caret with its top left at (x, y), in its own colours.
  $SC_labelInk__deps: ['$SC'],
  $SC_labelInk: function(ctx, L, x, y, font) {
    var half = L.lineH / 2, last = '';
    ctx.textAlign = 'left';
    ctx.textBaseline = 'middle';
    for (var i = 0; i < L.pieces.length; i++) {
      var p = L.pieces[i];
      if (!font) SC.setFont(ctx, p.font);
      else if (last !== p.font) ctx.font = last = p.font;
      ctx.fillStyle = p.color;
      ctx.fillText(p.text, x + p.x, y + p.y + half);
    }
    if (L.caret) {
      ctx.fillStyle = L.caret.color;
      ctx.fillRect(x + L.caret.x, y + L.caret.y, L.caret.w, L.caret.h);
    }
  },
  // A label's picture on a canvas of its own, with room for the glyphs that stand out of their
  // measured box (as much as the engine's bounds of the label allow); the canvas of the label's
  // text before is reused when it is big enough. None for a label too big to keep.
  $SC_labelPicture__deps: ['$SC', '$SC_labelInk'],
  $SC_labelPicture: function(L) {
    if (L.bitmap !== undefined) return L.bitmap;
    var pad = Math.ceil(L.px / 4) + 2, w = L.w + 2 * pad, h = L.h + 2 * pad;
    L.pad = pad;
    L.bitmap = null;
    if (L.w <= 0 || L.h <= 0 || w * h > 4 << 20) return null;
    var c = L.spare;
    L.spare = null;
    if (!c || c.width < w || c.height < h || c.width > 2 * w || c.height > 2 * h) {
      c = document.createElement('canvas');
      c.width = w;
      c.height = h;
    }
    var g = c.getContext('2d');
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.globalAlpha = 1;
    g.clearRect(0, 0, c.width, c.height);
    SC_labelInk(g, L, pad, pad, true);
    L.bitmap = c;
    return c;
  },

  sc_audio_play__deps: ['$SC', '$FS'],
  sc_audio_play: function(voice, ptr, loop) {
    var old = SC.voices[voice];
    if (old && old.source && old.source !== 'loading') try { old.source.stop(); } catch (err) {}
    SC.voices[voice] = {name: UTF8ToString(ptr), loop: loop !== 0, source: null};
    SC.startVoice(voice);
  },
  sc_audio_stop__deps: ['$SC'],
  sc_audio_stop: function(voice) {
    var v = SC.voices[voice];
    delete SC.voices[voice];
    if (v && v.source && v.source !== 'loading') try { v.source.stop(); } catch (err) {}
  },
});
