// The page around the PC: starts the WebAssembly program with the options of
// the address, hands it the keyboard and mouse, shows its pictures on the
// canvas, offers what it saves as downloads and starts it again on request.
//
// The program publishes each picture at the PC's own resolution (720 x 400
// text, 320 x 200 graphics) when it is due; the canvas shows the newest one
// on each animation frame: a whole-multiple sharp upscale, then a smooth
// scale into the 4:3 area (the window's two steps).
//
// On a phone a tap is a key where any key goes on, the keys a phone lacks
// are buttons under the screen, and the form takes the soft keyboard's text
// through a hidden text field. Each saved application is also kept in the
// browser until deleted (zentar-kept.js), and so is what the form held when
// a run ended unsaved or the page went; leaving a form that holds unsaved
// values asks first. Served from a site, a service worker
// keeps the page for use without the network.
'use strict';

(() => {
  // Keys of the PC that must never reach the browser (back, help, focus moves).
  const RESERVED = new Set(['Backspace', 'Tab', 'Escape', 'ArrowUp', 'ArrowDown', 'ArrowLeft',
    'ArrowRight', 'PageUp', 'PageDown', 'Home', 'End', 'Space',
    'F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10', 'F11', 'F12']);
  const MODE_GRAPHICS = 0x13;

  const $ = (id) => document.getElementById(id);
  const screen = $('screen');
  const monitor = $('monitor');
  const view = screen.getContext('2d');
  // The PC's picture at its own resolution, and its whole-multiple upscale.
  const source = document.createElement('canvas');
  const sourceView = source.getContext('2d');
  const prescaled = document.createElement('canvas');
  const prescaledView = prescaled.getContext('2d');

  // What tests and curious users can ask of the page.
  const page = {
    loadedAt: performance.now(),
    startupReportAt: null,    // performance.now() when the start-up report waited for a key
    status: null,             // the exit status once the program has ended
    saves: [],                // names of the files offered
    captured: {},             // frame number -> picture, for window.zentarCaptureFrames
    errorText: '',
    finalText: '',            // the last text screen, as text, once the program ended there
    runs: 0,                  // how many times the program was started
    kept: [],                 // names of the applications kept in the browser
    unfinished: false,        // an unfinished application is kept in the browser
    storageNotice: '',        // why the browser keeps no copy, when it refused
  };
  window.zentarPage = page;

  let mod = null;             // the running program's module
  let finished = false;
  let dirty = true;
  let scratch = 0;            // a buffer in the module for strings; 0 until it runs
  let screenshots = 0;
  let shownPointer = '';
  let before = new Map();     // fileTimes() as the program started
  let wasmBinary = null;      // a promise of the program's binary when the page carries it (zentar.html)
  let shownGraphics = false;  // the run has shown the graphics screen
  let savedAs = '';           // the name the run saved under
  let formField = 0;          // the form's field when last looked (0: not in the form)
  let unfinishedBytes = null; // the unfinished application as last kept by this run
  const stdout = [];
  const stderr = [];

  // The program's functions may be called: it has started and not ended.
  const live = () => Boolean(mod && scratch && !finished);

  // ---- Options --------------------------------------------------------------

  // The program's command line from the address's query string, read by
  // the program itself (web_page_address): the names its option table lets
  // a page take, each value inside its own argument. {argv}, {help} (the
  // page's own, for ?help) or {error}.
  function commandLine(m, search) {
    const at = withString(m, search, (p) => m._web_page_address(p));
    const heap = m.HEAPU8;
    let end = at;
    while (heap[end] !== 0 || heap[end + 1] !== 0) end += 1;
    const [kind, ...items] = new TextDecoder().decode(heap.subarray(at, end)).split('\0');
    if (kind === 'help') return { help: items[0] };
    return kind === 'argv' ? { argv: items } : { error: items[0] };
  }

  // Calls fn with text as a C string in the module's memory.
  function withString(m, text, fn) {
    const size = new TextEncoder().encode(text).length + 1;
    const pointer = m._malloc(size);
    m.stringToUTF8(text, pointer, size);
    try {
      return fn(pointer);
    } finally {
      m._free(pointer);
    }
  }

  // ---- The picture ----------------------------------------------------------

  function present(bytes, width, height) {
    if (source.width !== width || source.height !== height) {
      source.width = width;
      source.height = height;
    }
    const pixels = new Uint8ClampedArray(bytes.buffer, bytes.byteOffset, bytes.length);
    sourceView.putImageData(new ImageData(pixels, width, height), 0, 0);
    dirty = true;
    capture();
  }

  // Keeps the frames a test asked for (window.zentarCaptureFrames), as RGB.
  function capture() {
    const wanted = window.zentarCaptureFrames;
    if (!wanted || !live() || mod._web_video_mode() !== MODE_GRAPHICS) return;
    const n = mod._web_frames_shown();
    if (!wanted.includes(n) || page.captured[n]) return;
    page.captured[n] = pictureRgb();
  }

  // The PC's picture as read back from the canvas: base64 of RGB bytes.
  function pictureRgb() {
    const data = sourceView.getImageData(0, 0, source.width, source.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 4)
      text += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
    return { width: source.width, height: source.height, rgb: btoa(text) };
  }
  page.picture = pictureRgb;
  page.waitingForKey = () => live() && mod._web_waiting_for_key() !== 0;
  page.frames = () => (live() ? mod._web_frames_shown() : 0);
  // Where the PC's mouse driver has its pointer, in its units.
  page.mouseAt = () => {
    const at = live() ? mod._web_pointer_at() : 0;
    return { x: at & 0xffff, y: at >>> 16 };
  };

  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const w = Math.max(1, Math.round(screen.clientWidth * ratio));
    const h = Math.max(1, Math.round(screen.clientHeight * ratio));
    if (screen.width !== w || screen.height !== h) {
      screen.width = w;
      screen.height = h;
      dirty = true;
    }
  }

  // The 4:3 area and the whole-multiple pre-scale, as the window has them;
  // asked also after the program ended, for its last picture.
  function areaFor(w, h) {
    const p = mod._web_area(w, h) >> 2;
    return Array.from(mod.HEAP32.subarray(p, p + 6));
  }

  function pointerState() {
    // In graphics the pointer is in the PC's picture already.
    if (!live() || mod._web_video_mode() === MODE_GRAPHICS || !mod._web_pointer_shown()) return '';
    return String(mod._web_pointer_at());
  }

  // The status line follows the run: the start-up report, the intro, the
  // form's field, the save, the end.
  function followRun() {
    if (!live()) return;
    const graphics = mod._web_video_mode() === MODE_GRAPHICS;
    shownGraphics = shownGraphics || graphics;
    const field = mod._web_form_field();
    let text;
    if (field > 0) text = `The form: field ${field} of ${mod._web_form_fields()}.`;
    else if (graphics) {
      // The credits are graphics too, and there Esc starts the form.
      text = 'The intro: any key (or a tap) goes on to the form; Esc during the animation ends the run.';
    }
    else if (shownGraphics) text = 'Ending…';
    else if (page.startupReportAt !== null) {
      text = `The start-up report (ready in ${Math.round(page.startupReportAt - page.startedAt)} ms): ` +
        'any key or a tap goes on.';
    } else return;
    // As the form starts, a touch user gets the soft keyboard's field.
    if (field > 0 && formField === 0) touch.formStarted();
    if (field !== formField) pasteNote = '';
    // A field left is written by the program: the browser keeps it too.
    if (field !== formField) keepUnfinished(mod);
    formField = field;
    if (pasteNote) text += ` ${pasteNote}`;
    if ($('status').textContent !== text) setStatus(text);
  }

  function draw() {
    requestAnimationFrame(draw);
    followRun();
    fitCanvas();
    const pointer = pointerState();
    if ((!dirty && pointer === shownPointer) || !mod || !scratch) return;
    dirty = false;
    shownPointer = pointer;
    const [x, y, w, h, sx, sy] = areaFor(screen.width, screen.height);
    // A canvas given its size again is made again: only when it changes.
    if (prescaled.width !== source.width * sx || prescaled.height !== source.height * sy) {
      prescaled.width = source.width * sx;
      prescaled.height = source.height * sy;
    }
    prescaledView.imageSmoothingEnabled = false;
    prescaledView.drawImage(source, 0, 0, prescaled.width, prescaled.height);
    view.fillStyle = '#000';
    view.fillRect(0, 0, screen.width, screen.height);
    // Linear filtering, as the window's smooth step has it.
    view.imageSmoothingEnabled = true;
    view.imageSmoothingQuality = 'low';
    view.drawImage(prescaled, x, y, w, h);
    if (pointer) drawPointer(Number(pointer), x, y, w, h);
  }

  // The driver's arrow over the text screen, in mode-13h pixels as the window
  // draws it there.
  function drawPointer(at, x, y, w, h) {
    const px = x + Math.floor((at & 0xffff) * w / 640);
    const py = y + Math.floor((at >>> 16) * h / 200);
    view.save();
    view.beginPath();
    view.rect(x, y, w, h);
    view.clip();
    for (let r = 0; r < 16; ++r) {
      const row = mod.UTF8ToString(mod._web_pointer_row(r));
      for (let c = 0; c < row.length; ++c) {
        if (row[c] === '.') continue;
        const x0 = px + Math.floor(c * w / 320), x1 = px + Math.floor((c + 1) * w / 320);
        const y0 = py + Math.floor(r * h / 200), y1 = py + Math.floor((r + 1) * h / 200);
        view.fillStyle = row[c] === '#' ? '#000' : '#fff';
        view.fillRect(x0, y0, Math.max(1, x1 - x0), Math.max(1, y1 - y0));
      }
    }
    view.restore();
  }

  // ---- Keyboard and mouse ---------------------------------------------------

  // A short string in the module's scratch buffer, in one of its two halves,
  // so that a call can take two (a key's code and its meaning).
  function passString(text, half = 0) {
    const at = scratch + half * 32;
    mod.stringToUTF8(text, at, 32);
    return at;
  }

  function onKeyDown(e) {
    if (keyLeavesScreen(e)) return;
    if (e.code === 'PrintScreen') {
      e.preventDefault();
      if (!e.repeat) screenshot();
      return;
    }
    if (e.altKey && (e.code === 'Enter' || e.code === 'NumpadEnter')) {
      e.preventDefault();
      if (!e.repeat) toggleFullscreen();
      return;
    }
    // Ctrl+V and Shift+Insert are the browser's paste, as in the window.
    if ((e.ctrlKey && !e.altKey && e.code === 'KeyV') ||
        (e.shiftKey && !e.ctrlKey && !e.altKey && e.code === 'Insert')) return;
    if (RESERVED.has(e.code)) e.preventDefault();
    if (!live()) return;
    const altGr = e.getModifierState('AltGraph');
    const ctrl = e.ctrlKey && !altGr;
    const alt = e.altKey && !altGr;
    const fromTable = mod._web_key(passString(e.code), passString(e.key, 1), ctrl ? 1 : 0,
      alt ? 1 : 0, e.getModifierState('NumLock') ? 1 : 0);
    // Characters come from the key's meaning, so the user's layout holds.
    let typed = 0;
    if (!fromTable && !ctrl && !alt && [...e.key].length === 1) typed = mod._web_text(passString(e.key));
    if (fromTable || typed) e.preventDefault();
  }

  // ---- The keyboard's way out of the screen (no keyboard trap) ---------------

  // The key the PC has no use for (in the form it only enters the same field
  // again) that takes the keyboard from the screen to the page's controls.
  const LEAVE_KEY = 'F6';

  // After the run no key is the PC's: Tab and the rest do what they do on
  // any page. During it, F6 moves the focus to the first control under the
  // screen. True when the key is the page's, not the PC's.
  function keyLeavesScreen(e) {
    if (!live()) return true;
    if (e.code !== LEAVE_KEY || e.ctrlKey || e.altKey || e.metaKey) return false;
    e.preventDefault();
    focusFirstControl();
    return true;
  }

  // The first control that can take the focus after the screen.
  function focusFirstControl() {
    const controls = [...document.querySelectorAll('.touch-keys button, .bar button, .bar input')];
    const first = controls.find((c) => !c.hidden && c.offsetParent !== null && !c.disabled);
    if (first) first.focus();
  }

  // ---- Pasting ----------------------------------------------------------------

  // A paste that the field could not hold whole, said in the status line
  // until the form moves on ("" none).
  let pasteNote = '';

  // The clipboard's text typed as keys.
  function onPaste(e) {
    e.preventDefault();
    if (!live()) return;
    const text = e.clipboardData ? e.clipboardData.getData('text/plain') : '';
    const bytes = new TextEncoder().encode(text).length + 1;
    const pointer = mod._malloc(bytes);
    mod.stringToUTF8(text, pointer, bytes);
    mod._web_paste(pointer);
    mod._free(pointer);
    noteCutPaste();
  }

  // How much of the last paste the field had no room for, for the status line.
  function noteCutPaste() {
    const cut = mod._web_paste_cut();
    pasteNote = cut > 0 ? `The field is full: ${cut} character${cut === 1 ? '' : 's'} of the paste left out.` : '';
  }

  function pointerAt(e) {
    const rect = screen.getBoundingClientRect();
    const px = Math.floor((e.clientX - rect.left) * screen.width / Math.max(1, rect.width));
    const py = Math.floor((e.clientY - rect.top) * screen.height / Math.max(1, rect.height));
    mod._web_mouse_move(px, py, screen.width, screen.height);
  }

  function onMouse(e) {
    if (!live()) return;
    pointerAt(e);
    const button = e.button === 0 ? 0 : e.button === 2 ? 1 : -1;
    if (e.type !== 'pointermove' && button >= 0) mod._web_mouse_button(button, e.type === 'pointerdown' ? 1 : 0);
  }

  // Says when the keyboard has gone elsewhere; not on a touch screen, where
  // taps and the on-screen keys reach the PC wherever the focus is, and the
  // notice would only cover the PC's screen.
  function showFocus(has) {
    $('focus-notice').hidden = has || finished || document.body.classList.contains('touch');
  }

  // ---- Typing for the touch keys and the soft keyboard ------------------------

  // Text typed as the PC's keys by the host's one path for typed text: in
  // plain letters (é as e, ’ as '), what has none left out, as in a paste.
  // The number of keys typed.
  function typeText(text) {
    if (!live() || !text) return 0;
    const typed = withString(mod, text, (p) => mod._web_paste(p));
    noteCutPaste();
    return typed;
  }

  // A key by its KeyboardEvent.code, as a key press of the PC's keyboard.
  function pressCode(code) {
    if (!live()) return;
    mod._web_key(passString(code), passString('', 1), 0, 0, 0);
  }

  // ---- Files, screenshots, full screen --------------------------------------

  function offer(name, bytes, auto) {
    const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    link.textContent = `Download ${name}`;
    const saves = $('saves');
    saves.hidden = false;
    saves.append(link, ' ');
    if (auto) link.click();
  }

  // The application files in the program's current directory and when each
  // was last written.
  function fileTimes(m) {
    const times = new Map();
    for (const name of m.FS.readdir('/').filter((n) => /\.APP$/i.test(n)))
      times.set(name, m.FS.stat(`/${name}`).mtime.getTime());
    return times;
  }

  // Whatever the program saved in its current directory (ACRONYM.APP); read
  // while the program ends, before its files are closed.
  function offerSaves(m) {
    for (const [name, time] of fileTimes(m)) {
      if (before.get(name) === time) continue;
      const file = `/${name}`;
      // The in-memory files keep the mode the program gave; the page reads
      // them whatever it is.
      m.FS.chmod(file, m.FS.stat(file).mode | 0o400);
      const bytes = m.FS.readFile(file);
      page.saves.push(name);
      savedAs = name;
      setStatus(`Saved as ${name}.`);
      offer(name, bytes, true);
      kept.keep(name, bytes);
    }
  }

  function screenshot() {
    const name = `zentar-${String(++screenshots).padStart(4, '0')}.png`;
    source.toBlob((blob) => {
      if (!blob) return;
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = name;
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    }, 'image/png');
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (monitor.requestFullscreen) monitor.requestFullscreen().catch(() => {});
    screen.focus();
  }

  // Hands the chosen application's text to the program before it starts.
  // False (the run ended with status 1, as the command line ends it) when
  // the file does not read. Only one byte more than the program takes is
  // read, so a file of any size is refused by the program's own check
  // without reading it whole.
  async function openApplication(m, { name, file }) {
    let bytes;
    try {
      const limit = m._web_application_limit();
      bytes = new Uint8Array(await file.slice(0, limit + 1).arrayBuffer());
    } catch (e) {
      stderr.push(`zentar: ${name}: cannot be read (${e.name || e})`);
      ended(m, 1);
      return false;
    }
    if (m !== mod) return false;
    const text = m._malloc(bytes.length + 1);
    m.HEAPU8.set(bytes, text);
    const fault = withString(m, name, (p) => m._web_open_application(text, bytes.length, p));
    m._free(text);
    if (!fault) return true;
    stderr.push(`zentar: ${name}: ${m.UTF8ToString(fault)}`);
    ended(m, 1);
    return false;
  }

  // Served from a site, the page keeps itself for use without the network
  // (not from disk, nor as the single file, which need nothing more).
  function keepSite() {
    if (!('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol)) return;
    if (window.zentarWasmGzipBase64) return;  // the single file carries everything itself
    navigator.serviceWorker.register('zentar-sw.js', { updateViaCache: 'none' })
      .catch((e) => console.warn(`zentar: the page is not kept for use offline: ${e}`));
  }

  // The program's binary carried by the page itself (zentar.html), gzipped
  // and as base64: a promise of its bytes, null when the page has none.
  function carriedBinary() {
    if (!window.zentarWasmGzipBase64) return null;
    if (!wasmBinary) {
      wasmBinary = (async () => {
        if (typeof DecompressionStream === 'undefined') {
          throw new Error('this browser cannot unpack the program carried by this file (no ' +
            'DecompressionStream: Chrome 80, Firefox 113, Safari 16.4 or later have it)');
        }
        const text = atob(window.zentarWasmGzipBase64);
        const packed = new Uint8Array(text.length);
        for (let i = 0; i < text.length; ++i) packed[i] = text.charCodeAt(i);
        const stream = new Blob([packed]).stream().pipeThrough(new DecompressionStream('gzip'));
        return new Uint8Array(await new Response(stream).arrayBuffer());
      })();
    }
    return wasmBinary;
  }

  // ---- The unfinished application -------------------------------------------

  // The program's kept file (dos/system/kept_form.h) into the browser's
  // storage when it changed; gone after a save, so the browser's goes too.
  function keepUnfinished(m) {
    // Before the program ran (a module that never loaded, its load cut
    // short by a navigation) nothing is kept, and there is nothing to ask.
    if (!m || m.keptFile === undefined) return;
    const file = m.keptFile;
    if (!file || !fileThere(m, file)) {
      if (unfinishedBytes) kept.forgetUnfinished();
      unfinishedBytes = null;
      return;
    }
    const bytes = m.FS.readFile(file);
    if (unfinishedBytes && unfinishedBytes.length === bytes.length &&
        unfinishedBytes.every((b, i) => b === bytes[i])) return;
    unfinishedBytes = bytes;
    kept.keepUnfinished(bytes);
  }

  // Whether the program's file is there: by its folder's names, as a file
  // the program removed may still be found by its path.
  function fileThere(m, file) {
    const cut = file.lastIndexOf('/');
    try {
      return m.FS.readdir(file.slice(0, cut)).includes(file.slice(cut + 1));
    } catch (e) {
      return false;
    }
  }

  // The kept bytes put where the program's --resume reads them.
  // The kept file's path, asked of the program once before it runs: at its
  // end (onExit) the program's static strings are already destroyed, and
  // asking it then read freed memory.
  function keptFile(m) {
    if (m.keptFile === undefined) m.keptFile = m.UTF8ToString(m._web_kept_path());
    return m.keptFile;
  }

  function putUnfinished(m, bytes) {
    const file = keptFile(m);
    m.FS.mkdirTree(file.slice(0, file.lastIndexOf('/')));
    m.FS.writeFile(file, bytes);
    unfinishedBytes = bytes;
  }

  // Leaving or reloading the page while the form holds unsaved values asks
  // first; what was typed is kept either way, the field in hand included.
  window.addEventListener('beforeunload', (e) => {
    if (!live() || !mod._web_form_unsaved()) return;
    mod._web_keep_now();
    keepUnfinished(mod);
    e.preventDefault();
    e.returnValue = '';
  });
  window.addEventListener('pagehide', () => {
    if (!live()) return;
    mod._web_keep_now();
    keepUnfinished(mod);
  });

  // ---- What this browser and this address allow -----------------------------

  // Full screen only where the browser has it for the page (not on an iPhone).
  function offerFullscreen() {
    $('fullscreen').hidden = !(document.fullscreenEnabled && monitor.requestFullscreen);
  }

  // A page keeps itself for use without the network only from a secure
  // origin (https://, or localhost): served over plain http:// from
  // elsewhere, About says why it cannot, instead of promising it.
  function sayOfflineUse() {
    const note = $('offline-note');
    if (!note || location.protocol !== 'http:' || window.isSecureContext) return;
    note.textContent = `Served from ${location.host} over plain http://, the page cannot keep ` +
      'itself for use without the network: browsers let only https:// sites (and localhost) ' +
      'keep a page. The single file zentar.html runs when opened from disk.';
  }

  // A run that wrote text and showed no screen (?help, ?version): the text
  // where the screen was, readable without scrolling past an empty screen.
  function outputInsteadOfScreen(on) {
    document.querySelector('.stage').style.display = on ? 'none' : '';
    $('keyboard-hint').hidden = on;
    if (on) $('final-text').parentElement.open = true;
  }

  // ---- The run --------------------------------------------------------------

  function setStatus(text) { $('status').textContent = text; }

  function showError(text) {
    page.errorText = text;
    const el = $('error');
    el.textContent = text;
    el.hidden = !text;
  }

  function ended(m, status) {
    if (m !== mod || finished) return;
    finished = true;
    page.status = status;
    if (status === 2) {
      const line = stderr.find((l) => l.startsWith('zentar: ')) || stderr[0] || 'bad option';
      showError(line);
    } else if (status !== 0 && stderr.length) {
      showError(stderr[stderr.length - 1]);
    }
    // What it wrote without a screen (?help, ?version) is shown as text.
    if (!page.finalText && stdout.length) {
      $('final-text').textContent = stdout.join('\n');
      $('final-summary').textContent = "The program's output";
      $('final-text').parentElement.hidden = false;
      if (!shownGraphics && page.startupReportAt === null) outputInsteadOfScreen(true);
    }
    keepUnfinished(m);
    let end = status === 0 ? 'The program has ended.' : `The program has ended (status ${status}).`;
    if (unfinishedBytes) end += ' What you typed is kept: “Continue the unfinished application” goes on with it.';
    setStatus(savedAs ? `Saved as ${savedAs}. ${end}` : end);
    $('restart').hidden = false;
    $('focus-notice').hidden = true;
    dirty = true;
  }

  // Starts the program; with `opened` ({name, file}) the form starts with
  // that application's values, as `zentar FILE.APP` starts it; with
  // {resume: bytes}, with the unfinished application's, as `zentar --resume`.
  // The smallest module that uses a SIMD value: a browser without
  // WebAssembly SIMD refuses it, and would refuse the program too.
  const SIMD_PROBE = new Uint8Array([
    0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00,  // magic and version
    0x01, 0x05, 0x01, 0x60, 0x00, 0x01, 0x7b,        // a type: () -> v128
    0x03, 0x02, 0x01, 0x00,                          // one function of it
    0x0a, 0x16, 0x01, 0x14, 0x00, 0xfd, 0x0c,        // its body: v128.const 0
    ...new Array(16).fill(0), 0x0b]);

  function start(opened = null) {
    // A run still in its form keeps what it holds first, the field in hand
    // too; continuing it takes that.
    if (live() && mod._web_form_unsaved()) {
      mod._web_keep_now();
      keepUnfinished(mod);
      if (opened && opened.resume && unfinishedBytes) opened = { resume: unfinishedBytes };
    }
    ++page.runs;
    page.startedAt = page.runs === 1 ? 0 : performance.now();
    finished = false;
    page.status = null;
    page.startupReportAt = null;
    stdout.length = 0;
    stderr.length = 0;
    showError('');
    $('restart').hidden = true;
    page.finalText = '';
    $('final-text').parentElement.hidden = true;
    outputInsteadOfScreen(false);
    if (typeof WebAssembly === 'undefined' || !WebAssembly.validate(SIMD_PROBE)) {
      showError('This browser cannot run the program: it has no WebAssembly SIMD ' +
                '(Chrome or Edge 91, Firefox 89, Safari 16.4 or later have it).');
      finished = true;
      page.status = 1;
      setStatus('Not started.');
      return;
    }
    const search = location.search;
    setStatus('Starting…');
    shownGraphics = false;
    savedAs = '';
    formField = 0;
    unfinishedBytes = null;
    const m = {
      // Files already there when the program starts are offered again only
      // when it writes them.
      preRun: [() => { before = fileTimes(m); }],
      print: (text) => stdout.push(text),
      printErr: (text) => { stderr.push(text); console.warn(text); },
      onExit: (status) => ended(m, status),
      onAbort: (what) => { stderr.push(`zentar: the program stopped: ${what}`); ended(m, 1); },
      zentar: {
        present: (bytes, w, h) => {
          if (m !== mod) return;
          if (page.startupReportAt === null && $('status').textContent === 'Starting…') setStatus('Running.');
          present(bytes, w, h);
        },
        finish: (status, text) => {
          if (m !== mod) return;
          if (window.zentarA11y) window.zentarA11y.ending();
          offerSaves(m);
          page.finalText = text;
          $('final-summary').textContent = 'The last screen as text';
          const el = $('final-text');
          el.textContent = text;
          el.parentElement.hidden = !text;
        },
        waiting: () => {
          if (m !== mod) return;
          // The first wait in the text console is the start-up report's.
          if (page.startupReportAt === null && m._web_video_mode() === 3) page.startupReportAt = performance.now();
          // The page catches up with the run whenever it wants a key, not
          // only at the next frame: as the form first waits, a touch user's
          // soft keyboard already has the focus, so nothing typed at once
          // goes to the screen and is lost.
          followRun();
        },
      },
    };
    mod = m;
    scratch = 0;
    Promise.resolve(carriedBinary()).then((binary) => {
      if (binary) m.wasmBinary = binary;
      return createZentar(m);
    }).then(async () => {
      const line = commandLine(m, search);
      if (line.error) {
        stderr.push(`zentar: ${line.error}`);
        ended(m, 2);
        setStatus('Not started.');
        return;
      }
      // ?help: the page's own options, shown as the program's output.
      if (line.help) {
        stdout.push(line.help.replace(/\n$/, ''));
        ended(m, 0);
        return;
      }
      const argv = line.argv;
      keptFile(m);
      if (opened && opened.resume) {
        putUnfinished(m, opened.resume);
        argv.push('--resume');
      } else if (opened && !(await openApplication(m, opened))) return;
      scratch = m._malloc(64);
      m.callMain(argv);
    }).catch((e) => { stderr.push(`zentar: ${e}`); ended(m, 1); });
    screen.focus();
  }

  screen.addEventListener('keydown', onKeyDown);
  screen.addEventListener('paste', onPaste);
  // Mouse, finger and pen alike move the PC's mouse (a finger's tap is also
  // a key: zentar-touch.js).
  screen.addEventListener('pointermove', onMouse);
  screen.addEventListener('pointerdown', (e) => {
    if (e.pointerType === 'mouse') screen.focus();
    onMouse(e);
  });
  screen.addEventListener('pointerup', onMouse);
  screen.addEventListener('contextmenu', (e) => e.preventDefault());
  screen.addEventListener('focus', () => showFocus(true));
  screen.addEventListener('blur', () => showFocus(false));
  window.addEventListener('blur', () => showFocus(false));
  $('focus-notice').addEventListener('click', () => screen.focus());
  $('fullscreen').addEventListener('click', toggleFullscreen);
  $('screenshot').addEventListener('click', () => { screenshot(); screen.focus(); });
  $('restart').addEventListener('click', () => start());
  $('open-file').addEventListener('change', (e) => {
    const file = e.target.files[0];
    e.target.value = '';
    if (file) start({ name: file.name, file });
  });
  document.addEventListener('fullscreenchange', () => { dirty = true; screen.focus(); });

  // Taps, the on-screen keys and the soft keyboard (zentar-touch.js).
  const touch = window.zentarTouch({
    screen,
    inForm: () => live() && mod._web_form_field() > 0,
    unsaved: () => live() && mod._web_form_unsaved() !== 0,
    anyKey: () => { if (live()) mod._web_text(passString(' ')); },
    type: typeText,
    press: pressCode,
    onKeyDown,
    showFocus,
  });

  // The applications kept in the browser (zentar-kept.js); Open starts the
  // program with one, as the file chooser does.
  const kept = window.zentarKept({
    page,
    open: (name, bytes) => start({ name, file: new Blob([bytes]) }),
    resume: (bytes) => start({ resume: bytes }),
  });

  requestAnimationFrame(draw);
  offerFullscreen();
  sayOfflineUse();
  keepSite();
  start();
})();
