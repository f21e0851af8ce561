import { webDarkTheme, webLightTheme } from "@fluentui/react-components";

// Fluent's stack (Segoe UI, then other platforms' system fonts) names no
// font a Linux desktop has, so text fell to sans-serif, which fontconfig
// resolves by locale: under zh_CN to a CJK face whose tall ascent puts text
// below the middle of Fluent's fixed line heights (or far above it, where
// WebKitGTK measures that face as having no height at all). The first font
// found sets each line's baseline, so a Latin font whose ascent and descent
// centre both Latin letters and CJK ideographs comes first in either
// language; the CJK font only draws what the Latin one lacks.
const FONT_FAMILY = '"DejaVu Sans", "Noto Sans", "Noto Sans CJK SC", sans-serif';

const light = { ...webLightTheme, fontFamilyBase: FONT_FAMILY };
const dark = { ...webDarkTheme, fontFamilyBase: FONT_FAMILY };

// Read once at start: a later change of the system setting leaves the page
// as it is. A window without matchMedia gets the light theme.
export function chooseTheme(win) {
  const prefersDark =
    typeof win.matchMedia === "function" && win.matchMedia("(prefers-color-scheme: dark)").matches;
  return prefersDark ? dark : light;
}
