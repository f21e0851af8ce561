import { act, screen, within } from "@testing-library/react";
import { userEvent } from "@testing-library/user-event";
import { describe, expect, test } from "vitest";
import { loadConfig, loadRotation, startPage, view } from "./page-harness.jsx";

const clock = { uri: "https://example.org/clock.html", name: "Clock" };
const REMOTE = {
  url: "https://signage.example/wall-7.json",
  minutes: 5,
  last_check: 1798887600, // 2027-01-02T11:00:00Z
  last_change: 1798884000,
  last_error: "HTTP status 503",
  list: {
    enabled: true,
    order: "listed",
    monitors: "same",
    pages: [
      { uri: clock.uri, seconds: 300, zoom: 100 },
      { uri: "https://menu.example/", seconds: 0, zoom: 100 },
    ],
  },
};

async function openRotation(user, remote, language) {
  startPage({ language });
  loadConfig(view({ custom: [clock] }));
  loadRotation({ enabled: false, order: "listed", monitors: "same", pages: [] });
  if (remote) act(() => window.loadRemoteList(remote));
  await user.click(screen.getByRole("tab", { name: language === "zh-CN" ? "轮播" : "Rotation" }));
}

describe("the list from a server", () => {
  test("shows its address, last check and change, the last error and its pages, read-only", async () => {
    const user = userEvent.setup();
    await openRotation(user, REMOTE);
    const facts = (term) => screen.getByText(term).nextElementSibling.textContent;
    expect(facts("Address")).toBe(REMOTE.url);
    const format = new Intl.DateTimeFormat("en", { dateStyle: "medium", timeStyle: "short" });
    expect(facts("Last checked")).toBe(format.format(new Date(REMOTE.last_check * 1000)));
    expect(facts("Last changed")).toBe(format.format(new Date(REMOTE.last_change * 1000)));
    expect(facts("Last error")).toBe("HTTP status 503");
    const pages = within(screen.getByRole("list", { name: "Pages of the list", hidden: true }));
    expect(pages.getAllByRole("listitem", { hidden: true }).map((item) => item.textContent)).toEqual([
      "Clock — 300 s",
      "https://menu.example/ — Stays",
    ]);
    // Nothing of it can be changed: it holds no control.
    const bar = screen.getByText(REMOTE.url).closest(".fui-MessageBar");
    expect(within(bar).queryAllByRole("button", { hidden: true })).toEqual([]);
    // The user's own rotation stays as it is, editable.
    expect(screen.getByRole("switch", { name: "Show several pages in turn", hidden: true }).disabled).toBe(false);
  });

  test("before any list: never checked, and the rotation below shows meanwhile", async () => {
    const user = userEvent.setup();
    await openRotation(user, { ...REMOTE, last_check: 0, last_change: 0, last_error: "", list: null });
    expect(screen.getByText("Last checked").nextElementSibling.textContent).toBe("Never");
    expect(screen.getByText(/No list received yet/)).toBeTruthy();
    expect(screen.queryByText("Last error")).toBeNull();
  });

  test("without a policy naming one, nothing shows", async () => {
    const user = userEvent.setup();
    await openRotation(user, null);
    expect(screen.queryByText("Address")).toBeNull();
  });

  test("in Simplified Chinese", async () => {
    const user = userEvent.setup();
    await openRotation(user, REMOTE, "zh-CN");
    expect(screen.getByText("屏幕显示来自您组织服务器的轮播列表，而不是下方的轮播")).toBeTruthy();
    for (const term of ["地址", "上次检查", "上次更改", "上次错误"]) expect(screen.getByText(term)).toBeTruthy();
    expect(screen.getByRole("list", { name: "列表中的页面", hidden: true })).toBeTruthy();
  });
});
