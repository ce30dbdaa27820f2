// What the page's tests share: a local server for the site, Debian's chromium
// or firefox-esr through puppeteer-core (Chrome's DevTools protocol, or
// WebDriver BiDi for Firefox), the native program for the pictures to
// compare with, PNG reading, and typing a key script as real keyboard events.
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import zlib from 'node:zlib';

import puppeteer from 'puppeteer-core';

const run = promisify(execFile);

// ---- The site on 127.0.0.1 --------------------------------------------------

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json', '.png': 'image/png' };

export function serveSite(siteDir) {
  const dir = path.resolve(siteDir);
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(dir, name === '/' ? 'index.html' : path.normalize(name));
    if (!file.startsWith(dir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => {
    resolve({ server, url: `http://127.0.0.1:${server.address().port}/` });
  }));
}

// ---- The browser --------------------------------------------------------------

function onPath(name) {
  for (const dir of (process.env.PATH || '').split(':')) {
    const file = path.join(dir, name);
    if (fs.existsSync(file)) return file;
  }
  return null;
}

// The browsers the tests run in: 'chromium' (the default) or 'firefox'.
export const BROWSERS = ['chromium', 'firefox'];

// Whether a browser's program is there, for the caller to skip or fail.
export function browserPath(name) {
  if (name === 'firefox') return process.env.ZENTAR_FIREFOX || onPath('firefox-esr') || onPath('firefox');
  return process.env.ZENTAR_CHROMIUM || onPath('chromium');
}

// Debian's chromium ($ZENTAR_CHROMIUM, else chromium on the PATH) or
// firefox-esr ($ZENTAR_FIREFOX), headless, with a fresh profile and none of
// the background connections that the closed network would refuse.
export async function launchBrowser(name = 'chromium') {
  if (name === 'firefox') return launchFirefox();
  const executablePath = browserPath('chromium');
  if (!executablePath) throw new Error('no chromium: set ZENTAR_CHROMIUM or put chromium on the PATH');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zentar-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath, headless: true, args, userDataDir: profile });
  browser.profileDir = profile;
  browser.kind = 'chromium';
  return browser;
}

// Firefox through WebDriver BiDi. Its downloads go to one folder for the
// browser, set in its preferences (BiDi has no per-page download folder).
async function launchFirefox() {
  const executablePath = browserPath('firefox');
  if (!executablePath) throw new Error('no firefox-esr: set ZENTAR_FIREFOX or put firefox-esr on the PATH');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zentar-firefox-'));
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'zentar-downloads-'));
  const browser = await puppeteer.launch({
    browser: 'firefox', executablePath, headless: true, userDataDir: profile,
    extraPrefsFirefox: {
      'browser.download.folderList': 2, 'browser.download.dir': downloads,
      'browser.download.useDownloadDir': true, 'browser.download.always_ask_before_handling_new_types': false,
      'browser.helperApps.neverAsk.saveToDisk': 'application/octet-stream,image/png',
      'network.captive-portal-service.enabled': false, 'app.update.enabled': false,
    },
  });
  browser.profileDir = profile;
  browser.downloadDir = downloads;
  browser.kind = 'firefox';
  return browser;
}

export async function closeBrowser(browser) {
  await browser.close();
  fs.rmSync(browser.profileDir, { recursive: true, force: true });
  if (browser.downloadDir) fs.rmSync(browser.downloadDir, { recursive: true, force: true });
}

// A page whose downloads land in their own folder. Each page starts from a
// clean state, in a browser context of its own (a private window's): no
// storage, kept list, service worker or focus left by an earlier test.
// options.sharedProfile opens it in the browser's own profile instead, for
// what a private window is refused (being offered to install the site).
export async function openPage(browser, options = {}) {
  const context = options.sharedProfile ? null : await browser.createBrowserContext();
  const page = await (context || browser).newPage();
  page.ownContext = context;
  await page.setViewport({ width: 1024, height: 900 });
  let downloads;
  if (browser.kind === 'firefox') {
    // The browser's one folder, emptied for this page.
    downloads = browser.downloadDir;
    for (const name of fs.readdirSync(downloads)) fs.rmSync(path.join(downloads, name), { force: true });
  } else {
    downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'zentar-downloads-'));
    const session = await page.createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads,
      ...(context ? { browserContextId: context.id } : {}) });
  }
  if (options.captureFrames)
    await page.evaluateOnNewDocument((frames) => { window.zentarCaptureFrames = frames; }, options.captureFrames);
  page.downloads = downloads;
  // Errors the page's scripts threw: every test expects none.
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.stack || e.message));
  // The questions the page asked (a leave's beforeunload, a Delete's
  // confirm), each answered yes unless page.dismissDialogs says no.
  page.dialogs = [];
  page.dismissDialogs = false;
  page.on('dialog', async (d) => {
    page.dialogs.push({ type: d.type(), message: d.message() });
    await (page.dismissDialogs ? d.dismiss() : d.accept());
  });
  return page;
}

// Closes a page and the browser context it was opened in.
export async function closeOwnPage(page) {
  await page.close();
  if (page.ownContext) await page.ownContext.close();
}

// Waits until the page has asked its count-th question (a dialog).
export async function waitForDialog(page, count, timeoutMs = 10000) {
  const until = Date.now() + timeoutMs;
  while (page.dialogs.length < count) {
    if (Date.now() >= until) throw new Error(`no dialog ${count}: ${JSON.stringify(page.dialogs)}`);
    await sleep(20);
  }
  return page.dialogs[count - 1];
}

// A download once it is whole. Firefox makes the file empty under its own
// name as the download starts and fills it from NAME.part, chromium writes
// a .crdownload and renames it: whole is there, not empty, and no part left
// (every file the tests download has bytes).
function downloaded(dir, name) {
  const file = path.join(dir, name);
  if (!fs.existsSync(file) || fs.statSync(file).size === 0) return false;
  return !fs.readdirSync(dir).some((n) => n.startsWith(name) && /\.(part|crdownload)$/.test(n));
}

export async function waitForFile(dir, name, timeoutMs = 20000) {
  const file = path.join(dir, name);
  const until = Date.now() + timeoutMs;
  while (Date.now() < until) {
    if (downloaded(dir, name)) return fs.readFileSync(file);
    await sleep(50);
  }
  throw new Error(`no download ${name} in ${dir}: ${fs.readdirSync(dir).join(', ')}`);
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Waits until the program waits for a key with nothing queued (the page is
// still), or until the program has ended.
export async function waitUntilIdle(page, timeoutMs = 30000) {
  await page.waitForFunction(() => {
    const p = window.zentarPage;
    return p && (p.status !== null || p.waitingForKey());
  }, { timeout: timeoutMs, polling: 20 });
}

// The PC's picture as the page shows it, read back at its own resolution.
export async function pagePicture(page) {
  const p = await page.evaluate(() => window.zentarPage.picture());
  return { width: p.width, height: p.height, rgb: Buffer.from(p.rgb, 'base64') };
}

// ---- Key scripts as real key presses -------------------------------------------

const NAMED = { enter: 'Enter', esc: 'Escape', bksp: 'Backspace', tab: 'Tab', up: 'ArrowUp',
  down: 'ArrowDown', left: 'ArrowLeft', right: 'ArrowRight', home: 'Home', end: 'End',
  pgup: 'PageUp', pgdn: 'PageDown', ins: 'Insert', del: 'Delete' };

// A key script as its parts: {text} runs of characters and {key} names
// ("Enter", "F1"), {wait} in milliseconds.
export function parseScript(script) {
  const parts = [];
  let text = '';
  const flush = () => {
    if (text) parts.push({ text });
    text = '';
  };
  for (let i = 0; i < script.length; ++i) {
    const c = script[i];
    if (c === '\r' || c === '\n') continue;
    if (c !== '{') {
      text += c;
      continue;
    }
    if (script[i + 1] === '{') {
      text += '{';
      ++i;
      continue;
    }
    const end = script.indexOf('}', i);
    const name = script.slice(i + 1, end);
    i = end;
    flush();
    const wait = /^wait (\d+)$/i.exec(name);
    parts.push(wait ? { wait: Number(wait[1]) } : { key: name });
  }
  flush();
  return parts;
}

// A copy of the site in a folder of its own, for a test that changes it.
export function copySite(siteDir) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zentar-site-'));
  fs.cpSync(siteDir, dir, { recursive: true });
  return dir;
}

// Types the characters and named keys of a key script ({wait MS} waits).
export async function typeScript(page, script) {
  for (const part of parseScript(script)) {
    if (part.text !== undefined) await page.keyboard.type(part.text);
    else if (part.wait !== undefined) await sleep(part.wait);
    else if (/^F([1-9]|1[0-2])$/i.test(part.key)) await page.keyboard.press(part.key.toUpperCase());
    else if (NAMED[part.key.toLowerCase()]) await page.keyboard.press(NAMED[part.key.toLowerCase()]);
    else throw new Error(`the test cannot type {${part.key}}`);
  }
}

// ---- The native program ----------------------------------------------------------

// Runs the native program headless; returns its status, output and folder.
export async function runNative(binary, args) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zentar-native-'));
  try {
    const { stdout, stderr } = await run(path.resolve(binary), ['--headless', ...args], { cwd: dir });
    return { status: 0, stdout, stderr, dir };
  } catch (e) {
    if (typeof e.code !== 'number') throw e;
    return { status: e.code, stdout: e.stdout, stderr: e.stderr, dir };
  }
}

// An 8-bit indexed PNG (what dumps and recordings write) as RGB bytes.
export function readIndexedPng(file) {
  const bytes = fs.readFileSync(file);
  let at = 8, width = 0, height = 0, palette = null;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[9] !== 3) throw new Error(`${file}: not 8-bit indexed`);
    } else if (type === 'PLTE') palette = body;
    else if (type === 'IDAT') data.push(body);
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const rows = Buffer.alloc(width * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (width + 1)];
    for (let x = 0; x < width; ++x) {
      const v = raw[y * (width + 1) + 1 + x];
      const left = x > 0 ? rows[y * width + x - 1] : 0;
      const up = y > 0 ? rows[(y - 1) * width + x] : 0;
      const ul = x > 0 && y > 0 ? rows[(y - 1) * width + x - 1] : 0;
      let p;
      if (filter === 0) p = 0;
      else if (filter === 1) p = left;
      else if (filter === 2) p = up;
      else if (filter === 3) p = (left + up) >> 1;
      else {
        const e = left + up - ul, a = Math.abs(e - left), b = Math.abs(e - up), c = Math.abs(e - ul);
        p = a <= b && a <= c ? left : b <= c ? up : ul;
      }
      rows[y * width + x] = (v + p) & 255;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < width * height; ++i) palette.copy(rgb, i * 3, rows[i] * 3, rows[i] * 3 + 3);
  return { width, height, rgb };
}

// Where two pictures differ: null when they are equal.
export function pictureDifference(a, b) {
  if (a.width !== b.width || a.height !== b.height) return `size ${a.width}x${a.height} vs ${b.width}x${b.height}`;
  let count = 0, first = -1;
  for (let i = 0; i < a.width * a.height; ++i) {
    if (a.rgb[3 * i] !== b.rgb[3 * i] || a.rgb[3 * i + 1] !== b.rgb[3 * i + 1] || a.rgb[3 * i + 2] !== b.rgb[3 * i + 2]) {
      if (first < 0) first = i;
      ++count;
    }
  }
  if (count === 0) return null;
  return `${count} pixels differ, the first at (${first % a.width}, ${Math.floor(first / a.width)})`;
}
