// The page around the game: the canvas at the largest whole scale that fits,
// the fullscreen button, the touch controls, the user folder on IndexedDB,
// the query string as the game's command line, downloads of screenshots.
'use strict';
(function () {
  const canvas = document.getElementById('canvas');
  const status = document.getElementById('status');
  const keysLine = document.getElementById('keys');
  const stage = document.getElementById('stage');
  const WIDTH = 512, HEIGHT = 432;
  const TOUCH_ROOM = 220;  // px beside (or under) the game for the touch controls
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

  let persistTimer = 0;
  const Module = window.Module = {
    canvas,
    arguments: line.args,
    output,
    print(text) { output.push(text); console.log(text); },
    printErr(text) { output.push(text); console.warn(text); },
    preRun: [function () {
      // The user folder: in memory over IndexedDB, read back before main.
      // Storage the browser denies (blocked for the site, some private
      // windows) leaves it in memory only, which the page says.
      const FS = Module.FS;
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
    onAbort(what) { say('The game stopped: ' + what); },
    setStatus(text) { say(text && text.replace(/\(\d+\/\d+\)/, '')); },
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
          return;
        }
      }
      requestAnimationFrame(look);
    })();
  }
  Module.onRuntimeInitialized = function () {
    window.yzRuntimeReadyMs = performance.now();
    dropMissingDemos();
    say('');
    watchFirstFrame();
  };

  // The largest whole scale that fits, the keys line under it when there is
  // room; below 1x (a phone) the game is shown smaller, as it fits.
  function fit() {
    const full = !!document.fullscreenElement;
    const touch = document.body.classList.contains('touch');
    let w = window.innerWidth, h = window.innerHeight;
    if (touch) {
      // The controls need the border: beside the game when the screen lies
      // on its side, under it when it stands.
      if (w > h) w -= 2 * TOUCH_ROOM; else h -= TOUCH_ROOM;
      stage.style.bottom = w > h ? '' : TOUCH_ROOM + 'px';
    } else if (!full) {
      h -= keysLine.offsetHeight + 12;
    }
    const fits = Math.min(w / WIDTH, h / HEIGHT);
    const scale = fits >= 1 ? Math.floor(fits) : Math.max(fits, 0.25);
    canvas.style.width = WIDTH * scale + 'px';
    canvas.style.height = HEIGHT * scale + 'px';
    keysLine.style.display = full ? 'none' : '';
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(function () {});
  }
  document.getElementById('fullscreen').addEventListener('click', function (e) {
    toggleFullscreen();
    e.currentTarget.blur();
  });

  // Hidden, the page runs no frames: the game pauses at once, as the window
  // does when it loses the focus, and goes on when it is back.
  document.addEventListener('visibilitychange', function () {
    if (Module._yz_page_hidden) Module._yz_page_hidden(document.hidden || !document.hasFocus() ? 1 : 0);
  });

  // Touch: the on-screen arrows and buttons press the keys they name.
  const KEY_CODES = { ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39, ArrowDown: 40, KeyZ: 90, Escape: 27 };
  const KEY_NAMES = { KeyZ: 'z' };
  function sendKey(type, code) {
    const e = new KeyboardEvent(type, { code, key: KEY_NAMES[code] || code, bubbles: true, cancelable: true });
    Object.defineProperty(e, 'keyCode', { get: function () { return KEY_CODES[code]; } });
    Object.defineProperty(e, 'which', { get: function () { return KEY_CODES[code]; } });
    window.dispatchEvent(e);
  }
  for (const button of document.querySelectorAll('#touch button')) {
    const code = button.dataset.code;
    const release = function (e) {
      if (!button.classList.contains('held')) return;
      button.classList.remove('held');
      sendKey('keyup', code);
      e.preventDefault();
    };
    button.addEventListener('pointerdown', function (e) {
      button.setPointerCapture(e.pointerId);
      button.classList.add('held');
      sendKey('keydown', code);
      e.preventDefault();
    });
    button.addEventListener('pointerup', release);
    button.addEventListener('pointercancel', release);
    button.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  }
  function touchScreen() { document.body.classList.add('touch'); fit(); }
  if (window.matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0) touchScreen();
  window.addEventListener('touchstart', touchScreen, { once: true, passive: true });

  // The keyboard belongs to the game while the page has the focus.
  canvas.focus();
  window.addEventListener('pointerdown', function () { canvas.focus(); });
  fit();
})();
