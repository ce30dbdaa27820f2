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

// env: { browser(), address(query), toForm(page), closePage(page) } from run.mjs.
export function a11yTests(env) {
  test('screen readers: the field as a labelled text box, the message announced once', async () => {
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
}
