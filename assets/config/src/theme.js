import { webDarkTheme, webLightTheme } from "@fluentui/react-components";

// Read once at start: a later change of the system setting leaves the page
// as it is. A window without matchMedia gets the light theme.
export function chooseTheme(win) {
  const dark =
    typeof win.matchMedia === "function" && win.matchMedia("(prefers-color-scheme: dark)").matches;
  return dark ? webDarkTheme : webLightTheme;
}
