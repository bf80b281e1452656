// Benchmark of the offline page in headless Chromium: what it loads, how
// long from navigation to the first conversion being ready, each both opened
// from disk and served over HTTP from 127.0.0.1, and how long converting
// 300,000 characters takes. Never run by ctest.
//
//   node bench/web/page_bench.mjs --page build/web/page [--runs 21]
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import { parseArgs } from "node:util";

import { Browser } from "../../tests/web/chromium.mjs";
import { fileUrls, openPage, serveStatic } from "../../tests/web/harness.mjs";

const { values: options } = parseArgs({
  options: { page: { type: "string" }, runs: { type: "string", default: "21" } },
});
const runs = Number(options.runs);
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

const browser = await Browser.launch();
try {
  // What the page loads each way: every request, by file.
  for (const [way, url, files] of [["opened from disk", index, allowed], ["served over HTTP", host.index, host.allowed]]) {
    const first = await openPage(browser, url, files);
    const loaded = [...new Set(first.requests.seen)];
    const foreign = first.requests.foreign();
    if (foreign.length) throw new Error(`requests other than the page's own files: ${foreign.join(", ")}`);
    let total = 0, totalGzip = 0;
    console.log(`Loaded when ${way}:\n\n| File | Bytes | gzip -9 |\n|---|---|---|`);
    for (const url of loaded) {
      const name = decodeURIComponent(url.split("/").pop()) || "index.html";
      const bytes = readFileSync(join(options.page, name));
      total += bytes.length;
      totalGzip += gzipSync(bytes, { level: 9 }).length;
      console.log(`| ${name} | ${bytes.length} | ${gzipSync(bytes, { level: 9 }).length} |`);
    }
    console.log(`| everything the page loads | ${total} | ${totalGzip} |\n`);
    await first.send("Page.close");
  }

  // From navigation start to the moment the buttons convert, each in a
  // fresh tab, the page and the floor each way in turn.
  const measures = [
    { what: "load to first conversion ready (fresh tab, file://)", url: index, files: allowed },
    { what: "the same for the floor: an empty page with one deferred script", url: floor.index, files: floor.allowed },
    { what: "load to first conversion ready (fresh tab, http://127.0.0.1)", url: host.index, files: host.allowed },
    { what: "the same for the floor, over HTTP", url: floorHost.index, files: floorHost.allowed },
  ].map((m) => ({ ...m, values: [] }));
  for (let i = 0; i < runs; ++i) {
    for (const m of measures) {
      const page = await openPage(browser, m.url, m.files);
      m.values.push(await page.evaluate("performance.getEntriesByName('vantrelle-ready')[0].startTime"));
      await page.send("Page.close");
    }
  }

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

  console.log(`Runs: ${runs}. Milliseconds.\n`);
  console.log("| Measure | Median | Range |\n|---|---|---|");
  for (const m of measures) row(m.what, m.values);
  row("Martian script, 300,000 characters, engine call", timings.martian);
  row("Traditional characters, 300,000 characters, engine call", timings.traditional);
  row("转换为火星字 pressed on 300,000 characters (read, convert, write the box)", timings.button);
  row("then the browser's layout of the converted box", timings.layout);
} finally {
  await browser.close();
  await host.close();
  await floorHost.close();
  rmSync(floorDir, { recursive: true, force: true });
}
