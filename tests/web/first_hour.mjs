// What a new user meets in the first hour of the page: letters the PC cannot
// type folded into plain letters (keys, a paste, a phone's soft keyboard and
// input method) over the one table of cases (tests/support/plain_letter_cases.h),
// a paste the field cannot hold said in the status line, the keyboard's way
// out of the screen (F6 during the run, Tab after it), ?help where the screen
// was, the full-screen button only where full screen exists, and a plain
// http:// site that says why it cannot keep itself offline.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { openPage, waitUntilIdle } from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));

// The cases of the C++ tests' table, one a line: {"given", "typed", "left out"},
// each a JSON string.
export function plainLetterCases() {
  const header = fs.readFileSync(path.join(here, '..', 'support', 'plain_letter_cases.h'), 'utf8');
  const string = '"(?:[^"\\\\]|\\\\.)*"';
  const row = new RegExp(`^\\s*\\{(${string}), (${string}), (${string})\\},\\s*$`, 'gm');
  const cases = [...header.matchAll(row)].map((m) => ({
    given: JSON.parse(m[1]), typed: JSON.parse(m[2]), leftOut: JSON.parse(m[3]),
  }));
  if (cases.length === 0) throw new Error('no cases read from plain_letter_cases.h');
  return cases;
}

// The key script that types each case's plain letters into the next field.
function typedScript(cases) {
  return cases.map((c) => c.typed.replace(/\{/g, '{{')).join('{Enter}');
}

// Each case as a browser hands a layout's or an input method's characters
// to the screen: one keydown a character, its key the character itself.
async function typeAsKeys(page, text) {
  await page.evaluate((t) => {
    const screen = document.getElementById('screen');
    for (const key of t) screen.dispatchEvent(new KeyboardEvent('keydown', { key, code: '', bubbles: true, cancelable: true }));
  }, text);
}

async function paste(page, text) {
  await page.evaluate((t) => {
    const clipboard = new DataTransfer();
    clipboard.setData('text/plain', t);
    const event = new ClipboardEvent('paste', { clipboardData: clipboard, bubbles: true, cancelable: true });
    // Firefox leaves a made-up paste's clipboard empty: it is given this one.
    if (!event.clipboardData || !event.clipboardData.getData('text/plain'))
      Object.defineProperty(event, 'clipboardData', { value: clipboard });
    document.getElementById('screen').dispatchEvent(event);
  }, text);
}

// Everything the live region is given, kept (the region itself keeps the
// latest lines only).
async function keepWhatIsSaid(page) {
  await page.evaluate(() => {
    const say = window.zentarA11y.say;
    window.zentarSaid = [];
    window.zentarA11y.say = (text) => {
      window.zentarSaid.push(text);
      say(text);
    };
  });
}

// A non-loopback address of this machine, where a page served over http:// is
// not a secure context; null when it has none.
function outsideAddress() {
  for (const list of Object.values(os.networkInterfaces()))
    for (const a of list || []) if (a.family === 'IPv4' && !a.internal) return a.address;
  return null;
}

// env: { browser(), kind, site(), address(query), toForm(page), closePage(page),
//        expectSamePicture(page, nativeArgs, what), toFormScript }
export function firstHourTests(env) {
  const chromiumOnly = (why) => (env.kind === 'chromium' ? {} : { skip: `chromium only: ${why}` });

  test('letters the PC cannot type reach it in plain letters, as keys and as a paste; the rest is said left out', async () => {
    const cases = plainLetterCases();
    for (const way of [typeAsKeys, paste]) {
      const page = await openPage(env.browser());
      await page.goto(env.address({}));
      await waitUntilIdle(page);
      await keepWhatIsSaid(page);
      await env.toForm(page);
      for (const [i, c] of cases.entries()) {
        if (i > 0) await page.keyboard.press('Enter');
        await way(page, c.given);
      }
      await waitUntilIdle(page);
      await env.expectSamePicture(page, ['--keys', env.toFormScript + typedScript(cases)], `typed by ${way.name}`);
      const said = await page.evaluate(() => window.zentarSaid);
      for (const x of cases.flatMap((k) => [...k.leftOut]))
        assert.ok(said.some((line) => line.startsWith('left out: ') && line.includes(x)),
          `"${x}" by ${way.name}: ${said.join(' | ')}`);
      await env.closePage(page);
    }
  });

  test('a phone\'s soft keyboard and input method type plain letters too', chromiumOnly('the input method is driven over DevTools'), async () => {
    const cases = plainLetterCases();
    const page = await openPage(env.browser());
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    await page.goto(env.address({}));
    await waitUntilIdle(page);
    await page.tap('#screen');
    await page.waitForFunction(() => window.zentarPage.frames() >= 21, { polling: 10 });
    await page.tap('#screen');
    await waitUntilIdle(page);
    // As the form waits for its first key, the soft keyboard is up: what is
    // typed at once reaches the form.
    assert.equal(await page.evaluate(() => document.activeElement.id), 'soft-keyboard');
    const session = await page.createCDPSession();
    for (const [i, c] of cases.entries()) {
      if (i > 0) await page.tap('#touch-keys button[data-code="Enter"]');
      if (i % 2 === 0) {
        await session.send('Input.insertText', { text: c.given });
      } else {
        // Composed, as a phone's keyboard grows a word, then committed.
        await session.send('Input.imeSetComposition', { text: c.given, selectionStart: 0, selectionEnd: 0 });
        await session.send('Input.insertText', { text: c.given });
      }
    }
    await waitUntilIdle(page);
    await env.expectSamePicture(page, ['--keys', env.toFormScript + typedScript(cases)], 'typed by the soft keyboard');
    await env.closePage(page);
  });

  test('a paste the field cannot hold says how much was left out, in the status line and the live region', async () => {
    const page = await openPage(env.browser());
    await page.goto(env.address({}));
    await waitUntilIdle(page);
    await env.toForm(page);
    await paste(page, 'The Zircon Board of the Quorvale Valley');  // 39 for a field of 30
    await waitUntilIdle(page);
    await page.waitForFunction(() => /9 characters of the paste left out/.test(document.getElementById('status').textContent));
    const said = await page.$$eval('#screen-says p', (ps) => ps.map((p) => p.textContent));
    assert.ok(said.includes('field full, 9 characters of the paste left out'), said.join(' | '));
    // The next field: the note has gone.
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => !/left out/.test(document.getElementById('status').textContent));
    await env.closePage(page);
  });

  test('the keyboard leaves the screen: F6 during the run, Tab after it reaches Start again', async () => {
    const page = await openPage(env.browser());
    await page.goto(env.address({}));
    await waitUntilIdle(page);
    await page.focus('#screen');
    await page.keyboard.press('F6');
    const first = await page.evaluate(() => document.activeElement.id);
    assert.equal(first, 'fullscreen', 'F6 reaches the first button');
    await waitUntilIdle(page);
    assert.equal(await page.evaluate(() => window.zentarPage.frames()), 0, 'F6 was no key of the PC');
    const about = await page.$eval('details.help', (e) => e.textContent);
    assert.match(about, /F6 takes the keyboard from the screen/);
    assert.match(await page.$eval('#keyboard-hint', (e) => e.textContent), /F6/);
    // Back on the screen, Esc ends the run at the start-up report's key; then
    // Tab moves on as on any page.
    await page.focus('#screen');
    await page.keyboard.press('x');
    await page.waitForFunction(() => window.zentarPage.frames() >= 2, { polling: 10 });
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => window.zentarPage.status !== null);
    await page.focus('#screen');
    const reached = [];
    for (let i = 0; i < 6 && !reached.includes('restart'); ++i) {
      await page.keyboard.press('Tab');
      reached.push(await page.evaluate(() => document.activeElement.id));
    }
    assert.ok(reached.includes('restart'), `Tab after the run reaches Start again (${reached})`);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.zentarPage.runs === 2 && window.zentarPage.startupReportAt !== null);
    await env.closePage(page);
  });

  test('?help is where the screen was, ?bogus is named as the address spells it', async () => {
    const page = await openPage(env.browser());
    await page.goto(`${env.site().url}?help`);
    await page.waitForFunction(() => window.zentarPage.status !== null);
    const box = await page.$eval('#final-text', (e) => e.getBoundingClientRect().toJSON());
    const height = await page.evaluate(() => window.innerHeight);
    assert.ok(box.bottom <= height, `the help ends at ${box.bottom} px of a window of ${height} px`);
    await page.goto(`${env.site().url}?bogus`);
    await page.waitForFunction(() => window.zentarPage.status !== null);
    assert.equal(await page.$eval('#error', (e) => e.textContent), "zentar: unknown option 'bogus'");
    // The screen is back for a run that starts.
    await page.goto(env.address({}));
    await waitUntilIdle(page);
    assert.notEqual(await page.$eval('.stage', (e) => getComputedStyle(e).display), 'none');
    await env.closePage(page);
  });

  test('on a phone the last screen\'s text wraps at words, none of them broken', async () => {
    const page = await openPage(env.browser());
    await page.setViewport({ width: 320, height: 640, isMobile: true, hasTouch: true });
    await page.goto(env.address({ keys: 'x{wait 300}{Esc}' }));
    await page.waitForFunction(() => window.zentarPage.status !== null);
    const broken = await page.$eval('#final-text', (pre) => {
      const text = pre.firstChild;
      const words = [];
      for (const m of text.data.matchAll(/\S+/g)) {
        const range = document.createRange();
        range.setStart(text, m.index);
        range.setEnd(text, m.index + m[0].length);
        // A word on two lines has a box on each.
        const tops = new Set([...range.getClientRects()].map((r) => Math.round(r.top)));
        if (tops.size > 1) words.push(m[0]);
      }
      return words;
    });
    assert.deepEqual(broken, []);
    await env.closePage(page);
  });

  test('the full-screen button is there only where full screen is', async () => {
    const page = await openPage(env.browser());
    await page.goto(env.address({}));
    await waitUntilIdle(page);
    const enabled = await page.evaluate(() => document.fullscreenEnabled);
    assert.equal(await page.$eval('#fullscreen', (b) => !b.hidden), enabled);
    // As on an iPhone, where a page cannot go full screen.
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(Document.prototype, 'fullscreenEnabled', { get: () => false });
    });
    await page.goto(env.address({}));
    await waitUntilIdle(page);
    assert.equal(await page.$eval('#fullscreen', (b) => b.hidden), true);
    await env.closePage(page);
  });

  test('served over plain http:// from another machine, the page says why it cannot keep itself offline', async (t) => {
    const address = outsideAddress();
    if (!address) {
      t.skip('this machine has no address but loopback');
      return;
    }
    const dir = env.siteDir();
    const server = http.createServer((req, res) => {
      const name = new URL(req.url, 'http://x').pathname;
      const file = path.join(dir, name === '/' ? 'index.html' : path.normalize(name));
      if (!file.startsWith(dir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) return res.writeHead(404).end();
      const type = { '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm', '.html': 'text/html' };
      res.writeHead(200, { 'Content-Type': type[path.extname(file)] || 'application/octet-stream' });
      fs.createReadStream(file).pipe(res);
    });
    await new Promise((r) => server.listen(0, address, r));
    try {
      const page = await openPage(env.browser());
      await page.goto(`http://${address}:${server.address().port}/?machine=486`);
      await waitUntilIdle(page);
      assert.equal(await page.evaluate(() => window.isSecureContext), false);
      const note = await page.$eval('#offline-note', (e) => e.textContent);
      assert.match(note, /over plain http:\/\/, the page cannot keep itself for use without the network/);
      await env.closePage(page);
    } finally {
      server.close();
    }
  });
}
