import { screen, waitFor, within } from "@testing-library/react";
import { userEvent } from "@testing-library/user-event";
import { describe, expect, test, vi } from "vitest";
import { button, loadConfig, rowOf, startPage, view } from "./page-harness.jsx";
import { sizeWords } from "./website-data-dialog.jsx";

const board = { uri: "https://board.example/", name: "Board" };
const sites = [
  { site: "board.example", bytes: 12300, kinds: ["cookies", "local_storage"] },
  { site: "cdn.example", bytes: 2500000, kinds: ["cache"] },
];

async function openDialog(user, label = "Website data...") {
  await user.click(button(label));
  return within(await screen.findByRole("dialog", { hidden: true }));
}

describe("Website data...", () => {
  test("lists each site with what it keeps and its size, and says that forgetting acts at once", async () => {
    const user = userEvent.setup();
    startPage({ calls: { websiteData: vi.fn(async () => ({ sites })) } });
    loadConfig(view({ custom: [board] }));
    const dialog = await openDialog(user);
    const rows = await dialog.findAllByRole("listitem", { hidden: true });
    expect(rows.map((row) => row.textContent)).toEqual([
      "board.examplecookies, local storage12.3 kBForget",
      "cdn.examplecache2.5 MBForget",
    ]);
    dialog.getByText(/Forgetting acts at once, not on Save/);
  });

  test("Forget names what is lost before it acts; Cancel keeps it; confirmed, it forgets that site at once and reads again", async () => {
    const user = userEvent.setup();
    const websiteData = vi.fn(async () => ({ sites }));
    const forgetWebsiteData = vi.fn(async () => ({ outcome: "forgotten", pictures: [board.uri] }));
    const bridge = startPage({ calls: { websiteData, forgetWebsiteData } });
    loadConfig(view({ custom: [board] }));
    window.loadPicture({ uri: board.uri, picture: "data:image/png;base64,AA==" });
    const dialog = await openDialog(user);
    await user.click(await dialog.findByRole("button", { name: "Forget board.example", hidden: true }));
    const confirm = within(await screen.findByRole("alertdialog", { hidden: true }));
    confirm.getByText("Forget board.example?");
    confirm.getByText(/forgets at once what board\.example keeps for the screen saver \(cookies, local storage\) and the pictures of its pages\. Its sign-in is lost/);
    await user.click(confirm.getByRole("button", { name: "Cancel", hidden: true }));
    expect(forgetWebsiteData).not.toHaveBeenCalled();

    await user.click(dialog.getByRole("button", { name: "Forget board.example", hidden: true }));
    const again = within(await screen.findByRole("alertdialog", { hidden: true }));
    await user.click(again.getByRole("button", { name: "Forget", hidden: true }));
    await waitFor(() => expect(forgetWebsiteData.mock.calls).toEqual([["board.example"]]));
    await waitFor(() => expect(websiteData).toHaveBeenCalledTimes(2));
    // Its picture went with it: the row shows its icon.
    await waitFor(() => expect(rowOf(board.name).querySelector("[data-picture]").dataset.picture).toBe("icon"));
    // Nothing was saved: forgetting is no change of the list.
    expect(bridge.save).not.toHaveBeenCalled();
  });

  test("Forget all sign-ins asks first, then forgets every site", async () => {
    const user = userEvent.setup();
    const forgetWebsiteData = vi.fn(async () => ({ outcome: "forgotten", pictures: [] }));
    startPage({ calls: { websiteData: vi.fn(async () => ({ sites })), forgetWebsiteData } });
    loadConfig(view());
    const dialog = await openDialog(user);
    await dialog.findAllByRole("listitem", { hidden: true });
    await user.click(dialog.getByRole("button", { name: "Forget all sign-ins", hidden: true }));
    const confirm = within(await screen.findByRole("alertdialog", { hidden: true }));
    confirm.getByText(/every site keeps for the screen saver \(all cookies, local storage, IndexedDB and cache\) and the pictures of pages/);
    await user.click(confirm.getByRole("button", { name: "Forget all sign-ins", hidden: true }));
    await waitFor(() => expect(forgetWebsiteData.mock.calls).toEqual([[""]]));
  });

  test("a refusal is said, and nothing else changes; an empty store says so; Escape closes the dialog, not the window", async () => {
    const user = userEvent.setup();
    const forgetWebsiteData = vi.fn(async () => ({ outcome: "failed", reason: "the cookie file is locked" }));
    const bridge = startPage({ calls: { websiteData: vi.fn(async () => ({ sites })), forgetWebsiteData } });
    loadConfig(view());
    const dialog = await openDialog(user);
    await user.click(await dialog.findByRole("button", { name: "Forget cdn.example", hidden: true }));
    await user.click(within(await screen.findByRole("alertdialog", { hidden: true })).getByRole("button", { name: "Forget", hidden: true }));
    await waitFor(() => dialog.getByText("Nothing was forgotten: the cookie file is locked"));
    // (Where the focus goes back after the question is the browser tests'.)
    dialog.getByRole("button", { name: "Close", hidden: true }).focus();
    await user.keyboard("{Escape}");
    await waitFor(() => expect(screen.queryByRole("dialog", { hidden: true })).toBeNull());
    expect(bridge.quit).not.toHaveBeenCalled();
  });

  test("in Simplified Chinese", async () => {
    const user = userEvent.setup();
    startPage({ language: "zh-CN", calls: { websiteData: vi.fn(async () => ({ sites: [] })) } });
    loadConfig(view());
    const dialog = await openDialog(user, "网站数据...");
    await dialog.findByText("没有网站为屏保保存数据。");
    dialog.getByText(/忘记会立即生效，无需保存/);
    await user.click(dialog.getByRole("button", { name: "忘记所有登录", hidden: true }));
    within(await screen.findByRole("alertdialog", { hidden: true })).getByText("忘记所有登录？");
  });

  test.each([
    [0, "en", "0 byte"],
    [999, "en", "999 byte"],
    [12300, "en", "12.3 kB"],
    [2500000, "zh-cn", "2.5 MB"],
  ])("sizes: %i bytes in %s", (bytes, locale, words) => {
    expect(sizeWords(bytes, locale)).toBe(words);
  });
});
