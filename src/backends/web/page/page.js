// Loads the game's module with a progress bar, keeps its folder in the browser's storage, and
// shows a message when the browser cannot run it, the graphics are lost or the game closes.
// The build writes it, minified, into index.html: a file of its own would be one more round
// trip before anything starts.
(function () {
  'use strict';
  var files = window.QB_FILES || {};  // name -> uncompressed size, written by the build
  var loading = document.getElementById('loading');
  var fill = document.getElementById('fill');
  var status = document.getElementById('status');
  var canvas = document.getElementById('canvas');
  // firstFrame: the game's boot screen is drawn; ready: the menu is drawn and takes input.
  var state = (window.qbState = { firstFrame: 0, ready: 0, quit: false, blocked: false, error: '', lines: [] });

  function message(title, text) {
    loading.hidden = true;
    document.getElementById('message-title').textContent = title;
    document.getElementById('message-text').textContent = text;
    document.getElementById('message').hidden = false;
  }
  function fail(text) {
    state.error = text;
    message('The game cannot run here', text);
  }

  if (typeof WebGL2RenderingContext === 'undefined') {
    fail('This browser has no WebGL2, which the game draws with. Try a current Chrome, Firefox or Safari.');
    return;
  }
  canvas.addEventListener('webglcontextlost', function (e) {
    e.preventDefault();
    message('The graphics stopped', 'The browser took the graphics away from the game. Reload the page to play on.');
  });

  // Options from the address: ?seed=N and ?autoplay=LEVELS (the bot plays; its lines go to
  // the console), for tests and demonstrations.
  var query = new URLSearchParams(location.search);
  var args = [];
  if (/^\d{1,9}$/.test(query.get('seed') || '')) args.push('--seed', query.get('seed'));
  if (/^\d{1,4}$/.test(query.get('autoplay') || '')) args.push('--autoplay', '--levels', query.get('autoplay'));
  // ?login=accept|cancel|ask: how the local social network answers a login (tests, tours).
  if (/^(accept|cancel|ask)$/.test(query.get('login') || '')) args.push('--login', query.get('login'));

  // The bot plays on a profile in memory: its tab neither reads nor writes the browser's copy.
  var bot = args.indexOf('--autoplay') >= 0;

  // Writes of the data folder to IndexedDB, one at a time; one asked for meanwhile runs next.
  // Nothing is written before the browser's copy has been read: the folder would still be empty
  // and the write would wipe the player's progress.
  var syncing = false, again = false;
  function syncStorage() {
    if (!Module.FS || bot || !Module.qbStorageReady) return;
    if (syncing) { again = true; return; }
    syncing = true;
    Module.FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.warn('storage: could not save to the browser: ' + err);
      state.synced = (state.synced || 0) + 1;
      if (again) { again = false; syncStorage(); }
    });
  }

  // One tab at a time: two tabs would each keep their own copy of the data folder, and the later
  // write to the browser's storage would wipe the other's progress. The tab that holds the lock
  // keeps it until it closes; another one waits, says why, and reads the storage (and so gets
  // past its boot screen) once the lock is free.
  // A reload's new page may ask before the old page's lock is let go: the message waits a moment.
  function oneTab(start) {
    if (bot || !navigator.locks) { start(); return; }
    var hold = function () { return new Promise(function () {}); };
    navigator.locks.request('quillbrook-data', { ifAvailable: true }, function (lock) {
      if (lock) { start(); return hold(); }
      var shown = setTimeout(function () {
        state.blocked = true;
        message('Quillbrook is already open in another tab',
          'Play on there, or close that tab: the game starts here as soon as it is closed.');
      }, 500);
      navigator.locks.request('quillbrook-data', function () {
        clearTimeout(shown);
        state.blocked = false;
        document.getElementById('message').hidden = true;
        loading.hidden = state.ready > 0;
        start();
        return hold();
      });
    });
  }

  var Module = (window.Module = {
    canvas: canvas,
    arguments: args,
    print: function (line) { state.lines.push(line); console.log(line); },
    printErr: function (line) { console.warn(line); },
    // As soon as the module's script runs (the code may still be compiling). Only the tab that
    // holds the lock opens the browser's storage; the data folder is read meanwhile. The game
    // starts without waiting for either and builds its settings only once Module.qbStorageReady
    // is set.
    preInit: [function () {
      performance.mark('qb:glue');
      var FS = Module.FS;
      FS.mkdir('/data');
      if (bot) { Module.qbStorageReady = true; return; }
      locked.then(function () {
        FS.mount(Module.IDBFS, {}, '/data');
        FS.syncfs(true, function (err) {
          if (err) console.warn('storage: could not read the browser\'s copy: ' + err);
          performance.mark('qb:storage');
          Module.qbStorageReady = true;
        });
      });
    }],
    // ?stepped: the game moves only when its control session says so (frames, wait); the page's
    // frames take input and draw. Scripted pictures of both front ends then show the same moment.
    qbStepped: query.has('stepped'),
    qbSyncStorage: syncStorage,
    qbOpenAddress: function (address) { window.open(address, '_blank', 'noopener'); },
    // The game's boot screen comes up under the page's title, bar and status, which stay until
    // the menu is drawn, the bar moved on by the game's start-up steps (qbOnProgress, 0..1). The
    // offline copy is fetched once the menu is up, so its downloads do not compete with the start.
    qbOnFirstFrame: function () {
      loading.classList.add('over-game');
      document.body.classList.add('booting');
      state.firstFrame = performance.now();
    },
    qbOnProgress: function (fraction) {
      var percent = Math.round(100 * Math.min(1, Math.max(0, fraction)));
      if (percent <= shown) return;
      shown = percent;
      fill.style.transform = 'scaleX(' + percent / 100 + ')';
    },
    qbOnReady: function () {
      loading.hidden = true;
      document.body.classList.remove('booting');
      state.ready = performance.now();
      if ('serviceWorker' in navigator && !query.has('nosw'))
        navigator.serviceWorker.register('sw.js').catch(function (e) { console.warn('offline copy: ' + e); });
    },
    qbOnQuit: function () { state.quit = true; message('Thanks for playing', 'The game has closed. You can close this tab.'); },
    qbOnError: fail,
    qbOnContextLost: function () {
      message('The graphics stopped', 'The browser took the graphics away from the game. Reload the page to play on.');
    },
    onAbort: function (what) { fail('The game stopped: ' + what); },
    // No setStatus here: with one, the module's start waits for a timer's turn (tens of ms).
  });
  window.addEventListener('pagehide', syncStorage);

  // The bar counts both large files' bytes as they arrive, up to this share of its length; the
  // game's boot screen fills the rest as it starts (WebGame).
  var downloadShare = 0.4;
  var total = 0, done = {}, sum = 0, shown = -1;
  Object.keys(files).forEach(function (name) { total += files[name]; });
  // Called for every chunk: the page is written only when the whole percentage moves.
  function progress(name, bytes) {
    sum += bytes - (done[name] || 0);
    done[name] = bytes;
    var percent = total > 0 ? Math.round(100 * downloadShare * Math.min(1, sum / total)) : 0;
    if (percent === shown) return;
    shown = percent;
    fill.style.transform = 'scaleX(' + percent / 100 + ')';
    status.textContent = 'Loading ' + percent + '%';
  }
  // The whole body, counted as it arrives.
  function readCounted(name, response) {
    if (!response.body) return response.arrayBuffer();
    var reader = response.body.getReader(), chunks = [], got = 0;
    function next() {
      return reader.read().then(function (part) {
        if (part.done) return;
        chunks.push(part.value);
        got += part.value.length;
        progress(name, got);
        return next();
      });
    }
    return next().then(function () {
      var bytes = new Uint8Array(got), at = 0;
      chunks.forEach(function (chunk) { bytes.set(chunk, at); at += chunk.length; });
      return bytes;
    });
  }
  function fetchOk(name) {
    return fetch(name).then(function (response) {
      if (!response.ok) throw new Error(name + ': ' + response.status);
      return response;
    });
  }
  // The data file whole (counting its chunks would hold it up behind the page's busy main
  // thread). Its files go into the module's folder in the game's first start-up step, after the
  // boot screen is up: the module asks for them (WebAssets) and waits until they are in.
  var assets = @ASSETS@;  // [path under /assets, first byte, end] in quillbrook.data
  var dataBytes = null, assetsIn = false;
  fetchOk('quillbrook.data').then(function (response) { return response.arrayBuffer(); }).then(function (buffer) {
    performance.mark('qb:data');
    progress('quillbrook.data', buffer.byteLength);
    dataBytes = new Uint8Array(buffer);
  }).catch(function (e) {
    fail('The game\'s files could not be loaded (' + e.message + '). Check the connection and reload.');
  });
  Module.qbInstallAssets = function () {
    if (assetsIn || !dataBytes) return assetsIn;
    var FS = Module.FS;
    assets.forEach(function (file) {
      var path = '/assets/' + file[0];
      FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
      FS.writeFile(path, dataBytes.subarray(file[1], file[2]), { canOwn: true });
    });
    dataBytes = null;
    assetsIn = true;
    return true;
  };
  // The code is read whole and then compiled on other threads: compiling it as it streams in
  // decodes it on the page's main thread (Chromium), which the start is short of. The compile is
  // quick either way, since Chromium compiles each function when it first runs.
  var compiled = fetchOk('quillbrook.wasm').then(function (response) { return readCounted('quillbrook.wasm', response); })
    .then(function (bytes) { return WebAssembly.compile(bytes); });
  Module.instantiateWasm = function (imports, receive) {
    compiled.then(function (module) { return WebAssembly.instantiate(module, imports); })
      .then(function (instance) { performance.mark('qb:instantiated'); receive(instance); })
      .catch(function (e) { if (!state.error) fail('The game\'s code could not start (' + e.message + ').'); });
    return {};
  };
  // The tab's lock is asked for while the files download.
  var locked = new Promise(function (resolve) { oneTab(resolve); });
  compiled.then(function () { performance.mark('qb:compiled'); status.textContent = 'Starting'; }, function (e) {
    fail('The game\'s files could not be loaded (' + e.message + '). Check the connection and reload.');
  });

  // The browser's graphics start up (slowly the first time: tens of milliseconds of the main
  // thread) while the files arrive; the game takes over this same context. It is made at the size
  // the game keeps it (CSS size times the pixel ratio, WebCanvas), so the game's first frame does
  // not wait for the drawing buffer to be made again.
  var box = canvas.getBoundingClientRect();
  canvas.width = Math.round(box.width * (window.devicePixelRatio || 1));
  canvas.height = Math.round(box.height * (window.devicePixelRatio || 1));
  var gl = canvas.getContext('webgl2', { alpha: false, depth: true, stencil: false, antialias: false,
    premultipliedAlpha: true, preserveDrawingBuffer: false });
  if (!gl) {
    fail('This browser could not start WebGL2 graphics for the game.');
    return;
  }
  gl.clearColor(0.05, 0.05, 0.07, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4));
  performance.mark('qb:gl');

  // The module's script runs as soon as it is in, while the code may still compile: it waits for
  // the code (instantiateWasm), its game for the tab's lock (preInit).
  performance.mark('qb:script');
  var script = document.createElement('script');
  script.src = 'quillbrook.js';
  script.onerror = function () { fail('The game\'s code could not be loaded.'); };
  document.body.appendChild(script);
})();
