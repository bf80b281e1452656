// Benchmark of the offline page in headless Chromium: what it loads, how
// long from navigation to the first conversion being ready, each both opened
// from disk and served over HTTP from 127.0.0.1 (a first visit, and a second
// one answered by the service worker), beside an empty page and, given
// --baseline, another build of the page; then the same served visits on a
// phone-like setting (the processor slowed 4 times, a mobile network); and
// how long converting 300,000 characters takes. Never run by ctest.
//
//   node bench/web/page_bench.mjs --page build/web/page [--baseline DIR] [--runs 21] [--phone-runs 11]
import { cpSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import { parseArgs } from "node:util";

import { Browser } from "../../tests/web/chromium.mjs";
import { fileUrls, openPage, serveStatic } from "../../tests/web/harness.mjs";

const { values: options } = parseArgs({
  options: { page: { type: "string" }, baseline: { type: "string" }, runs: { type: "string", default: "21" },
             "phone-runs": { type: "string", default: "11" } },
});
const runs = Number(options.runs);
const phoneRuns = Number(options["phone-runs"]);
// A build of the page from before it had a service worker has no second visit to measure.
const hasWorker = existsSync(join(options.page, "service-worker.js"));
const { index, allowed } = fileUrls(options.page);
const host = await serveStatic(options.page);

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const median = sorted.length % 2 ? sorted[(sorted.length - 1) / 2]
                                   : (sorted[sorted.length / 2 - 1] + sorted[sorted.length / 2]) / 2;
  return { median, min: sorted[0], max: sorted[sorted.length - 1] };
}
const ms = (v) => v.toFixed(1);
const row = (what, values) => {
  const s = summary(values);
  console.log(`| ${what} | ${ms(s.median)} | ${ms(s.min)}-${ms(s.max)} |`);
};

// 300,000 characters of what users convert: Chinese with punctuation, ASCII,
// an emoji now and then (a character of two code units).
function corpus(characters) {
  const piece = [..."这是马来西亚的月亮，输入需要转换的内容。QQ火星文：他来了，一起去看月亮吧！😀 国家发展 2024年\n"];
  const out = [];
  for (let i = 0; i < characters; ++i) out.push(piece[i % piece.length]);
  return out.join("");
}

// The floor: a page with one deferred script that only says it is ready,
// loaded the same way, so the figure shows what the page adds to the browser.
const floorDir = mkdtempSync(join(tmpdir(), "vantrelle-floor-"));
writeFileSync(join(floorDir, "index.html"),
              '<!doctype html><meta charset="utf-8"><title>floor</title><script src="floor.js" defer></script><p>floor</p>');
writeFileSync(join(floorDir, "floor.js"),
              'performance.mark("vantrelle-ready"); document.documentElement.dataset.ready = "true";');
const floor = fileUrls(floorDir);
const floorHost = await serveStatic(floorDir);
// The same page with its manifest and worker left out (never linked nor
// registered): what they cost, apart from everything else that changed.
const bareDir = mkdtempSync(join(tmpdir(), "vantrelle-bare-"));
cpSync(options.page, bareDir, { recursive: true });
if (hasWorker) {
  const script = readFileSync(join(bareDir, "vantrelle.js"), "utf8");
  if (!script.includes("        keepOffline();\n")) throw new Error("vantrelle.js: no call of keepOffline to leave out");
  writeFileSync(join(bareDir, "vantrelle.js"), script.replace("        keepOffline();\n", ""));
}
const bareHost = await serveStatic(bareDir);
const baseline = options.baseline ? fileUrls(options.baseline) : null;
const baselineHost = options.baseline ? await serveStatic(options.baseline) : null;

// Chrome's own "Slow 4G" of its developer tools, and a processor 4 times
// slower than this machine's: what a modest phone on a mobile network sees.
const kPhoneNetwork = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8 * 0.9, uploadThroughput: 750e3 / 8 * 0.9 };
const kPhoneSlowdown = 4;

// One visit in a browser context of its own, so that nothing is cached or
// registered from an earlier one: milliseconds from navigation to the mark
// the page sets once its buttons convert. With `second`, the visit measured
// is the next one, in a new tab, after a first that let the service worker
// take control; the worker is stopped in between, as it is when the page is
// opened again later, unless `running` (the page opened again at once).
async function visit(browser, { url, files, second = false, running = false, phone = false }) {
  const { browserContextId: context } = await browser.send("Target.createBrowserContext");
  const slow = async (p) => {
    if (!phone) return;
    await p.send("Network.enable");
    await p.send("Network.emulateNetworkConditions", kPhoneNetwork);
    await p.send("Emulation.setCPUThrottlingRate", { rate: kPhoneSlowdown });
  };
  try {
    if (second) {
      const first = await openPage(browser, url, files, { context, prepare: slow });
      await first.waitUntil("navigator.serviceWorker.controller !== null", "the service worker", 60000);
      if (!running) {
        // Stopped for good before the next visit: one that starts while the
        // worker is still stopping is sent to the network instead, an
        // artefact of stopping it from outside.
        const versions = new Map();
        const off = first.on("ServiceWorker.workerVersionUpdated", (e) => {
          for (const v of e.versions) versions.set(v.versionId, v.runningStatus);
        });
        await first.send("ServiceWorker.enable");
        await first.send("ServiceWorker.stopAllWorkers");
        const deadline = Date.now() + 10000;
        while (![...versions.values()].every((status) => status === "stopped") || versions.size === 0) {
          if (Date.now() > deadline) throw new Error(`the worker did not stop: ${JSON.stringify([...versions])}`);
          await new Promise((r) => setTimeout(r, 10));
        }
        off();
      }
      await first.send("Page.close");
    }
    const page = await openPage(browser, url, files, { context, prepare: slow });
    if (second && !(await page.evaluate("navigator.serviceWorker.controller !== null")))
      throw new Error("the second visit was not served by the worker");
    const ready = await page.evaluate("performance.getEntriesByName('vantrelle-ready')[0].startTime");
    const timing = await page.evaluate(`JSON.stringify(performance.getEntriesByType("navigation")[0].toJSON(),
      ["workerStart", "fetchStart", "responseStart", "responseEnd", "domInteractive"])`);
    // A first visit ends once the worker has stored the page, so that its
    // downloads do not run into the next visit measured.
    if (!second && url.startsWith("http") && (await page.evaluate("'serviceWorker' in navigator && !!document.querySelector('link[rel=manifest]')")))
      await page.waitUntil("navigator.serviceWorker.controller !== null", "the service worker", 120000);
    await page.send("Page.close");
    if (second && !(JSON.parse(timing).workerStart > 0)) throw new Error(`a second visit's page came from the network: ${timing}`);
    return { ready, timing };
  } finally {
    await browser.send("Target.disposeBrowserContext", { browserContextId: context });
  }
}

const browser = await Browser.launch();
try {
  // What the page loads each way: every request, by file. Served, the
  // page's own requests up to the point where it is ready (after which it
  // links the manifest, which the browser may load with an icon, and
  // registers its worker) and, apart, what the worker then downloads.
  const table = (title, urls) => {
    let total = 0, totalGzip = 0;
    console.log(`${title}:\n\n| File | Bytes | gzip -9 |\n|---|---|---|`);
    for (const url of [...new Set(urls)]) {
      const name = decodeURIComponent(url.split("/").pop()) || "index.html";
      const bytes = readFileSync(join(options.page, name));
      total += bytes.length;
      totalGzip += gzipSync(bytes, { level: 9 }).length;
      console.log(`| ${name} | ${bytes.length} | ${gzipSync(bytes, { level: 9 }).length} |`);
    }
    console.log(`| everything | ${total} | ${totalGzip} |\n`);
  };
  for (const [way, url, files] of [["opened from disk", index, allowed], ["served over HTTP", host.index, host.allowed]]) {
    const { browserContextId: context } = await browser.send("Target.createBrowserContext");
    const first = await openPage(browser, url, files, { context });
    const untilReady = [...first.requests.bySelf];
    if (way !== "opened from disk" && hasWorker)
      await first.waitUntil("navigator.serviceWorker.controller !== null", "the service worker", 30000);
    const foreign = first.requests.foreign();
    if (foreign.length) throw new Error(`requests other than the page's own files: ${foreign.join(", ")}`);
    table(`Loaded by the page ${way}, until it is ready`, untilReady);
    const later = first.requests.bySelf.slice(untilReady.length);
    if (later.length) table("Then by the page (the manifest, and what the browser takes from it)", later);
    if (first.requests.byWorker.length) table("Then by its service worker, to keep", first.requests.byWorker);
    await first.send("Page.close");
    await browser.send("Target.disposeBrowserContext", { browserContextId: context });
  }

  // From navigation start to the moment the buttons convert, each in a
  // fresh tab, the page and the floor each way in turn.
  const withBaseline = (list) => list.filter((m) => m.url !== undefined && (hasWorker || !m.second));
  const measures = withBaseline([
    { what: "load to first conversion ready, file://: this page", url: index, files: allowed },
    { what: "the same, file://: the baseline page", url: baseline?.index, files: baseline?.allowed },
    { what: "the same, file://: the floor, an empty page with one deferred script", url: floor.index, files: floor.allowed },
    { what: "load to first conversion ready, http://127.0.0.1, first visit: this page", url: host.index, files: host.allowed },
    { what: "the same, second visit, answered by the service worker: this page", url: host.index, files: host.allowed, second: true },
    { what: "the same, second visit, the worker still running: this page", url: host.index, files: host.allowed, second: true, running: true },
    { what: "the same, first visit: this page without manifest and worker", url: hasWorker ? bareHost.index : undefined, files: bareHost.allowed },
    { what: "the same, first visit: the baseline page", url: baselineHost?.index, files: baselineHost?.allowed },
    { what: "the same, first visit: the floor", url: floorHost.index, files: floorHost.allowed },
  ]).map((m) => ({ ...m, values: [], timings: [] }));
  // Every other round in the reverse order, so that no measure always
  // follows the same other.
  const measureAll = async (list, rounds) => {
    for (let i = 0; i < rounds; ++i) {
      for (const m of i % 2 ? [...list].reverse() : list) {
        const { ready, timing } = await visit(browser, m);
        m.values.push(ready);
        m.timings.push({ ready, timing });
      }
    }
  };
  await measureAll(measures, runs);
  const phoneMeasures = withBaseline([
    { what: "phone: load to first conversion ready, first visit: this page", url: host.index, files: host.allowed },
    { what: "phone: the same, second visit, answered by the service worker: this page", url: host.index, files: host.allowed, second: true },
    { what: "phone: the same, second visit, the worker still running: this page", url: host.index, files: host.allowed, second: true, running: true },
    { what: "phone: the same, first visit: this page without manifest and worker", url: hasWorker ? bareHost.index : undefined, files: bareHost.allowed },
    { what: "phone: the same, first visit: the baseline page", url: baselineHost?.index, files: baselineHost?.allowed },
    { what: "phone: the same, first visit: the floor", url: floorHost.index, files: floorHost.allowed },
  ]).map((m) => ({ ...m, phone: true, values: [], timings: [] }));
  await measureAll(phoneMeasures, phoneRuns);

  // 300,000 characters: the engine call alone (string in, string out), and
  // the whole button press (read the box, convert, write the box), without
  // the browser's layout of the new text, which is measured on its own.
  const page = await openPage(browser, index, allowed, { width: 1280, height: 800, mobile: false });
  const text = corpus(300000);
  await page.evaluate(`window.benchText = ${JSON.stringify(text)}; VantrelleEngine.load().then((e) => { window.benchEngine = e; })`);
  const timings = { martian: [], traditional: [], button: [], layout: [] };
  for (let i = 0; i < runs; ++i) {
    const t = await page.evaluate(`(() => {
      const e = window.benchEngine, box = document.getElementById("text");
      let t0 = performance.now();
      const m = e.martian(window.benchText);
      const martian = performance.now() - t0;
      t0 = performance.now();
      e.traditional(window.benchText);
      const traditional = performance.now() - t0;
      box.value = window.benchText;
      box.scrollHeight;
      t0 = performance.now();
      document.getElementById("to-martian").click();
      const button = performance.now() - t0;
      t0 = performance.now();
      box.scrollHeight;
      const layout = performance.now() - t0;
      if (box.value !== m || [...m].length !== 300000) throw new Error("the button gave another text");
      return { martian, traditional, button, layout };
    })()`);
    for (const k of Object.keys(timings)) timings[k].push(t[k]);
  }

  console.log(`Runs: ${runs} (phone: ${phoneRuns}). Milliseconds.${options.baseline ? ` Baseline: ${options.baseline}.` : ""}\n`);
  console.log("| Measure | Median | Range |\n|---|---|---|");
  for (const m of [...measures, ...phoneMeasures].filter((m) => m.values.length)) row(m.what, m.values);
  // Where the slowest visit of each spent its time (navigation timing, ms).
  console.log("\nSlowest visit of each measure, navigation timing:\n");
  for (const m of [...measures, ...phoneMeasures].filter((m) => m.values.length)) {
    const worst = m.timings.reduce((a, b) => (b.ready > a.ready ? b : a));
    console.log(`- ${m.what}: ready ${ms(worst.ready)}; ${worst.timing}`);
  }
  row("Martian script, 300,000 characters, engine call", timings.martian);
  row("Traditional characters, 300,000 characters, engine call", timings.traditional);
  row("转换为火星字 pressed on 300,000 characters (read, convert, write the box)", timings.button);
  row("then the browser's layout of the converted box", timings.layout);
} finally {
  await browser.close();
  await host.close();
  await floorHost.close();
  await baselineHost?.close();
  await bareHost.close();
  rmSync(bareDir, { recursive: true, force: true });
  rmSync(floorDir, { recursive: true, force: true });
}
