// The game's page in headless Chromium (puppeteer-core, Debian's chromium):
// it loads without a page error and its first frame is the Linux game's
// title pixel for pixel (but for the top line, which names no backdrop key
// in a page); Z starts stage 1; a shipped demo ends with the score
// yuzumaru-sim gives it; a setting written survives a reload; the address's
// query is the command line; the first screen, the keys the browser keeps,
// the touch layout, the service worker's offline reload.
//   node page.test.mjs URL OUT_DIR DEMO SIM_SCORE PAGE_DIR [SHOTS_DIR]
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize } from 'node:path';
import puppeteer from 'puppeteer-core';

const [base, out, demo, simScore, pageDir, shotsDir = out] = process.argv.slice(2);
const linuxTitle = 'data:image/png;base64,' + readFileSync(`${out}/linux-title.png`).toString('base64');
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--mute-audio', '--autoplay-policy=no-user-gesture-required'],
});
let failures = 0;
// YZ_WEB_ONLY=WORDS runs only the checks whose name holds the words.
async function check(name, test) {
  if (process.env.YZ_WEB_ONLY && !name.includes(process.env.YZ_WEB_ONLY)) return;
  try {
    const note = await test();
    console.log(`ok   ${name}${note ? ': ' + note : ''}`);
  } catch (e) {
    failures++;
    console.log(`FAIL ${name}: ${e.message}`);
  }
}

// A page of its own (its own IndexedDB unless `context` is shared), with
// every page error, console error and failed request noted.
async function open(context, query = '') {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push('page error: ' + e.message));
  page.on('console', (m) => m.type() === 'error' && errors.push('console: ' + m.text()));
  page.on('requestfailed', (r) => errors.push('request failed: ' + r.url()));
  await page.setViewport({ width: 1200, height: 1000 });
  await page.goto(base + query, { waitUntil: 'load' });
  await pastFirstScreen(page);
  return { page, errors };
}

// The first screen taken down as a player does, by a click on it: the
// keys then go to the canvas.
async function pastFirstScreen(page) {
  await page.waitForSelector('#start');
  await page.click('#start');
  const gone = await page.$eval('#start', (e) => e.hidden);
  if (!gone) throw new Error('a click left the first screen up');
}

// Waits until `probe` says ok, at most `ms`; fails with its last word.
async function until(what, probe, ms) {
  const end = Date.now() + ms;
  let last = { why: 'never looked' };
  while (Date.now() < end) {
    last = await probe();
    if (last.ok) return last;
    await sleep(100);
  }
  throw new Error(`${what}: ${last.why} after ${ms} ms`);
}

// The canvas as toDataURL gives it, at 512 x 432.
const canvasPicture = (page) => page.evaluate(() => document.getElementById('canvas').toDataURL('image/png'));

// How many pixels of the canvas differ from `picture` (a data URL), and the
// first and last row where they do.
async function compare(page, picture, fromRow = 0, skip = [0, 0]) {
  return page.evaluate(async (reference, fromRow, skip) => {
    const load = (src) => new Promise((ok, bad) => {
      const image = new Image();
      image.onload = () => ok(image);
      image.onerror = () => bad(new Error('a picture does not load'));
      image.src = src;
    });
    const pixels = (image) => {
      const c = document.createElement('canvas');
      c.width = 512;
      c.height = 432;
      const g = c.getContext('2d');
      g.drawImage(image, 0, 0, 512, 432);
      return g.getImageData(0, 0, 512, 432).data;
    };
    const game = pixels(await load(document.getElementById('canvas').toDataURL('image/png')));
    const want = pixels(await load(reference));
    let count = 0, first = -1, last = -1;
    for (let i = fromRow * 512 * 4; i < game.length; i += 4) {
      const row = Math.floor(i / 4 / 512);
      if (row >= skip[0] && row < skip[1]) continue;
      if (game[i] !== want[i] || game[i + 1] !== want[i + 1] || game[i + 2] !== want[i + 2]) {
        if (first < 0) first = row;
        last = row;
        count++;
      }
    }
    return { count, first, last };
  }, picture, fromRow, skip);
}

// The title's top line, "F1: HOW TO PLAY  O: OPTIONS  F9: BACKDROP" in the
// Linux game, names no backdrop in a page, which has none: the title is
// compared below it.
const BELOW_TOP_LINE = 30;
// On a touch screen the title names the page's buttons: its menu over the
// top two lines, "TAP Z" for "PUSH Z KEY".
const TOUCH_TOP = 40, TOUCH_PUSH = [370, 392];

async function press(page, key, ms = 200) {
  await page.keyboard.down(key);
  await sleep(ms);
  await page.keyboard.up(key);
  await sleep(100);
}

function keep(name, dataUrl) {
  writeFileSync(`${out}/${name}.png`, Buffer.from(dataUrl.split(',')[1], 'base64'));
}

async function titleShown(page, what = 'the title did not come', touch = false) {
  return until(what, async () => {
    const d = touch ? await compare(page, linuxTitle, TOUCH_TOP, TOUCH_PUSH) : await compare(page, linuxTitle, BELOW_TOP_LINE);
    return { ok: d.count === 0, why: `${d.count} pixels differ from the Linux title (rows ${d.first}-${d.last})` };
  }, 15000);
}

const noErrors = (errors) => {
  if (errors.length) throw new Error(errors.join('; '));
};

await check('the page loads with no error; its title is the Linux game\'s, pixel for pixel; Z starts stage 1',
  async () => {
    const context = await browser.createBrowserContext();
    const { page, errors } = await open(context);
    try {
      await titleShown(page);
      const firstFrame = await page.evaluate(() => window.yzFirstFrameMs);
      keep('page-title', await canvasPicture(page));
      const top = await compare(page, linuxTitle);
      if (top.count === 0 || top.first < 10 || top.last >= BELOW_TOP_LINE) {
        throw new Error(`the top line is the Linux title's (${top.count} pixels differ, rows ${top.first}-${top.last})`);
      }
      // The tune opened (the ahead-rendered OGG); the game says so when not.
      const said = await page.evaluate(() => window.Module.output.join('\n'));
      if (/music|audio/.test(said)) throw new Error(said);
      await press(page, 'z');
      await until('Z did not leave the title', async () => {
        const d = await compare(page, linuxTitle, BELOW_TOP_LINE);
        // The stage's picture, not the title with a line changed.
        return { ok: d.count > 50000 && d.first < 100 && d.last > 400, why: `${d.count} pixels changed` };
      }, 10000);
      keep('page-stage1', await canvasPicture(page));
      noErrors(errors);
      return `first lit frame at ${Math.round(firstFrame)} ms`;
    } finally {
      await context.close();
    }
  });

await check(`${demo}, timed in the page, ends with yuzumaru-sim's score ${simScore}`, async () => {
  const context = await browser.createBrowserContext();
  const { page, errors } = await open(context, '?timedemo=' + demo);
  try {
    const name = demo.split('/').pop();
    const said = await until('the demo did not end', async () => {
      const lines = await page.evaluate(() => window.Module.output.slice());
      const line = lines.find((l) => l.startsWith(`demo ${name}: `));
      return { ok: !!line, line, why: `the game said ${JSON.stringify(lines.slice(-3))}` };
    }, 120000);
    if (!said.line.endsWith(`played to its end, score ${simScore}`)) throw new Error(said.line);
    noErrors(errors);
    return said.line;
  } finally {
    await context.close();
  }
});

await check('a setting written in the options survives a reload', async () => {
  const context = await browser.createBrowserContext();
  const { page, errors } = await open(context);
  try {
    await titleShown(page);
    await press(page, 'o');
    const before = await until('O did not open the options', async () => {
      const d = await compare(page, linuxTitle, BELOW_TOP_LINE);
      return { ok: d.count > 20000, why: `${d.count} pixels changed` };
    }, 5000);
    const asItWas = await canvasPicture(page);
    await press(page, 'ArrowLeft');  // the music a step softer
    await until('Left changed nothing', async () => {
      const d = await compare(page, asItWas);
      return { ok: d.count > 0, why: 'the options look as before' };
    }, 5000);
    const changed = await canvasPicture(page);
    keep('page-options-changed', changed);
    await press(page, 'ArrowUp');  // round to "Save and back"
    await press(page, 'z');
    await titleShown(page, 'Save and back did not go back to the title');
    await until('the settings did not reach IndexedDB', async () => {
      const busy = await page.evaluate(() => window.Module.persisting || 0);
      return { ok: busy === 0, why: `${busy} writes under way` };
    }, 5000);
    noErrors(errors);
    void before;

    await page.reload({ waitUntil: 'load' });
    await pastFirstScreen(page);
    await titleShown(page, 'no title after the reload');
    await press(page, 'o');
    await until('after the reload the options do not show the setting', async () => {
      const d = await compare(page, changed);
      return { ok: d.count === 0, why: `${d.count} pixels differ from the options as they were left` };
    }, 5000);
    noErrors(errors);
  } finally {
    await context.close();
  }
});

await check('?stage=3 is --stage 3: the title says so and differs from the Linux title there alone', async () => {
  const context = await browser.createBrowserContext();
  const { page, errors } = await open(context, '?stage=3');
  try {
    const d = await until('no practice title', async () => {
      const d = await compare(page, linuxTitle, BELOW_TOP_LINE);
      // The practice line stands just above "PUSH Z KEY" (rows 370-391).
      return { ok: d.count > 100 && d.first >= 340 && d.last < 370, ...d, why: `${d.count} pixels in rows ${d.first}-${d.last}` };
    }, 15000);
    noErrors(errors);
    return `${d.count} pixels in rows ${d.first}-${d.last}`;
  } finally {
    await context.close();
  }
});

await check('a query the game does not take is refused on the page, and the game still starts', async () => {
  const context = await browser.createBrowserContext();
  const { page, errors } = await open(context, '?bogus=1&classic=maybe');
  try {
    await titleShown(page);
    const status = await page.$eval('#status', (e) => e.textContent);
    if (!status.includes('bogus') || !status.includes('classic=maybe')) throw new Error(`the page says "${status}"`);
    noErrors(errors);
    return status;
  } finally {
    await context.close();
  }
});

// A query the page cannot take never leaves it black: the reason is on the
// page, the game starts as with no query (the Linux title, pixel for
// pixel), and a path of the browser's own files is never opened (/dev/tty
// would ask for "Input:" in a prompt of the site's own).
for (const [query, said] of [
  ['?stage=9', 'stage=9 (a stage from 1 to 8)'],
  ['?stage=0', 'stage=0 (a stage from 1 to 8)'],
  ['?stage=abc', 'stage=abc (a stage from 1 to 8)'],
  ['?stage=', 'stage= (a stage from 1 to 8)'],
  ['?playdemo=nosuch.demo', 'playdemo=nosuch.demo (not one of the page\'s demos)'],
  ['?playdemo=demos/nosuch.demo', 'playdemo=demos/nosuch.demo (not one of the page\'s demos)'],
  ['?playdemo=/dev/tty', 'playdemo=/dev/tty (not one of the page\'s demos)'],
  ['?playdemo=/dev/stdin', 'playdemo=/dev/stdin (not one of the page\'s demos)'],
  ['?timedemo=/dev/tty', 'timedemo=/dev/tty (not one of the page\'s demos)'],
  ['?playdemo=../../dev/tty.demo', 'playdemo=../../dev/tty.demo (not one of the page\'s demos)'],
  ['?playdemo=', 'playdemo= (not one of the page\'s demos)'],
]) {
  await check(`${query} is left out with its reason on the page, and the game starts`, async () => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    const errors = [], prompts = [];
    page.on('pageerror', (e) => errors.push('page error: ' + e.message));
    page.on('console', (m) => m.type() === 'error' && errors.push('console: ' + m.text()));
    page.on('dialog', async (d) => { prompts.push(`${d.type()} "${d.message()}"`); await d.dismiss(); });
    try {
      await page.setViewport({ width: 1200, height: 1000 });
      await page.goto(base + query, { waitUntil: 'load' });
      await titleShown(page);
      const status = await page.$eval('#status', (e) => e.textContent);
      if (!status.includes('left out: ' + said)) throw new Error(`the page says "${status}"`);
      const visible = await page.$eval('#status', (e) => e.getBoundingClientRect().height > 0);
      if (!visible) throw new Error('the reason is not shown');
      if (prompts.length) throw new Error(`the page asked: ${prompts.join('; ')}`);
      noErrors(errors);
      return status;
    } finally {
      await context.close();
    }
  });
}

// The browser's storage denied (blocked for the site) or full: the page says
// so, and the game plays on with its settings in memory.
for (const way of [
  {
    name: 'denied',
    script: `Object.defineProperty(window, 'indexedDB', { configurable: true,
      get() { throw new DOMException('The user denied permission to access the database.', 'SecurityError'); } });`,
    atStart: 'cannot be used (SecurityError',
  },
  {
    name: 'full',
    script: `IDBObjectStore.prototype.put = function () {
      throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };`,
    atStart: null,
  },
]) {
  await check(`a ${way.name} IndexedDB is said on the page`, async () => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push('page error: ' + e.message));
    page.on('console', (m) => m.type() === 'error' && errors.push('console: ' + m.text()));
    try {
      await page.evaluateOnNewDocument(way.script);
      await page.setViewport({ width: 1200, height: 1000 });
      await page.goto(base, { waitUntil: 'load' });
      await pastFirstScreen(page);
      await titleShown(page);
      const first = await page.$eval('#status', (e) => e.textContent);
      if (way.atStart && !first.includes(way.atStart)) throw new Error(`at the start the page says "${first}"`);
      await press(page, 'o');
      await until('O did not open the options', async () => {
        const d = await compare(page, linuxTitle, BELOW_TOP_LINE);
        return { ok: d.count > 20000, why: `${d.count} pixels changed` };
      }, 5000);
      await press(page, 'ArrowLeft');
      await press(page, 'ArrowUp');  // round to "Save and back"
      await press(page, 'z');
      await titleShown(page, 'Save and back did not go back to the title');
      const said = await until('the page does not say the setting was not kept', async () => {
        const status = await page.$eval('#status', (e) => e.textContent);
        return { ok: status.includes('could not be kept') || (way.atStart && status.includes(way.atStart)), status,
          why: `the page says "${status}"` };
      }, 5000);
      noErrors(errors);
      return said.status;
    } finally {
      await context.close();
    }
  });
}

await check('the keys are the game\'s: arrows and Space do not scroll the page; F12 downloads the screenshot', async () => {
  const context = await browser.createBrowserContext();
  const { page, errors } = await open(context);
  try {
    await titleShown(page);
    await page.evaluate(() => {
      window.yzKeptFromPage = [];
      window.addEventListener('keydown', (e) => e.defaultPrevented && window.yzKeptFromPage.push(e.code));
    });
    for (const key of ['ArrowDown', 'ArrowUp', 'Space', 'PageDown']) await press(page, key, 50);
    const kept = await page.evaluate(() => window.yzKeptFromPage);
    for (const key of ['ArrowDown', 'ArrowUp', 'Space']) if (!kept.includes(key)) throw new Error(`${key} went to the page`);

    const folder = `${out}/downloads`;
    // Downloads are the browser's, for this page's context.
    const cdp = await browser.target().createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', {
      behavior: 'allowAndName', downloadPath: folder, eventsEnabled: true, browserContextId: context.id,
    });
    const done = new Promise((resolve) => cdp.on('Browser.downloadProgress', (e) => e.state === 'completed' && resolve(e)));
    const begun = new Promise((resolve) => cdp.on('Browser.downloadWillBegin', resolve));
    await press(page, 'F12');
    const offer = await Promise.race([begun, sleep(10000).then(() => null)]);
    const file = offer && offer.suggestedFilename;
    if (!file || !/^yuzumaru-.*\.png$/.test(file)) throw new Error(`no screenshot was offered (${file})`);
    // Saved under the download's own id, once whole.
    await Promise.race([done, sleep(5000)]);
    const saved = await until(`${file} was not downloaded`, async () => {
      const bytes = existsSync(`${folder}/${offer.guid}`) ? readFileSync(`${folder}/${offer.guid}`) : Buffer.alloc(0);
      return { ok: bytes.length > 8 && bytes.subarray(-8, -4).toString() === 'IEND', bytes, why: `${bytes.length} bytes` };
    }, 10000);
    const png = 'data:image/png;base64,' + saved.bytes.toString('base64');
    const d = await compare(page, png);
    if (d.count) throw new Error(`the downloaded ${file} differs from the canvas in ${d.count} pixels`);
    noErrors(errors);
    return file;
  } finally {
    await context.close();
  }
});

// The same pause as the window's when it loses the focus: the "PAUSE" sign
// over the title, gone again when the page is back.
for (const way of [
  { name: 'loses the focus', away: 'window.dispatchEvent(new Event("blur"))', back: 'window.dispatchEvent(new Event("focus"))' },
  {
    name: 'is hidden',
    away: 'Object.defineProperty(document, "hidden", { value: true, configurable: true }); document.dispatchEvent(new Event("visibilitychange"))',
    back: 'Object.defineProperty(document, "hidden", { value: false, configurable: true }); document.dispatchEvent(new Event("visibilitychange"))',
  },
]) {
  await check(`the game pauses when the page ${way.name}, and goes on when it is back`, async () => {
    const context = await browser.createBrowserContext();
    const { page, errors } = await open(context);
    try {
      await titleShown(page);
      await page.evaluate(way.away);
      await until('no pause sign', async () => {
        const d = await compare(page, linuxTitle, BELOW_TOP_LINE);
        return { ok: d.count > 500 && d.first >= 150 && d.last < 300, why: `${d.count} pixels in rows ${d.first}-${d.last}` };
      }, 5000);
      keep(`page-paused-${way.name.replace(/ /g, '-')}`, await canvasPicture(page));
      await page.evaluate(way.back);
      await titleShown(page, 'the pause sign stayed');
      noErrors(errors);
    } finally {
      await context.close();
    }
  });
}

// A phone standing and lying, and the smallest phones: the first screen
// taken down by a tap, every button (the fullscreen one too) shown, off the
// picture and apart from the others. Screenshots of each are kept.
async function onPhone(context, width, height, query = '') {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push('page error: ' + e.message));
  await page.emulate({
    viewport: { width, height, isMobile: true, hasTouch: true, deviceScaleFactor: 1 },
    userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile',
  });
  await page.goto(base + query, { waitUntil: 'load' });
  const word = await page.$eval('#start .touch-word', (e) => getComputedStyle(e).display !== 'none');
  if (!word) throw new Error('the first screen does not say "Tap to play" on a touch screen');
  await page.touchscreen.tap(width / 2, height / 2);
  if (!(await page.$eval('#start', (e) => e.hidden))) throw new Error('a tap left the first screen up');
  return { page, errors };
}

async function tap(page, selector, ms = 120) {
  const at = await (await page.$(selector)).boundingBox();
  await page.touchscreen.touchStart(at.x + at.width / 2, at.y + at.height / 2);
  await sleep(ms);
  await page.touchscreen.touchEnd();
}

for (const [width, height] of [[390, 844], [844, 390], [360, 640], [320, 568], [900, 420]]) {
  await check(`a touch screen of ${width} x ${height}: every button off the picture and apart`, async () => {
    const context = await browser.createBrowserContext();
    try {
      const { page, errors } = await onPhone(context, width, height);
      await titleShown(page, undefined, true);
      const layout = await page.evaluate(() => {
        const box = (e) => e.getBoundingClientRect();
        const apart = (a, b) => a.right <= b.left || a.left >= b.right || a.bottom <= b.top || a.top >= b.bottom;
        const game = box(document.getElementById('canvas'));
        const buttons = [...document.querySelectorAll('#touch button, #fullscreen, #menu')]
          .map((b) => ({ name: b.className || b.id, box: box(b) }));
        const bad = [];
        for (const b of buttons) {
          if (!(b.box.width > 0)) bad.push(`${b.name} not shown`);
          if (b.box.left < 0 || b.box.top < 0 || b.box.right > innerWidth || b.box.bottom > innerHeight) bad.push(`${b.name} off the screen`);
          if (!apart(b.box, game)) bad.push(`${b.name} over the picture`);
        }
        for (let i = 0; i < buttons.length; i++)
          for (let k = i + 1; k < buttons.length; k++)
            if (!apart(buttons[i].box, buttons[k].box)) bad.push(`${buttons[i].name} touches ${buttons[k].name}`);
        return { bad, game: `${Math.round(game.width)} x ${Math.round(game.height)}` };
      });
      await page.screenshot({ path: `${shotsDir}/page-phone-${width}x${height}.png` });
      if (layout.bad.length) throw new Error(layout.bad.join('; '));
      const named = await compare(page, linuxTitle, TOUCH_PUSH[0]);
      if (named.count === 0 || named.last >= TOUCH_PUSH[1]) throw new Error('the title does not name the Z button');
      noErrors(errors);
      return `the picture ${layout.game}`;
    } finally {
      await context.close();
    }
  });
}

await check('on a touch screen the on-screen Z button, tapped, starts the game', async () => {
  const context = await browser.createBrowserContext();
  try {
    const { page, errors } = await onPhone(context, 390, 844);
    await titleShown(page, undefined, true);
    await tap(page, '#touch .action', 250);
    await until('the tap did not leave the title', async () => {
      const d = await compare(page, linuxTitle, BELOW_TOP_LINE);
      return { ok: d.count > 50000, why: `${d.count} pixels changed` };
    }, 10000);
    noErrors(errors);
  } finally {
    await context.close();
  }
});

// A finger's tap lasts about as long as the keyboard takes to repeat a held
// turn: a tap of 250 ms on a turn button is one turn; held on, the turn
// repeats only from 400 ms.
await check('a tap on a turn button is one turn; held, it repeats only after 400 ms', async () => {
  const context = await browser.createBrowserContext();
  try {
    const { page, errors } = await onPhone(context, 844, 390);
    await titleShown(page, undefined, true);
    await page.evaluate(() => {
      window.yzSent = [];
      const c = document.getElementById('canvas');
      for (const type of ['keydown', 'keyup']) c.addEventListener(type, (e) => window.yzSent.push({ type, code: e.code, at: performance.now() }));
    });
    const presses = async (ms) => {
      await page.evaluate(() => { window.yzSent.length = 0; });
      await tap(page, '#pad .left', ms);
      await sleep(100);
      return page.evaluate(() => window.yzSent.filter((e) => e.type === 'keydown' && e.code === 'ArrowLeft').map((e) => e.at));
    };
    const tapped = await presses(250);
    if (tapped.length !== 1) throw new Error(`a tap of 250 ms pressed Left ${tapped.length} times`);
    const held = await presses(700);
    if (held.length !== 2 || held[1] - held[0] < 380) {
      throw new Error(`held 700 ms, Left was pressed at ${held.map((t) => Math.round(t - held[0])).join(', ')} ms`);
    }
    noErrors(errors);
    return `held: pressed again at ${Math.round(held[1] - held[0])} ms`;
  } finally {
    await context.close();
  }
});

// The first screen is there before any of the game's files; the first key
// takes it down without reaching the game (the title stays), and the canvas
// has the keys; the next Z is the game's.
await check('the first screen: drawn before the game, the first key only takes it down', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push('page error: ' + e.message));
  try {
    await page.setViewport({ width: 1200, height: 1000 });
    await page.goto(base, { waitUntil: 'domcontentloaded' });
    const early = await page.evaluate(() => ({
      shown: !document.getElementById('start').hidden && getComputedStyle(document.getElementById('start')).display !== 'none',
      gameReady: window.yzRuntimeReadyMs !== undefined,
    }));
    if (!early.shown) throw new Error('no first screen when the page is parsed');
    await until('the progress bar did not fill', async () => {
      const ready = await page.$eval('#start', (e) => e.classList.contains('ready'));
      const width = await page.$eval('#progress-bar', (e) => e.style.width);
      return { ok: ready && width === '100%', why: `the bar at ${width}` };
    }, 20000);
    await titleShown(page);
    await press(page, 'z');
    const after = await page.evaluate(() => ({ hidden: document.getElementById('start').hidden, focus: document.activeElement.id }));
    if (!after.hidden) throw new Error('a key left the first screen up');
    if (after.focus !== 'canvas') throw new Error(`the keys went to "${after.focus}", not the canvas`);
    await sleep(500);
    await titleShown(page, 'the key that took the first screen down also reached the game');
    await press(page, 'z');
    await until('Z did not start the game', async () => {
      const d = await compare(page, linuxTitle, BELOW_TOP_LINE);
      return { ok: d.count > 50000, why: `${d.count} pixels changed` };
    }, 10000);
    noErrors(errors);
    return early.gameReady ? 'the game was ready already' : 'shown before the game was ready';
  } finally {
    await context.close();
  }
});

// A browser without WebAssembly is told so on the first screen, and the
// game is not started.
await check('without WebAssembly the first screen says why the game cannot run', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push('page error: ' + e.message));
  try {
    await page.evaluateOnNewDocument(() => { delete window.WebAssembly; });
    await page.goto(base, { waitUntil: 'load' });
    const said = await page.$eval('#start-note', (e) => e.textContent);
    if (!said.includes('cannot run WebAssembly')) throw new Error(`the page says "${said}"`);
    if (await page.evaluate(() => !!window.Module)) throw new Error('the game was started');
    noErrors(errors);
    return said;
  } finally {
    await context.close();
  }
});

// Reload, the browser's fullscreen and its shortcuts are the browser's: the
// game never hears them (the canvas does not get them) nor takes them (their
// default is not prevented); a reload that happens is the browser's too.
// The game's own keys stay its own.
await check('F5, Ctrl+R and F11 reach the browser; the game\'s keys stay the game\'s', async () => {
  const context = await browser.createBrowserContext();
  const { page, errors } = await open(context);
  try {
    const said = [];
    for (const [key, ctrl] of [['F5', false], ['r', true], ['F11', false], ['ArrowLeft', false]]) {
      await titleShown(page);
      await page.evaluate(() => {
        window.yzKeys = [];
        window.yzCanvasHeard = '';
        if (window.yzListening) return;
        window.yzListening = true;
        const c = document.getElementById('canvas');
        c.addEventListener('keydown', (e) => { window.yzCanvasHeard = e.code; });
        window.addEventListener('keydown', (e) => {
          const k = { code: e.code };
          window.yzKeys.push(k);
          setTimeout(() => { k.taken = e.defaultPrevented; k.heard = window.yzCanvasHeard === e.code; });
        }, true);
      });
      const reloaded = page.waitForNavigation({ timeout: 2000 }).then(() => true, () => false);
      if (ctrl) await page.keyboard.down('Control');
      await press(page, key, 50);
      if (ctrl) await page.keyboard.up('Control');
      if (await reloaded) {
        said.push(`${key} reloaded the page`);
        await pastFirstScreen(page);
        continue;
      }
      const seen = await page.evaluate(() => window.yzKeys.filter((k) => !/Control/.test(k.code)));
      const browsers = key !== 'ArrowLeft';
      if (seen.length !== 1) throw new Error(`${key}: ${JSON.stringify(seen)}`);
      if (browsers && (seen[0].taken || seen[0].heard)) throw new Error(`${key} was taken by the game: ${JSON.stringify(seen)}`);
      if (!browsers && !(seen[0].taken && seen[0].heard)) throw new Error(`${key} did not go to the game: ${JSON.stringify(seen)}`);
      said.push(`${key} ${browsers ? 'left to the browser' : 'the game\'s'}`);
    }
    noErrors(errors);
    return said.join(', ');
  } finally {
    await context.close();
  }
});

// The service worker: a first visit keeps every file; a second visit (the
// files from there) is timed; with the server stopped a reload still plays.
// Served here by a server of the test's own, to be stopped.
function serveFolder(folder) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
    '.png': 'image/png', '.webmanifest': 'application/manifest+json', '.data': 'application/octet-stream' };
  const server = createServer((request, response) => {
    let path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    if (path.endsWith('/')) path += 'index.html';
    const file = join(folder, normalize(path));
    if (!file.startsWith(folder) || !existsSync(file)) { response.writeHead(404); response.end(); return; }
    response.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream' });
    response.end(readFileSync(file));
  });
  return new Promise((done) => server.listen(0, '127.0.0.1', () => done(server)));
}

await check('a first and a second visit timed; the service worker serves a reload with the server stopped', async () => {
  const server = await serveFolder(pageDir);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const context = await browser.createBrowserContext();
  let stopped = false;
  try {
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push('page error: ' + e.message));
    await page.setViewport({ width: 1200, height: 1000 });
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => window.yzFirstFrameMs !== undefined, { timeout: 20000 });
    const cold = await page.evaluate(() => window.yzFirstFrameMs);
    await page.waitForFunction(() => window.yzOffline, { timeout: 20000 });
    await page.evaluate(() => window.yzOffline.then(() => true));
    await until('the service worker kept nothing', async () => {
      const kept = await page.evaluate(async () => {
        const names = await caches.keys();
        let files = 0;
        for (const n of names) files += (await (await caches.open(n)).keys()).length;
        return files;
      });
      return { ok: kept >= 10, why: `${kept} files kept` };
    }, 20000);
    const second = await context.newPage();
    await second.setViewport({ width: 1200, height: 1000 });
    await second.goto(url, { waitUntil: 'load' });
    await second.waitForFunction(() => window.yzFirstFrameMs !== undefined, { timeout: 20000 });
    const warm = await second.evaluate(() => window.yzFirstFrameMs);
    await second.close();

    const closed = new Promise((done) => server.close(done));
    server.closeAllConnections();
    await closed;
    stopped = true;
    await page.reload({ waitUntil: 'load' });
    await pastFirstScreen(page);
    await titleShown(page, 'no title offline');
    noErrors(errors);
    return `first lit frame: first visit ${Math.round(cold)} ms, second ${Math.round(warm)} ms`;
  } finally {
    await context.close();
    if (!stopped) server.close();
  }
});

// A laptop's 1366 x 768 is not shown at 1x (21 % of the screen): at the
// scale that fits, drawn at 2x without smoothing and shown smaller.
await check('at 1366 x 768 the picture fills the height, drawn sharp from 2x', async () => {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport({ width: 1366, height: 768 });
    await page.goto(base, { waitUntil: 'load' });
    await pastFirstScreen(page);
    await titleShown(page);
    const got = await page.evaluate(() => {
      const c = document.getElementById('canvas').getBoundingClientRect();
      const v = document.getElementById('view');
      return { width: c.width, height: c.height, viewShown: !v.hidden, drawnAt: v.width / 512, scale: window.yzShownScale };
    });
    if (!(got.height > 650 && got.height <= 768) || !got.viewShown || got.drawnAt !== 2) {
      throw new Error(JSON.stringify(got));
    }
    await page.screenshot({ path: `${shotsDir}/page-1366x768.png` });
    return `${Math.round(got.width)} x ${Math.round(got.height)} (scale ${got.scale.toFixed(2)}, drawn at ${got.drawnAt}x)`;
  } finally {
    await context.close();
  }
});

// A touch screen reaches what the title's keys open through the page's
// menu: the how-to page, the options and the editor, each left with the
// on-screen Esc.
await check('on a phone the menu reaches the how-to page, the options and the editor by touch alone', async () => {
  const context = await browser.createBrowserContext();
  try {
    const { page, errors } = await onPhone(context, 390, 844);
    await titleShown(page, undefined, true);
    const reached = [];
    for (const [item, name] of [['F1', 'howto'], ['KeyO', 'options'], ['KeyE', 'editor']]) {
      await tap(page, '#menu');
      await tap(page, `#menu-list [data-code="${item}"]`);
      await until(`the menu's ${name} did not open`, async () => {
        const d = await compare(page, linuxTitle, TOUCH_TOP, TOUCH_PUSH);
        return { ok: d.count > 20000, why: `${d.count} pixels changed` };
      }, 5000);
      await sleep(300);
      await page.screenshot({ path: `${shotsDir}/page-phone-${name}.png` });
      reached.push(name);
      await tap(page, '#touch .escape', 150);
      await titleShown(page, `Esc did not leave the ${name}`, true);
    }
    noErrors(errors);
    return reached.join(', ');
  } finally {
    await context.close();
  }
});

// The editor by touch alone, on a phone: the menu opens it and its palette,
// a tap on a chip picks it, a tap on a cell places it, a long press clears
// the cell again. The cell's pixels tell: changed by the tap, as they were
// by the long press.
await check('the editor by touch: a tap picks a chip and places it, a long press clears the cell', async () => {
  const context = await browser.createBrowserContext();
  try {
    const { page, errors } = await onPhone(context, 390, 844);
    await titleShown(page, undefined, true);
    await tap(page, '#menu');
    await tap(page, '#menu-list [data-code="KeyE"]');
    await until('the editor did not open', async () => {
      const d = await compare(page, linuxTitle, TOUCH_TOP, TOUCH_PUSH);
      return { ok: d.count > 20000, why: `${d.count} pixels changed` };
    }, 5000);
    const box = await (await page.$('#canvas')).boundingBox();
    const scale = box.width / 512;
    // A point of the game's picture (game pixels) on the screen.
    const at = (x, y) => [box.x + x * scale, box.y + y * scale];
    const touch = async ([x, y], ms) => {
      await page.touchscreen.touchStart(x, y);
      await sleep(ms);
      await page.touchscreen.touchEnd();
      await sleep(300);
    };
    // Cell (7, 7) of the field, 32 x 24 game pixels a cell.
    const cell = () => page.evaluate(() => {
      const c = document.createElement('canvas');
      c.width = 512;
      c.height = 432;
      const g = c.getContext('2d');
      g.drawImage(document.getElementById('canvas'), 0, 0);
      return Array.from(g.getImageData(7 * 32 + 2, 7 * 24 + 2, 28, 20).data).join(',');
    });
    const middle = at(7 * 32 + 16, 7 * 24 + 12);
    await touch(middle, 800);  // a long press on a plain floor: the cursor comes, the cell stays
    const floor = await cell();
    await tap(page, '#menu');
    await tap(page, '#menu-list [data-code="Tab"]');
    await sleep(400);
    await page.screenshot({ path: `${shotsDir}/page2-editor-palette.png` });
    await touch(at(8 * 32 + 16, 60 + 24), 120);  // the ninth chip: the wall
    await touch(middle, 120);
    await until('a tap did not place the wall', async () => {
      const now = await cell();
      return { ok: now !== floor, why: 'the cell is as it was' };
    }, 3000);
    await page.screenshot({ path: `${shotsDir}/page2-editor-placed.png` });
    await touch(middle, 800);
    await until('a long press did not clear the cell', async () => {
      const now = await cell();
      return { ok: now === floor, why: 'the cell is not the floor it was' };
    }, 3000);
    noErrors(errors);
  } finally {
    await context.close();
  }
});

// On a touch screen the how-to page names the page's buttons: its lines of
// keys differ from the keyboard's how-to page, the rest is the same.
await check('on a touch screen the how-to page names the on-screen buttons', async () => {
  const desk = await browser.createBrowserContext();
  const phone = await browser.createBrowserContext();
  try {
    const { page, errors } = await open(desk);
    await titleShown(page);
    await press(page, 'F1');
    await until('F1 did not open the how-to page', async () => {
      const d = await compare(page, linuxTitle, BELOW_TOP_LINE);
      return { ok: d.count > 20000, why: `${d.count} pixels changed` };
    }, 5000);
    await sleep(300);
    const keysPage = await canvasPicture(page);
    noErrors(errors);
    const other = await onPhone(phone, 390, 844);
    await titleShown(other.page, undefined, true);
    await tap(other.page, '#menu');
    await tap(other.page, '#menu-list [data-code="F1"]');
    const d = await until('the how-to page on a phone does not name the buttons', async () => {
      const d = await compare(other.page, keysPage);
      return { ok: d.count > 200 && d.count < 30000, ...d, why: `${d.count} pixels differ (rows ${d.first}-${d.last})` };
    }, 5000);
    await other.page.screenshot({ path: `${shotsDir}/page2-phone-howto.png` });
    noErrors(other.errors);
    return `${d.count} pixels in rows ${d.first}-${d.last}`;
  } finally {
    await desk.close();
    await phone.close();
  }
});

// Downloads of a browser context, one at a time: the next one's bytes.
async function downloads(context, folder) {
  const cdp = await browser.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', {
    behavior: 'allowAndName', downloadPath: folder, eventsEnabled: true, browserContextId: context.id,
  });
  return async function next(start) {
    const begun = new Promise((resolve) => cdp.once('Browser.downloadWillBegin', resolve));
    await start();
    const offer = await Promise.race([begun, sleep(10000).then(() => null)]);
    if (!offer) throw new Error('nothing was offered for download');
    const saved = await until(`${offer.suggestedFilename} was not downloaded`, async () => {
      const file = `${folder}/${offer.guid}`;
      const bytes = existsSync(file) ? readFileSync(file) : Buffer.alloc(0);
      return { ok: bytes.length > 0 && bytes.subarray(-2).toString().includes('}'), bytes, why: `${bytes.length} bytes` };
    }, 10000);
    return { name: offer.suggestedFilename, file: `${folder}/${offer.guid}`, bytes: saved.bytes };
  };
}

// What the page keeps, as the game's file system holds it.
const keptNow = (page) => page.evaluate(() => {
  const FS = window.Module.FS, found = [];
  (function walk(folder) {
    for (const name of FS.readdir(folder)) {
      if (name === '.' || name === '..') continue;
      const path = folder + '/' + name;
      if (FS.isDir(FS.stat(path).mode)) walk(path);
      else found.push(path + ' ' + FS.readFile(path).join(','));
    }
  })('/home/web_user');
  return found.sort().join('\n');
});

// Saves as a file: a setting changed in one browser is there in another
// after the file is loaded; a damaged or foreign file is refused, with the
// reason, and changes nothing.
await check('saves: exported to a file and loaded in a fresh browser; a damaged or foreign file refused', async () => {
  const first = await browser.createBrowserContext();
  const second = await browser.createBrowserContext();
  try {
    const { page, errors } = await open(first);
    await titleShown(page);
    await press(page, 'o');
    await until('O did not open the options', async () => {
      const d = await compare(page, linuxTitle, BELOW_TOP_LINE);
      return { ok: d.count > 20000, why: `${d.count} pixels changed` };
    }, 5000);
    await press(page, 'ArrowLeft');
    await sleep(300);
    const changed = await canvasPicture(page);
    await press(page, 'ArrowUp');
    await press(page, 'z');
    await titleShown(page, 'Save and back did not go back to the title');
    const next = await downloads(first, `${out}/saves`);
    const saved = await next(async () => {
      await page.click('#menu');
      await page.click('#menu-list [data-act="export"]');
    });
    if (saved.name !== 'yuzumaru-saves.json') throw new Error(`the saves came as ${saved.name}`);
    const files = Object.keys(JSON.parse(saved.bytes.toString()).files);
    if (!files.length) throw new Error('the saves file holds nothing');
    noErrors(errors);

    const other = await open(second);
    const page2 = other.page;
    await titleShown(page2);
    const before = await keptNow(page2);
    let tried = 0;
    for (const [text, why] of [
      ['{"format": "yuzumaru-saves", "version": 1, "files": {"a": "AA', 'damaged'],
      ['{"name": "someone else\'s"}', 'not a Yuzumaru saves file'],
      ['{"format": "yuzumaru-saves", "version": 1, "files": {"../../etc/x": "AA=="}}', 'outside the game\'s folder'],
      ['{"format": "yuzumaru-saves", "version": 1, "files": {"a": "%%%"}}', 'damaged'],
      ['{"format": "yuzumaru-saves", "version": 7, "files": {}}', 'another version'],
    ]) {
      const bad = `${out}/saves/bad-${++tried}.json`;
      writeFileSync(bad, text);
      const refusals = (status) => status.split('was not loaded').length - 1;
      const earlier = refusals(await page2.$eval('#status', (e) => e.textContent));
      await (await page2.$('#saves-file')).uploadFile(bad);
      const refused = await until('the bad file was not refused', async () => {
        const status = await page2.$eval('#status', (e) => e.textContent);
        return { ok: refusals(status) > earlier, status, why: `the page says "${status}"` };
      }, 5000);
      const said = refused.status.split(' \u00b7 ').find((t) => t.includes('was not loaded') && t.includes(why));
      if (!said || !said.includes('Nothing was changed')) throw new Error(`for ${text} the page says "${refused.status}"`);
      if ((await keptNow(page2)) !== before) throw new Error(`${text} changed the kept files`);
    }
    const reloaded = page2.waitForNavigation({ timeout: 10000 });
    await (await page2.$('#saves-file')).uploadFile(saved.file);
    await reloaded;
    await pastFirstScreen(page2);
    await titleShown(page2, 'no title after the saves were loaded');
    await press(page2, 'o');
    await until('after loading the saves the options do not show the setting', async () => {
      const d = await compare(page2, changed);
      return { ok: d.count === 0, why: `${d.count} pixels differ from the options as they were left` };
    }, 5000);
    noErrors(other.errors);
    return `${files.length} files: ${files.join(', ')}`;
  } finally {
    await first.close();
    await second.close();
  }
});

// A pad as the browser shows it (navigator.getGamepads, here a stub): the
// page asks for a button until one comes, SDL opens it, and its A button
// starts the game from the title.
await check('a pad: "press a button on your pad" until it comes, then its A starts the game and its D-pad turns her', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push('page error: ' + e.message));
  try {
    await page.evaluateOnNewDocument(() => {
      const pad = { id: 'Test pad (STANDARD GAMEPAD Vendor: 0000 Product: 0000)', index: 0, connected: true,
        mapping: 'standard', timestamp: 1, axes: [0, 0, 0, 0],
        buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
      let on = false;
      Object.defineProperty(Navigator.prototype, 'getGamepads', { configurable: true, value: () => [on ? pad : null, null, null, null] });
      window.yzPad = {
        connect() {
          on = true;
          const e = new Event('gamepadconnected');
          Object.defineProperty(e, 'gamepad', { value: pad });
          window.dispatchEvent(e);
        },
        button(i, down) {
          pad.buttons[i] = { pressed: down, touched: down, value: down ? 1 : 0 };
          pad.timestamp += 1;
        },
      };
    });
    await page.setViewport({ width: 1200, height: 1000 });
    await page.goto(base, { waitUntil: 'load' });
    await pastFirstScreen(page);
    await titleShown(page);
    const asked = await page.$eval('#pads', (e) => e.textContent);
    if (!/press a button on your pad/i.test(asked)) throw new Error(`before a pad the page says "${asked}"`);
    await page.evaluate(() => window.yzPad.connect());
    const said = await until('the page did not see the pad', async () => {
      const text = await page.$eval('#pads', (e) => e.textContent);
      return { ok: text.startsWith('Pad: Test pad'), text, why: `it says "${text}"` };
    }, 5000);
    await sleep(300);
    await page.evaluate(() => window.yzPad.button(0, true));
    await sleep(200);
    await page.evaluate(() => window.yzPad.button(0, false));
    await until('the pad\'s A did not leave the title', async () => {
      const d = await compare(page, linuxTitle, BELOW_TOP_LINE);
      return { ok: d.count > 50000, why: `${d.count} pixels changed` };
    }, 10000);
    // A fresh A ends the intro; in play the D-pad's right turns her: she
    // stands at column 7, row 13 of stage 1, facing up, and her picture
    // there changes (it stood still before).
    await sleep(500);
    await page.evaluate(() => window.yzPad.button(0, true));
    await sleep(200);
    await page.evaluate(() => window.yzPad.button(0, false));
    const heroine = () => page.evaluate(() => {
      const c = document.createElement('canvas');
      c.width = 512;
      c.height = 432;
      const g = c.getContext('2d');
      g.drawImage(document.getElementById('canvas'), 0, 0);
      return Array.from(g.getImageData(7 * 32, 13 * 24 - 16, 32, 40).data).join(',');
    });
    let standing = await heroine();
    await until('she does not stand still in play', async () => {
      await sleep(400);
      const now = await heroine();
      const still = now === standing;
      standing = now;
      return { ok: still, why: 'her picture keeps changing' };
    }, 8000);
    await page.evaluate(() => window.yzPad.button(15, true));
    await sleep(250);
    await page.evaluate(() => window.yzPad.button(15, false));
    await until('the D-pad did not turn her', async () => {
      const now = await heroine();
      return { ok: now !== standing, why: 'she stands as she stood' };
    }, 3000);
    keep('page2-pad-turned', await canvasPicture(page));
    noErrors(errors);
    return said.text + '; the D-pad turned her';
  } finally {
    await context.close();
  }
});

// A stage shared as a link. The stage is put where the page's editor finds
// it (the recovery file of the player's first new stage), the editor opened
// from the menu, and the menu's Share gives a link: the very link the
// desktop's stage tool makes of the same stage. A fresh page opened with it
// shows the intro the Linux game shows with --play-link and that link,
// pixel for pixel, and offers to keep the stage; kept, it is among the
// player's stages. A damaged link and one whose stage breaks a rule are
// refused with the reason on the page, and the game starts as usual.
const stageText = readFileSync(new URL('../../data/stages/MzMap03.txt', import.meta.url), 'utf8');
const desktopLink = readFileSync(`${out}/link.txt`, 'utf8').trim();
const linuxLink = 'data:image/png;base64,' + readFileSync(`${out}/linux-link.png`).toString('base64');
const STAGES = '/home/web_user/.local/share/yuzumaru/stages';

// A link made here with no copies in it (every byte as it is), so that a
// stage the game's Share would refuse can be sent all the same.
function literalLink(text) {
  const bytes = Buffer.from(text, 'latin1');
  let print = 2166136261;
  for (const b of bytes) print = Math.imul(print ^ b, 16777619) >>> 0;
  const out = [1, print & 255, (print >>> 8) & 255, (print >>> 16) & 255, print >>> 24, bytes.length & 255, bytes.length >> 8];
  for (let i = 0; i < bytes.length; i += 8) out.push(0, ...bytes.subarray(i, i + 8));
  return '#stage=' + Buffer.from(out).toString('base64url');
}

await check('a stage shared as a link: Share gives the desktop\'s link; opened, the Linux game\'s intro; kept; damaged and rule-breaking links refused', async () => {
  const said = [];
  const first = await browser.createBrowserContext();
  try {
    const { page, errors } = await open(first);
    await titleShown(page);
    await page.click('#menu');
    await page.click('#menu-list [data-act="share"]');
    const early = await page.evaluate(() => window.yzShareRefused || '');
    if (!early.includes('Open the stage editor first')) throw new Error(`Share with no editor open: "${early}"`);
    await page.evaluate((folder, text) => {
      window.Module.FS.mkdirTree(folder);
      window.Module.FS.writeFile(folder + '/01.txt.recovery', text);
    }, STAGES, stageText);
    await page.click('#menu');
    await page.click('#menu-list [data-code="KeyE"]');
    await until('the editor did not open', async () => {
      const d = await compare(page, linuxTitle, BELOW_TOP_LINE);
      return { ok: d.count > 50000, why: `${d.count} pixels changed` };
    }, 5000);
    await sleep(300);
    await page.screenshot({ path: `${shotsDir}/page2-editor.png` });
    await page.click('#menu');
    await page.click('#menu-list [data-act="share"]');
    const link = await until('Share gave no link', async () => {
      const url = await page.evaluate(() => window.yzSharedLink || '');
      const refused = await page.evaluate(() => window.yzShareRefused || '');
      return { ok: url.includes('#stage='), url, why: `refused: "${refused}"` };
    }, 3000);
    const fragment = link.url.slice(link.url.indexOf('#'));
    if (fragment !== desktopLink) throw new Error(`the page's link ${fragment} is not the desktop's ${desktopLink}`);
    said.push(`a link of ${link.url.length} characters`);
    noErrors(errors);
  } finally {
    await first.close();
  }

  const second = await browser.createBrowserContext();
  try {
    const { page, errors } = await open(second, desktopLink);
    // The same intro but for a few pixels of the banner's see-through edge,
    // blended one level apart by the browser's build (3 of them when last
    // looked at); another stage, or another moment, differs in thousands.
    const same = await until('the shared stage\'s intro is not the Linux game\'s', async () => {
      const d = await compare(page, linuxLink);
      return { ok: d.count <= 8, ...d, why: `${d.count} pixels differ (rows ${d.first}-${d.last})` };
    }, 15000);
    keep('page2-link-intro', await canvasPicture(page));
    await page.screenshot({ path: `${shotsDir}/page2-link-intro.png` });
    said.push(`the intro as on Linux (${same.count} pixels one level apart)`);
    await page.waitForSelector('#shared:not([hidden])', { timeout: 5000 });
    await page.click('#keep');
    const kept = await until('the stage was not kept', async () => {
      const status = await page.$eval('#status', (e) => e.textContent);
      return { ok: status.includes('Kept among your stages'), status, why: `the page says "${status}"` };
    }, 5000);
    const file = await page.evaluate((folder) => new TextDecoder().decode(window.Module.FS.readFile(folder + '/01.txt')), STAGES);
    if (file !== stageText) throw new Error(`kept as "${file.slice(0, 80)}..."`);
    said.push(kept.status);
    noErrors(errors);
  } finally {
    await second.close();
  }

  const broken = stageText.replace('T1', '..');
  for (const [fragment, why] of [
    [desktopLink.slice(0, -7), 'it is damaged'],
    ['#stage=' + 'A'.repeat(2400), 'too long'],
    [literalLink(broken), 'Tyaki number 1 is missing'],
  ]) {
    const context = await browser.createBrowserContext();
    try {
      const { page, errors } = await open(context, fragment);
      await titleShown(page, `the game did not start as usual after ${fragment.slice(0, 40)}`);
      const status = await page.$eval('#status', (e) => e.textContent);
      if (!status.includes('The shared stage was not played') || !status.includes(why)) {
        throw new Error(`for ${fragment.slice(0, 40)}... the page says "${status}"`);
      }
      if (!(await page.$eval('#shared', (e) => e.hidden))) throw new Error('a refused stage is offered to keep');
      noErrors(errors);
    } finally {
      await context.close();
    }
  }
  said.push('damaged, too long and rule-breaking links refused');
  return said.join('; ');
});

await browser.close();
process.exit(failures ? 1 : 0);
