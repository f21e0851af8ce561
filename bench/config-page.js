// Measures the built configuration page: its size (bytes, gzip, and the data:
// address the program navigates to) and the time from navigation to the first
// drawn list in Chromium, median of N runs. The baseline is a hand-written
// page of the same shell that draws a plain list on the same ready/loadConfig
// path, timed in the same run; a second baseline carries the built page's
// bytes as inert text, to tell the cost of the address's size from the cost
// of running the libraries.
//   node bench/config-page.js [runs]
import { gzipSync } from "node:zlib";
import { builtConfigPage, dataAddress } from "./config-page-build.js";
import { launchChromium } from "../tests/browser/support/chromium.js";

const RUNS = Number(process.argv[2] ?? 15);

const CONFIG = {
  builtin_sources: [{ uri: "screensavers/default/index.html", name: "Velune Bounce" }],
  custom_sources: [
    { uri: "https://example.org/clock.html", name: "Clock" },
    { uri: "C:\\Users\\me\\Pages\\aquarium.html", name: "Aquarium" },
  ],
  selected_uri: "https://example.org/clock.html",
};

const BASELINE = `<!DOCTYPE html><html lang="en"><head><meta charset="UTF-8" /><title>Velune Settings</title>
<script type="module">
window.loadConfig = (config) => {
  const list = document.createElement("div");
  list.setAttribute("role", "grid");
  for (const source of [...config.builtin_sources, ...config.custom_sources]) {
    const row = list.appendChild(document.createElement("div"));
    row.setAttribute("role", "row");
    row.textContent = source.name;
  }
  document.getElementById("root").append(list);
};
window.ready();
</script></head><body><div id="root"></div></body></html>`;

// Records, in the page's own clock (0 = navigation start), the first frame
// after a list row exists.
function watchFirstRow() {
  new MutationObserver((_records, observer) => {
    if (!document.querySelector('[role="row"]')) return;
    observer.disconnect();
    requestAnimationFrame(() => (window.firstListDrawn = performance.now()));
  }).observe(document, { childList: true, subtree: true });
}

async function timeToList(browser, address) {
  const context = await browser.newContext({ viewport: { width: 640, height: 480 } });
  try {
    const page = await context.newPage();
    await page.addInitScript(watchFirstRow);
    // As the window does: ready is answered by running loadConfig in the page,
    // and the call itself is never answered. The run may end before the
    // evaluation reports back; that is no failure.
    await page.exposeFunction("ready", () => {
      page.evaluate(`window.loadConfig(${JSON.stringify(CONFIG)})`).catch(() => {});
      return new Promise(() => {});
    });
    for (const name of ["setTitle", "choose", "quit", "save"]) await page.exposeFunction(name, () => {});
    await page.goto(address);
    await page.waitForFunction(() => window.firstListDrawn !== undefined, null, { polling: 5 });
    return await page.evaluate(() => {
      const navigation = performance.getEntriesByType("navigation")[0];
      return { received: navigation.responseEnd, scriptRun: navigation.domContentLoadedEventEnd, list: window.firstListDrawn };
    });
  } finally {
    await context.close();
  }
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

const page = builtConfigPage();
const address = dataAddress(page);
const baselineAddress = dataAddress(Buffer.from(BASELINE));
const inertCopy = `<script type="text/plain">${page.toString("utf8").replaceAll("</script", "<\\/script")}</script>`;
const paddedAddress = dataAddress(Buffer.from(BASELINE.replace("</body>", `${inertCopy}</body>`)));
console.log(`config/index.html: ${page.length} bytes, ${gzipSync(page, { level: 9 }).length} bytes gzip -9`);
console.log(`data: address: ${address.length} characters (${(address.length / page.length).toFixed(2)} x the file)`);

const browser = await launchChromium();
try {
  // One untimed run of each warms the browser's caches.
  await timeToList(browser, address);
  await timeToList(browser, baselineAddress);
  await timeToList(browser, paddedAddress);
  const pageTimes = [];
  const baselineTimes = [];
  const paddedTimes = [];
  for (let run = 0; run < RUNS; run++) {
    pageTimes.push(await timeToList(browser, address));
    baselineTimes.push(await timeToList(browser, baselineAddress));
    paddedTimes.push(await timeToList(browser, paddedAddress));
  }
  const of = (times, key) => median(times.map((time) => time[key]));
  const [pageMedian, baselineMedian] = [of(pageTimes, "list"), of(baselineTimes, "list")];
  console.log(`navigation to first drawn list, median of ${RUNS}:`);
  console.log(`  configuration page ${pageMedian.toFixed(1)} ms`);
  console.log(`    of which: page received ${of(pageTimes, "received").toFixed(1)} ms, script run ${of(pageTimes, "scriptRun").toFixed(1)} ms`);
  console.log(`  plain baseline page ${baselineMedian.toFixed(1)} ms`);
  const paddedMedian = of(paddedTimes, "list");
  console.log(`  plain baseline page padded to the same size ${paddedMedian.toFixed(1)} ms`);
  console.log(`  ratio ${(pageMedian / baselineMedian).toFixed(2)} x baseline, ${(pageMedian / paddedMedian).toFixed(2)} x padded baseline`);
} finally {
  await browser.close();
}
