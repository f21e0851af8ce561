import { fireEvent, screen, waitFor, within } from "@testing-library/react";
import { userEvent } from "@testing-library/user-event";
import { describe, expect, test } from "vitest";
import { button, loadConfig, loadRotation, startPage, view } from "./page-harness.jsx";
import { shownEnd, storedEnd, windowProblem, withDay, withWhen } from "./when.js";

const clock = { uri: "https://example.org/clock.html", name: "Clock" };
const savedPages = (bridge) => JSON.parse(bridge.saveRotation.mock.calls.at(-1)[0]).pages;

async function openWhen(user, page, options) {
  const bridge = startPage(options);
  loadConfig(view({ custom: [clock] }));
  loadRotation({ enabled: true, order: "listed", monitors: "same", pages: [page] });
  await user.click(screen.getByRole("tab", { name: options?.language === "zh-CN" ? "轮播" : "Rotation", hidden: true }));
  return bridge;
}

// Fluent may keep the dialog from the accessibility tree while it comes up;
// what is drawn counts.
const dialog = () => screen.getByRole("dialog", { hidden: true });
// Fluent's dialog comes up through animation frames.
async function openDialog(user, name) {
  await user.click(button(name));
  await screen.findByRole("dialog", { hidden: true });
}
const setTime = (label, value) => fireEvent.change(within(dialog()).getByLabelText(label), { target: { value } });

describe("the When editor", () => {
  test("a page given weekday evenings to midnight is saved with that window, the other members kept", async () => {
    const user = userEvent.setup();
    const bridge = await openWhen(user, { uri: clock.uri, seconds: 30, zoom: 120, screens: ["HDMI-1"] });
    await openDialog(user, "When Clock");
    expect(within(dialog()).getByText("No times set: the page shows at any time.")).toBeTruthy();
    await user.click(within(dialog()).getByRole("button", { name: "Add a time", hidden: true }));
    const first = within(dialog()).getByRole("group", { name: "Time 1", hidden: true });
    for (const day of ["Saturday", "Sunday"]) {
      await user.click(within(first).getByRole("checkbox", { name: `${day}, Time 1` }));
    }
    setTime("From, Time 1", "22:00");
    setTime("To, Time 1", "00:00");
    await user.click(within(dialog()).getByRole("button", { name: "Done", hidden: true }));
    await waitFor(() => expect(screen.queryByRole("dialog", { hidden: true })).toBeNull());
    await user.click(button("Save and close"));
    await waitFor(() => expect(bridge.saveRotation).toHaveBeenCalledTimes(1));
    expect(savedPages(bridge)).toEqual([
      {
        uri: clock.uri,
        seconds: 30,
        zoom: 120,
        when: [{ days: ["mon", "tue", "wed", "thu", "fri"], from: "22:00", to: "24:00" }],
        screens: ["HDMI-1"],
      },
    ]);
  });

  test("a window that cannot be kept keeps Done off and says why; Cancel changes nothing", async () => {
    const user = userEvent.setup();
    const when = [{ days: ["sat"], from: "09:00", to: "17:00" }];
    const bridge = await openWhen(user, { uri: clock.uri, seconds: 30, zoom: 100, when });
    await openDialog(user, "When Clock");
    const done = within(dialog()).getByRole("button", { name: "Done", hidden: true });
    setTime("To, Time 1", "09:00");
    expect(done.disabled).toBe(true);
    expect(within(dialog()).getByText(/From and To must differ/)).toBeTruthy();
    setTime("To, Time 1", "17:00");
    await user.click(within(dialog()).getByRole("checkbox", { name: "Saturday, Time 1", hidden: true }));
    expect(done.disabled).toBe(true);
    expect(within(dialog()).getByText("Choose at least one day.")).toBeTruthy();
    await user.click(within(dialog()).getByRole("button", { name: "Cancel", hidden: true }));
    await user.click(button("Save and close"));
    await waitFor(() => expect(bridge.saveRotation).toHaveBeenCalledTimes(1));
    expect(savedPages(bridge)[0].when).toEqual(when);
  });

  test("removing the last window leaves the page on at any time, without the member", async () => {
    const user = userEvent.setup();
    const bridge = await openWhen(user, {
      uri: clock.uri,
      seconds: 30,
      zoom: 100,
      when: [{ days: ["mon"], from: "00:00", to: "24:00" }],
    });
    await openDialog(user, "When Clock");
    // Midnight at the day's end shows as a time field can show it.
    expect(within(dialog()).getByLabelText("To, Time 1").value).toBe("00:00");
    await user.click(within(dialog()).getByRole("button", { name: "Remove, Time 1", hidden: true }));
    await user.click(within(dialog()).getByRole("button", { name: "Done", hidden: true }));
    await user.click(button("Save and close"));
    await waitFor(() => expect(bridge.saveRotation).toHaveBeenCalledTimes(1));
    expect(savedPages(bridge)).toEqual([{ uri: clock.uri, seconds: 30, zoom: 100 }]);
  });

  test("in Simplified Chinese", async () => {
    const user = userEvent.setup();
    await openWhen(user, { uri: clock.uri, seconds: 30, zoom: 100 }, { language: "zh-CN" });
    await openDialog(user, "时间 Clock");
    expect(within(dialog()).getByText("Clock 的显示时间")).toBeTruthy();
    await user.click(within(dialog()).getByRole("button", { name: "添加时间段", hidden: true }));
    const first = within(dialog()).getByRole("group", { name: "时间段 1", hidden: true });
    expect(within(first).getByRole("checkbox", { name: "星期一, 时间段 1", hidden: true })).toBeTruthy();
    expect(within(dialog()).getByLabelText("从, 时间段 1")).toBeTruthy();
    expect(within(dialog()).getByRole("button", { name: "完成", hidden: true })).toBeTruthy();
  });
});

describe("when rules", () => {
  test.each([
    ["a day window", { days: ["mon"], from: "08:00", to: "18:00" }, null],
    ["across midnight", { days: ["fri"], from: "22:00", to: "06:00" }, null],
    ["the whole day (00:00 to midnight)", { days: ["sun"], from: "00:00", to: "00:00" }, null],
    ["no days", { days: [], from: "08:00", to: "18:00" }, "no_days"],
    ["equal times", { days: ["mon"], from: "08:00", to: "08:00" }, "same_times"],
    ["a time left empty", { days: ["mon"], from: "", to: "08:00" }, "no_time"],
  ])("%s", (_name, window, problem) => {
    expect(windowProblem(window)).toBe(problem);
  });

  test("days stay in the week's order; the end moves between field and file", () => {
    expect(withDay(["fri", "mon"], "wed", true)).toEqual(["mon", "wed", "fri"]);
    expect(withDay(["mon", "wed"], "mon", false)).toEqual(["wed"]);
    expect([storedEnd("00:00"), storedEnd("06:00"), shownEnd("24:00"), shownEnd("06:00")]).toEqual([
      "24:00",
      "06:00",
      "00:00",
      "06:00",
    ]);
    expect(withWhen({ uri: "a", when: [] }, [])).toEqual({ uri: "a" });
  });
});
