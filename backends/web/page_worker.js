// The page's second thread, started with its loading screen (index.html). It takes on what would
// hold the page's own thread for long moments while the game downloads:
//  - the game's WebAssembly, fetched and compiled here as its bytes arrive: the page then only
//    makes the game of the compiled module (a module passes whole from a worker to its page);
//  - the faces the loading screen and the game's first screen draw with, found once here: the
//    browser keeps a face it found for every thread, so the page's first use of each is short.
// Asked {wasm: address}, it answers {faces: true} once the faces are found, and {module} or
// {failed: why} once the WebAssembly is compiled or cannot be; the page then does it itself.
'use strict';

// The loading screen's faces (index.html, #loading) and the canvas's (library_streamer.js,
// SC.FAMILY), with the words and sizes the first screens use.
var PAGE = 'system-ui, -apple-system, "Segoe UI", Roboto, "DejaVu Sans", sans-serif';
var GAME = 'system-ui, -apple-system, "Segoe UI", Roboto, "DejaVu Sans", "Noto Sans", sans-serif, ' +
           '"Apple Color Emoji", "Noto Color Emoji", "Segoe UI Emoji"';
var WORDS = 'Streamer Career Loading\u2026 Cargando\u2026 \u0417\u0430\u0433\u0440\u0443\u0437\u043a\u0430\u2026 Espa\u00f1ol';

function findFaces() {
  try {
    var g = new OffscreenCanvas(48, 48).getContext('2d');
    [['18px ' + PAGE, WORDS], ['bold 28px ' + PAGE, WORDS], ['30px ' + GAME, WORDS], ['bold 30px ' + GAME, WORDS],
     ['100px ' + GAME, '\ud83c\udfae'],
     ['30px "Noto Color Emoji", "Apple Color Emoji", "Segoe UI Emoji", ' + GAME, '\ud83c\uddec\ud83c\udde7'],
    ].forEach(function (f) {
      g.font = f[0];
      g.measureText(f[1]);
    });
    g.font = '40px ' + GAME;  // an emoji drawn once: its picture is decoded the first time
    g.textBaseline = 'middle';
    g.fillText('\ud83c\udfae', 4, 24);
    g.getImageData(0, 0, 1, 1);
  } catch (e) { /* no canvas for workers here: the page finds the faces itself */ }
}

function compile(url) {
  var get = function () { return fetch(url, {credentials: 'same-origin'}); };
  var compiled = WebAssembly.compileStreaming
      ? WebAssembly.compileStreaming(get())
      : get().then(function (r) {
        if (!r.ok) throw new Error(url + ': ' + r.status);
        return r.arrayBuffer();
      }).then(function (bytes) { return WebAssembly.compile(bytes); });
  compiled.then(function (module) { postMessage({module: module}); })
    .catch(function (e) { postMessage({failed: String(e && e.message ? e.message : e)}); });
}

onmessage = function (e) {
  if (e.data && e.data.wasm) {
    try {
      compile(e.data.wasm);
    } catch (err) {
      postMessage({failed: String(err && err.message ? err.message : err)});
    }
  }
  findFaces();
  postMessage({faces: true});
};
