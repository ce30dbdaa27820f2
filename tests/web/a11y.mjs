// The page for screen-reader users, read as assistive technology reads it:
// puppeteer's accessibility snapshot holds the canvas as a labelled image and
// the field being filled in as a text box with its label and value; the live
// region announces the acronym's message, and the hidden mirror (not live)
// holds the screen's words.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { openPage, typeScript, waitUntilIdle } from './harness.mjs';

function nodes(tree, out = []) {
  if (!tree) return out;
  out.push(tree);
  for (const child of tree.children || []) nodes(child, out);
  return out;
}

// env: { browser(), address(query), toForm(page), closePage(page), chromiumOnly(why) }
// from run.mjs.
export function a11yTests(env) {
  const snapshot = env.chromiumOnly('the accessibility tree is read over DevTools');
  test('screen readers: the field as a labelled text box, the message announced once', snapshot, async () => {
    const page = await openPage(env.browser());
    await page.goto(env.address({}));
    await waitUntilIdle(page);
    assert.match(await page.$eval('#screen-says', (e) => e.textContent), /Hit any key\.\.\./);
    await env.toForm(page);
    await typeScript(page, 'The Zircon Board{Enter}Salem');
    await waitUntilIdle(page);
    await page.waitForFunction(() => document.getElementById('screen-field')?.value === 'Salem');

    const all = nodes(await page.accessibility.snapshot());
    const image = all.find((n) => n.role === 'img' || n.role === 'image');
    assert.ok(image && /PC's screen/.test(image.name), 'the canvas is a labelled image');
    const field = all.find((n) => n.role === 'textbox');
    assert.ok(field, 'a text box for the field');
    assert.equal(field.name, 'City, State:');
    assert.equal(field.value, 'Salem');
    assert.ok(all.some((n) => n.name && n.name.includes('The Zircon Board')), 'the value typed before');

    await typeScript(page, '{Down}'.repeat(24));
    await waitUntilIdle(page);
    const message = 'You need to enter a BBS acronym.';
    await page.waitForFunction((m) => document.getElementById('screen-says').textContent.includes(m),
      {}, message);
    const live = await page.$$eval('[aria-live]', (es) => es.map((e) => e.id));
    assert.deepEqual(live.filter((id) => id !== 'status'), ['screen-says'], 'one live region');
    assert.equal(await page.$eval('#status', (e) => e.getAttribute('aria-live') || 'off'), 'off');
    assert.equal(await page.$$eval('[role="status"], [role="log"]', (es) => es.length), 0);
    const said = await page.$$eval('#screen-says p', (ps) => ps.map((p) => p.textContent));
    assert.equal(said.filter((t) => t === message).length, 1, 'announced once');
    await page.waitForFunction((m) => document.getElementById('screen-text').textContent.includes(m),
      {}, message);
    const about = await page.$eval('details.help', (e) => e.textContent);
    assert.match(about, /screen readers/);
    await env.closePage(page);
  });

  // What a keyboard or a screen reader alone can reach: the file chooser is a
  // button in the tab order, and the mirror follows the run to its last
  // screen, the farewell naming the saved file.
  test('screen readers: the Open button is reachable, the mirror ends on the farewell', snapshot, async () => {
    const page = await openPage(env.browser());
    const keys = `x{wait 300} ${'{Down}'.repeat(14)}zb${'{Down}'.repeat(11)}y`;
    await page.goto(env.address({ keys }));
    await page.waitForFunction(() => window.zentarPage.status !== null, { timeout: 30000 });
    assert.equal(await page.evaluate(() => window.zentarPage.status), 0);
    const mirror = await page.$eval('#screen-text', (e) => e.textContent);
    assert.match(mirror, /The application is saved as ZB\.APP/);
    assert.doesNotMatch(mirror, /Are ya sure/);

    const all = nodes(await page.accessibility.snapshot());
    assert.ok(all.some((n) => n.role === 'button' && n.name === 'Open an application…'),
      'the file chooser is a named button');
    assert.equal(all.filter((n) => n.name === 'Open an application…').length, 1, 'said once');
    // The screen keeps Tab for the PC: from the bar's first button on.
    const reached = [];
    await page.focus('#fullscreen');
    for (let i = 0; i < 4; ++i) {
      await page.keyboard.press('Tab');
      reached.push(await page.evaluate(() => document.activeElement.id));
    }
    assert.ok(reached.includes('open-file'), `Tab reaches the file chooser (${reached})`);
    // The browser is shared by the tests: its kept copy goes.
    await page.waitForFunction(() => window.zentarPage.kept.includes('ZB.APP'));
    await page.click('#kept-list li[data-name="ZB.APP"] button:nth-of-type(3)');
    await page.waitForFunction(() => !window.zentarPage.kept.includes('ZB.APP'));
    await env.closePage(page);
  });
}
