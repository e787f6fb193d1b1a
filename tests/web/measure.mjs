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

async function firstLit(context, url) {
  const page = await context.newPage();
  await page.setViewport({ width: 1200, height: 1000 });
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.yzFirstFrameMs !== undefined, { timeout: 30000 });
  const ms = await page.evaluate(() => window.yzFirstFrameMs);
  return { page, ms };
}
const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const told = (list) => `${list.map((t) => Math.round(t)).join(', ')} ms (median ${Math.round(median(list))})`;

const cold = [], warm = [];
for (let i = 0; i < RUNS; i++) {
  const context = await browser.createBrowserContext();
  const first = await firstLit(context, base);
  cold.push(first.ms);
  // Kept by the service worker before the second visit.
  await first.page.waitForFunction(() => window.yzOffline, { timeout: 30000 });
  await first.page.evaluate(() => window.yzOffline.then(() => true));
  await sleep(500);
  await first.page.close();
  const second = await firstLit(context, base);
  warm.push(second.ms);
  await context.close();
}
console.log(`first lit frame, first visit: ${told(cold)}`);
console.log(`first lit frame, second visit: ${told(warm)}`);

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
await browser.close();
