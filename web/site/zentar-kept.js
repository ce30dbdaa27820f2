// The applications kept in the browser: every saved ACRONYM.APP is also put
// in the browser's own storage (IndexedDB) and listed on the page with its
// date, "Open", "Download" and "Delete". Nothing leaves the browser. Where
// the storage is refused or full, one line says so; the download the page
// offers is then the only copy.
'use strict';

// zentarKept({page, open(name, bytes)}) lists what is kept and returns
// {keep(name, bytes)}; page.kept and page.storageNotice say what it shows.
window.zentarKept = ({ page, open }) => {
  const $ = (id) => document.getElementById(id);

  // One record per file name (a new save of ZBBS.APP replaces the old, as
  // in a folder): {name, bytes, saved (ms since 1970)}.
  const DB_NAME = 'zentar', DB_STORE = 'applications';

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
        const r = indexedDB.open(DB_NAME, 1);
        r.onupgradeneeded = () => r.result.createObjectStore(DB_STORE, { keyPath: 'name' });
        return request(r);
      })();
      database.catch(() => { database = null; });
    }
    return database;
  }

  async function inStore(mode, fn) {
    const db = await openDatabase();
    const t = db.transaction(DB_STORE, mode);
    const done = new Promise((resolve, reject) => {
      t.oncomplete = resolve;
      t.onerror = () => reject(t.error);
      t.onabort = () => reject(t.error || new Error('the storage refused'));
    });
    const result = await request(fn(t.objectStore(DB_STORE)));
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
          try {
            await inStore('readwrite', (store) => store.delete(r.name));
          } catch (e) {
            showStorageNotice(`${r.name} could not be deleted (${e && e.name ? e.name : e}).`);
          }
          await listKept();
        }));
      return item;
    }));
    $('kept').hidden = records.length === 0;
  }

  listKept();
  return { keep: keepApplication };
};
