// The page's side of the program, run inside the module before main: the saved-data folder in
// IndexedDB, the assets' place, saving after each write, the back button, and sound unlocked by
// the first touch.
(function () {
  var saving = false, again = false;
  // Saves asked for, and how many of those asks the finished saves cover.
  var asked = 0, covered = 0;

  function start() {
    saving = true;
    var upTo = asked;
    FS.syncfs(false, function (err) {
      saving = false;
      if (err) console.warn('unveil: saving to IndexedDB failed:', err);
      else covered = upTo;
      if (again) { again = false; start(); }
    });
  }
  function save() {
    ++asked;
    if (saving) { again = true; return; }
    start();
  }
  // Called by the store after each committed write: the save starts at once, and the writes made
  // while one runs are saved together by the next.
  Module.persistFiles = save;
  // True while written data is not yet in IndexedDB.
  Module.saving = function () { return saving; };
  // { asked, covered }: everything written before the ask numbered `n` is in IndexedDB once
  // `covered` >= n.
  Module.saves = function () { return { asked: asked, covered: covered }; };

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    ENV.UNVEIL_ASSETS = '/assets';
    ENV.LIBTHAI_DICTDIR = '/usr/share/libthai';
    FS.mkdir('/save');
    FS.mount(IDBFS, {}, '/save');
    addRunDependency('unveil-save');
    FS.syncfs(true, function (err) {
      if (err) console.warn('unveil: the saved data could not be read from IndexedDB:', err);
      Module.fetchStartFaces();
      removeRunDependency('unveil-save');
    });
  });

  // Hidden or closed: save now (an asynchronous save may still be running).
  document.addEventListener('visibilitychange', function () { if (document.hidden) save(); });
  window.addEventListener('pagehide', save);

  // The browser's back button is the game's back key. One extra history entry keeps the player
  // on the page; Module.onQuit (the player confirmed quitting) gives it back.
  Module.postRun = Module.postRun || [];
  Module.postRun.push(function () {
    history.pushState({ unveil: true }, '');
    window.addEventListener('popstate', function () {
      if (Module.quitting) return;
      history.pushState({ unveil: true }, '');
      Module._unveil_web_back();
    });
  });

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
  // `faces` (one a line) start on their way now, and the language is kept for the next start.
  Module.prepareFaces = function (code, faces) {
    (faces || '').split('\n').forEach(function (f) { if (f) Module.fetchFace(f); });
    var known = null;
    try { known = new TextDecoder().decode(FS.readFile(hintFile)); } catch (e) {}
    if (known === code) return;
    try {
      FS.writeFile(hintFile, code);
      if (Module.persistFiles) Module.persistFiles();
    } catch (e) {
      console.warn('unveil: the language could not be kept for the next start: ' + e.message);
    }
  };
  // Once the saved data is read: the faces of the language the game will start in.
  Module.fetchStartFaces = function () {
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
