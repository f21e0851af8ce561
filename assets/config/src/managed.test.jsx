import { screen, waitFor, within } from "@testing-library/react";
import { userEvent } from "@testing-library/user-event";
import { describe, expect, test } from "vitest";
import {
  builtin,
  button,
  lastSaved,
  loadConfig,
  loadManaged,
  loadRotation,
  rowNames,
  rowOf,
  selectedRows,
  startPage,
  view,
} from "./page-harness.jsx";

const FOLDER = "/etc/velune/policies/managed";
const lock = (member, fileName = "50-site.json") => ({ member, file: `${FOLDER}/${fileName}`, file_name: fileName });
const managed = ({ locks = [], organisation = [], allowed = true } = {}) => ({
  locks,
  organisation_sources: organisation,
  user_sources_allowed: allowed,
});

const board = { uri: "https://status.example.org/board", name: "Status board" };
const menu = { uri: "https://intranet.example.org/menu", name: "Today's menu" };
const mine = { uri: "https://example.org/mine.html", name: "Mine" };
const rotation = {
  enabled: true,
  order: "listed",
  monitors: "same",
  pages: [
    { uri: board.uri, seconds: 300, zoom: 100 },
    { uri: mine.uri, seconds: 60, zoom: 125 },
  ],
};

// The page as the window starts it under the policies.
function openManaged(told, config, { language, stored = rotation } = {}) {
  const bridge = startPage({ language });
  loadManaged(told);
  loadConfig(config);
  loadRotation(stored);
  return bridge;
}

const bar = () => screen.queryByRole("group", { name: /managed by your organisation|由您的组织管理/, hidden: true });
const lockMarks = () => [...document.querySelectorAll("[data-lock]")];
const description = (row) => document.getElementById(row.getAttribute("aria-describedby")).textContent;
const checkbox = (row) => row.querySelector('input[type="checkbox"]');

describe("with no policy in force", () => {
  test.each([
    ["the window tells nothing managed", managed()],
    ["the window tells nothing at all", undefined],
  ])("%s: no message bar, no lock, everything as the user's", (_case, told) => {
    const bridge = startPage();
    if (told) loadManaged(told);
    loadConfig(view({ custom: [mine] }));
    expect(bar()).toBeNull();
    expect(lockMarks()).toEqual([]);
    expect(rowNames()).toEqual([builtin.name, "Mine"]);
    expect(checkbox(rowOf("Mine")).disabled).toBe(false);
    expect(button("Add custom screen saver").getAttribute("aria-disabled")).toBeNull();
    expect(bridge.log).toHaveBeenCalledTimes(told ? 2 : 1);
  });
});

describe("the message bar", () => {
  test("says the organisation manages settings; Details lists each locked member with its file, in order", async () => {
    const user = userEvent.setup();
    const locks = [lock("selected_uri"), lock("custom_sources"), lock("rotation", "90-host.json"), lock("some_new_member")];
    openManaged(managed({ locks, organisation: [board] }), view({ selected: board.uri }));
    expect(within(bar()).getByText("Some settings are managed by your organisation")).toBeTruthy();

    await user.click(within(bar()).getByRole("button", { name: "Details", hidden: true }));
    const dialog = within(await screen.findByRole("dialog", { hidden: true }));
    expect(dialog.getByRole("heading", { hidden: true }).textContent).toBe("Settings your organisation manages");
    const rows = dialog
      .getAllByRole("row", { hidden: true })
      .map((row) => [...row.querySelectorAll("th, td")].map((cell) => cell.textContent));
    expect(rows).toEqual([
      ["Setting", "Set in"],
      ["The screen saver shownselected_uri", `${FOLDER}/50-site.json`],
      ["Your organisation's screen saverscustom_sources", `${FOLDER}/50-site.json`],
      ["Rotationrotation", `${FOLDER}/90-host.json`],
      // A member this page has no words for goes by its own name.
      ["some_new_membersome_new_member", `${FOLDER}/50-site.json`],
    ]);

    await user.click(dialog.getByRole("button", { name: "Close", hidden: true }));
    await waitFor(() => expect(screen.queryByRole("dialog", { hidden: true })).toBeNull());
    expect(bar()).not.toBeNull();
  });

  test("a later loadManaged with nothing locked takes the bar and the locks away", () => {
    startPage();
    loadManaged(managed({ locks: [lock("selected_uri")] }));
    loadConfig(view({ custom: [mine], selected: mine.uri }));
    expect(bar()).not.toBeNull();
    loadManaged(managed());
    loadConfig(view({ custom: [mine], selected: mine.uri }));
    expect(bar()).toBeNull();
    expect(checkbox(rowOf("Mine")).disabled).toBe(false);
  });
});

describe("a locked selection", () => {
  test("holds every check box; clicks and Space change nothing; the locked entry shows the lock; the save sends what was shown", async () => {
    const user = userEvent.setup();
    const bridge = openManaged(managed({ locks: [lock("selected_uri")] }), view({ custom: [mine], selected: builtin.uri }));
    for (const name of [builtin.name, "Mine"]) {
      expect(checkbox(rowOf(name)).disabled).toBe(true);
      expect(description(rowOf(name))).toContain("Set by your organisation (50-site.json)");
    }
    expect(lockMarks().map((mark) => [mark.closest('[role="row"]') === rowOf(builtin.name), mark.getAttribute("aria-label")])).toEqual([
      [true, "Set by your organisation (50-site.json)"],
    ]);

    await user.click(rowOf("Mine"));
    rowOf("Mine").focus();
    await user.keyboard(" ");
    expect(selectedRows()).toEqual([builtin.name]);
    // The user's own entries stay the user's to edit and remove.
    await user.click(button("Remove Mine"));
    expect(rowNames()).toEqual([builtin.name]);
    await user.click(button("Save and close"));
    expect(JSON.parse(lastSaved(bridge))).toEqual({ custom_sources: [], selected_uri: builtin.uri });
  });

  test("removing or readdressing the user's entry of the locked address leaves the selection", async () => {
    const user = userEvent.setup();
    const bridge = openManaged(managed({ locks: [lock("selected_uri")] }), view({ custom: [mine, { ...mine, name: "Twin" }], selected: mine.uri }));
    await user.click(button("Edit Twin"));
    const dialog = within(await screen.findByRole("dialog", { hidden: true }));
    await user.clear(dialog.getByRole("textbox", { name: "Address", hidden: true }));
    await user.type(dialog.getByRole("textbox", { name: "Address", hidden: true }), "https://example.org/moved.html");
    await user.click(dialog.getByRole("button", { name: "Save", hidden: true }));
    await waitFor(() => expect(screen.queryByRole("dialog", { hidden: true })).toBeNull());
    await user.click(button("Remove Mine"));
    await user.click(button("Save and close"));
    expect(JSON.parse(lastSaved(bridge)).selected_uri).toBe(mine.uri);
  });

  test("an address no entry has is listed with the organisation's, selected, so the list shows what runs", () => {
    openManaged(managed({ locks: [lock("selected_uri")] }), view({ custom: [mine], selected: board.uri }));
    expect(rowNames()).toEqual([builtin.name, board.uri, "Mine"]);
    expect(selectedRows()).toEqual([board.uri]);
    expect(within(rowOf(board.uri)).getByText("Organisation")).toBeTruthy();
  });
});

describe("the organisation's sources", () => {
  test("stand between the built-in and the user's own, marked, without Edit or Remove, never saved", async () => {
    const user = userEvent.setup();
    const bridge = openManaged(
      managed({ locks: [lock("custom_sources", "40-org.json")], organisation: [board, menu] }),
      view({ custom: [mine], selected: mine.uri }),
    );
    expect(rowNames()).toEqual([builtin.name, "Status board", "Today's menu", "Mine"]);
    for (const name of ["Status board", "Today's menu"]) {
      const row = within(rowOf(name));
      expect(row.getByText("Organisation")).toBeTruthy();
      expect(row.getByRole("img", { name: "Set by your organisation (40-org.json)", hidden: true })).toBeTruthy();
      expect(row.queryAllByRole("button", { hidden: true })).toEqual([]);
    }
    expect(within(rowOf("Mine")).queryByText("Organisation")).toBeNull();

    // Delete and F2 leave them; they can be chosen as any entry can.
    rowOf("Status board").focus();
    await user.keyboard("{Delete}{F2}");
    expect(screen.queryByRole("dialog", { hidden: true })).toBeNull();
    expect(rowNames()).toEqual([builtin.name, "Status board", "Today's menu", "Mine"]);
    await user.click(rowOf("Today's menu"));
    expect(selectedRows()).toEqual(["Today's menu"]);
    await user.click(button("Remove Mine"));
    await user.click(button("Save and close"));
    expect(JSON.parse(lastSaved(bridge))).toEqual({ custom_sources: [], selected_uri: menu.uri });
  });

  test("are pages the rotation can add, by their names", async () => {
    const user = userEvent.setup();
    openManaged(managed({ locks: [lock("custom_sources")], organisation: [board] }), view({ custom: [mine] }));
    await user.click(screen.getByRole("tab", { name: "Rotation" }));
    const choice = screen.getByRole("combobox", { name: "Page to add", hidden: true });
    expect(within(choice).getAllByRole("option", { hidden: true }).map((option) => option.textContent)).toEqual([
      builtin.name,
      "Status board",
      "Mine",
    ]);
    expect(within(screen.getByRole("list", { hidden: true })).getAllByRole("listitem", { hidden: true })[0].getAttribute("aria-label")).toBe(
      "Status board",
    );
  });
});

describe("the user's own sources not allowed", () => {
  test("adding is off, with the lock and the file in its description; a click opens nothing", async () => {
    const user = userEvent.setup();
    openManaged(
      managed({ locks: [lock("custom_sources"), lock("allow_user_sources", "90-host.json")], organisation: [board], allowed: false }),
      view({ selected: board.uri }),
    );
    const add = button("Add custom screen saver");
    expect(add.getAttribute("aria-disabled")).toBe("true");
    expect(add.getAttribute("data-lock")).toBe("allow_user_sources");
    expect(document.getElementById(add.getAttribute("aria-describedby")).textContent).toBe("Set by your organisation (90-host.json)");
    await user.click(add);
    expect(screen.queryByRole("dialog", { hidden: true })).toBeNull();
    expect(rowNames()).toEqual([builtin.name, "Status board"]);
  });
});

// Every control of the rotation's view, by role.
const rotationControls = () =>
  ["switch", "combobox", "spinbutton", "checkbox"].flatMap((role) => screen.getAllByRole(role, { hidden: true }));

describe("a locked rotation", () => {
  test.each([
    ["the rotation locked", [lock("rotation", "50-site.json")], "50-site.json"],
    ["a remote list in its place", [lock("remote_rotation", "60-remote.json")], "60-remote.json"],
    ["both: the rotation's own lock is said", [lock("rotation", "50-site.json"), lock("remote_rotation", "60-remote.json")], "50-site.json"],
  ])("%s: every control is off and the lock names the file", async (_case, locks, file) => {
    const user = userEvent.setup();
    openManaged(managed({ locks }), view({ custom: [mine] }));
    await user.click(screen.getByRole("tab", { name: "Rotation" }));
    for (const control of rotationControls()) expect([control.getAttribute("aria-label"), control.disabled]).toEqual([control.getAttribute("aria-label"), true]);
    for (const name of ["Move up", "Move down", "Remove"]) {
      for (const control of screen.getAllByRole("button", { name: new RegExp(`^${name} `), hidden: true })) expect(control.disabled).toBe(true);
    }
    expect(screen.getByRole("img", { name: `Set by your organisation (${file})`, hidden: true })).toBeTruthy();
    expect(button("Add to rotation").getAttribute("aria-disabled")).toBe("true");
    // Play only shows it.
    expect(button("Play").disabled).toBe(false);
  });

  test("nothing on the list tab changes it, and it is sent back as shown", async () => {
    const user = userEvent.setup();
    const bridge = openManaged(managed({ locks: [lock("rotation")] }), view({ custom: [mine] }));
    await user.click(button("Remove Mine"));
    await user.click(screen.getByRole("tab", { name: "Rotation" }));
    await user.click(button("Add to rotation"));
    expect(
      within(screen.getByRole("list", { hidden: true }))
        .getAllByRole("listitem", { hidden: true })
        .map((row) => row.getAttribute("aria-label")),
    ).toEqual([board.uri, mine.uri]);
    await user.click(button("Save and close"));
    await waitFor(() => expect(bridge.quit).toHaveBeenCalledTimes(1));
    expect(JSON.parse(bridge.saveRotation.mock.calls[0][0])).toEqual(rotation);
  });

  test("its rows still take the focus, so the pane shows the page of the row", async () => {
    const user = userEvent.setup();
    const bridge = openManaged(managed({ locks: [lock("rotation")] }), view({ custom: [mine] }));
    await user.click(screen.getByRole("tab", { name: "Rotation" }));
    await user.click(screen.getByRole("listitem", { name: "Mine", hidden: true }));
    await waitFor(() => expect(bridge.previewPage).toHaveBeenLastCalledWith(mine.uri, 125), { timeout: 3000 });
  });
});

describe("in Simplified Chinese", () => {
  test("the bar, its details, the marks and the locks' words", async () => {
    const user = userEvent.setup();
    openManaged(
      managed({ locks: [lock("selected_uri"), lock("custom_sources"), lock("allow_user_sources")], organisation: [board], allowed: false }),
      view({ selected: board.uri }),
      { language: "zh-CN" },
    );
    expect(within(bar()).getByText("部分设置由您的组织管理")).toBeTruthy();
    expect(within(rowOf("Status board")).getByText("组织")).toBeTruthy();
    expect(description(rowOf("Status board"))).toContain("由您的组织设置（50-site.json）");
    expect(button("添加自定义屏保").getAttribute("aria-disabled")).toBe("true");
    await user.click(within(bar()).getByRole("button", { name: "详细信息", hidden: true }));
    const dialog = within(await screen.findByRole("dialog", { hidden: true }));
    expect(dialog.getByRole("heading", { hidden: true }).textContent).toBe("由您的组织管理的设置");
    for (const text of ["设置项", "设置文件", "显示的屏保", "组织提供的屏保", "您自己的屏保"]) expect(dialog.getByText(text)).toBeTruthy();
    expect(dialog.getByRole("button", { name: "关闭", hidden: true })).toBeTruthy();
  });
});
