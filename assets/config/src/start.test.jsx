import { screen, within } from "@testing-library/react";
import { userEvent } from "@testing-library/user-event";
import { webDarkTheme, webLightTheme } from "@fluentui/react-components";
import { describe, expect, test, vi } from "vitest";
import { button, colorScheme, loadConfig, startPage, view } from "./page-harness.jsx";

const english = {
  title: "Velune Configuration",
  add_custom_screen_saver: "Add custom screen saver",
  uri_placeholder: "Enter URL or choose local file...",
  choose_file: "Choose local file...",
  cancel: "Cancel",
  save: "Save and close",
  add: "Add",
  remove: "Remove",
};
const chinese = {
  title: "Velune 设置",
  add_custom_screen_saver: "添加自定义屏保",
  uri_placeholder: "输入 URL 或选择本地文件...",
  choose_file: "选择本地文件...",
  cancel: "取消",
  save: "保存并关闭",
  add: "添加",
  remove: "移除",
};

describe("language", () => {
  test.each([
    ["zh-CN", chinese],
    ["zh-cn", english],
    ["zh", english],
    ["zh-TW", english],
    ["en-US", english],
    ["fr-FR", english],
  ])("navigator.language %s", async (language, strings) => {
    const user = userEvent.setup();
    const bridge = startPage({ language });
    loadConfig(view({ custom: [{ uri: "u", name: "Mine" }] }));

    expect(bridge.setTitle).toHaveBeenCalledWith(strings.title);
    expect(screen.getByRole("button", { name: `${strings.remove} Mine` })).toBeTruthy();
    const footer = [strings.add_custom_screen_saver, strings.cancel, strings.save];
    for (const label of footer) expect(screen.getByRole("button", { name: label })).toBeTruthy();

    // The dialog's texts; whether Fluent has made it accessible yet is its own
    // timing, so hidden elements count here.
    await user.click(button(strings.add_custom_screen_saver));
    const dialog = within(await screen.findByRole("dialog", { hidden: true }));
    expect(dialog.getByRole("heading", { hidden: true }).textContent).toBe(strings.add_custom_screen_saver);
    expect(dialog.getByPlaceholderText(strings.uri_placeholder)).toBeTruthy();
    for (const label of [strings.choose_file, strings.cancel, strings.add]) {
      expect(dialog.getByRole("button", { name: label, hidden: true })).toBeTruthy();
    }
  });
});

// The provider writes the theme's tokens as CSS variables; the neutral
// background tells the two themes apart.
function pageBackground() {
  const style = [...document.querySelectorAll("style")].find((s) => s.id.startsWith("fui-FluentProvider"));
  const rules = [...style.sheet.cssRules].map((rule) => rule.cssText).join("\n");
  return rules.match(/--colorNeutralBackground1: ([^;]+);/)[1];
}

describe("theme", () => {
  test.each([
    ["a dark system scheme", colorScheme(() => true), webDarkTheme],
    ["a light system scheme", colorScheme(() => false), webLightTheme],
    ["no matchMedia", undefined, webLightTheme],
  ])("%s", (_case, matchMedia, theme) => {
    startPage({ matchMedia });
    loadConfig(view());
    expect(pageBackground()).toBe(theme.colorNeutralBackground1);
  });

  test("is read once at start: a later change of the system scheme is ignored", () => {
    let dark = true;
    startPage({ matchMedia: colorScheme(() => dark) });
    dark = false;
    loadConfig(view());
    loadConfig(view());
    expect(pageBackground()).toBe(webDarkTheme.colorNeutralBackground1);
  });
});

describe("start", () => {
  test("calls ready, then setTitle, each once although strict mode runs effects twice", () => {
    const bridge = startPage();
    expect(bridge.ready).toHaveBeenCalledTimes(1);
    expect(bridge.setTitle).toHaveBeenCalledTimes(1);
    expect(bridge.setTitle).toHaveBeenCalledWith("Velune Configuration");
    expect(bridge.ready.mock.invocationCallOrder[0]).toBeLessThan(bridge.setTitle.mock.invocationCallOrder[0]);
  });

  test("loadConfig exists by the time ready is called, so the window can answer at once", () => {
    delete window.loadConfig;
    const ready = vi.fn(() => window.loadConfig(view({ custom: [{ uri: "a", name: "A" }] })));
    startPage({ calls: { ready } });
    expect(ready).toHaveBeenCalledTimes(1);
    expect(screen.getByText("A")).toBeTruthy();
  });

  test("draws nothing before loadConfig, then the list and footer", () => {
    startPage();
    expect(document.body.textContent).toBe("");
    expect(screen.queryByRole("grid")).toBeNull();
    expect(screen.queryByRole("button")).toBeNull();

    loadConfig(view());
    expect(screen.getByRole("grid")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Save and close" })).toBeTruthy();
  });

  test("loadConfig logs how many sources came, not the configuration, and replaces configuration and selection", () => {
    const bridge = startPage();
    const first = view({ custom: [{ uri: "a", name: "A" }], selected: "a" });
    loadConfig(first);
    expect(bridge.log).toHaveBeenCalledWith("loadConfig", "1 built-in, 1 custom");
    for (const call of bridge.log.mock.calls) {
      expect(call).not.toContain(first);
      expect(JSON.stringify(call)).not.toContain('"a"');
    }

    loadConfig(view({ custom: [{ uri: "b", name: "B" }], selected: "b" }));
    expect(screen.queryByText("A")).toBeNull();
    expect(screen.getByText("B").closest('[role="row"]').getAttribute("aria-selected")).toBe("true");
  });
});
