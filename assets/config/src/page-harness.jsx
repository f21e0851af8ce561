import { StrictMode } from "react";
import { act, render, screen, within } from "@testing-library/react";
import { vi } from "vitest";
import { ConfigPage } from "./config-page.jsx";

export const builtin = { uri: "screensavers/default/index.html", name: "Velune Bounce" };

export function view({ custom = [], selected = "" } = {}) {
  return { builtin_sources: [builtin], custom_sources: custom, selected_uri: selected };
}

// A matchMedia that answers the dark-scheme query with `dark`.
export function colorScheme(dark) {
  return vi.fn((query) => ({
    media: query,
    matches: query === "(prefers-color-scheme: dark)" && dark(),
    addEventListener() {},
    removeEventListener() {},
  }));
}

// Starts the page as the window does: the bound functions exist before the
// page's script runs. Returns the mocks for the test to inspect.
export function startPage({ language = "en-US", matchMedia, calls = {} } = {}) {
  vi.spyOn(navigator, "language", "get").mockReturnValue(language);
  if (matchMedia) window.matchMedia = matchMedia;
  else delete window.matchMedia;
  const bridge = {
    ready: vi.fn(),
    setTitle: vi.fn(),
    choose: vi.fn(async () => ""),
    save: vi.fn(async () => "success"),
    saveRotation: vi.fn(async () => "success"),
    quit: vi.fn(),
    placePreview: vi.fn(),
    previewPage: vi.fn(),
    previewRotation: vi.fn(),
    preview: vi.fn(async () => "ended"),
    takePictures: vi.fn(),
    refreshPicture: vi.fn(),
    signIn: vi.fn(),
    hostStatus: vi.fn(async () => null),
    copyText: vi.fn(),
    exportList: vi.fn(async () => ({ outcome: "cancelled" })),
    importList: vi.fn(async () => ({ outcome: "cancelled" })),
    websiteData: vi.fn(async () => ({ sites: [] })),
    forgetWebsiteData: vi.fn(async () => ({ outcome: "forgotten", pictures: [] })),
    ...calls,
  };
  Object.assign(window, bridge);
  const log = vi.spyOn(console, "log").mockImplementation(() => {});
  render(
    <StrictMode>
      <ConfigPage />
    </StrictMode>,
  );
  return { ...bridge, log };
}

export function loadConfig(config) {
  act(() => window.loadConfig(config));
}

export function loadRotation(rotation) {
  act(() => window.loadRotation(rotation));
}

// After the add dialog closes, Fluent keeps the page aria-hidden for a moment;
// these helpers look at what is drawn, so they include hidden elements.
export const button = (name) => screen.getByRole("button", { name, hidden: true });
export const rows = () => screen.queryAllByRole("row", { hidden: true });
const nameOf = (row) => row.querySelector("[data-name]").textContent;
export const rowNames = () => rows().map(nameOf);
export const selectedRows = () =>
  rows()
    .filter((row) => row.getAttribute("aria-selected") === "true")
    .map(nameOf);
export const rowOf = (name) => rows().find((row) => nameOf(row) === name);
export const lastSaved = (bridge) => bridge.save.mock.calls.at(-1)[0];

// What the organisation manages, told as the window tells it: before the
// configuration.
export function loadManaged(managed) {
  act(() => window.loadManaged(managed));
}
