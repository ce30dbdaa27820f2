// The page in a real browser: Debian's chromium or firefox-esr, headless,
// typing real key presses; its pictures are compared with the native
// program's dumps.
//   node tests/web/run.mjs --site build-web/site --native build/zentar [--browser firefox]
// A test that needs what only Chrome's DevTools protocol gives (a phone's
// touch and input method, the network switched off, service workers'
// caches) runs in chromium only, and says so in firefox.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';
import zlib from 'node:zlib';

import {
  closeBrowser, closeOwnPage, copySite, launchBrowser, parseScript, openPage, pagePicture, pictureDifference, readIndexedPng,
  runNative, serveSite, sleep, typeScript, waitForFile, waitUntilIdle,
} from './harness.mjs';
import { a11yTests } from './a11y.mjs';
import { keptTests } from './kept.mjs';
import { firstHourTests } from './first_hour.mjs';

const { values: cli } = parseArgs({ options: { site: { type: 'string' }, native: { type: 'string' },
  single: { type: 'string' }, browser: { type: 'string', default: 'chromium' } } });
// The page as one file, made beside the site.
const singleFile = path.resolve(cli.single || path.join(cli.site, '..', 'zentar.html'));
const here = path.dirname(fileURLToPath(import.meta.url));
const golden = path.join(here, '..', 'e2e', 'golden');
const fillForm = fs.readFileSync(path.join(golden, 'fill_form.keys'), 'utf8').replace(/[\r\n]+$/, '');
// The same machine in both, so the processor report is the same.
const MACHINE = '486';

let site, browser;
before(async () => {
  site = await serveSite(cli.site);
  browser = await launchBrowser(cli.browser);
});
after(async () => {
  if (browser) await closeBrowser(browser);
  if (site) site.server.close();
});

// Firefox reports the load that a navigation cut short, when the service
// worker was fetching it, as an error of the page: a test that moves on
// from page to page at once (the bad addresses) lets those go, and only
// those.
const CUT_SHORT = /^Error: Failed to load ‘[^’]*’\. A ServiceWorker intercepted the request/;
async function closePage(page, { navigatedAway = false } = {}) {
  const errors = navigatedAway && cli.browser === 'firefox'
    ? page.errors.filter((e) => !CUT_SHORT.test(e)) : page.errors;
  assert.deepEqual(errors, [], 'errors thrown in the page');
  await closeOwnPage(page);
}

function address(query) {
  return `${site.url}?${new URLSearchParams({ machine: MACHINE, ...query })}`;
}

// Past "Hit any key...", then a key 300 ms into the intro shows the form.
const TO_FORM = 'x{wait 300} ';
async function toForm(page) {
  await page.keyboard.type('x');
  await page.waitForFunction(() => window.zentarPage.frames() >= 21, { polling: 10 });
  await page.keyboard.type(' ');
  await waitUntilIdle(page);
}

async function expectSamePicture(page, nativeArgs, what) {
  const native = await runNative(cli.native, ['--machine', MACHINE, '--dump', 'dump', ...nativeArgs]);
  const want = readIndexedPng(path.join(native.dir, 'dump', 'vga.png'));
  const got = await pagePicture(page);
  assert.equal(pictureDifference(got, want), null, what);
}

// A test that needs Chrome's DevTools protocol, skipped (and said) in firefox.
const chromiumOnly = (why) => (cli.browser === 'chromium' ? {} : { skip: `chromium only: ${why}` });

// The page for screen readers (tests/web/a11y.mjs).
a11yTests({ browser: () => browser, address, toForm, closePage, chromiumOnly });
// What is typed in the page is never lost (tests/web/kept.mjs).
keptTests({ browser: () => browser, address, toForm, closePage, native: cli.native, machine: MACHINE,
  toFormKeys: TO_FORM, expectSamePicture });

// What a new user meets first (tests/web/first_hour.mjs).
firstHourTests({ browser: () => browser, kind: cli.browser, site: () => site, siteDir: () => path.resolve(cli.site),
  address, toForm, closePage, expectSamePicture, toFormScript: TO_FORM });

test('the golden form typed as key presses: the same pictures, the download and the farewell', async () => {
  const page = await openPage(browser);
  await page.goto(address({}));
  await waitUntilIdle(page);  // the start-up report: "Hit any key..."
  const { startupReportAt, loadedAt } = await page.evaluate(() => window.zentarPage);
  console.log(`# the start-up report ${Math.round(startupReportAt)} ms after the page was opened ` +
    `(${Math.round(startupReportAt - loadedAt)} ms after its script began)`);
  await toForm(page);
  await expectSamePicture(page, ['--keys', TO_FORM], 'the start of the form');

  await typeScript(page, fillForm);
  await waitUntilIdle(page);  // "Are ya sure you're done (Y/N)?"
  await expectSamePicture(page, ['--keys', TO_FORM + fillForm], 'the form typed and scrolled');

  await page.keyboard.type('y');
  const saved = await waitForFile(page.downloads, 'ZBBS.APP');
  assert.deepEqual(saved, fs.readFileSync(path.join(golden, 'ZBBS.APP')));
  await page.waitForFunction(() => window.zentarPage.status !== null);
  const state = await page.evaluate(() => ({ ...window.zentarPage }));
  assert.equal(state.status, 0);
  assert.deepEqual(state.saves, ['ZBBS.APP']);
  assert.match(state.finalText, /The application is saved as ZBBS\.APP\./);
  assert.ok(await page.$('#saves a[download="ZBBS.APP"]'), 'a link to download it again');
  await closePage(page);
});

test('a paste and keys by name typed as key presses do what the key script does', async () => {
  const keys = 'ab{Bksp}c{Down}{Down}de{Tab}f{Up}{Home}{End}{Left}{Right}{Del}{Ins}{PgDn}{PgUp}{F1}{F12}g{Esc}';
  const page = await openPage(browser);
  await page.goto(address({}));
  await waitUntilIdle(page);
  await toForm(page);
  // A paste types the clipboard's printable text (a tab as a space); Ctrl+V is left to the browser.
  const ctrlV = await page.evaluate(() => {
    const screen = document.getElementById('screen');
    const key = new KeyboardEvent('keydown', { code: 'KeyV', key: 'v', ctrlKey: true, cancelable: true });
    screen.dispatchEvent(key);
    const clipboard = new DataTransfer();
    clipboard.setData('text/plain', 'Zir\tcon!\n');
    const paste = new ClipboardEvent('paste', { clipboardData: clipboard, bubbles: true, cancelable: true });
    // Firefox leaves a made-up paste's clipboard empty: it is given this one.
    if (!paste.clipboardData || !paste.clipboardData.getData('text/plain'))
      Object.defineProperty(paste, 'clipboardData', { value: clipboard });
    screen.dispatchEvent(paste);
    return key.defaultPrevented;
  });
  assert.equal(ctrlV, false);
  await typeScript(page, keys.replace('{Esc}', ''));
  await waitUntilIdle(page);
  await expectSamePicture(page, ['--keys', TO_FORM + 'Zir con!' + keys.replace('{Esc}', '')],
    'after the paste and the named keys');
  // Esc in the form ends the run at once, as the script's {Esc} does.
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.zentarPage.status !== null);
  const native = await runNative(cli.native, ['--machine', MACHINE, '--keys', TO_FORM + 'Zir con!' + keys]);
  assert.equal(await page.evaluate(() => window.zentarPage.finalText.trimEnd()), native.stdout.trimEnd());
  await closePage(page);
});

test('an application opened with the file chooser fills the form as on the command line', async () => {
  const opened = path.join(golden, 'ZBBS.APP');
  const page = await openPage(browser);
  await page.goto(address({}));
  await waitUntilIdle(page);
  const chooser = await page.$('#open-file');
  await chooser.uploadFile(opened);
  await page.waitForFunction(() => window.zentarPage.runs === 2 && window.zentarPage.startupReportAt !== null);
  await waitUntilIdle(page);
  await toForm(page);
  await expectSamePicture(page, [opened, '--keys', TO_FORM], 'the opened form');
  // Down through every field and past the last, then yes: the same file again.
  await typeScript(page, '{Down}'.repeat(25) + 'y');
  const saved = await waitForFile(page.downloads, 'ZBBS.APP');
  assert.deepEqual(saved, fs.readFileSync(opened));
  await page.waitForFunction(() => window.zentarPage.status !== null);
  assert.deepEqual(await page.evaluate(() => window.zentarPage.saves), ['ZBBS.APP']);

  // A file that does not read ends the run before any screen, with its fault.
  const damaged = path.join(page.downloads, 'DAMAGED.APP');
  fs.writeFileSync(damaged, 'not an application\n');
  await chooser.uploadFile(damaged);
  await page.waitForFunction(() => window.zentarPage.runs === 3 && window.zentarPage.status !== null);
  const native = await runNative(cli.native, [damaged]);
  assert.equal(await page.evaluate(() => window.zentarPage.status), native.status);
  const line = native.stderr.split('\n')[0].replace(damaged, 'DAMAGED.APP');
  assert.equal(await page.$eval('#error', (e) => e.textContent), line);
  await closePage(page);
});

test('three frames of the intro are the native recording\'s, pixel for pixel', async () => {
  const frames = [40, 150, 300];
  const keys = 'x{wait 60000}{F1}';
  const page = await openPage(browser, { captureFrames: frames });
  await page.goto(address({ refresh: '0', keys }));
  await page.waitForFunction((n) => Object.keys(window.zentarPage.captured).length === n,
    { timeout: 60000, polling: 50 }, frames.length);
  const captured = await page.evaluate(() => window.zentarPage.captured);
  const native = await runNative(cli.native, ['--machine', MACHINE, '--refresh', '0', '--record', 'rec', '--keys', keys]);
  for (const n of frames) {
    const want = readIndexedPng(path.join(native.dir, 'rec', `${String(n).padStart(6, '0')}.png`));
    const got = { width: captured[n].width, height: captured[n].height, rgb: Buffer.from(captured[n].rgb, 'base64') };
    assert.equal(pictureDifference(got, want), null, `intro frame ${n}`);
  }
  await closePage(page);
});

test('Esc during the intro and a refused machine end on the native final screen; the page starts again', async () => {
  const endings = [
    { machine: MACHINE, keys: 'x{wait 500}{Esc}' },  // the farewell
    { machine: '8086' },                              // the processor is refused
  ];
  const page = await openPage(browser);
  for (const query of endings) {
    const { machine, keys = '' } = query;
    await page.goto(`${site.url}?${new URLSearchParams(query)}`);
    await page.waitForFunction(() => window.zentarPage.status !== null, { timeout: 30000 });
    const state = await page.evaluate(() => ({ ...window.zentarPage }));
    const native = await runNative(cli.native, ['--machine', machine, '--keys', keys]);
    assert.equal(state.status, native.status, machine);
    assert.ok(state.finalText.length > 0, machine);
    assert.equal(state.finalText.trimEnd(), native.stdout.trimEnd(), machine);
    assert.equal(await page.$eval('#restart', (b) => b.hidden), false, machine);
  }
  // Started again from the same address, the same keys end it the same way.
  const last = await page.evaluate(() => window.zentarPage.finalText);
  await page.click('#restart');
  await page.waitForFunction(() => window.zentarPage.runs === 2 && window.zentarPage.status !== null);
  assert.equal(await page.evaluate(() => window.zentarPage.finalText), last);
  await closePage(page);
});

test('Backspace and F1 stay with the PC: the page does not navigate away', async () => {
  const page = await openPage(browser);
  await page.goto('about:blank');  // so that going back would leave the page
  await page.goto(address({}));
  await waitUntilIdle(page);
  await page.evaluate(() => {
    window.zentarPrevented = [];
    window.addEventListener('keydown', (e) => window.zentarPrevented.push([e.code, e.defaultPrevented]));
  });
  const before = page.url();
  for (const key of ['Backspace', 'F1', 'Tab', 'Escape']) await page.keyboard.press(key);
  await sleep(300);
  assert.equal(page.url(), before);
  const prevented = await page.evaluate(() => window.zentarPrevented);
  assert.deepEqual(prevented, [['Backspace', true], ['F1', true], ['Tab', true], ['Escape', true]]);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen', 'Tab kept the focus');
  // Losing the keyboard says so; a click on the screen takes it back (and the
  // mouse goes to the PC's driver). On a run still going (the keys above may
  // have ended this one, when they came in time for the form's Esc).
  await page.goto(address({}));
  await waitUntilIdle(page);
  const noticeShown = () => page.$eval('#focus-notice', (n) => !n.hidden);
  await page.focus('#fullscreen');
  assert.equal(await noticeShown(), true);
  await page.click('#screen');
  assert.equal(await noticeShown(), false);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
  await closePage(page);
});

// At the form nothing changes by itself, so the program sleeps up to a
// second between looks at its input: a key must end that sleep. Here the
// page's long timers never fire, so only the key's own wake can show it.
test('a key at the still form is taken at once, not when the program\'s sleep ends', async () => {
  const page = await openPage(browser);
  await page.evaluateOnNewDocument(() => {
    const setTimer = window.setTimeout;
    window.setTimeout = function (f, ms, ...rest) {
      return setTimer.call(this, f, ms >= 500 ? 2 ** 30 : ms, ...rest);
    };
  });
  await page.goto(address({}));
  await waitUntilIdle(page);
  await toForm(page);
  const before = await page.evaluate(() => window.zentarPage.picture().rgb);
  await page.keyboard.type('Z');
  await page.waitForFunction((b) => window.zentarPage.picture().rgb !== b, { polling: 20 }, before);
  await closePage(page);
});

test('a bad option in the address shows its one-line error, the program\'s own', async () => {
  const page = await openPage(browser);
  const errorShown = () => page.$eval('#error', (e) => (e.hidden ? '' : e.textContent));
  for (const query of [{ refresh: 'fast' }, { machine: 'z80' }, { heap: '0' }]) {
    await page.goto(`${site.url}?${new URLSearchParams(query)}`);
    await page.waitForFunction(() => window.zentarPage.status !== null);
    const [name, value] = Object.entries(query)[0];
    const native = await runNative(cli.native, [`--${name}=${value}`]);
    assert.equal(await errorShown(), native.stderr.split('\n')[0], name);
  }
  // Options about files and windows have no place in a page, however the
  // address spells them: the address is decoded once, and each name is
  // looked up in the program's option table. A refusal names the option as
  // the address spells it, without the command line's dashes.
  const refused = [
    ['bogus', "unknown option 'bogus'"],
    ['nonsense=1', "unknown option 'nonsense'"],
    ['dump=here', "option 'dump' is not available in the page"],
    ['gif%3Dx.gif', "unknown option 'gif=x.gif'"],
    ['data-dir%3D/nonexistent', "unknown option 'data-dir=/nonexistent'"],
    ['trace%3D/data/FONTLOW.DAT', "unknown option 'trace=/data/FONTLOW.DAT'"],
    ['keys-file%3D/data/ZENTAR.3D', "unknown option 'keys-file=/data/ZENTAR.3D'"],
    ['%6Beys-file=/data/ZENTAR.3D', "option 'keys-file' is not available in the page"],
    ['machine=486&font=x.psf', "option 'font' is not available in the page"],
    ['open=ZBBS.APP', "option 'open' is not available in the page"],
    ['heap=%zz', "the address has a broken escape in 'heap=%zz'"],
    ['keys=a%00b', "the address has a NUL character (%00) in 'keys=a%00b'"],
    ['bad%0Aname', "unknown option 'bad\\nname'"],
  ];
  for (const [query, error] of refused) {
    await page.goto(`${site.url}?${query}`);
    await page.waitForFunction(() => window.zentarPage.status !== null);
    assert.equal(await errorShown(), `zentar: ${error}`, query);
    assert.equal(await page.evaluate(() => window.zentarPage.status), 2, query);
  }
  // A value is a value, whatever it holds.
  await page.goto(`${site.url}?keys=--gif%3Dx.gif&machine=486`);
  await waitUntilIdle(page);
  assert.equal(await page.evaluate(() => window.zentarPage.status), null);
  // On a phone, an error that names one long word still fits the page.
  await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true });
  await page.goto(`${site.url}?keys=${encodeURIComponent(`{${'NoSuchKey'.repeat(8)}}`)}`);
  await page.waitForFunction(() => window.zentarPage.status !== null);
  assert.match(await errorShown(), /unknown key/);
  const width = await page.evaluate(() => [document.documentElement.scrollWidth, document.documentElement.clientWidth]);
  assert.ok(width[0] <= width[1], `the page is ${width[0]} px wide in a window of ${width[1]} px`);
  await closePage(page, { navigatedAway: true });
});

test('?help shows the options a page takes, as its address spells them', async () => {
  const page = await openPage(browser);
  await page.goto(`${site.url}?help`);
  await page.waitForFunction(() => window.zentarPage.status !== null);
  assert.equal(await page.evaluate(() => window.zentarPage.status), 0);
  const help = await page.$eval('#final-text', (e) => e.textContent);
  assert.match(help, /^ {2}\?machine=NAME /m);
  assert.match(help, /^ {2}\?keys=SCRIPT /m);
  assert.match(help, /^Key script:/m);
  assert.doesNotMatch(help, /--dump|--headless|Settings file/);
  await closePage(page);
});

test('the file chooser reads no more of a file than an application may have', async () => {
  const page = await openPage(browser);
  await page.goto(address({}));
  await waitUntilIdle(page);
  const big = path.join(page.downloads, 'BIG.APP');
  fs.closeSync(fs.openSync(big, 'w'));
  fs.truncateSync(big, 2.5 * 1024 ** 3);  // sparse: nothing is written
  const chooser = await page.$('#open-file');
  await chooser.uploadFile(big);
  await page.waitForFunction(() => window.zentarPage.runs === 2 && window.zentarPage.status !== null);
  const native = await runNative(cli.native, [big]);
  assert.equal(await page.evaluate(() => window.zentarPage.status), native.status);
  assert.equal(await page.$eval('#error', (e) => e.textContent),
    native.stderr.split('\n')[0].replace(big, 'BIG.APP'));
  // A file the browser cannot read (moved away, no permission) is said so.
  await page.evaluate(() => {
    Blob.prototype.arrayBuffer = () => Promise.reject(new DOMException('gone', 'NotReadableError'));
  });
  await chooser.uploadFile(big);
  await page.waitForFunction(() => window.zentarPage.runs === 3 && window.zentarPage.status !== null);
  assert.equal(await page.$eval('#error', (e) => e.textContent), 'zentar: BIG.APP: cannot be read (NotReadableError)');
  assert.equal(await page.evaluate(() => window.zentarPage.status), 1);
  fs.rmSync(big);
  await closePage(page);
});

test('a browser without WebAssembly SIMD is told so, and nothing starts', async () => {
  const page = await openPage(browser);
  await page.evaluateOnNewDocument(() => { WebAssembly.validate = () => false; });
  await page.goto(address({}));
  await page.waitForFunction(() => window.zentarPage.status !== null);
  const shown = await page.$eval('#error', (e) => (e.hidden ? '' : e.textContent));
  assert.match(shown, /no WebAssembly SIMD/);
  assert.equal(await page.$eval('#status', (e) => e.textContent), 'Not started.');
  await closePage(page);
});

test('the screenshot is the PC\'s own resolution', async () => {
  const page = await openPage(browser);
  await page.goto(address({}));
  await waitUntilIdle(page);
  // WebDriver BiDi has no PrintScreen key: firefox takes the page's button.
  if (cli.browser === 'firefox') await page.click('#screenshot');
  else await page.keyboard.press('PrintScreen');
  const png = await waitForFile(page.downloads, 'zentar-0001.png');
  assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [720, 400]);
  await closePage(page);
});

// ---- The page on every device ----------------------------------------------

test('the single file opened from disk with the network off starts and reaches the form', async () => {
  const page = await openPage(browser);
  await page.setOfflineMode(true);
  const fetched = [];
  await page.setRequestInterception(true);
  page.on('request', (r) => {
    if (!/^(file|data|blob):/.test(r.url())) fetched.push(r.url());
    r.continue();
  });
  await page.goto(`${pathToFileURL(singleFile)}?machine=${MACHINE}`);
  await waitUntilIdle(page);
  const { startupReportAt } = await page.evaluate(() => window.zentarPage);
  const { size } = fs.statSync(singleFile);
  console.log(`# zentar.html: ${size} bytes, ${zlib.gzipSync(fs.readFileSync(singleFile), { level: 9 }).length} ` +
    `gzipped; the start-up report ${Math.round(startupReportAt)} ms after the file was opened`);
  await toForm(page);
  await expectSamePicture(page, ['--keys', TO_FORM], 'the start of the form, from the single file');
  assert.match(await page.$eval('#status', (e) => e.textContent), /field 1 of 25/);
  assert.deepEqual(fetched, [], 'nothing asked of the network');
  await closePage(page);
});

test('the single file tells a browser that cannot unpack it so', async () => {
  const page = await openPage(browser);
  await page.evaluateOnNewDocument(() => { delete window.DecompressionStream; });
  await page.goto(`${pathToFileURL(singleFile)}?machine=${MACHINE}`);
  await page.waitForFunction(() => window.zentarPage.status !== null);
  assert.match(await page.$eval('#error', (e) => e.textContent), /cannot unpack the program.*DecompressionStream/);
  await closePage(page);
});

// The site from a folder of its own, on a server of its own that a test can stop.
async function ownSite() {
  const dir = copySite(cli.site);
  const served = await serveSite(dir);
  return { dir, ...served };
}

async function keptBy(page) {
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((r) => navigator.serviceWorker.addEventListener('controllerchange', r, { once: true }));
    }
  });
}

test('the served site, visited once, starts again with the network gone; a new version replaces it', async () => {
  const own = await ownSite();
  const page = await openPage(browser);
  await page.goto(`${own.url}?machine=${MACHINE}`);
  await waitUntilIdle(page);
  await keptBy(page);
  const firstCaches = await page.evaluate(() => caches.keys());
  assert.equal(firstCaches.length, 1);

  // A new build: another page and another worker.
  const index = path.join(own.dir, 'index.html');
  fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<h1>ZENTAR-NET Application</h1>',
    '<h1>ZENTAR-NET Application, again</h1>'));
  const worker = path.join(own.dir, 'zentar-sw.js');
  fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(/const VERSION = '[^']*'/, "const VERSION = 'next'"));
  await page.reload();
  await waitUntilIdle(page);
  assert.equal(await page.$eval('h1', (e) => e.textContent), 'ZENTAR-NET Application, again');
  await page.waitForFunction(async () => {
    const names = await caches.keys();
    return names.length === 1 && names[0] === 'zentar-next';
  }, { polling: 100 });

  // The network gone: the kept site starts, new version and all.
  own.server.closeAllConnections();
  await new Promise((r) => own.server.close(r));
  await page.reload();
  await waitUntilIdle(page);
  assert.equal(await page.$eval('h1', (e) => e.textContent), 'ZENTAR-NET Application, again');
  assert.match(await page.$eval('#status', (e) => e.textContent), /start-up report/);
  await closePage(page);
  fs.rmSync(own.dir, { recursive: true, force: true });
});

test('the manifest is valid: names, display, start URL and icons that exist at their sizes', chromiumOnly('the manifest is read over DevTools'), async () => {
  // A private window is never offered to install a site: the browser's own profile.
  const page = await openPage(browser, { sharedProfile: true });
  await page.goto(address({}));
  await waitUntilIdle(page);
  const session = await page.createCDPSession();
  const { errors, data, url } = await session.send('Page.getAppManifest');
  assert.deepEqual(errors, []);
  // The browser would offer to install it.
  await keptBy(page);
  const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  assert.ok(url.endsWith('/manifest.webmanifest'), url);
  const manifest = JSON.parse(data);
  assert.equal(manifest.name, 'ZENTAR-NET Application');
  assert.ok(manifest.short_name && manifest.short_name.length <= 12, manifest.short_name);
  assert.equal(manifest.display, 'standalone');
  assert.equal(new URL(manifest.start_url, url).href, site.url);
  const sizes = manifest.icons.map((i) => i.sizes).sort();
  assert.deepEqual(sizes, ['192x192', '512x512']);
  for (const icon of manifest.icons) {
    const png = fs.readFileSync(path.join(cli.site, icon.src));
    const side = Number(icon.sizes.split('x')[0]);
    assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [side, side], icon.src);
    assert.equal(icon.type, 'image/png');
  }
  await closePage(page);
});

// Types a key script as a phone does: text through the soft keyboard's
// field (input events, no key codes), named keys with the on-screen keys.
const ON_SCREEN = { enter: 'Enter', esc: 'Escape', bksp: 'Backspace', up: 'ArrowUp', down: 'ArrowDown' };
async function typeByTouch(page, script) {
  for (const part of parseScript(script)) {
    if (part.text) await page.keyboard.sendCharacter(part.text);
    else await page.tap(`#touch-keys button[data-code="${ON_SCREEN[part.key.toLowerCase()]}"]`);
  }
}

test('on a phone: taps go on, the golden form typed by the soft keyboard and the on-screen keys saves the golden file', chromiumOnly('touch and the accessibility tree over DevTools'), async () => {
  const page = await openPage(browser);
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  await page.goto(address({}));
  await waitUntilIdle(page);
  // The screen fills the width; the keys are under it, not over it; fingers
  // neither zoom nor scroll it.
  const layout = await page.evaluate(() => {
    const box = (e) => e.getBoundingClientRect().toJSON();
    return { monitor: box(document.getElementById('monitor')), keys: box(document.getElementById('touch-keys')),
      width: document.documentElement.clientWidth, bodyTouch: getComputedStyle(document.body).touchAction,
      screenTouch: getComputedStyle(document.getElementById('monitor')).touchAction };
  });
  assert.equal(Math.round(layout.monitor.width), layout.width);
  assert.ok(layout.keys.height > 0 && layout.keys.top >= layout.monitor.bottom, 'the keys are under the screen');
  assert.equal(layout.bodyTouch, 'manipulation');
  assert.equal(layout.screenTouch, 'none');

  // A tap is the key that goes on: past the report, then into the form.
  await page.tap('#screen');
  await page.waitForFunction(() => window.zentarPage.frames() >= 21, { polling: 10 });
  await page.tap('#screen');
  await waitUntilIdle(page);
  await expectSamePicture(page, ['--keys', TO_FORM], 'the form after two taps');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'soft-keyboard');
  // A screen reader on the phone meets the focused field of the soft
  // keyboard: it is named, not an empty text box holding a blank.
  const boxes = [];
  const walk = (n) => {
    if (n.role === 'textbox') boxes.push(n);
    (n.children || []).forEach(walk);
  };
  walk(await page.accessibility.snapshot());
  for (const box of boxes) assert.ok(box.name, `a text box without a name: ${JSON.stringify(box)}`);
  // The keyboard put away, nothing covers the screen: taps still reach it.
  await page.evaluate(() => document.getElementById('soft-keyboard').blur());
  assert.equal(await page.$eval('#focus-notice', (n) => n.hidden), true);

  // A finger moves the PC's mouse too: the middle of the screen is the
  // middle of the driver's 640 x 200.
  const box = await (await page.$('#screen')).boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  const mouse = await page.evaluate(() => window.zentarPage.mouseAt());
  assert.ok(Math.abs(mouse.x - 320) <= 8 && Math.abs(mouse.y - 100) <= 4, JSON.stringify(mouse));

  // A character the PC cannot type is dropped, as in a paste; a mistake is
  // mended with the on-screen Backspace.
  const script = fillForm.replace('Night Owl', 'Night\u{1F989} Owl').replace('Alex Q. Sample', 'Alex Q. Samplx{Bksp}e');
  await typeByTouch(page, script);
  await waitUntilIdle(page);
  await expectSamePicture(page, ['--keys', TO_FORM + fillForm], 'the form typed on a phone');
  await page.tap('#touch-keys button[data-text="y"]');
  const saved = await waitForFile(page.downloads, 'ZBBS.APP');
  assert.deepEqual(saved, fs.readFileSync(path.join(golden, 'ZBBS.APP')));
  await page.waitForFunction(() => window.zentarPage.status === 0);
  // The farewell's text, which the phone's picture shows too small to read,
  // reads whole on the phone: no line runs out of its box.
  await page.waitForFunction(() => document.getElementById('final-text').textContent.includes('ZBBS.APP'));
  const text = await page.$eval('#final-text', (e) => ({ scroll: e.scrollWidth, width: e.clientWidth }));
  assert.ok(text.scroll <= text.width, `the last screen's text is ${text.scroll} px wide in ${text.width} px`);
  await closePage(page);
});

test('the soft keyboard\'s compositions and deletions are typed once each', chromiumOnly('the input method is driven over DevTools'), async () => {
  const page = await openPage(browser);
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  await page.goto(address({}));
  await waitUntilIdle(page);
  await page.tap('#screen');
  await page.waitForFunction(() => window.zentarPage.frames() >= 21, { polling: 10 });
  await page.tap('#screen');
  await waitUntilIdle(page);
  const session = await page.createCDPSession();
  // A word composed as a phone's keyboard composes it, then committed.
  for (const partial of ['Z', 'Zi', 'Zir'])
    await session.send('Input.imeSetComposition', { text: partial, selectionStart: partial.length, selectionEnd: partial.length });
  await session.send('Input.insertText', { text: 'Zirk' });
  // A deletion as the field's own edit (Android sends no key for it).
  await page.evaluate(() => {
    const field = document.getElementById('soft-keyboard');
    field.value = '';
    field.dispatchEvent(new InputEvent('input', { inputType: 'deleteContentBackward', bubbles: true }));
  });
  // Android's keyboard announces its keys as 229 with no code: the text
  // that follows is what is typed, once.
  await page.evaluate(() => {
    const key = new KeyboardEvent('keydown', { key: 'Unidentified', keyCode: 229, bubbles: true, cancelable: true });
    document.getElementById('soft-keyboard').dispatchEvent(key);
  });
  await page.keyboard.sendCharacter('con');
  // A word still being composed is in the form as it grows, and an
  // on-screen key goes after it; a guess taken back is taken back there too.
  for (const partial of ['Sp', 'Spx', 'Sp', 'Spring'])
    await session.send('Input.imeSetComposition', { text: partial, selectionStart: partial.length, selectionEnd: partial.length });
  await page.tap('#touch-keys button[data-code="Enter"]');
  await page.keyboard.sendCharacter('OR');
  await waitUntilIdle(page);
  await expectSamePicture(page, ['--keys', `${TO_FORM}ZirconSpring{Enter}OR`], 'a composed word, a deletion, more text');
  await closePage(page);
});

test('a saved application is kept in the browser: listed after a reload, opened, deleted; the status follows the run', async () => {
  const page = await openPage(browser);
  await page.goto(address({}));
  const status = () => page.$eval('#status', (e) => e.textContent);
  await waitUntilIdle(page);
  assert.match(await status(), /^The start-up report \(ready in \d+ ms\)/);
  await page.keyboard.type('x');
  await page.waitForFunction(() => window.zentarPage.frames() >= 21, { polling: 10 });
  assert.match(await status(), /^The intro/);
  await page.keyboard.type(' ');
  await waitUntilIdle(page);
  const fields = fillForm.split('{Enter}');
  await typeScript(page, fields.slice(0, 3).map((f) => `${f}{Enter}`).join(''));
  await waitUntilIdle(page);
  assert.equal(await status(), 'The form: field 4 of 25.');
  await typeScript(page, fields.slice(3).join('{Enter}'));
  await waitUntilIdle(page);
  await page.keyboard.type('y');
  await waitForFile(page.downloads, 'ZBBS.APP');
  await page.waitForFunction(() => window.zentarPage.status === 0 && window.zentarPage.kept.includes('ZBBS.APP'));
  assert.equal(await status(), 'Saved as ZBBS.APP. The program has ended.');

  await page.reload();
  await waitUntilIdle(page);
  const item = '#kept-list li[data-name="ZBBS.APP"]';
  await page.waitForSelector(item);
  assert.match(await page.$eval(item, (e) => e.textContent), /ZBBS\.APP\s*saved \d{4}-\d\d-\d\d \d\d:\d\d/);
  // Open: the form starts with its values, as `zentar ZBBS.APP` starts it.
  await page.click(`${item} button:nth-of-type(1)`);
  await page.waitForFunction(() => window.zentarPage.runs === 2 && window.zentarPage.startupReportAt !== null);
  await waitUntilIdle(page);
  await toForm(page);
  await expectSamePicture(page, [path.join(golden, 'ZBBS.APP'), '--keys', TO_FORM], 'the kept application opened');
  // Download gives the same bytes; Delete forgets it, for good.
  fs.rmSync(path.join(page.downloads, 'ZBBS.APP'));
  await page.click(`${item} button:nth-of-type(2)`);
  assert.deepEqual(await waitForFile(page.downloads, 'ZBBS.APP'), fs.readFileSync(path.join(golden, 'ZBBS.APP')));
  await page.click(`${item} button:nth-of-type(3)`);
  await page.waitForFunction(() => window.zentarPage.kept.length === 0);
  assert.equal(await page.$eval('#kept', (e) => e.hidden), true);
  await page.reload();
  await waitUntilIdle(page);
  assert.equal(await page.$(item), null);
  await closePage(page);
});

test('storage refused: a one-line notice, and the download still happens', async () => {
  const page = await openPage(browser);
  await page.evaluateOnNewDocument(() => {
    IDBFactory.prototype.open = function open() { throw new DOMException('refused', 'SecurityError'); };
  });
  await page.goto(address({ keys: `${TO_FORM}${fillForm}y` }));
  await waitForFile(page.downloads, 'ZBBS.APP');
  await page.waitForFunction(() => window.zentarPage.status === 0 && window.zentarPage.storageNotice !== '');
  const notice = await page.$eval('#storage-notice', (e) => (e.hidden ? '' : e.textContent));
  assert.equal(notice, 'This browser keeps no copy of ZBBS.APP (SecurityError): the download is the only one.');
  await closePage(page);
});

test('Ctrl with a letter is the PC\'s control code, as in the window', async () => {
  const page = await openPage(browser);
  await page.goto(address({}));
  await waitUntilIdle(page);
  await toForm(page);
  await page.keyboard.type('abc');
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyH');
  await page.keyboard.up('Control');
  await page.keyboard.type('d');
  await waitUntilIdle(page);
  await expectSamePicture(page, ['--keys', `${TO_FORM}abc{Ctrl+H}d`], 'Ctrl+H in the form');
  await closePage(page);
});

test('on a phone on its side the screen is as tall as the window and the keys are beside it', async () => {
  const page = await openPage(browser);
  await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true });
  await page.goto(address({}));
  await waitUntilIdle(page);
  const { monitor, keys, height } = await page.evaluate(() => {
    const box = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
    return { monitor: box('monitor'), keys: box('touch-keys'), height: document.documentElement.clientHeight };
  });
  assert.equal(Math.round(monitor.height), height);
  assert.ok(keys.width > 0 && keys.left >= monitor.right, 'the keys are beside the screen');
  assert.ok(keys.bottom <= height, 'every key is in the window');
  await closePage(page);
});

test('on the narrowest phones every on-screen key\'s label fits inside its key', async () => {
  const page = await openPage(browser);
  await page.setViewport({ width: 320, height: 568, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  await page.goto(address({}));
  await waitUntilIdle(page);
  const keys = await page.$$eval('#touch-keys button', (buttons) => buttons.map((b) => {
    const range = document.createRange();
    range.selectNodeContents(b);
    const text = range.getBoundingClientRect();
    const key = b.getBoundingClientRect();
    return { label: b.textContent, text: text.width, key: key.width, right: key.right };
  }));
  for (const k of keys) assert.ok(k.text <= k.key - 2, `"${k.label}" is ${k.text} px wide in a key of ${k.key} px`);
  assert.ok(keys.every((k) => k.right <= 320), 'every key is on the screen');
  await closePage(page);
});

test('at the credits the status line does not say that Esc ends the run: there it starts the form', async () => {
  const page = await openPage(browser);
  await page.goto(address({ refresh: '0' }));
  await waitUntilIdle(page);
  await page.keyboard.type('x');
  // Unpaced, the intro runs to its credits, which wait for a key.
  await page.waitForFunction(() => window.zentarPage.frames() > 300 && window.zentarPage.waitingForKey(),
    { timeout: 30000, polling: 20 });
  const said = await page.$eval('#status', (e) => e.textContent);
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => /field 1 of 25/.test(document.getElementById('status').textContent));
  assert.equal(await page.evaluate(() => window.zentarPage.status), null, 'the run goes on');
  assert.doesNotMatch(said, /Esc ends the run\./, said);
  await closePage(page);
});
