// The page around the game: the first screen (a tap or a key to play, the
// files' progress), the canvas at the scale the window's own rule gives, the
// fullscreen button, the touch controls, the keys the browser keeps, the
// user folder on IndexedDB, the query string as the game's command line,
// downloads of screenshots, the service worker that keeps the page offline.
'use strict';
(function () {
  const canvas = document.getElementById('canvas');
  const view = document.getElementById('view');
  const status = document.getElementById('status');
  const keysLine = document.getElementById('keys');
  const stage = document.getElementById('stage');
  const start = document.getElementById('start');
  const startNote = document.getElementById('start-note');
  const progressBar = document.getElementById('progress-bar');
  const fullscreenButton = document.getElementById('fullscreen');
  const WIDTH = 512, HEIGHT = 432;
  const TOUCH_ROOM = 220;  // px beside (or under) the game for the touch controls
  const TOP_ROOM = 48;     // px over the game on a touch screen standing up: the fullscreen button
  const USER = '/home/web_user';  // the game's $HOME: settings, high score, screenshots
  const DATA = '/yuzumaru';       // where the data package unpacks

  // ?stage=3&classic=1&playdemo=demos/MzMap01.demo -> the same options on
  // the command line. Only these make sense in a page; anything else, and a
  // value the game would refuse, is left out with its reason on the page, so
  // that the game still starts. A demo must be one of the page's own files:
  // a stranger's link may not make the game open anything else (/dev/tty
  // would ask for "Input:" in a prompt of the site's own).
  const STAGES = 8;
  const QUERY_OPTIONS = { stage: 'stage', classic: 'flag', playdemo: 'demo', timedemo: 'demo' };
  function commandLine(search) {
    const args = [], bad = [], demos = [];
    for (const [name, value] of new URLSearchParams(search)) {
      const kind = QUERY_OPTIONS[name];
      if (!kind) { bad.push(name); continue; }
      if (kind === 'flag') {
        if (value === '' || value === '1' || value === 'true') args.push('--' + name);
        else if (value !== '0' && value !== 'false') bad.push(name + '=' + value);
      } else if (kind === 'stage') {
        if (/^[1-9][0-9]?$/.test(value) && Number(value) <= STAGES) args.push('--' + name, value);
        else bad.push(name + '=' + value + ' (a stage from 1 to ' + STAGES + ')');
      } else {
        const parts = value.split('/');
        if (!value.endsWith('.demo') || value.startsWith('/') || value.includes('\\') ||
            parts.some(function (p) { return p === '' || p === '.' || p === '..'; })) {
          bad.push(name + '=' + value + ' (not one of the page\'s demos)');
        } else {
          demos.push({ name, value });
          args.push('--' + name, value);
        }
      }
    }
    return { args, bad, demos };
  }

  const line = commandLine(location.search);
  // #stage=...: a stage shared as a link, played at once. The game reads
  // the link; a damaged one, or a stage that breaks a rule, it refuses with
  // the reason (shown here) and starts as usual. A demo in the address
  // brings its own game, so it goes first.
  line.link = location.hash.startsWith('#stage=') && !line.demos.length;
  if (line.link) {
    // The link's stage is the whole game: a practice start has no stage to go to.
    const practice = line.args.indexOf('--stage');
    if (practice >= 0) line.args.splice(practice, 2);
    line.args.push('--play-link', location.href);
  }
  const LINK_REFUSED = 'yuzumaru: the shared stage is not played: ';
  const output = [];  // what the game wrote, for whoever looks (the tests)
  // The status line: what went wrong stays (the notes), after it what the
  // page is doing now.
  const notes = [];
  let doing = '';
  function show() { status.textContent = notes.concat(doing ? [doing] : []).join(' \u00b7 '); }
  function say(text) { doing = text || ''; show(); }
  function note(text) { if (!notes.includes(text)) notes.push(text); show(); }
  let badNoted = '';
  function noteBadQuery() {
    if (!line.bad.length) return;
    const text = 'Not understood in the address, and left out: ' + line.bad.join(', ');
    const at = notes.indexOf(badNoted);
    if (at >= 0) notes.splice(at, 1);
    badNoted = text;
    note(text);
  }
  noteBadQuery();

  // --- the first screen ------------------------------------------------
  // Drawn with the page, before any of the game's files has come: browsers
  // keep audio silent until a gesture, and some give a tapped canvas no
  // keyboard focus, so the first tap or key is the page's. It unlocks the
  // sound, gives the canvas the keys and takes the screen down; it does not
  // also reach the game (a Z would start a stage the player has not seen).
  let started = false;
  function unlockAudio() {
    const sdl = window.Module && window.Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state !== 'running') sdl.audioContext.resume();
  }
  function firstGesture(e) {
    if (started || cannotRun) return;
    if (e.type === 'keydown' && browsersKey(e)) return;
    started = true;
    start.hidden = true;
    window.yzStartedMs = performance.now();
    unlockAudio();
    canvas.focus();
    e.preventDefault();
    e.stopImmediatePropagation();
  }
  window.addEventListener('keydown', firstGesture, true);
  window.addEventListener('pointerdown', firstGesture, true);
  // Sound unlocked late (the gesture came before the game opened its audio)
  // is unlocked again on the next press.
  window.addEventListener('pointerdown', unlockAudio);
  window.addEventListener('keydown', unlockAudio);

  function progress(part) {
    progressBar.style.width = Math.round(Math.max(0, Math.min(1, part)) * 100) + '%';
  }
  progress(0.02);

  // What the browser must have. The game draws into a 2D canvas (SDL's
  // software renderer), so WebGL is not among them.
  let cannotRun = '';
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    cannotRun = 'This browser cannot run WebAssembly, which the game is made of. ' +
      'A current Firefox, Chrome, Edge or Safari can (WebAssembly may also be switched off in the browser\'s settings).';
  } else if (!document.createElement('canvas').getContext('2d')) {
    cannotRun = 'This browser cannot draw into a canvas, which the game needs.';
  }
  if (cannotRun) {
    startNote.textContent = cannotRun;
    start.classList.add('cannot');
    say(cannotRun);
    window.yzCannotRun = cannotRun;
    return;
  }

  // A demo named in the address that the data does not hold is left out
  // before main reads its command line (this same array).
  function dropMissingDemos() {
    const FS = Module.FS;
    for (const demo of line.demos) {
      const found = FS.analyzePath(DATA + '/' + demo.value);
      if (found.exists && found.object && FS.isFile(found.object.mode)) continue;
      const at = line.args.indexOf('--' + demo.name);
      if (at >= 0 && line.args[at + 1] === demo.value) line.args.splice(at, 2);
      line.bad.push(demo.name + '=' + demo.value + ' (not one of the page\'s demos)');
    }
    noteBadQuery();
  }

  const Module = window.Module = {
    canvas,
    arguments: line.args,
    output,
    print(text) { output.push(text); console.log(text); },
    printErr(text) {
      output.push(text);
      console.warn(text);
      // The game's start-up marks (window.yzStartupTrace, set by the
      // measuring script), each when it came, in ms from the page's start.
      if (text.startsWith('startup: ')) {
        (window.yzStartup = window.yzStartup || []).push([performance.now(), text.replace(/^startup: [0-9.]+ ms /, '')]);
      }
      if (text.startsWith(LINK_REFUSED)) {
        line.link = false;
        window.yzLinkRefused = text.slice(LINK_REFUSED.length);
        note('The shared stage was not played: ' + window.yzLinkRefused);
      }
    },
    preRun: [function () {
      // The user folder: in memory over IndexedDB, read back before main.
      // Storage the browser denies (blocked for the site, some private
      // windows) leaves it in memory only, which the page says.
      const FS = Module.FS;
      if (window.yzStartupTrace && Module.ENV) Module.ENV.YUZUMARU_STARTUP_TRACE = '1';
      FS.mkdirTree(USER);
      let waiting = false;
      const readBack = function (error) {
        if (error) userFolderLost('read', error);
        if (waiting) Module.removeRunDependency('user-folder');
        waiting = false;
      };
      try {
        FS.mount(FS.filesystems.IDBFS, {}, USER);
        Module.addRunDependency('user-folder');
        waiting = true;
        FS.syncfs(true, readBack);
      } catch (error) {
        readBack(error);
      }
      FS.mkdirTree(DATA);
      FS.chdir(DATA);
    }],
    // Called after each file written: carried to IndexedDB at once. A
    // denied or full storage is said on the page: the setting is in use
    // but gone after a reload.
    persistUserFolder() {
      Module.persisting = (Module.persisting || 0) + 1;
      try {
        Module.FS.syncfs(false, function (error) {
          Module.persisting -= 1;
          if (error) userFolderLost('kept', error);
        });
      } catch (error) {
        Module.persisting -= 1;
        userFolderLost('kept', error);
      }
    },
    offerDownload(path) {
      const bytes = Module.FS.readFile(path);
      const url = URL.createObjectURL(new Blob([bytes], { type: 'image/png' }));
      const a = document.createElement('a');
      a.href = url;
      a.download = path.split('/').pop();
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(function () { URL.revokeObjectURL(url); }, 10000);
    },
    toggleFullscreen,
    onGameEnded() { say('The game has ended. Reload the page to play again.'); },
    onAbort(what) {
      say('The game stopped: ' + what);
      startNote.textContent = 'The game stopped: ' + what;
    },
    // "Downloading data... (123/456)": the data package, most of the page.
    setStatus(text) {
      const got = /\((\d+)\/(\d+)\)/.exec(text || '');
      if (got && Number(got[2]) > 0) progress(0.05 + 0.8 * Number(got[1]) / Number(got[2]));
      say(text && text.replace(/\s*\(\d+\/\d+\)/, ''));
    },
    monitorRunDependencies() {},
  };
  Module.setStatus('Loading…');

  function userFolderLost(how, error) {
    const why = error && error.name && error.message ? error.name + ': ' + error.message : String(error || 'refused');
    console.warn('yuzumaru: the browser\'s storage: ' + why);
    if (how === 'read') {
      note('The browser\'s storage cannot be used (' + why + '): settings and the high score last only until the page is left.');
    } else {
      note('The settings could not be kept in the browser\'s storage (' + why + '): they are in use, but gone after a reload.');
    }
  }

  // The first frame with anything lit on it, in ms from the page's start.
  function watchFirstFrame() {
    const probe = document.createElement('canvas');
    probe.width = 64; probe.height = 54;
    const ctx = probe.getContext('2d', { willReadFrequently: true });
    (function look() {
      ctx.drawImage(canvas, 0, 0, 64, 54);
      const px = ctx.getImageData(0, 0, 64, 54).data;
      for (let i = 0; i < px.length; i += 4) {
        if (px[i] | px[i + 1] | px[i + 2]) {
          window.yzFirstFrameMs = performance.now();
          keepOffline();
          return;
        }
      }
      requestAnimationFrame(look);
    })();
  }
  // The game's exported functions may be called from here on, not before
  // (they exist as soon as its script has run).
  let gameReady = false;
  Module.onRuntimeInitialized = function () {
    gameReady = true;
    window.yzRuntimeReadyMs = performance.now();
    progress(1);
    start.classList.add('ready');
    dropMissingDemos();
    say('');
    fit();
    watchFirstFrame();
    // main has read the link by the next turn: the offer to keep the stage
    // when it took it.
    setTimeout(function () { sharedOffer.hidden = !line.link; });
  };

  // --- the picture's size ----------------------------------------------
  // The scale comes from the game's own rule for a window (yz_page_*): the
  // largest whole scale when that fills most of the room, else the scale
  // that fits. A scale that is not whole is drawn sharp: the game's pixels
  // enlarged by the whole scale above without smoothing (the view canvas
  // over the game's), then shown a little smaller with it.
  let sharpScale = 0;  // the whole scale the view draws at, 0 while unused
  let viewContext = null;
  // SDL draws each frame with one putImageData on the game canvas's context
  // (the one getContext gives here too): the view is drawn again after it.
  // Hooked only once a scale is not whole: at whole scales the canvas is
  // left as SDL alone uses it (docs/PERFORMANCE.md).
  function followFrames() {
    if (viewContext) return;
    viewContext = view.getContext('2d');
    const gameContext = canvas.getContext('2d');
    const putImageData = gameContext.putImageData.bind(gameContext);
    gameContext.putImageData = function () {
      putImageData.apply(null, arguments);
      if (sharpScale) drawView();
    };
  }
  function drawView() {
    viewContext.imageSmoothingEnabled = false;
    viewContext.drawImage(canvas, 0, 0, view.width, view.height);
  }

  function fit() {
    const full = !!document.fullscreenElement;
    const touch = document.body.classList.contains('touch');
    let w = window.innerWidth, h = window.innerHeight;
    stage.style.top = stage.style.bottom = stage.style.left = stage.style.right = '';
    if (touch) {
      // The controls need the border: beside the game when the screen lies
      // on its side, under it (and the fullscreen button over it) when it
      // stands.
      if (w > h) {
        w -= 2 * TOUCH_ROOM;
        stage.style.left = stage.style.right = TOUCH_ROOM + 'px';
      } else {
        h -= TOUCH_ROOM + TOP_ROOM;
        stage.style.bottom = TOUCH_ROOM + 'px';
        stage.style.top = TOP_ROOM + 'px';
      }
      document.body.classList.toggle('lying', window.innerWidth > window.innerHeight);
    } else if (!full) {
      h -= keysLine.offsetHeight + 12;
    }
    w = Math.max(1, Math.floor(w));
    h = Math.max(1, Math.floor(h));
    let shown, whole;
    if (gameReady) {
      shown = Module._yz_page_shown_scale(w, h);
      whole = Module._yz_page_whole_scale(w, h);
    } else {
      // Before the game has come the first screen covers the canvas; it
      // only has to stay on the page.
      shown = Math.min(1, w / WIDTH, h / HEIGHT);
      whole = 1;
    }
    const cssW = Math.round(WIDTH * shown), cssH = Math.round(HEIGHT * shown);
    canvas.style.width = view.style.width = cssW + 'px';
    canvas.style.height = view.style.height = cssH + 'px';
    sharpScale = shown > 1 && shown !== whole ? whole : 0;
    view.hidden = !sharpScale;
    if (sharpScale && view.width !== WIDTH * whole) {
      view.width = WIDTH * whole;
      view.height = HEIGHT * whole;
    }
    if (sharpScale) {
      followFrames();
      drawView();
    }
    keysLine.style.display = full ? 'none' : '';
    window.yzShownScale = shown;
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', function () {
    fit();
    // Back from fullscreen, the keys are the game's again.
    if (!document.fullscreenElement) canvas.focus();
  });

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(function () {});
  }
  fullscreenButton.addEventListener('click', function (e) {
    toggleFullscreen();
    e.currentTarget.blur();
    canvas.focus();
  });

  // Hidden, the page runs no frames: the game pauses at once, as the window
  // does when it loses the focus, and goes on when it is back.
  document.addEventListener('visibilitychange', function () {
    if (gameReady) Module._yz_page_hidden(document.hidden || !document.hasFocus() ? 1 : 0);
  });

  // --- keys --------------------------------------------------------------
  // The game hears the canvas's keys (SDL's keyboard element). Those the
  // browser keeps never reach it, so SDL cannot take them: reload (F5,
  // Ctrl+R), the browser's fullscreen (F11), and every shortcut with Ctrl or
  // Cmd but the editor's undo and redo (Ctrl+Z, Ctrl+Y).
  const GAME_CTRL_KEYS = ['KeyZ', 'KeyY', 'ControlLeft', 'ControlRight', 'MetaLeft', 'MetaRight'];
  function browsersKey(e) {
    if (e.code === 'F5' || e.code === 'F11') return true;
    return (e.ctrlKey || e.metaKey) && !GAME_CTRL_KEYS.includes(e.code);
  }
  function leaveToBrowser(e) {
    if (browsersKey(e)) e.stopImmediatePropagation();
  }
  document.addEventListener('keydown', leaveToBrowser, true);
  document.addEventListener('keyup', leaveToBrowser, true);

  // --- touch -------------------------------------------------------------
  // The on-screen arrows and buttons press the keys they name, on the canvas.
  const KEY_CODES = { ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39, ArrowDown: 40, KeyZ: 90, Escape: 27,
    F1: 112, KeyO: 79, KeyE: 69, Tab: 9 };
  const KEY_NAMES = { KeyZ: 'z', KeyO: 'o', KeyE: 'e' };
  function sendKey(type, code) {
    const e = new KeyboardEvent(type, { code, key: KEY_NAMES[code] || code, bubbles: true, cancelable: true });
    Object.defineProperty(e, 'keyCode', { get: function () { return KEY_CODES[code]; } });
    Object.defineProperty(e, 'which', { get: function () { return KEY_CODES[code]; } });
    canvas.dispatchEvent(e);
  }
  // A finger's tap lasts about as long as the keyboard takes to repeat a
  // held turn (200 ms), so a tap on a turn button turned her twice: the
  // button lets its key go after a short press, and presses it again (the
  // keyboard's repeat from then on) only when held TURN_REPEAT_MS.
  const TURN_CODES = ['ArrowLeft', 'ArrowRight'];
  const TURN_PRESS_MS = 100;
  const TURN_REPEAT_MS = 400;
  for (const button of document.querySelectorAll('#touch button[data-code]')) {
    const code = button.dataset.code;
    let keyDown = false;
    let timers = [];
    const down = function () { if (!keyDown) { keyDown = true; sendKey('keydown', code); } };
    const up = function () { if (keyDown) { keyDown = false; sendKey('keyup', code); } };
    const release = function (e) {
      if (!button.classList.contains('held')) return;
      button.classList.remove('held');
      timers.forEach(clearTimeout);
      timers = [];
      up();
      e.preventDefault();
    };
    button.addEventListener('pointerdown', function (e) {
      button.setPointerCapture(e.pointerId);
      button.classList.add('held');
      down();
      if (TURN_CODES.includes(code)) {
        timers.push(setTimeout(up, TURN_PRESS_MS));
        timers.push(setTimeout(down, TURN_REPEAT_MS));
      }
      e.preventDefault();
    });
    button.addEventListener('pointerup', release);
    button.addEventListener('pointercancel', release);
    button.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  }
  // A finger on the picture is the mouse the editor knows: a tap is a click
  // of the left button (it places the chip), a press held LONG_PRESS_MS
  // without moving one of the right (it clears the cell), a drag a drag of
  // the left (it draws a line). SDL would make every touch the left
  // button, so the page reads the fingers on the canvas itself.
  const LONG_PRESS_MS = 450, DRAG_PX = 10;
  let finger = null;
  function mouseOnCanvas(type, button, x, y) {
    canvas.dispatchEvent(new MouseEvent(type, { bubbles: true, cancelable: true, view: window, clientX: x, clientY: y,
      button, buttons: type === 'mouseup' ? 0 : (button === 2 ? 2 : 1) }));
  }
  function click(button, x, y) {
    mouseOnCanvas('mousemove', 0, x, y);
    mouseOnCanvas('mousedown', button, x, y);
    // Let go on a later frame, so that the game's step sees the press.
    setTimeout(function () { mouseOnCanvas('mouseup', button, x, y); }, 60);
  }
  function fingerOnCanvas(e) {
    if (e.target !== canvas || !started) return;
    e.preventDefault();
    e.stopImmediatePropagation();
    if (!document.body.classList.contains('touch')) touchScreen();
    const t = e.changedTouches[0];
    if (e.type === 'touchstart') {
      if (finger) return;  // one finger at a time
      finger = { id: t.identifier, x: t.clientX, y: t.clientY, dragging: false, done: false };
      const held = finger;
      held.timer = setTimeout(function () {
        if (held.dragging || held.done) return;
        held.done = true;
        click(2, held.x, held.y);
      }, LONG_PRESS_MS);
      return;
    }
    if (!finger || t.identifier !== finger.id) return;
    if (e.type === 'touchmove') {
      if (finger.done) return;
      if (!finger.dragging && Math.hypot(t.clientX - finger.x, t.clientY - finger.y) >= DRAG_PX) {
        finger.dragging = true;
        clearTimeout(finger.timer);
        mouseOnCanvas('mousemove', 0, finger.x, finger.y);
        mouseOnCanvas('mousedown', 0, finger.x, finger.y);
      }
      if (finger.dragging) mouseOnCanvas('mousemove', 0, t.clientX, t.clientY);
      return;
    }
    // touchend, touchcancel
    clearTimeout(finger.timer);
    if (finger.dragging) mouseOnCanvas('mouseup', 0, t.clientX, t.clientY);
    else if (!finger.done && e.type === 'touchend') click(0, finger.x, finger.y);
    finger = null;
  }
  for (const type of ['touchstart', 'touchmove', 'touchend', 'touchcancel']) {
    window.addEventListener(type, fingerOnCanvas, { capture: true, passive: false });
  }

  function touchScreen() {
    document.body.classList.add('touch');
    Module.touchScreen = true;  // the title names the buttons (platform/Page.h)
    fit();
  }
  if (window.matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0) touchScreen();
  window.addEventListener('touchstart', touchScreen, { once: true, passive: true });

  // --- the menu ------------------------------------------------------------
  // What the title's keys open, for a touch screen (F1, O, E pressed for
  // the player), and the player's saves as a file.
  const menuButton = document.getElementById('menu');
  const menuList = document.getElementById('menu-list');
  function menuShown(shown) {
    menuList.hidden = !shown;
    menuButton.setAttribute('aria-expanded', String(shown));
    if (!shown) canvas.focus();
  }
  menuButton.addEventListener('click', function () { menuShown(menuList.hidden); });
  for (const item of menuList.querySelectorAll('button')) {
    item.addEventListener('click', function () {
      const code = item.dataset.code, act = item.dataset.act;
      menuShown(false);
      if (code) {
        sendKey('keydown', code);
        setTimeout(function () { sendKey('keyup', code); }, 120);
      } else if (act === 'export') {
        exportSaves();
      } else if (act === 'import') {
        savesFile.value = '';
        savesFile.click();
      } else if (act === 'share') {
        shareStage();
      }
    });
  }

  // --- shared stages -------------------------------------------------------
  // Share: the link of the stage the editor shows, copied for the player
  // (and said on the page, where it can be copied by hand when the browser
  // keeps the clipboard to itself). Keep: the stage a link brought goes
  // among the player's stages, which the editor and a pack of them open.
  const sharedOffer = document.getElementById('shared');
  const keepButton = document.getElementById('keep');
  function gameSays(answer) {
    return Module.UTF8ToString(answer);
  }
  function shareStage() {
    if (!gameReady) { note('The game has not started yet: try again in a moment.'); return; }
    const said = gameSays(Module._yz_page_share_link());
    if (said.startsWith('!')) {
      window.yzShareRefused = said.slice(1);
      say(said.slice(1));
      return;
    }
    const url = location.origin + location.pathname + said;
    window.yzSharedLink = url;
    const shown = function (how) { say(how + ' ' + url); };
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(url).then(function () { shown('Link copied:'); },
        function () { shown('Copy this link:'); });
    } else {
      shown('Copy this link:');
    }
  }
  keepButton.addEventListener('click', function () {
    const said = gameSays(Module._yz_page_keep_shared());
    if (said.startsWith('!')) {
      note(said.slice(1));
    } else {
      say(said);
      sharedOffer.hidden = true;
    }
    canvas.focus();
  });

  // --- saves ---------------------------------------------------------------
  // Everything the page keeps in the user folder (settings, high scores,
  // the player's stages; not the screenshots, which were downloaded
  // already) as one file, and back. A file that is not one of these, or is
  // damaged, is refused with the reason, and nothing is changed.
  const SAVES_FORMAT = 'yuzumaru-saves';
  const SAVES_MOST = 32 * 1024 * 1024;
  const savesFile = document.getElementById('saves-file');
  function keptFiles() {
    const FS = Module.FS, found = {};
    (function walk(folder, prefix) {
      for (const name of FS.readdir(folder)) {
        if (name === '.' || name === '..') continue;
        const path = folder + '/' + name, rel = prefix + name;
        const mode = FS.stat(path).mode;
        if (FS.isDir(mode)) {
          if (name !== 'screenshots') walk(path, rel + '/');
        } else if (FS.isFile(mode)) {
          found[rel] = FS.readFile(path);
        }
      }
    })(USER, '');
    return found;
  }
  function base64(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }
  function exportSaves() {
    if (!Module.FS) { note('The game has not started yet: nothing to save.'); return; }
    const files = {};
    for (const [path, bytes] of Object.entries(keptFiles())) files[path] = base64(bytes);
    const text = JSON.stringify({ format: SAVES_FORMAT, version: 1, files }, null, 1);
    const url = URL.createObjectURL(new Blob([text], { type: 'application/json' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = 'yuzumaru-saves.json';
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 10000);
    say('Saved ' + Object.keys(files).length + ' files to yuzumaru-saves.json.');
  }
  // The files of a saves file, or the reason it is refused.
  function readSaves(text) {
    let saves;
    try {
      saves = JSON.parse(text);
    } catch (error) {
      return { why: 'it is damaged or not a saves file (' + error.message + ')' };
    }
    if (!saves || typeof saves !== 'object' || saves.format !== SAVES_FORMAT) return { why: 'it is not a Yuzumaru saves file' };
    if (saves.version !== 1) return { why: 'it comes from another version of the page (' + saves.version + ')' };
    if (!saves.files || typeof saves.files !== 'object' || Array.isArray(saves.files)) return { why: 'it holds no files' };
    const files = {};
    for (const [path, data] of Object.entries(saves.files)) {
      const parts = path.split('/');
      if (!/^[A-Za-z0-9._\/-]+$/.test(path) || parts.some(function (p) { return p === '' || p === '.' || p === '..'; })) {
        return { why: 'it names a file outside the game\'s folder (' + path + ')' };
      }
      if (typeof data !== 'string') return { why: 'the file ' + path + ' is damaged' };
      try {
        const raw = atob(data);
        const bytes = new Uint8Array(raw.length);
        for (let i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
        files[path] = bytes;
      } catch (error) {
        return { why: 'the file ' + path + ' is damaged' };
      }
    }
    return { files };
  }
  function importSaves(text, name) {
    const got = readSaves(text);
    if (got.why) {
      say('');
      note(name + ' was not loaded: ' + got.why + '. Nothing was changed.');
      window.yzSavesRefused = got.why;
      return;
    }
    // The old files go and the new ones come in one step; then the page
    // starts again, so that the game reads them (it would otherwise write
    // its own over them).
    const FS = Module.FS;
    for (const path of Object.keys(keptFiles())) FS.unlink(USER + '/' + path);
    for (const [path, bytes] of Object.entries(got.files)) {
      const at = path.lastIndexOf('/');
      if (at > 0) FS.mkdirTree(USER + '/' + path.slice(0, at));
      FS.writeFile(USER + '/' + path, bytes);
    }
    say('Loaded ' + Object.keys(got.files).length + ' files from ' + name + '; the game starts again with them.');
    FS.syncfs(false, function (error) {
      if (error) userFolderLost('kept', error);
      else location.reload();
    });
  }
  savesFile.addEventListener('change', function () {
    const file = savesFile.files[0];
    savesFile.value = '';  // the same file chosen again is read again
    if (!file) return;
    if (!Module.FS) { note('The game has not started yet: try again in a moment.'); return; }
    if (file.size > SAVES_MOST) {
      note(file.name + ' was not loaded: it is too large to be a saves file. Nothing was changed.');
      return;
    }
    file.text().then(function (text) { importSaves(text, file.name); }, function (error) {
      note(file.name + ' could not be read (' + error + '). Nothing was changed.');
    });
  });

  // --- pads ----------------------------------------------------------------
  // Browsers show a pad to the page only once one of its buttons is
  // pressed: until then the page says so. SDL opens it when it comes.
  const padWord = document.createElement('span');
  keysLine.appendChild(document.createTextNode(' \u00b7 '));
  keysLine.appendChild(padWord);
  function padsSaid() {
    const pads = navigator.getGamepads ? [...navigator.getGamepads()].filter(Boolean) : [];
    padWord.textContent = pads.length ? 'Pad: ' + pads[0].id.replace(/\s*\(.*$/, '') : 'A pad? Press a button on your pad';
    padWord.id = 'pads';
  }
  window.addEventListener('gamepadconnected', padsSaid);
  window.addEventListener('gamepaddisconnected', function () { setTimeout(padsSaid); });
  padsSaid();

  // The keyboard belongs to the game while the page has the focus; a click
  // anywhere but on the page's menu gives it back to the canvas.
  // (A press on what cannot take the focus would otherwise take it from the
  // canvas to the page as the mouse goes down.)
  const pageOwn = function (e) { return e.target instanceof Element && !!e.target.closest('#menu, #menu-list, #fullscreen, #shared'); };
  canvas.focus();
  window.addEventListener('pointerdown', function (e) { if (!pageOwn(e)) canvas.focus(); });
  window.addEventListener('mousedown', function (e) { if (!pageOwn(e) && e.target !== canvas) e.preventDefault(); }, true);
  fit();

  // --- offline -------------------------------------------------------------
  // The service worker keeps every file of the page at the first visit; the
  // next visits, and one without a network, start from there.
  // It is registered once the game shows its first frame (or a while
  // after the page has loaded), so that its downloads do not compete with
  // the page's own on a first visit.
  function keepOffline() {
    if (window.yzOffline || !('serviceWorker' in navigator) || location.protocol === 'file:') return;
    window.yzOffline = navigator.serviceWorker.register('sw.js').then(function () {
      return navigator.serviceWorker.ready;
    }).catch(function (error) {
      console.warn('yuzumaru: the page cannot be kept for offline use: ' + error);
    });
  }
  window.addEventListener('load', function () { setTimeout(keepOffline, 5000); });

  // The game's files, named by their content in the package (index.html
  // names them on the script tag), loaded now that the page is set.
  const me = document.currentScript;
  for (const name of ['data', 'game']) {
    const script = document.createElement('script');
    script.src = me.dataset[name];
    script.async = false;
    document.body.appendChild(script);
  }
})();
