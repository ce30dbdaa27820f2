// Nothing typed in the page is lost: a reload mid-form asks first, and what
// was typed (the field in hand too) is kept in the browser, the very bytes
// the native program keeps, and continued after the reload; on a phone the
// on-screen Esc needs a second tap, Delete in the kept list asks, and the
// buttons are a finger's size.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { openPage, runNative, typeScript, waitForDialog, waitUntilIdle } from './harness.mjs';

// The unfinished application kept in the page's browser storage, as bytes.
function keptUnfinished(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const r = indexedDB.open('zentar', 2);
    r.onerror = () => reject(r.error);
    r.onsuccess = () => {
      const get = r.result.transaction('unfinished').objectStore('unfinished').get('unfinished.APP');
      get.onsuccess = () => resolve(get.result ? Array.from(get.result.bytes) : null);
      get.onerror = () => reject(get.error);
    };
  }));
}

// env: { browser(), address(query), toForm(page), closePage(page), native,
// machine, toFormKeys, expectSamePicture(page, args, what) } from run.mjs.
export function keptTests(env) {
  test('a reload mid-form asks first; the unfinished application, the field in hand too, continues after it', async () => {
    const page = await openPage(env.browser());
    await page.goto(env.address({}));
    await waitUntilIdle(page);
    await env.toForm(page);
    const typed = 'Zirconia{Down}Spr';
    await typeScript(page, typed);
    await waitUntilIdle(page);
    await page.reload();
    assert.deepEqual(page.dialogs.map((d) => d.type), ['beforeunload'], 'the reload asked first');
    await waitUntilIdle(page);
    await page.waitForFunction(() => window.zentarPage.unfinished);
    assert.equal(await page.$eval('#continue', (e) => e.hidden), false);

    // The native program keeps the very same bytes for the same keys.
    const state = fs.mkdtempSync(path.join(os.tmpdir(), 'zentar-state-'));
    process.env.XDG_STATE_HOME = state;
    try {
      const native = await runNative(env.native, ['--machine', env.machine, '--keep', '--keys', env.toFormKeys + typed]);
      assert.equal(native.status, 3, native.stderr);
      const nativeKept = fs.readFileSync(path.join(state, 'zentar', 'unfinished.APP'));
      assert.deepEqual(Buffer.from(await keptUnfinished(page)), nativeKept);

      await page.click('#continue');
      await page.waitForFunction(() => window.zentarPage.runs === 2 && window.zentarPage.startupReportAt !== null);
      await waitUntilIdle(page);
      await env.toForm(page);
      await env.expectSamePicture(page, ['--resume', '--keys', env.toFormKeys], 'the form continued');
    } finally {
      delete process.env.XDG_STATE_HOME;
      fs.rmSync(state, { recursive: true, force: true });
    }
    // The keyboard's Esc leaves at once; what is kept is said.
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => window.zentarPage.status !== null);
    assert.match(await page.$eval('#status', (e) => e.textContent), /What you typed is kept/);
    await env.closePage(page);
  });

  test('a failed save says why under the screen, and what was typed is kept', async () => {
    const page = await openPage(env.browser());
    const keys = `${env.toFormKeys}Zirconia${'{Down}'.repeat(14)}N/A${'{Down}'.repeat(11)}y`;
    await page.goto(env.address({ keys }));
    await page.waitForFunction(() => window.zentarPage.status !== null, { timeout: 60000 });
    assert.equal(await page.evaluate(() => window.zentarPage.status), 1);
    assert.equal(await page.$eval('#error', (e) => e.textContent),
      "zentar: cannot save N/A.APP: '/' cannot be in a file name");
    assert.match(await page.$eval('#status', (e) => e.textContent), /What you typed is kept/);
    await page.waitForFunction(() => window.zentarPage.unfinished);
    const kept = Buffer.from(await keptUnfinished(page)).toString('latin1');
    assert.match(kept, /BBS Acronym ------------: N\/A\r\n/);
    await env.closePage(page);
  });

  test('on a phone: the on-screen Esc needs a second tap; Delete in the kept list asks; buttons are 44 px', async () => {
    const page = await openPage(env.browser());
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    await page.goto(env.address({}));
    await waitUntilIdle(page);
    await page.tap('#screen');
    await page.waitForFunction(() => window.zentarPage.frames() >= 21, { polling: 10 });
    await page.tap('#screen');
    await waitUntilIdle(page);
    // The soft keyboard's text, a character at a time (as WebDriver BiDi sends it).
    for (const c of 'Zir') await page.keyboard.sendCharacter(c);
    await waitUntilIdle(page);

    const esc = '#touch-keys button[data-code="Escape"]';
    await page.tap(esc);
    // An Esc that reached the PC would have ended the run by the time it waits again.
    await waitUntilIdle(page);
    assert.equal(await page.evaluate(() => window.zentarPage.status), null, 'one tap left the form');
    assert.equal(await page.$eval('#esc-notice', (e) => e.hidden ? '' : e.textContent),
      'Tap Esc again to leave without saving');
    await page.tap(esc);
    await page.waitForFunction(() => window.zentarPage.status === 0);
    await page.waitForFunction(() => window.zentarPage.unfinished);

    // Every button of the bar and of the kept list that shows is a finger's size.
    const small = await page.$$eval('.bar button, .bar .button, .kept button', (all) => all
      .filter((b) => b.getClientRects().length > 0)
      .map((b) => ({ text: b.textContent, ...b.getBoundingClientRect().toJSON() }))
      .filter((b) => b.width < 44 || b.height < 44));
    assert.deepEqual(small, []);

    const remove = '#kept-list li[data-name="unfinished.APP"] button:nth-of-type(3)';
    page.dismissDialogs = true;
    const questions = page.dialogs.length;
    await page.click(remove);
    const asked = await waitForDialog(page, questions + 1);
    assert.equal(asked.type, 'confirm');
    assert.match(asked.message, /^Delete the unfinished application kept in this browser\?/);
    assert.equal(await page.evaluate(() => window.zentarPage.unfinished), true, 'a No deleted it');
    page.dismissDialogs = false;
    await page.click(remove);
    await page.waitForFunction(() => !window.zentarPage.unfinished);
    assert.equal(await keptUnfinished(page), null);
    await env.closePage(page);
  });
}
