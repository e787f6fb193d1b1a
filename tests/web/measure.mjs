// Figures of the page for docs/PERFORMANCE.md: the time from opening the
// page to its first lit frame (three fresh loads), and the share of the
// browser's main thread the game takes while a demo plays (busy time over
// wall time, from the DevTools protocol's task durations).
//   node measure.mjs URL DEMO SECONDS
import puppeteer from 'puppeteer-core';

const [base, demo, seconds] = process.argv.slice(2);
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--mute-audio', '--autoplay-policy=no-user-gesture-required'],
});
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

const firsts = [];
for (let i = 0; i < 3; i++) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1200, height: 1000 });
  await page.goto(base, { waitUntil: 'load' });
  await page.waitForFunction(() => window.yzFirstFrameMs !== undefined, { timeout: 20000 });
  firsts.push(await page.evaluate(() => window.yzFirstFrameMs));
  await context.close();
}
firsts.sort((a, b) => a - b);
console.log(`first lit frame: ${firsts.map((t) => Math.round(t)).join(', ')} ms (median ${Math.round(firsts[1])})`);

const context = await browser.createBrowserContext();
const page = await context.newPage();
await page.setViewport({ width: 1200, height: 1000 });
await page.goto(base + '?playdemo=' + demo, { waitUntil: 'load' });
await page.waitForFunction(() => window.yzFirstFrameMs !== undefined, { timeout: 20000 });
await sleep(3000);  // into play
const before = await page.metrics();
await sleep(Number(seconds) * 1000);
const after = await page.metrics();
const wall = after.Timestamp - before.Timestamp;
const share = (key) => (100 * (after[key] - before[key]) / wall).toFixed(1);
console.log(`while ${demo} plays for ${wall.toFixed(1)} s: main thread busy ${share('TaskDuration')} %` +
  ` (script ${share('ScriptDuration')} %, layout ${share('LayoutDuration')} %)`);
await browser.close();
