// The applications kept in the browser: every saved ACRONYM.APP is also put
// in the browser's own storage (IndexedDB) and listed on the page with its
// date, "Open", "Download" and "Delete". Nothing leaves the browser. Where
// the storage is refused or full, one line says so; the download the page
// offers is then the only copy.
'use strict';

//
// The unfinished application (what the form held when a run ended without a
// save, or when the page went) is kept there too, one at a time, and offered
// first in the list and under the screen: "Continue the unfinished
// application".
//
// zentarKept({page, open(name, bytes), resume(bytes)}) lists what is kept and
// returns {keep(name, bytes), keepUnfinished(bytes), forgetUnfinished()};
// page.kept, page.unfinished and page.storageNotice say what it shows.
window.zentarKept = ({ page, open, resume }) => {
  const $ = (id) => document.getElementById(id);

  // One record per file name (a new save of ZBBS.APP replaces the old, as
  // in a folder): {name, bytes, saved (ms since 1970)}.
  const DB_NAME = 'zentar', DB_STORE = 'applications';
  // The unfinished application: one record, {name: UNFINISHED, bytes, saved}.
  const UNFINISHED_STORE = 'unfinished', UNFINISHED = 'unfinished.APP';

  function request(r) {
    return new Promise((resolve, reject) => {
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
    });
  }

  let database = null;
  function openDatabase() {
    if (!database) {
      database = (async () => {
        if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('this page has no storage');
        const r = indexedDB.open(DB_NAME, 2);
        r.onupgradeneeded = () => {
          for (const name of [DB_STORE, UNFINISHED_STORE])
            if (!r.result.objectStoreNames.contains(name)) r.result.createObjectStore(name, { keyPath: 'name' });
        };
        return request(r);
      })();
      database.catch(() => { database = null; });
    }
    return database;
  }

  async function inStore(mode, fn, storeName = DB_STORE) {
    const db = await openDatabase();
    const t = db.transaction(storeName, mode);
    const done = new Promise((resolve, reject) => {
      t.oncomplete = resolve;
      t.onerror = () => reject(t.error);
      t.onabort = () => reject(t.error || new Error('the storage refused'));
    });
    const result = await request(fn(t.objectStore(storeName)));
    await done;
    return result;
  }

  function showStorageNotice(text) {
    page.storageNotice = text;
    const el = $('storage-notice');
    el.textContent = text;
    el.hidden = !text;
  }

  async function keepApplication(name, bytes) {
    try {
      await inStore('readwrite', (store) => store.put({ name, bytes: new Uint8Array(bytes), saved: Date.now() }));
      showStorageNotice('');
    } catch (e) {
      showStorageNotice(`This browser keeps no copy of ${name} (${e && e.name ? e.name : e}): ` +
        'the download is the only one.');
    }
    await listKept();
  }

  // The unfinished application, as the program last wrote it; a failure
  // is said as a save's is.
  async function keepUnfinished(bytes) {
    try {
      await inStore('readwrite', (store) => store.put({ name: UNFINISHED, bytes: new Uint8Array(bytes), saved: Date.now() }),
        UNFINISHED_STORE);
    } catch (e) {
      showStorageNotice(`This browser keeps no copy of what was typed (${e && e.name ? e.name : e}).`);
    }
    await listKept();
  }

  async function forgetUnfinished() {
    try {
      await inStore('readwrite', (store) => store.delete(UNFINISHED), UNFINISHED_STORE);
    } catch (e) { /* nothing was kept */ }
    await listKept();
  }

  // Delete asks first: what it deletes is gone for good.
  function deleteAsked(what) {
    return window.confirm(`Delete ${what} kept in this browser? It cannot be undone.`);
  }

  function savedDate(ms) {
    const d = new Date(ms);
    const two = (n) => String(n).padStart(2, '0');
    return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())} ${two(d.getHours())}:${two(d.getMinutes())}`;
  }

  function download(name, bytes) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  function keptButton(label, title, action) {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = label;
    b.title = title;
    b.addEventListener('click', action);
    return b;
  }

  // The kept applications, newest first, each with Open, Download, Delete.
  async function listKept() {
    let records;
    try {
      records = await inStore('readonly', (store) => store.getAll());
    } catch (e) {
      records = [];
    }
    records.sort((a, b) => b.saved - a.saved);
    page.kept = records.map((r) => r.name);
    const list = $('kept-list');
    list.replaceChildren(...records.map((r) => {
      const item = document.createElement('li');
      const name = document.createElement('span');
      name.className = 'name';
      name.textContent = r.name;
      const date = document.createElement('span');
      date.className = 'date';
      date.textContent = `saved ${savedDate(r.saved)}`;
      item.dataset.name = r.name;
      const actions = document.createElement('span');
      actions.className = 'actions';
      item.append(name, date, actions);
      actions.append(
        keptButton('Open', `Start again with ${r.name} in the form`, () => open(r.name, r.bytes)),
        keptButton('Download', `Download ${r.name}`, () => download(r.name, r.bytes)),
        keptButton('Delete', `Delete the copy of ${r.name} kept in this browser`, async () => {
          if (!deleteAsked(`the copy of ${r.name}`)) return;
          try {
            await inStore('readwrite', (store) => store.delete(r.name));
          } catch (e) {
            showStorageNotice(`${r.name} could not be deleted (${e && e.name ? e.name : e}).`);
          }
          await listKept();
        }));
      return item;
    }));
    let unfinished = null;
    try {
      unfinished = await inStore('readonly', (store) => store.get(UNFINISHED), UNFINISHED_STORE);
    } catch (e) { /* none */ }
    page.unfinished = Boolean(unfinished);
    if (unfinished) list.prepend(unfinishedItem(unfinished));
    $('continue').hidden = !unfinished;
    $('kept').hidden = records.length === 0 && !unfinished;
  }

  // The list's first line while an unfinished application is kept.
  function unfinishedItem(r) {
    const item = document.createElement('li');
    item.dataset.name = UNFINISHED;
    const name = document.createElement('span');
    name.className = 'name';
    name.textContent = 'The unfinished application';
    const date = document.createElement('span');
    date.className = 'date';
    date.textContent = `kept ${savedDate(r.saved)}`;
    const actions = document.createElement('span');
    actions.className = 'actions';
    actions.append(
      keptButton('Continue', 'Continue the unfinished application', () => resume(r.bytes)),
      keptButton('Download', `Download it as ${UNFINISHED}`, () => download(UNFINISHED, r.bytes)),
      keptButton('Delete', 'Delete what was typed, kept in this browser', async () => {
        if (!deleteAsked('the unfinished application')) return;
        await forgetUnfinished();
      }));
    item.append(name, date, actions);
    return item;
  }

  // Continue, under the screen: the kept record as it is now.
  $('continue').addEventListener('click', async () => {
    try {
      const r = await inStore('readonly', (store) => store.get(UNFINISHED), UNFINISHED_STORE);
      if (r) resume(r.bytes);
    } catch (e) { /* none */ }
  });

  listKept();
  return { keep: keepApplication, keepUnfinished, forgetUnfinished };
};
