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
  var fetching = {}, failed = {};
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
      return true;
    }).catch(function (e) {
      console.warn('unveil: the face ' + name + ' could not be fetched: ' + e.message);
      delete fetching[file];
      failed[file] = true;
      return false;
    });
    return fetching[file];
  };
  // A player whose browser asks for a CJK language gets those faces before the game starts.
  Module.preRun.push(function () {
    var lang = (navigator.languages && navigator.languages[0]) || navigator.language || '';
    if (!/^(ja|ko|zh)\b/i.test(lang)) return;
    (Module.onDemandFaces || []).forEach(function (file) {
      var p = Module.fetchFace(file);
      if (!p) return;
      addRunDependency('face ' + file);
      p.then(function () { removeRunDependency('face ' + file); });
    });
  });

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
