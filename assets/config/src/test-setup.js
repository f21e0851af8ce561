import { afterEach } from "vitest";
import { cleanup, configure } from "@testing-library/react";

// Fluent's dialog comes up through animation frames; on a busy machine that
// can take over a second.
configure({ asyncUtilTimeout: 5000 });

// Tabster's mutation observer reads NodeFilter as a global, which the jsdom
// environment leaves on window only.
globalThis.NodeFilter ??= window.NodeFilter;

// Built-in entries have nothing focusable inside, which Fluent's development
// build reports for every row of a composite list; the page wants that layout.
const warn = console.warn;
console.warn = (message, ...rest) => {
  if (typeof message === "string" && message.includes('The role "grid" does not match')) return;
  warn(message, ...rest);
};

afterEach(cleanup);
