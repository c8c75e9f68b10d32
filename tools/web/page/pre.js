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
    // The tests' page: the renderer checks GL errors after every frame.
    if (/[?&]gl-checks(&|=|$)/.test(location.search)) ENV.UNVEIL_GL_CHECKS = '1';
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
