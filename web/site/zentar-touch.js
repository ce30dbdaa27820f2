// Touch: a tap on the screen is a key wherever any key goes on (the
// start-up report, the intro, the credits); in the form it brings up the
// soft keyboard, whose text comes through a hidden text field (beforeinput
// and input events, compositions as they grow, Android's key code 229) and
// is typed as a paste is. Buttons under the screen give the keys a phone lacks. The page
// (zentar-page.js) hands over how to type and what the program is doing.
'use strict';

//
// The on-screen Esc sits beside Up: while the form holds unsaved values
// (unsaved()), a first tap only asks for a second one within a few seconds
// ("Tap Esc again to leave without saving"); the keyboard's Esc stays
// immediate.
//
// zentarTouch({screen, inForm(), unsaved(), anyKey(), type(text) -> keys typed,
// press(code), onKeyDown(event), showFocus(has)}) returns {formStarted()}:
// called as the form starts, it gives a touch user the soft keyboard.
window.zentarTouch = ({ screen, inForm, unsaved, anyKey, type, press, onKeyDown, showFocus }) => {
  let touchSeen = false;  // a finger or pen has touched the page
  // The second tap on the on-screen Esc must come within this.
  const ESC_AGAIN_MS = 4000;
  let escAskedAt = -Infinity;  // performance.now() of the tap that asked
  let escNoticeTimer = 0;

  const softKeyboard = document.getElementById('soft-keyboard');
  // The soft keyboard's field always holds this, so that a Backspace has
  // something to delete (a phone sends no key for it in an empty field).
  const KEPT_TEXT = ' ';

  function emptySoftKeyboard() {
    softKeyboard.value = KEPT_TEXT;
    softKeyboard.setSelectionRange(KEPT_TEXT.length, KEPT_TEXT.length);
  }

  function sawTouch() {
    if (touchSeen) return;
    touchSeen = true;
    document.body.classList.add('touch');
    showFocus(true);
  }

  // A tap is a key where any key goes on; in the form it brings up the
  // soft keyboard.
  function tap() {
    if (inForm()) softKeyboard.focus({ preventScroll: true });
    else anyKey();
  }

  let touchStart = null;  // {x, y, at} of the finger down on the screen
  function onTouchPointer(e) {
    if (e.pointerType === 'mouse') return;
    sawTouch();
    if (e.type === 'pointerdown') {
      touchStart = { x: e.clientX, y: e.clientY, at: e.timeStamp };
      e.preventDefault();
    } else if (e.type === 'pointerup' && touchStart) {
      const still = Math.hypot(e.clientX - touchStart.x, e.clientY - touchStart.y) < 24;
      if (still && e.timeStamp - touchStart.at < 800) tap();
      touchStart = null;
    } else if (e.type === 'pointercancel') {
      touchStart = null;
    }
  }

  // What the soft keyboard inserts, as the browser announces it. Only what
  // can be stopped is taken here; the rest is taken from the field's text
  // once it has changed (on 'input'), so nothing is typed twice.
  function onBeforeInput(e) {
    if (e.isComposing || !e.cancelable) return;
    const kind = e.inputType;
    if (kind === 'insertText' || kind === 'insertReplacementText' || kind === 'insertFromPaste' ||
        kind === 'insertFromDrop') {
      type(e.data ?? (e.dataTransfer ? e.dataTransfer.getData('text/plain') : ''));
    } else if (kind.startsWith('delete')) {
      press('Backspace');
    } else if (kind === 'insertLineBreak' || kind === 'insertParagraph') {
      press('Enter');
    } else {
      return;
    }
    e.preventDefault();
  }

  // Text that reached the field after all (a composition, a browser whose
  // events cannot be stopped): what was added is typed, a deletion is a
  // Backspace.
  function onInput(e) {
    if (e.isComposing || composing) return;
    const text = softKeyboard.value;
    if (text.length < KEPT_TEXT.length) press('Backspace');
    else type(text.startsWith(KEPT_TEXT) ? text.slice(KEPT_TEXT.length) : text);
    emptySoftKeyboard();
  }

  // A composition (a word a phone's keyboard is still guessing) is typed
  // as it grows, so the form shows what the user sees; a change is mended
  // with Backspaces for what was typed of the changed part. Each entry:
  // {character, typed} (a character the PC cannot type was not).
  let composed = [];
  let composing = false;

  function followComposition(text) {
    const now = [...text];
    let same = 0;
    while (same < composed.length && same < now.length && composed[same].character === now[same]) ++same;
    for (const { typed } of composed.splice(same).reverse()) if (typed) press('Backspace');
    for (const character of now.slice(same)) composed.push({ character, typed: type(character) > 0 });
  }

  function onCompositionStart() {
    composing = true;
    composed = [];
  }

  function onCompositionUpdate(e) {
    if (composing) followComposition(e.data || '');
  }

  function onCompositionEnd(e) {
    if (composing) followComposition(e.data || '');
    composing = false;
    composed = [];
    emptySoftKeyboard();
  }

  // An on-screen key ends the composition where it stands: what was typed
  // of it stays, and the field starts afresh.
  function leaveComposition() {
    if (!composing) return;
    composing = false;
    composed = [];
    emptySoftKeyboard();
  }

  // Whether a tap on the on-screen Esc is to reach the PC: at once where
  // nothing unsaved would be lost, else when it is the second tap in time.
  function escConfirmed() {
    const notice = document.getElementById('esc-notice');
    const now = performance.now();
    clearTimeout(escNoticeTimer);
    if (!unsaved() || now - escAskedAt <= ESC_AGAIN_MS) {
      escAskedAt = -Infinity;
      notice.hidden = true;
      return true;
    }
    escAskedAt = now;
    notice.hidden = false;
    escNoticeTimer = setTimeout(() => { notice.hidden = true; }, ESC_AGAIN_MS);
    return false;
  }

  // The on-screen keys: a press never takes the focus (the soft keyboard
  // stays up); a click, by finger, mouse or keyboard, is the key.
  function onTouchKey(e) {
    const key = e.currentTarget;
    if (key.id === 'show-keyboard') {
      softKeyboard.focus({ preventScroll: true });
      return;
    }
    leaveComposition();
    if (key.dataset.code === 'Escape' && !escConfirmed()) return;
    if (key.dataset.code) press(key.dataset.code);
    else type(key.dataset.text);
    if (document.activeElement === key) screen.focus({ preventScroll: true });
  }

  screen.addEventListener('pointerdown', onTouchPointer);
  screen.addEventListener('pointerup', onTouchPointer);
  screen.addEventListener('pointercancel', onTouchPointer);
  window.addEventListener('touchstart', sawTouch, { passive: true });
  softKeyboard.addEventListener('keydown', onKeyDown);
  softKeyboard.addEventListener('beforeinput', onBeforeInput);
  softKeyboard.addEventListener('input', onInput);
  softKeyboard.addEventListener('compositionstart', onCompositionStart);
  softKeyboard.addEventListener('compositionupdate', onCompositionUpdate);
  softKeyboard.addEventListener('compositionend', onCompositionEnd);
  softKeyboard.addEventListener('focus', () => { emptySoftKeyboard(); showFocus(true); });
  softKeyboard.addEventListener('blur', () => showFocus(false));
  for (const key of document.querySelectorAll('#touch-keys button')) {
    key.addEventListener('pointerdown', (e) => e.preventDefault());
    key.addEventListener('click', onTouchKey);
  }

  return {
    formStarted: () => { if (touchSeen) softKeyboard.focus({ preventScroll: true }); },
  };
};
