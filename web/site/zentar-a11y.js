// The page for screen-reader users. A canvas says nothing to assistive
// technology, so beside it, visually hidden but in the page, is the screen as
// text: the text console's rows, or the graphics screen's words row by row
// with the field being edited as a labelled text box holding its value. What
// the program says as it runs (the transcript: the start-up report, a field
// entered, a message, the farewell) goes to one polite live region; the
// mirror itself is not live, so each change is announced in one place only.
//
// The program hands itself over when a run starts (window.zentarA11y.attach);
// the mirror is read again only when the screen's text changed.
'use strict';

(() => {
  const LINES_KEPT = 12;  // of the live region: the latest lines said
  const $ = (id) => document.getElementById(id);
  const screen = $('screen');
  const monitor = $('monitor');
  if (!screen || !monitor) return;

  const style = document.createElement('style');
  style.textContent = '.zentar-sr-only { position: absolute; width: 1px; height: 1px; ' +
    'margin: -1px; padding: 0; overflow: hidden; clip: rect(0 0 0 0); white-space: nowrap; border: 0; }';
  document.head.append(style);

  screen.setAttribute('role', 'img');
  screen.setAttribute('aria-label', "The PC's screen; its text follows under “The screen as text”. " +
    'Focus the screen to type.');

  const mirror = document.createElement('section');
  mirror.id = 'screen-text';
  mirror.className = 'zentar-sr-only';
  mirror.setAttribute('aria-labelledby', 'screen-text-heading');
  const heading = document.createElement('h2');
  heading.id = 'screen-text-heading';
  heading.textContent = 'The screen as text';
  const content = document.createElement('div');
  mirror.append(heading, content);

  const says = document.createElement('div');
  says.id = 'screen-says';
  says.className = 'zentar-sr-only';
  says.setAttribute('aria-live', 'polite');
  says.setAttribute('aria-label', 'What the program says');
  monitor.after(mirror, says);

  // The status line tells sighted users where the run is; for a screen
  // reader the live region below says it, so the status line is not a live
  // region of its own (it would say each change a second time).
  const status = $('status');
  if (status) {
    status.removeAttribute('role');
    status.setAttribute('aria-live', 'off');
  }

  const about = document.querySelector('details.help');
  if (about) {
    const p = document.createElement('p');
    p.textContent = 'For screen readers: the screen’s text is in the page under “The screen as ' +
      'text”, the field being filled in as a text box with its label and value, and what the ' +
      'program says as it runs is announced politely. Focus the screen to type; the keys go to ' +
      'the PC, and F6 takes the keyboard back to the page\u2019s buttons. In a terminal, run the program with --screen-reader for the same as plain lines.';
    about.append(p);
  }

  let mod = null;        // the running program's module
  let run = 0;           // the page's count of runs when it was handed over
  let shown = null;      // the version of the screen's text in the mirror

  function say(text) {
    const line = document.createElement('p');
    line.textContent = text;
    says.append(line);
    while (says.childElementCount > LINES_KEPT) says.firstElementChild.remove();
  }

  function textScreen(lines) {
    while (lines.length > 0 && lines[lines.length - 1].trim() === '') lines.pop();
    const pre = document.createElement('pre');
    pre.textContent = lines.join('\n');
    return [pre];
  }

  // The words row by row; the field's label and value as a text box.
  function graphicsScreen(lines) {
    const rows = new Map();
    let field = null;
    for (const line of lines) {
      if (line === '') continue;
      const parts = line.split('\t');
      const [kind, x, y] = [parts[0], Number(parts[1]), Number(parts[2])];
      if (kind === 'F') field = { y, length: parts[3], label: parts[4], value: parts.slice(5).join('\t') };
      else {
        if (!rows.has(y)) rows.set(y, []);
        rows.get(y).push({ x, text: parts.slice(3).join('\t') });
      }
    }
    const nodes = [];
    const ys = [...rows.keys()];
    if (field && !rows.has(field.y)) ys.push(field.y);
    ys.sort((a, b) => a - b);
    for (const y of ys) {
      const words = (rows.get(y) || []).map((w) => w.text);
      if (field && field.y === y) {
        const label = document.createElement('label');
        label.htmlFor = 'screen-field';
        label.textContent = field.label || words.join(' ');
        const input = document.createElement('input');
        input.id = 'screen-field';
        input.type = 'text';
        input.readOnly = true;
        input.tabIndex = -1;   // the keys go to the PC's screen, not here
        input.value = field.value;
        input.maxLength = Number(field.length) || 524288;
        const p = document.createElement('p');
        p.append(label, ' ', input);
        nodes.push(p);
        continue;
      }
      const p = document.createElement('p');
      p.textContent = words.join('  ');
      nodes.push(p);
    }
    return nodes;
  }

  // The program may be asked only while it runs: once it has ended (the page
  // knows its status) or another run has started, its module is let go, and
  // the mirror keeps the last screen until the next run hands itself over.
  const running = () => {
    const page = window.zentarPage;
    return Boolean(mod && mod._web_screen_version && page && page.status === null &&
      page.runs === run);
  };

  function readScreen() {
    if (!running()) return;
    const version = mod._web_screen_version();
    if (version === shown) return;
    shown = version;
    const [kind, ...lines] = mod.UTF8ToString(mod._web_screen_text()).split('\n');
    content.replaceChildren(...(kind === 'graphics' ? graphicsScreen(lines) : textScreen(lines)));
  }

  function refresh() {
    requestAnimationFrame(refresh);
    readScreen();
  }

  window.zentarA11y = {
    attach(module) {
      mod = module;
      run = window.zentarPage ? window.zentarPage.runs : 0;
      shown = null;
    },
    // The run is ending: its last screen (the farewell, written just before
    // the end, with no frame between) is read while the program still answers.
    ending: readScreen,
    say,
  };
  requestAnimationFrame(refresh);
})();
