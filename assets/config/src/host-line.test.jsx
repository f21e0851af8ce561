import { screen, waitFor, within } from "@testing-library/react";
import { userEvent } from "@testing-library/user-event";
import { describe, expect, test, vi } from "vitest";
import { button, loadConfig, startPage, view } from "./page-harness.jsx";

// What the window answers hostStatus with (host_report_page_text).
const notRunning = {
  host: "none",
  state: "none_running",
  seconds: 0,
  line: { en: "No screen-saver host is running", "zh-cn": "没有运行屏保宿主程序" },
  setup: {
    host: "xscreensaver",
    how: "xscreensaver_add_program",
    file: "~/.xscreensaver",
    words: { en: "Add this line to the programs: list of ~/.xscreensaver:", "zh-cn": "将此行加入 ~/.xscreensaver 的 programs: 列表：" },
    copy: '  "Velune" velune -root \\n\\',
  },
  running: [],
};
const starts = {
  host: "xscreensaver",
  state: "starts_velune",
  seconds: 600,
  line: { en: "xscreensaver starts Velune after 10 minutes", "zh-cn": "xscreensaver 在 10 分钟后启动 Velune" },
  setup: null,
  running: [{ host: "xscreensaver", state: "starts_velune", seconds: 600 }],
};

const hostLine = () => document.querySelector("[data-host-line]");

describe("the host's line", () => {
  test("is asked for once the list is drawn, and says which host starts Velune and when; nothing to set up then", async () => {
    let answer;
    const bridge = startPage({ calls: { hostStatus: vi.fn(() => new Promise((resolve) => (answer = resolve))) } });
    loadConfig(view());
    // The list is there before the host's line.
    expect(screen.getAllByRole("row", { hidden: true }).length).toBe(1);
    await waitFor(() => expect(bridge.hostStatus).toHaveBeenCalledTimes(1));
    expect(hostLine()).toBeNull();
    answer(starts);
    await waitFor(() => expect(hostLine()?.textContent).toBe("xscreensaver starts Velune after 10 minutes"));
    expect(screen.queryByRole("button", { name: "How to set it up", hidden: true })).toBeNull();
  });

  test("where nothing starts Velune, How to set it up shows the exact step; Copy puts it on the clipboard; the pane gives way", async () => {
    const user = userEvent.setup();
    const bridge = startPage({ calls: { hostStatus: vi.fn(async () => notRunning) } });
    loadConfig(view());
    const box = screen.getByRole("img", { name: "Live preview", hidden: true });
    box.getBoundingClientRect = () => ({ left: 480, top: 76, width: 400, height: 225 });
    await waitFor(() => expect(hostLine()?.textContent).toBe("No screen-saver host is running"));
    await user.click(button("How to set it up"));
    const dialog = within(await screen.findByRole("dialog", { hidden: true }));
    dialog.getByText("Add this line to the programs: list of ~/.xscreensaver:");
    expect(document.querySelector("[data-setup-copy]").textContent).toBe(notRunning.setup.copy);
    await waitFor(() => expect(bridge.placePreview.mock.calls.at(-1)).toEqual([0, 0, 0, 0]));

    await user.click(dialog.getByRole("button", { name: "Copy", hidden: true }));
    expect(bridge.copyText.mock.calls).toEqual([[notRunning.setup.copy]]);
    dialog.getByRole("button", { name: "Copied", hidden: true });
    // Escape closes the dialog, not the window.
    await user.keyboard("{Escape}");
    await waitFor(() => expect(screen.queryByRole("dialog", { hidden: true })).toBeNull());
    expect(bridge.quit).not.toHaveBeenCalled();
  });

  test("in Simplified Chinese", async () => {
    const user = userEvent.setup();
    startPage({ language: "zh-CN", calls: { hostStatus: vi.fn(async () => notRunning) } });
    loadConfig(view());
    await waitFor(() => expect(hostLine()?.textContent).toBe("没有运行屏保宿主程序"));
    await user.click(button("设置方法"));
    const dialog = within(await screen.findByRole("dialog", { hidden: true }));
    dialog.getByText("将此行加入 ~/.xscreensaver 的 programs: 列表：");
    dialog.getByRole("button", { name: "复制", hidden: true });
    dialog.getByText("Velune 不会修改其他程序的文件：请自行修改。");
  });

  test("a window that cannot tell leaves no line, and the page works on", async () => {
    const bridge = startPage({ calls: { hostStatus: vi.fn(async () => Promise.reject(new Error("gone"))) } });
    loadConfig(view());
    await waitFor(() => expect(bridge.hostStatus).toHaveBeenCalled());
    expect(hostLine()).toBeNull();
    screen.getAllByRole("row", { hidden: true });
  });
});
