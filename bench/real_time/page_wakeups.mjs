// How often the page's program wakes at each still screen, in Debian's
// chromium: every wait of the program is an emscripten_sleep, which is a
// setTimeout of the page (the page's own drawing runs on animation frames and
// is not counted). Counted over 3 s at the start-up report, at the form and
// after the farewell, for each site given (e.g. an older build's beside this
// one's, measured in the same run):
//   node bench/real_time/page_wakeups.mjs build-web/site [OTHER-SITE...]
import { closeBrowser, launchBrowser, openPage, serveSite, sleep, waitUntilIdle } from
  '../../tests/web/harness.mjs';

const kSampleMs = 3000;

// Timers set a second over kSampleMs.
async function timersPerSecond(page) {
  const before = await page.evaluate(() => window.zentarTimers);
  await sleep(kSampleMs);
  const after = await page.evaluate(() => window.zentarTimers);
  return ((after - before) * 1000) / kSampleMs;
}

async function measure(browser, site) {
  const { server, url } = await serveSite(site);
  const page = await openPage(browser);
  await page.evaluateOnNewDocument(() => {
    const setTimer = window.setTimeout;
    window.zentarTimers = 0;
    window.setTimeout = function (...args) {
      ++window.zentarTimers;
      return setTimer.apply(this, args);
    };
  });
  await page.goto(url);
  const figures = {};
  await waitUntilIdle(page);  // the start-up report: "Hit any key..."
  await sleep(500);
  figures.report = await timersPerSecond(page);
  await page.keyboard.type('x');
  await sleep(500);
  await waitUntilIdle(page, 60000);  // the intro played, the credits wait
  await page.keyboard.type(' ');
  await sleep(1000);  // the form, its first field
  figures.form = await timersPerSecond(page);
  await page.keyboard.press('Escape');
  await sleep(1000);
  figures.farewell = await timersPerSecond(page);
  await page.close();
  server.close();
  return figures;
}

const sites = process.argv.slice(2);
if (sites.length === 0) {
  console.error('usage: node bench/real_time/page_wakeups.mjs SITE-DIR...');
  process.exit(2);
}
const browser = await launchBrowser();
try {
  console.log('wake-ups a second (timers the page sets) at each still screen');
  console.log(`${'site'.padEnd(40)} ${'report'.padStart(8)} ${'form'.padStart(8)} ${'farewell'.padStart(9)}`);
  for (const site of sites) {
    const f = await measure(browser, site);
    console.log(`${site.padEnd(40)} ${f.report.toFixed(1).padStart(8)} ${f.form.toFixed(1).padStart(8)} ` +
      `${f.farewell.toFixed(1).padStart(9)}`);
  }
} finally {
  await closeBrowser(browser);
}
