// Input guard, added by the host to every screen-saver page so that it runs
// before the page's own scripts. It reports the loaded document, hides the
// pointer and, once armed, asks the host to end the screen saver on user
// input. The shipped assets/init.js is this file minified by build-init.mjs.
(() => {
  "use strict";

  // Both figures come from src/screen_saver/input-rules.json, which the
  // program's own input watch reads too; build-init.mjs puts them in.
  // CSS pixels a pointer or finger must get away from where it was first
  // seen: hand tremor and a bumped desk must not end the screen saver.
  const MOVE_THRESHOLD = INPUT_RULES.move_threshold_px;
  // Keeps the input that started the screen saver from ending it again.
  const ARMING_DELAY_MS = INPUT_RULES.arming_delay_ms;

  let armed = false;
  let originX = null;
  let originY = null;

  const setCursor = (cursor) => {
    document.documentElement.style.cursor = cursor;
  };

  const onQuitInput = () => {
    if (armed) window.quit();
  };

  const onMove = (event) => {
    // Always swallowed, so the page cannot react to the pointer at all.
    event.preventDefault();
    event.stopPropagation();
    event.stopImmediatePropagation();
    if (!armed) return;

    let x;
    let y;
    if (event.touches && event.touches.length > 0) {
      x = event.touches[0].clientX;
      y = event.touches[0].clientY;
    } else if ("clientX" in event) {
      x = event.clientX;
      y = event.clientY;
    } else {
      return;
    }

    if (originX === null || originY === null) {
      originX = x;
      originY = y;
      return;
    }
    // Straight-line distance from a fixed origin, so a pointer wandering
    // about near where it rests never counts.
    const dx = x - originX;
    const dy = y - originY;
    if (Math.sqrt(dx * dx + dy * dy) >= MOVE_THRESHOLD) {
      setCursor("default");
      onQuitInput();
    }
  };

  document.addEventListener("DOMContentLoaded", () => {
    window.ready();
    setCursor("none");
    setTimeout(() => {
      armed = true;
    }, ARMING_DELAY_MS);
  });
  window.addEventListener("mousemove", onMove);
  window.addEventListener("touchmove", onMove);
  window.addEventListener("keydown", onQuitInput);
  window.addEventListener("click", onQuitInput);
  window.addEventListener("touchstart", onQuitInput);
})();
