// One tab plays. The page holds a lock on the saved game before the game opens it (the Web Locks
// API, else a heartbeat in local storage that the other tabs watch). A second tab shows a notice
// with a control to play here: the playing tab is asked to let go, commits and stops, and only
// then does this tab start its game on what was saved. Pages driven by automation keep nothing
// and take no lock. Texts: SC_TAB_TEXTS, made at build time from the game's locale table.
(function () {
  var LOCK = 'streamer-career.save';
  var BEAT = 'streamer-career.tab';      // without Web Locks: {id, at} of the tab that plays
  var ASK = 'streamer-career.handover';  // without BroadcastChannel: the id of a tab that asks
  var HANDOVER = 'sc-play-here';         // this tab was reloaded to take the game over
  var id = Math.random().toString(36).slice(2) + Date.now().toString(36);
  var locks = navigator.locks && navigator.locks.request ? navigator.locks : null;
  var channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('streamer-career') : null;
  var release = null, beating = null, notice = null;

  function language() {
    // The player's own choice when a save holds one, else the browser's.
    try {
      var v = JSON.parse(localStorage.getItem('streamer-career.prefs')).values.LanguagePref.string;
      var i = SC_TAB_TEXTS.languages.indexOf(v);
      if (i >= 0) return i;
    } catch (e) { /* no save, or not one of ours */ }
    var lang = (navigator.language || 'en').slice(0, 2);
    return Math.max(0, SC_TAB_TEXTS.codes.indexOf(lang));
  }

  function showNotice(onPlayHere) {
    if (notice) notice.remove();
    var l = language();
    notice = document.createElement('div');
    notice.id = 'another-tab';
    notice.setAttribute('role', 'alertdialog');
    notice.style.cssText = 'position:fixed;inset:0;display:flex;flex-direction:column;align-items:center;' +
      'justify-content:center;gap:24px;padding:24px;background:#120e1c;color:#fff;' +
      'font:20px system-ui,sans-serif;text-align:center;z-index:1000';
    var text = document.createElement('p');
    text.id = 'another-tab-text';
    text.style.margin = '0';
    text.textContent = SC_TAB_TEXTS['tab.elsewhere'][l];
    var button = document.createElement('button');
    button.id = 'play-here';
    button.textContent = SC_TAB_TEXTS['tab.play_here'][l];
    button.style.cssText = 'min-height:56px;min-width:180px;padding:0 28px;border:0;border-radius:28px;' +
      'background:#9146ff;color:#fff;font:bold 20px system-ui,sans-serif;cursor:pointer';
    button.onclick = function () {
      button.disabled = true;
      button.style.opacity = '0.6';
      onPlayHere();
    };
    notice.appendChild(text);
    notice.appendChild(button);
    document.body.appendChild(notice);
    var loading = document.getElementById('loading');
    if (loading) loading.style.display = 'none';
  }

  function hideNotice() {
    if (notice) notice.remove();
    notice = null;
    var loading = document.getElementById('loading');
    if (loading && !Module['calledRun']) loading.style.display = '';
  }

  // Another tab asks to play: commit, stop, and let go; this tab then offers the game back.
  function letGo() {
    if (!release && !beating) return;
    if (Module['_sc_page_release']) Module['_sc_page_release']();
    if (beating) {
      clearInterval(beating);
      beating = null;
      try { localStorage.removeItem(BEAT); } catch (e) { /* nothing to remove */ }
    }
    if (release) release();
    release = null;
    showNotice(reloadToPlay);
  }
  function reloadToPlay() {
    // The game here stopped on what it had; a fresh start reads what the other tab saved.
    try { sessionStorage.setItem(HANDOVER, '1'); } catch (e) { /* asks again on the notice */ }
    location.reload();
  }
  function askToPlay() {
    if (channel) channel.postMessage({ask: id});
    try { localStorage.setItem(ASK, id + ' ' + Date.now()); } catch (e) { /* the channel carries it */ }
  }
  if (channel) channel.onmessage = function (e) { if (e.data && e.data.ask && e.data.ask !== id) letGo(); };
  // Listening opens the browser's storage, a long moment the first time: not in the task that
  // runs the game's script. Nothing is asked of a tab that has not started its game yet.
  setTimeout(function () {
    window.addEventListener('storage', function (e) {
      if (e.key === ASK && e.newValue && e.newValue.split(' ')[0] !== id) letGo();
    });
  }, 0);

  function started(start) {
    hideNotice();
    start();
  }

  function withLocks(start, waiting) {
    var hold = function () {
      started(start);
      return new Promise(function (resolve) { release = resolve; });
    };
    if (waiting) {
      askToPlay();
      locks.request(LOCK, hold);
      return;
    }
    locks.request(LOCK, {ifAvailable: true}, function (lock) {
      if (lock) return hold();
      showNotice(function () { withLocks(start, true); });
    });
  }

  // Without Web Locks: a tab plays while its heartbeat is fresh.
  function beat() {
    try { localStorage.setItem(BEAT, JSON.stringify({id: id, at: Date.now()})); } catch (e) { /* full */ }
  }
  function otherPlays() {
    try {
      var b = JSON.parse(localStorage.getItem(BEAT));
      return b && b.id !== id && Date.now() - b.at < 3000;
    } catch (e) { return false; }
  }
  function withHeartbeat(start, waiting) {
    if (waiting) askToPlay();
    if (otherPlays()) {
      if (waiting) setTimeout(function () { withHeartbeat(start, true); }, 250);
      else showNotice(function () { withHeartbeat(start, true); });
      return;
    }
    beat();
    beating = setInterval(beat, 1000);
    window.addEventListener('pagehide', function () {
      if (beating) try { localStorage.removeItem(BEAT); } catch (e) { /* gone with the page */ }
    });
    started(start);
  }

  Module['preRun'] = [].concat(Module['preRun'] || [], function () {
    if (/[?&]automation(&|$)/.test(location.search)) return;
    addRunDependency('sc-one-tab');
    // In a task of its own: the session's storage opens slowly the first time, and the game's
    // start before it has enough to do.
    setTimeout(function () {
      var waiting = false;
      try {
        waiting = sessionStorage.getItem(HANDOVER) === '1';
        sessionStorage.removeItem(HANDOVER);
      } catch (e) { /* a first start */ }
      var start = function () { removeRunDependency('sc-one-tab'); };
      if (locks) withLocks(start, waiting);
      else withHeartbeat(start, waiting);
    }, 0);
  });
})();
