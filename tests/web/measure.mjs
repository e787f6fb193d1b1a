// Figures of the page for docs/PERFORMANCE.md: the time from opening the
// page to its first lit frame, on a first visit (a fresh browser context:
// nothing cached) and on a second one (the same context once the service
// worker has kept the page), five of each, and the share of the browser's
// main thread the game takes while a demo plays (busy time over wall time,
// from the DevTools protocol's task durations).
//   node measure.mjs URL DEMO SECONDS
import puppeteer from 'puppeteer-core';

const [base, demo, seconds] = process.argv.slice(2);
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--mute-audio', '--autoplay-policy=no-user-gesture-required'],
});
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const RUNS = 5;

// Where a visit's time went: each of the game's files fully come (ms from
// the navigation's start), the runtime ready (the WebAssembly compiled and
// instantiated, the data unpacked, the user folder read), the first lit
// frame (the game's own start-up and its first title drawn).
async function firstLit(context, url) {
  const page = await context.newPage();
  await page.evaluateOnNewDocument(() => { window.yzStartupTrace = true; });
  await page.setViewport({ width: 1200, height: 1000 });
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.yzFirstFrameMs !== undefined, { timeout: 30000 });
  const ms = await page.evaluate(() => window.yzFirstFrameMs);
  const parts = await page.evaluate(() => {
    const came = {};
    for (const r of performance.getEntriesByType('resource')) {
      const kind = /\.wasm$/.test(r.name) ? 'wasm' : /\.data$/.test(r.name) ? 'data'
        : /yuzumaru\.[0-9a-f]+\.js$|yuzumaru\.js$/.test(r.name) ? 'runtime' : null;
      if (kind) came[kind] = r.responseEnd;
    }
    const marks = {};
    for (const [at, what] of window.yzStartup || []) marks[what] = at;
    return { ...came, ready: window.yzRuntimeReadyMs, lit: window.yzFirstFrameMs,
      parsed: performance.getEntriesByType('navigation')[0].domInteractive, marks };
  });
  return { page, ms, parts };
}
const partsSaid = (list) => ['parsed', 'runtime', 'wasm', 'data', 'ready', 'lit']
  .map((k) => `${k} ${Math.round(median(list.map((p) => p[k] || 0)))}`).join(', ') +
  '\n  the game\'s start-up marks (median ms): ' + Object.keys(list[0].marks)
  .map((k) => `${k} ${Math.round(median(list.map((p) => p.marks[k] || 0)))}`).join(', ');
const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const told = (list) => `${list.map((t) => Math.round(t)).join(', ')} ms (median ${Math.round(median(list))})`;

const cold = [], warm = [], coldParts = [], warmParts = [];
for (let i = 0; i < RUNS; i++) {
  const context = await browser.createBrowserContext();
  const first = await firstLit(context, base);
  cold.push(first.ms);
  coldParts.push(first.parts);
  // Kept by the service worker before the second visit.
  await first.page.waitForFunction(() => window.yzOffline, { timeout: 30000 });
  await first.page.evaluate(() => window.yzOffline.then(() => true));
  await sleep(500);
  await first.page.close();
  const second = await firstLit(context, base);
  warm.push(second.ms);
  warmParts.push(second.parts);
  await context.close();
}
console.log(`first lit frame, first visit: ${told(cold)}`);
console.log(`  on the way (median ms): ${partsSaid(coldParts)}`);
console.log(`first lit frame, second visit: ${told(warm)}`);
console.log(`  on the way (median ms): ${partsSaid(warmParts)}`);

const shares = [];
for (let i = 0; i < RUNS; i++) {
  const context = await browser.createBrowserContext();
  const { page } = await firstLit(context, base + '?playdemo=' + demo);
  await page.click('#start');  // the first screen taken down, as a player does
  await sleep(3000);  // into play
  const before = await page.metrics();
  await sleep(Number(seconds) * 1000);
  const after = await page.metrics();
  const wall = after.Timestamp - before.Timestamp;
  shares.push({
    task: (100 * (after.TaskDuration - before.TaskDuration)) / wall,
    script: (100 * (after.ScriptDuration - before.ScriptDuration)) / wall,
  });
  await context.close();
}
const taskShares = shares.map((s) => s.task);
console.log(`while ${demo} plays for ${seconds} s: main thread busy ${taskShares.map((t) => t.toFixed(1)).join(', ')} %` +
  ` (median ${median(taskShares).toFixed(1)} %; script ${median(shares.map((s) => s.script)).toFixed(1)} %)`);
// What the main thread does while the demo plays: a trace of 5 s, the time
// of each kind of event on the page's main thread (events nest: a
// FunctionCall inside a RunTask counts in both), per second of play.
{
  const context = await browser.createBrowserContext();
  const { page } = await firstLit(context, base + '?playdemo=' + demo);
  await page.click('#start');
  await sleep(3000);
  await page.tracing.start({ categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'v8.execute', 'blink'] });
  await sleep(5000);
  const trace = JSON.parse(Buffer.from(await page.tracing.stop()).toString());
  await context.close();
  const events = trace.traceEvents || trace;
  const names = new Map();
  for (const e of events) if (e.ph === 'M' && e.name === 'thread_name') names.set(`${e.pid}:${e.tid}`, e.args.name);
  const sums = new Map();
  for (const e of events) {
    if (e.ph !== 'X' || !e.dur || names.get(`${e.pid}:${e.tid}`) !== 'CrRendererMain') continue;
    sums.set(e.name, (sums.get(e.name) || 0) + e.dur);
  }
  const top = [...sums].sort((a, b) => b[1] - a[1]).slice(0, 14);
  console.log('main thread while the demo plays (ms of each second, events nest):');
  for (const [name, us] of top) console.log(`  ${name.padEnd(32)} ${(us / 1000 / 5).toFixed(1)}`);
}
await browser.close();
