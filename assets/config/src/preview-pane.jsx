import { Text, mergeClasses } from "@fluentui/react-components";
import { useEffect, useLayoutEffect, useRef } from "react";
import { useStyles } from "./styles.js";

// How long a choice must rest before the pane loads it: walking the list
// with the arrow keys loads only the entry the walk stops on.
export const PREVIEW_REST_MS = 500;

const NOTICE_KEYS = {
  not_ready: "notice_not_ready",
  load_failed: "notice_load_failed",
  page_gone: "notice_page_gone",
};

// The window draws the live page over this box (placePreview tells it
// where, in the page's pixels; nothing while `hidden`, as when a dialog is
// open over it). The box keeps the primary monitor's proportions, so the page
// shows as it will on screen, only smaller. `request` is what it shows:
// { uri, zoom } for one page, { rotation } (its text) to play the rotation.
// Under the box, `children` (a Play control) and one line that says why the
// default saver shows instead. The classes place the whole, the box and the
// line (the rotation's tab puts them in cells of its own).
export function PreviewPane({ request, hidden, screen, notice, strings, className, boxClassName, lineClassName, children }) {
  const styles = useStyles();
  const box = useRef(null);
  const placed = useRef("");

  // Where the box is, after every render and whenever the window resizes.
  useLayoutEffect(() => {
    const place = () => {
      const rect = box.current?.getBoundingClientRect();
      const where = hidden || !rect ? [0, 0, 0, 0] : [rect.left, rect.top, rect.width, rect.height].map(Math.round);
      const text = where.join(",");
      if (text === placed.current) return;
      placed.current = text;
      window.placePreview?.(...where);
    };
    place();
    window.addEventListener("resize", place);
    const observer = typeof ResizeObserver === "function" ? new ResizeObserver(place) : null;
    if (observer && box.current) observer.observe(box.current);
    return () => {
      window.removeEventListener("resize", place);
      observer?.disconnect();
    };
  });
  // A layout effect, so that a pane taking this one's place (another tab's)
  // is placed after this one has gone.
  useLayoutEffect(
    () => () => {
      placed.current = "";
      window.placePreview?.(0, 0, 0, 0);
    },
    [],
  );

  const wanted = request === null ? "" : JSON.stringify(request);
  useEffect(() => {
    if (wanted === "") return undefined;
    const ask = () => {
      const asked = JSON.parse(wanted);
      if (asked.rotation !== undefined) window.previewRotation?.(asked.rotation);
      else window.previewPage?.(asked.uri, asked.zoom);
    };
    if (JSON.parse(wanted).rotation !== undefined) {
      ask();
      return undefined;
    }
    const timer = setTimeout(ask, PREVIEW_REST_MS);
    return () => clearTimeout(timer);
  }, [wanted]);

  const ratio = screen.width > 0 && screen.height > 0 ? `${screen.width} / ${screen.height}` : "16 / 9";
  const line = NOTICE_KEYS[notice];
  return (
    <div className={className}>
      <div
        ref={box}
        role="img"
        aria-label={strings.preview_pane}
        className={mergeClasses(styles.previewBox, boxClassName)}
        style={{ aspectRatio: ratio }}
      />
      <div className={lineClassName}>
        {children}
        <Text size={200} role="status" className={styles.previewNotice}>
          {line ? strings[line] : ""}
        </Text>
      </div>
    </div>
  );
}
