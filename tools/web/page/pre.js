// The page's side of the program, run inside the module before main: the saved-data folder in
// IndexedDB, the assets' place, saving the player's records, the back button, and sound unlocked by
// the first touch.
(function () {
  // Saves to IndexedDB: the page copies files of /save whole, in one transaction.
  // The store (batched) keeps its changes in a small file of their own, so a quick save, at most
  // one in flight and at most one every QUICK_MS during play, writes a few hundred bytes; the store
  // itself is written by a full save every FULL_MS, at once when the page is hidden or closed, and
  // after a cleared stage or an erasure.
  var QUICK_MS = 250, FULL_MS = 30000;
  var saving = false, want = 0, urgent = false, timer = null;  // want: 0 nothing, 1 quick, 2 full
  var lastStart = -1e9, lastFull = -1e9;  // the first save is full: it makes the folder in IndexedDB
  var waiting = [];  // when each change not yet covered by a save was made
  // Saves asked for, and how many of those asks the finished saves cover.
  var asked = 0, covered = 0;
  var stats = { saves: 0, full: 0, bytes: 0, failed: 0, inWorker: 0, latencies: [] };
  Module.saveStats = stats;

  function begin() {
    timer = null;
    if (saving || !want) return;
    // Before the program runs (a page hidden or left while it loads) nothing of the player's is
    // open or changed, and the program's functions are not there yet: nothing to save.
    if (!Module.calledRun) { want = 0; urgent = false; waiting = []; covered = asked; return; }
    var full = want === 2 || performance.now() - lastFull >= FULL_MS;
    want = 0; urgent = false;
    if (!Module._unveil_prefs_checkpoint || !Module._unveil_prefs_save_changes()) full = true;  // no batched store: files whole
    if (full && Module._unveil_prefs_checkpoint) Module._unveil_prefs_checkpoint();
    saving = true;
    lastStart = performance.now();
    if (full) lastFull = lastStart;
    var times = waiting, upTo = asked;
    waiting = [];
    (full ? fullSave : quickSave)(function (err, doneAt) {
      saving = false;
      var now = doneAt !== undefined ? doneAt : performance.now();
      if (err) {
        stats.failed++;
        console.warn('unveil: saving to IndexedDB failed:', err);
        waiting = times.concat(waiting);
        want = Math.max(want, full ? 2 : 1);
      } else {
        stats.saves++;
        if (full) stats.full++;
        covered = Math.max(covered, upTo);
        for (var i = 0; i < times.length; i++) stats.latencies.push(now - times[i]);
        if (stats.latencies.length > 20000) stats.latencies.splice(0, stats.latencies.length - 10000);
      }
      schedule();
    });
  }
  // One IndexedDB transaction, one wait on the database: a quick save puts the changes file alone
  // (or removes it); a full save puts every file and folder under /save and removes what is no
  // longer there. (FS.syncfs would first list both sides, one wait per entry.)
  function files(dir, out) {
    FS.readdir(dir).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var p = dir + '/' + name;
      out.push(p);
      if (FS.isDir(FS.stat(p).mode)) files(p, out);
    });
    return out;
  }
  // What IndexedDB holds of each file, as the last finished save put it: a full save leaves out a
  // file whose bytes are the same (the games kit's store, the language hint), so it writes what
  // changed. Compared by content: a file's time is only to the millisecond.
  var stored = {};
  function same(p, contents) {
    var had = stored[p];
    if (!had || !contents || had.length !== contents.length) return false;
    for (var i = 0; i < had.length; i++) if (had[i] !== contents[i]) return false;
    return true;
  }
  // `done` for a save that sent `sent` (path -> bytes, or null for a removal): kept once it lands.
  function keeping(sent, done) {
    return function (err, at) {
      if (!err) for (var p in sent) { if (sent[p]) stored[p] = sent[p]; else delete stored[p]; }
      done(err, at);
    };
  }
  function put(paths, full, done) {
    if (writer()) return putInWorker(paths, full, done);
    IDBFS.getDB('/save', function (err, db) {
      if (err) return done(err);
      var tx;
      try {
        tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      } catch (e) {
        return done(e);
      }
      var st = tx.objectStore(IDBFS.DB_STORE_NAME);
      tx.oncomplete = function () { done(null); };
      tx.onerror = function (e) { e.preventDefault(); done(tx.error || new Error('transaction failed')); };
      var here = {}, sent = {};
      paths.forEach(function (p) {
        if (!FS.analyzePath(p).exists) {
          sent[p] = null;
          IDBFS.removeRemoteEntry(st, p, function () {});
          return;
        }
        here[p] = true;
        IDBFS.loadLocalEntry(p, function (e, entry) {
          if (e) return tx.abort();
          if (full && same(p, entry.contents)) return;
          if (entry.contents) sent[p] = entry.contents.slice();
          IDBFS.storeRemoteEntry(st, p, entry, function () {});
        });
      });
      done = keeping(sent, done);
      if (full) {
        st.getAllKeys().onsuccess = function (e) {
          e.target.result.forEach(function (k) { if (!here[k]) IDBFS.removeRemoteEntry(st, k, function () {}); });
        };
      }
    });
  }
  // The transaction itself runs in a worker of the page's own: its waits on the database are
  // answered on the worker's thread, never behind a frame of the game's (a slow GPU holds the
  // page's thread for a whole frame at a time). The page reads the files at once and hands the
  // worker a copy; the save is done when the worker's transaction completes, and its time is the
  // worker's. Where no worker can be made, the page's own thread writes.
  var worker = null, workerFailed = false, workerCalls = {}, workerNext = 0;
  function saveWorker() {
    var open = null;
    function database(m, callback) {
      if (open) return callback(null, open);
      var req = indexedDB.open(m.db, m.version);
      req.onupgradeneeded = function () {  // as IDBFS makes it (the page has, before any save)
        var st = req.result.objectStoreNames.contains(m.store) ? req.transaction.objectStore(m.store)
          : req.result.createObjectStore(m.store);
        if (!st.indexNames.contains('timestamp')) st.createIndex('timestamp', 'timestamp', { unique: false });
      };
      req.onsuccess = function () { open = req.result; callback(null, open); };
      req.onerror = function (e) { e.preventDefault(); callback(req.error || new Error('the database did not open')); };
    }
    onmessage = function (e) {
      var m = e.data;
      var answer = function (error) {
        postMessage({ id: m.id, error: error ? String(error.message || error) : null, at: performance.timeOrigin + performance.now() });
      };
      database(m, function (err, db) {
        if (err) return answer(err);
        var tx;
        try {
          tx = db.transaction([m.store], 'readwrite');
        } catch (x) {
          open = null;  // a closed connection: opened again by the next save
          return answer(x);
        }
        var st = tx.objectStore(m.store);
        tx.oncomplete = function () { answer(null); };
        tx.onerror = function (ev) { ev.preventDefault(); };
        tx.onabort = function () { answer(tx.error || new Error('transaction aborted')); };
        m.puts.forEach(function (p) { st.put(p[1], p[0]); });
        m.removes.forEach(function (k) { st.delete(k); });
        if (m.full) {
          st.getAllKeys().onsuccess = function (ev) {
            ev.target.result.forEach(function (k) { if (!m.keep[k]) st.delete(k); });
          };
        }
      });
    };
  }
  function writer() {
    if (worker || workerFailed) return worker;
    try {
      var url = URL.createObjectURL(new Blob(['(' + saveWorker.toString() + ')()'], { type: 'text/javascript' }));
      worker = new Worker(url);
      worker.onmessage = function (e) {
        var call = workerCalls[e.data.id];
        delete workerCalls[e.data.id];
        if (call) call(e.data.error ? new Error(e.data.error) : null, e.data.at - performance.timeOrigin);
      };
      worker.onerror = function (e) {
        // A worker that cannot run: this save and the rest on the page's own thread.
        console.warn('unveil: saving on the page\'s thread: ' + (e.message || 'the save worker failed'));
        e.preventDefault();
        workerFailed = true;
        worker = null;
        var calls = workerCalls;
        workerCalls = {};
        for (var id in calls) calls[id](new Error('the save worker failed'));
      };
    } catch (e) {
      console.warn('unveil: saving on the page\'s thread: ' + e.message);
      workerFailed = true;
      worker = null;
    }
    return worker;
  }
  function putInWorker(paths, full, done) {
    var m = { id: ++workerNext, db: '/save', version: IDBFS.DB_VERSION, store: IDBFS.DB_STORE_NAME,
      puts: [], removes: [], full: full, keep: {} };
    var sent = {};
    for (var i = 0; i < paths.length; i++) {
      var p = paths[i], entry = null, failed = null;
      if (!FS.analyzePath(p).exists) { m.removes.push(p); sent[p] = null; continue; }
      IDBFS.loadLocalEntry(p, function (e, got) { failed = e; entry = got; });  // answers at once
      if (failed) return done(failed);
      m.keep[p] = true;
      if (full && same(p, entry.contents)) continue;
      // The worker gets a copy: the program may write the file again before it is stored.
      if (entry.contents) {
        entry.contents = entry.contents.slice();
        stats.bytes += entry.contents.byteLength;
        sent[p] = entry.contents;
      }
      m.puts.push([p, entry]);
    }
    workerCalls[m.id] = keeping(sent, done);
    stats.inWorker++;
    worker.postMessage(m);
  }
  function quickSave(done) { put([Module.UTF8ToString(Module._unveil_prefs_changes_path())], false, done); }
  function fullSave(done) { put(files('/save', []), true, done); }
  function schedule() {
    if (saving || !want) return;
    if (urgent) {
      if (timer) { clearTimeout(timer); timer = null; }
      begin();
      return;
    }
    if (!timer) timer = setTimeout(begin, Math.max(0, lastStart + QUICK_MS - performance.now()));
  }
  // Called by the store after each change; `now` (a cleared stage, an erasure) saves everything
  // at once, or as soon as the save in flight ends.
  Module.persistFiles = function (now) {
    ++asked;
    waiting.push(performance.now());
    want = Math.max(want, now ? 2 : 1);
    if (now) urgent = true;
    schedule();
  };
  // Hidden or closed: everything, at once.
  function saveNow() {
    ++asked;
    want = 2; urgent = true;
    schedule();
  }
  // True while a change is not yet in IndexedDB.
  Module.saving = function () { return saving || want !== 0 || timer !== null; };
  // { asked, covered }: everything written before the ask numbered `n` is in IndexedDB once
  // `covered` >= n.
  Module.saves = function () { return { asked: asked, covered: covered }; };

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    // What each save writes, counted as IndexedDB is given it.
    var store = IDBFS.storeRemoteEntry;
    IDBFS.storeRemoteEntry = function (st, path, entry, callback) {
      if (entry && entry.contents) stats.bytes += entry.contents.byteLength || entry.contents.length || 0;
      return store.apply(this, arguments);
    };
  });

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    ENV.UNVEIL_ASSETS = '/assets';
    ENV.LIBTHAI_DICTDIR = '/usr/share/libthai';
    // The tests' page: the renderer checks GL errors after every frame.
    if (/[?&]gl-checks(&|=|$)/.test(location.search)) ENV.UNVEIL_GL_CHECKS = '1';
    FS.mkdir('/save');
    FS.mount(IDBFS, {}, '/save');
    addRunDependency('unveil-save');
    FS.syncfs(true, function (err) {
      if (err) console.warn('unveil: the saved data could not be read from IndexedDB:', err);
      Module.fetchStartFaces();
      removeRunDependency('unveil-save');
    });
  });

  document.addEventListener('visibilitychange', function () { if (document.hidden) saveNow(); });
  window.addEventListener('pagehide', saveNow);

  // The browser's back button is the game's back key. One extra history entry keeps the player
  // on the page; Module.onQuit (the player confirmed quitting) gives it back.
  Module.postRun = Module.postRun || [];
  Module.postRun.push(function () {
    turned();
    history.pushState({ unveil: true }, '');
    window.addEventListener('popstate', function () {
      if (Module.quitting) return;
      history.pushState({ unveil: true }, '');
      Module._unveil_web_back();
    });
  });

  // What the program's safe area is made from: the viewport, the canvas's box in it and the
  // browser's safe-area insets (the padding of an invisible element padded by them), all in CSS
  // pixels; null before the page has a body.
  var probe = null;
  Module.pageGeometry = function () {
    var canvas = Module.canvas;
    if (!canvas || !document.body) return null;
    if (!probe) {
      probe = document.createElement('div');
      probe.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;' +
        'padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left)';
      document.body.appendChild(probe);
    }
    var st = getComputedStyle(probe), box = canvas.getBoundingClientRect(), root = document.documentElement;
    var px = function (v) { return parseFloat(v) || 0; };
    return [root.clientWidth, root.clientHeight, box.left, box.top, box.width, box.height,
      px(st.paddingTop), px(st.paddingRight), px(st.paddingBottom), px(st.paddingLeft)];
  };

  // A phone on its side would leave a narrow column with tiny controls: the page asks to be
  // turned upright and the game pauses meanwhile. A desktop browser's wide window (no touch
  // screen, or taller than a phone held sideways) keeps the portrait column.
  var sideways = window.matchMedia('(orientation: landscape) and (max-height: 500px) and (pointer: coarse)');
  function turned() {
    document.documentElement.classList.toggle('turned', sideways.matches);
    if (Module.calledRun && Module._unveil_web_turned) Module._unveil_web_turned(sideways.matches ? 1 : 0);
  }
  if (sideways.addEventListener) sideways.addEventListener('change', turned);
  else sideways.addListener(turned);
  turned();

  // The faces left out of the data package (tools/web/faces.txt "ondemand"), fetched from faces/
  // beside the page when the program first asks for one, and written where it looks for them.
  var fetching = {}, failed = {}, arrived = [];
  // The faces that have arrived, asked for again (through the offline worker, which keeps them).
  Module.keepFaces = function () {
    arrived.forEach(function (name) { fetch('faces/' + encodeURIComponent(name)).catch(function () {}); });
  };
  // A promise while `file` is on its way (or has arrived), null when the page cannot give it.
  Module.fetchFace = function (file) {
    if (fetching[file]) return fetching[file];
    if (failed[file] || (Module.onDemandFaces || []).indexOf(file) < 0) return null;
    var name = file.split('/').pop();
    fetching[file] = fetch('faces/' + encodeURIComponent(name)).then(function (r) {
      if (!r.ok) throw new Error('HTTP ' + r.status);
      return r.arrayBuffer();
    }).then(function (data) {
      FS.mkdirTree(file.substring(0, file.lastIndexOf('/')));
      FS.writeFile(file, new Uint8Array(data));
      arrived.push(name);
      return true;
    }).catch(function (e) {
      console.warn('unveil: the face ' + name + ' could not be fetched: ' + e.message);
      delete fetching[file];
      failed[file] = true;
      return false;
    });
    return fetching[file];
  };
  // The language whose faces the page fetches before the game starts: the one the game last
  // showed (it tells the page, which keeps it beside the saved data), else the browser's.
  var hintFile = '/save/face-language';
  function cjkCode(lang) {
    if (/^ja\b/i.test(lang)) return 'ja';
    if (/^ko\b/i.test(lang)) return 'ko';
    if (/^zh[-_](hant|tw|hk|mo)\b/i.test(lang)) return 'zh-Hant';
    if (/^zh\b/i.test(lang)) return 'zh-Hans';
    return '';
  }
  function languageFaces(code) {
    return ['Regular', 'Bold'].map(function (w) { return '/faces/cjk-' + code + '-' + w + '.otf'; });
  }
  function startLanguage() {
    try {
      return new TextDecoder().decode(FS.readFile(hintFile)).trim();
    } catch (e) {
      return (navigator.languages && navigator.languages[0]) || navigator.language || '';
    }
  }
  // Called by the game when it has decided its language (at each start and after a change):
  // `faces` (one a line) start on their way now, the page's own texts follow it, and the
  // language is kept for the next start.
  Module.prepareFaces = function (code, faces) {
    if (Module.pageLanguage) Module.pageLanguage(code);
    (faces || '').split('\n').forEach(function (f) { if (f) Module.fetchFace(f); });
    var known = null;
    try { known = new TextDecoder().decode(FS.readFile(hintFile)); } catch (e) {}
    if (known === code) return;
    try {
      FS.writeFile(hintFile, code);
      // A quick save writes only the store's changes: the hint goes with a full one, at once.
      if (Module.persistFiles) Module.persistFiles(true);
    } catch (e) {
      console.warn('unveil: the language could not be kept for the next start: ' + e.message);
    }
  };
  // Once the saved data is read: the faces of the language the game will start in.
  Module.fetchStartFaces = function () {
    if (Module.pageLanguage) Module.pageLanguage(startLanguage());
    var code = cjkCode(startLanguage());
    if (!code) return;
    languageFaces(code).forEach(function (file) {
      var p = Module.fetchFace(file);
      if (!p) return;
      addRunDependency('face ' + file);
      p.then(function () { removeRunDependency('face ' + file); });
    });
  };

  // Browsers start sound only from a gesture: resume SDL's audio context on the first one.
  function unlock() {
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
    if (!ctx || ctx.state !== 'suspended') {
      ['touchend', 'mouseup', 'keydown'].forEach(function (t) { document.removeEventListener(t, unlock, true); });
    }
  }
  ['touchend', 'mouseup', 'keydown'].forEach(function (t) { document.addEventListener(t, unlock, true); });
})();
