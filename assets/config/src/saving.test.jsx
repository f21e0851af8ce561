import { screen, waitFor } from "@testing-library/react";
import { userEvent } from "@testing-library/user-event";
import { describe, expect, test, vi } from "vitest";
import { button, loadConfig, startPage, view } from "./page-harness.jsx";

const fromWindow = { uri: "https://example.org/a.html", name: "A \"quoted\"" };

describe("save", () => {
  test("sends the custom sources and the selection as compact JSON, members in their own order", async () => {
    const user = userEvent.setup();
    const bridge = startPage();
    loadConfig(view({ custom: [fromWindow], selected: fromWindow.uri }));
    await user.click(button("Add custom screen saver"));
    await user.type(await screen.findByPlaceholderText("Enter URL or choose local file..."), "C:\\pages\\b.html");
    await user.click(button("Add"));
    await user.click(button("Save and close"));

    expect(bridge.save).toHaveBeenCalledTimes(1);
    expect(bridge.save.mock.calls[0]).toEqual([
      '{"custom_sources":[{"uri":"https://example.org/a.html","name":"A \\"quoted\\""},' +
        '{"name":"C:\\\\pages\\\\b.html","uri":"C:\\\\pages\\\\b.html"}],' +
        '"selected_uri":"https://example.org/a.html"}',
    ]);
  });

  test("with no custom sources sends an empty list, never the built-in ones", async () => {
    const user = userEvent.setup();
    const bridge = startPage();
    loadConfig(view());
    await user.click(button("Save and close"));
    expect(bridge.save.mock.calls[0]).toEqual(['{"custom_sources":[],"selected_uri":""}']);
  });

  test('quits when the window answers "success"', async () => {
    const user = userEvent.setup();
    const bridge = startPage({ calls: { save: vi.fn(async () => "success") } });
    loadConfig(view());
    await user.click(button("Save and close"));
    await waitFor(() => expect(bridge.quit).toHaveBeenCalledTimes(1));
    expect(bridge.save.mock.invocationCallOrder[0]).toBeLessThan(bridge.quit.mock.invocationCallOrder[0]);
  });

  test.each(["failed", "Success", "success ", undefined])(
    "stays open, unchanged and silent, when the window answers %j",
    async (reply) => {
      const user = userEvent.setup();
      const bridge = startPage({ calls: { save: vi.fn(async () => reply) } });
      loadConfig(view({ custom: [fromWindow] }));
      const before = document.body.textContent;
      await user.click(button("Save and close"));
      await waitFor(() => expect(bridge.save).toHaveBeenCalledTimes(1));
      await new Promise((resolve) => setTimeout(resolve, 0));

      expect(bridge.quit).not.toHaveBeenCalled();
      expect(document.body.textContent).toBe(before);
      // The user can simply try again.
      await user.click(button("Save and close"));
      expect(bridge.save).toHaveBeenCalledTimes(2);
    },
  );
});

test("Cancel quits at once without saving", async () => {
  const user = userEvent.setup();
  const bridge = startPage();
  loadConfig(view({ custom: [fromWindow] }));
  await user.click(button("Cancel"));
  expect(bridge.quit).toHaveBeenCalledTimes(1);
  expect(bridge.save).not.toHaveBeenCalled();
});
