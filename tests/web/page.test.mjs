// The game's page in headless Chromium (puppeteer-core, Debian's chromium):
// it loads without a page error and its first frame is the Linux game's
// title pixel for pixel; Z starts stage 1; a shipped demo ends with the
// score yuzumaru-sim gives it; a setting written survives a reload; the
// address's query is the command line.
//   node page.test.mjs URL OUT_DIR DEMO SIM_SCORE
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import puppeteer from 'puppeteer-core';

const [base, out, demo, simScore] = process.argv.slice(2);
const linuxTitle = 'data:image/png;base64,' + readFileSync(`${out}/linux-title.png`).toString('base64');
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--mute-audio', '--autoplay-policy=no-user-gesture-required'],
});
let failures = 0;
async function check(name, test) {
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
  return { page, errors };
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
async function compare(page, picture) {
  return page.evaluate(async (reference) => {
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
    for (let i = 0; i < game.length; i += 4) {
      if (game[i] !== want[i] || game[i + 1] !== want[i + 1] || game[i + 2] !== want[i + 2]) {
        const row = Math.floor(i / 4 / 512);
        if (first < 0) first = row;
        last = row;
        count++;
      }
    }
    return { count, first, last };
  }, picture);
}

async function press(page, key, ms = 200) {
  await page.keyboard.down(key);
  await sleep(ms);
  await page.keyboard.up(key);
  await sleep(100);
}

function keep(name, dataUrl) {
  writeFileSync(`${out}/${name}.png`, Buffer.from(dataUrl.split(',')[1], 'base64'));
}

async function titleShown(page, what = 'the title did not come') {
  return until(what, async () => {
    const d = await compare(page, linuxTitle);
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
      // The tune opened (the ahead-rendered OGG); the game says so when not.
      const said = await page.evaluate(() => window.Module.output.join('\n'));
      if (/music|audio/.test(said)) throw new Error(said);
      await press(page, 'z');
      await until('Z did not leave the title', async () => {
        const d = await compare(page, linuxTitle);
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
      const d = await compare(page, linuxTitle);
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
      const d = await compare(page, linuxTitle);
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
      await titleShown(page);
      const first = await page.$eval('#status', (e) => e.textContent);
      if (way.atStart && !first.includes(way.atStart)) throw new Error(`at the start the page says "${first}"`);
      await press(page, 'o');
      await until('O did not open the options', async () => {
        const d = await compare(page, linuxTitle);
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
        const d = await compare(page, linuxTitle);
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

await check('on a touch screen the on-screen Z button, tapped, starts the game', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push('page error: ' + e.message));
  try {
    await page.emulate({
      viewport: { width: 900, height: 420, isMobile: true, hasTouch: true, deviceScaleFactor: 1 },
      userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile',
    });
    await page.goto(base, { waitUntil: 'load' });
    await titleShown(page);
    const layout = await page.evaluate(() => {
      const box = (e) => e.getBoundingClientRect();
      const game = box(document.getElementById('canvas'));
      const apart = (b) => b.right <= game.left || b.left >= game.right || b.bottom <= game.top || b.top >= game.bottom;
      const buttons = [...document.querySelectorAll('#touch button')];
      return { shown: buttons.every((b) => box(b).width > 0), clear: buttons.every((b) => apart(box(b))) };
    });
    if (!layout.shown || !layout.clear) throw new Error(`the touch controls: ${JSON.stringify(layout)}`);
    const z = await page.$('#touch .action');
    const at = await z.boundingBox();
    await page.touchscreen.touchStart(at.x + at.width / 2, at.y + at.height / 2);
    await sleep(250);
    await page.touchscreen.touchEnd();
    await until('the tap did not leave the title', async () => {
      const d = await compare(page, linuxTitle);
      return { ok: d.count > 50000, why: `${d.count} pixels changed` };
    }, 10000);
    noErrors(errors);
  } finally {
    await context.close();
  }
});

await browser.close();
process.exit(failures ? 1 : 0);
