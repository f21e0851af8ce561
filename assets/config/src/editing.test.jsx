import { screen, waitFor, within } from "@testing-library/react";
import { userEvent } from "@testing-library/user-event";
import { describe, expect, test } from "vitest";
import { builtin, button, lastSaved, loadConfig, rowNames, rowOf, selectedRows, startPage, view } from "./page-harness.jsx";

const mine = { uri: "https://example.org/mine.html", name: "Mine" };
const other = { uri: "C:\\pages\\other.html", name: "Other" };

async function openDialog(user) {
  await user.click(button("Add custom screen saver"));
  return screen.findByPlaceholderText("Enter URL or choose local file...");
}

async function addSource(user, text) {
  const field = await openDialog(user);
  if (text !== "") await user.type(field, text);
  await user.click(button("Add"));
}

const dialogOpen = () => screen.queryByRole("dialog") !== null;

describe("list", () => {
  test("shows built-in entries first, then custom ones; only custom ones can be removed", () => {
    startPage();
    loadConfig(view({ custom: [mine, other] }));
    expect(rowNames()).toEqual([builtin.name, "Mine", "Other"]);
    expect(screen.getAllByRole("button", { name: /^Remove /, hidden: true }).map((b) => b.getAttribute("aria-label"))).toEqual([
      "Remove Mine",
      "Remove Other",
    ]);
  });

  test.each([
    ["a custom entry", mine.uri, ["Mine"]],
    ["a built-in entry", builtin.uri, [builtin.name]],
    ["a uri that no entry has", "https://gone.example/", []],
    ["nothing", "", []],
  ])("selected_uri naming %s", (_case, selected, shown) => {
    startPage();
    loadConfig(view({ custom: [mine], selected }));
    expect(selectedRows()).toEqual(shown);
  });

  test("a selected_uri that names no entry is saved back unchanged", async () => {
    const user = userEvent.setup();
    const bridge = startPage();
    loadConfig(view({ selected: "https://gone.example/" }));
    await user.click(button("Save and close"));
    expect(JSON.parse(lastSaved(bridge)).selected_uri).toBe("https://gone.example/");
  });
});

describe("selection", () => {
  test("a click selects an entry; clicking it again keeps it selected", async () => {
    const user = userEvent.setup();
    startPage();
    loadConfig(view({ custom: [mine], selected: builtin.uri }));

    await user.click(rowOf("Mine"));
    expect(selectedRows()).toEqual(["Mine"]);
    await user.click(rowOf("Mine"));
    expect(selectedRows()).toEqual(["Mine"]);
  });

  test("an entry added with surrounding white space can be selected and is saved exactly", async () => {
    const user = userEvent.setup();
    const bridge = startPage();
    loadConfig(view());
    await addSource(user, "  https://padded.example/ ");

    await user.click(rowOf("  https://padded.example/ "));
    expect(selectedRows()).toEqual(["  https://padded.example/ "]);
    await user.click(button("Save and close"));
    expect(JSON.parse(lastSaved(bridge)).selected_uri).toBe("  https://padded.example/ ");
  });
});

describe("adding", () => {
  test("appends the text as name and uri, unselected, and closes the dialog", async () => {
    const user = userEvent.setup();
    startPage();
    loadConfig(view({ custom: [mine], selected: mine.uri }));
    await addSource(user, "file:///home/me/page.html");

    expect(rowNames()).toEqual([builtin.name, "Mine", "file:///home/me/page.html"]);
    expect(selectedRows()).toEqual(["Mine"]);
    expect(dialogOpen()).toBe(false);
  });

  test("with an empty field adds nothing and still closes the dialog", async () => {
    const user = userEvent.setup();
    startPage();
    loadConfig(view({ custom: [mine] }));
    await addSource(user, "");
    expect(rowNames()).toEqual([builtin.name, "Mine"]);
    expect(dialogOpen()).toBe(false);
  });

  test("Enter in the field neither adds nor closes", async () => {
    const user = userEvent.setup();
    startPage();
    loadConfig(view());
    const field = await openDialog(user);
    await user.type(field, "typed{Enter}");
    expect(dialogOpen()).toBe(true);
    expect(field.value).toBe("typed");
    expect(rowNames()).toEqual([builtin.name]);
  });

  test.each([
    ["its cancel button", (user) => user.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Cancel" }))],
    ["Escape", (user) => user.keyboard("{Escape}")],
    ["adding", (user) => user.click(button("Add"))],
  ])("after closing by %s the dialog opens with an empty field", async (_case, close) => {
    const user = userEvent.setup();
    startPage();
    loadConfig(view());
    await user.type(await openDialog(user), "half typed");
    await close(user);
    await waitFor(() => expect(dialogOpen()).toBe(false));
    expect((await openDialog(user)).value).toBe("");
  });

  test("a duplicate uri adds a second entry; removing either removes both", async () => {
    const user = userEvent.setup();
    startPage();
    loadConfig(view({ custom: [mine, other] }));
    await addSource(user, mine.uri);
    expect(rowNames()).toEqual([builtin.name, "Mine", "Other", mine.uri]);

    await user.click(button(`Remove ${mine.uri}`));
    expect(rowNames()).toEqual([builtin.name, "Other"]);
  });
});

describe("choosing a file", () => {
  test("puts the window's reply, as a plain path, into the field; it can still be edited", async () => {
    const user = userEvent.setup();
    const path = "\\\\server\\share\\页面.html";
    const bridge = startPage({ calls: { choose: async () => path } });
    loadConfig(view());
    const field = await openDialog(user);
    await user.type(field, "typed");
    await user.click(button("Choose local file..."));
    await waitFor(() => expect(field.value).toBe(path));
    expect(dialogOpen()).toBe(true);

    await user.type(field, "x");
    await user.click(button("Add"));
    expect(rowNames()).toEqual([builtin.name, `${path}x`]);
    expect(bridge.save).not.toHaveBeenCalled();
  });

  test("an empty reply (the user cancelled) leaves the field as it was", async () => {
    const user = userEvent.setup();
    let replied;
    const choose = () => new Promise((resolve) => (replied = resolve));
    startPage({ calls: { choose } });
    loadConfig(view());
    const field = await openDialog(user);
    await user.type(field, "typed");
    await user.click(button("Choose local file..."));
    replied("");
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(field.value).toBe("typed");
  });
});

describe("removing", () => {
  test("never selects the entry it removes, nor keeps a selection elsewhere from changing", async () => {
    const user = userEvent.setup();
    startPage();
    loadConfig(view({ custom: [mine, other], selected: builtin.uri }));
    await user.click(button("Remove Mine"));
    expect(rowNames()).toEqual([builtin.name, "Other"]);
    expect(selectedRows()).toEqual([builtin.name]);
  });

  test("the remove button pressed from the keyboard does not select either", async () => {
    const user = userEvent.setup();
    startPage();
    loadConfig(view({ custom: [mine, other], selected: builtin.uri }));
    button("Remove Mine").focus();
    await user.keyboard("{Enter}");
    expect(rowNames()).toEqual([builtin.name, "Other"]);
    expect(selectedRows()).toEqual([builtin.name]);
  });

  test("removing the selected entry leaves nothing selected and saves an empty selected_uri", async () => {
    const user = userEvent.setup();
    const bridge = startPage();
    loadConfig(view({ custom: [mine, other], selected: mine.uri }));
    await user.click(button("Remove Mine"));
    expect(selectedRows()).toEqual([]);

    await user.click(button("Save and close"));
    expect(JSON.parse(lastSaved(bridge))).toEqual({ custom_sources: [other], selected_uri: "" });
  });

  test("a custom entry with a built-in uri: the built-in one stays, the selection is cleared", async () => {
    const user = userEvent.setup();
    startPage();
    const copy = { uri: builtin.uri, name: "Copy" };
    loadConfig(view({ custom: [copy], selected: builtin.uri }));
    expect(selectedRows()).toEqual([builtin.name, "Copy"]);

    await user.click(button("Remove Copy"));
    expect(rowNames()).toEqual([builtin.name]);
    expect(selectedRows()).toEqual([]);
  });
});
