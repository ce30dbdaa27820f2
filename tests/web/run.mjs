// The page in a real browser: Debian's chromium, headless, typing real key
// presses; its pictures are compared with the native program's dumps.
//   node tests/web/run.mjs --site build-web/site --native build/zentar
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

import {
  closeBrowser, launchBrowser, openPage, pagePicture, pictureDifference, readIndexedPng,
  runNative, serveSite, sleep, typeScript, waitForFile, waitUntilIdle,
} from './harness.mjs';
import { a11yTests } from './a11y.mjs';

const { values: cli } = parseArgs({ options: { site: { type: 'string' }, native: { type: 'string' } } });
const here = path.dirname(fileURLToPath(import.meta.url));
const golden = path.join(here, '..', 'e2e', 'golden');
const fillForm = fs.readFileSync(path.join(golden, 'fill_form.keys'), 'utf8').replace(/[\r\n]+$/, '');
// The same machine in both, so the processor report is the same.
const MACHINE = '486';

let site, browser;
before(async () => {
  site = await serveSite(cli.site);
  browser = await launchBrowser();
});
after(async () => {
  if (browser) await closeBrowser(browser);
  if (site) site.server.close();
});

async function closePage(page) {
  assert.deepEqual(page.errors, [], 'errors thrown in the page');
  await page.close();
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

// The page for screen readers (tests/web/a11y.mjs).
a11yTests({ browser: () => browser, address, toForm, closePage });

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
    screen.dispatchEvent(new ClipboardEvent('paste', { clipboardData: clipboard, bubbles: true, cancelable: true }));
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
  // mouse goes to the PC's driver).
  const noticeShown = () => page.$eval('#focus-notice', (n) => !n.hidden);
  await page.focus('#fullscreen');
  assert.equal(await noticeShown(), true);
  await page.click('#screen');
  assert.equal(await noticeShown(), false);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
  await closePage(page);
});

test('a bad option in the address shows its one-line error, the program\'s own', async () => {
  const page = await openPage(browser);
  const errorShown = () => page.$eval('#error', (e) => (e.hidden ? '' : e.textContent));
  for (const query of [{ refresh: 'fast' }, { machine: 'z80' }, { heap: '0' }, { nonsense: '1' }]) {
    await page.goto(`${site.url}?${new URLSearchParams(query)}`);
    await page.waitForFunction(() => window.zentarPage.status !== null);
    const [name, value] = Object.entries(query)[0];
    const native = await runNative(cli.native, [`--${name}=${value}`]);
    assert.equal(await errorShown(), native.stderr.split('\n')[0], name);
  }
  // Options about files and windows have no place in a page.
  await page.goto(`${site.url}?dump=here`);
  await page.waitForFunction(() => window.zentarPage.status !== null);
  assert.equal(await errorShown(), "zentar: option '--dump' is not available in the page");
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
  await page.keyboard.press('PrintScreen');
  const png = await waitForFile(page.downloads, 'zentar-0001.png');
  assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [720, 400]);
  await closePage(page);
});
