// The page's phrase conversion beside opencc-js in headless Chromium, on the
// same text: throughput of s2tw (the page's engine, as 转换为繁体字 calls it,
// UTF-16 in and out) against opencc-js 1.4.2's Converter({from: "cn", to:
// "tw"}), alternating in each run; how many Chinese characters of the two
// outputs differ; and the first use of each in a fresh page: for the page,
// its first phrase conversion with nothing built before (the page builds its
// tables when idle; that is held off here, so the figure is the worst a user
// who presses at once can meet), for opencc-js, loading its script and
// building its converter, then its first conversion. Then the page as it
// runs, its tables built when idle: when that is done, and a conversion
// after it. Never run by ctest.
//
//   scripts/make-bench-corpus.sh
//   scripts/install-deps.sh    # npm ci in bench/phrase: opencc-js, pinned
//   node bench/phrase/page_vs_opencc_js.mjs --page build/web/page \
//        [--corpus bench/corpus/mixed.utf8] [--megabytes 4] [--runs 9] [--first-runs 11] \
//        [--baseline OTHER/build/web/page]
// With --baseline, each fresh page of the first-use runs is paired with a
// fresh page of that other build (an earlier commit's), first use only.
import { copyFileSync, cpSync, mkdtempSync, openSync, readSync, closeSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";

import { Browser } from "../../tests/web/chromium.mjs";
import { openPage, serveStatic } from "../../tests/web/harness.mjs";

const { values: options } = parseArgs({
  options: { page: { type: "string" }, corpus: { type: "string", default: "bench/corpus/mixed.utf8" },
             megabytes: { type: "string", default: "4" }, runs: { type: "string", default: "9" },
             "first-runs": { type: "string", default: "11" }, baseline: { type: "string" } },
});
if (!options.page) {
  console.error("usage: page_vs_opencc_js.mjs --page DIR [--corpus FILE] [--megabytes N] [--runs N] [--first-runs N] [--baseline DIR]");
  process.exit(2);
}
const runs = Number(options.runs);
const firstRuns = Number(options["first-runs"]);
const openccJs = fileURLToPath(new URL("node_modules/opencc-js/dist/umd/full.js", import.meta.url));

// The first megabytes of the corpus, cut after a line.
function corpusSlice(path, bytes) {
  const buffer = Buffer.alloc(bytes);
  const fd = openSync(path, "r");
  const read = readSync(fd, buffer, 0, bytes, 0);
  closeSync(fd);
  const end = buffer.lastIndexOf(0x0a, read - 1) + 1;
  if (end <= 0) throw new Error(`${path}: no line in its first ${bytes} bytes`);
  return buffer.subarray(0, end);
}

const slice = corpusSlice(options.corpus, Math.round(Number(options.megabytes) * 1e6));
const megabytes = slice.length / 1e6;

// The page with two files beside it, which it never loads itself: the text
// and opencc-js's script, each loaded by this benchmark.
const dir = mkdtempSync(join(tmpdir(), "vantrelle-phrase-bench-"));
cpSync(options.page, dir, { recursive: true });
writeFileSync(join(dir, "corpus.txt"), slice);
copyFileSync(openccJs, join(dir, "opencc-js.js"));
const host = await serveStatic(dir);
const baselineHost = options.baseline ? await serveStatic(options.baseline) : null;

const summary = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return { median: sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2,
           min: sorted[0], max: sorted.at(-1) };
};
const show = (values, digits = 1) => {
  const s = summary(values);
  return `${s.median.toFixed(digits)} (${s.min.toFixed(digits)}-${s.max.toFixed(digits)})`;
};

const kLoadOpenccJs = `new Promise((resolve, reject) => {
  const script = document.createElement("script");
  script.src = "opencc-js.js";
  script.onload = resolve;
  script.onerror = () => reject(new Error("cannot load opencc-js.js"));
  document.head.append(script);
})`;

// The page as a user opens it, its tables not built: the idle callback
// that would build them is never called.
const holdIdle = (page) =>
  page.send("Page.addScriptToEvaluateOnNewDocument", { source: "window.requestIdleCallback = () => 0;" });

// The page as it runs: its idle callback builds the tables; marked when done.
const markIdle = (page) => page.send("Page.addScriptToEvaluateOnNewDocument", { source: `{
  const idle = window.requestIdleCallback.bind(window);
  window.requestIdleCallback = (work, options) =>
    idle((deadline) => { work(deadline); performance.mark("bench-tables-built"); }, options);
}` });

async function inFreshContext(browser, work) {
  const { browserContextId: context } = await browser.send("Target.createBrowserContext");
  try {
    return await work(context);
  } finally {
    await browser.send("Target.disposeBrowserContext", { browserContextId: context });
  }
}

const browser = await Browser.launch();
try {
  const version = (await browser.send("Browser.getVersion")).product;
  console.log(`${version}; text: the first ${megabytes.toFixed(2)} MB of ${options.corpus} (UTF-8)`);

  // --- Throughput, side by side ---------------------------------------------
  const page = await openPage(browser, host.index, host.allowed, { width: 1280, height: 800, mobile: false });
  await page.evaluate(kLoadOpenccJs);
  const loaded = await page.evaluate(`(async () => {
    window.benchText = await (await fetch("corpus.txt")).text();
    window.benchEngine = await VantrelleEngine.load();
    window.benchOpencc = OpenCC.Converter({ from: "cn", to: "tw" });
    // Once each before timing: tables built, code compiled.
    benchEngine.traditionalPhrases(benchText, "tw");
    benchOpencc(benchText);
    return benchText.length;
  })()`);
  const timings = { ours: [], opencc: [] };
  for (let run = 0; run < runs; ++run) {
    // Alternating which goes first, so that neither always follows the other.
    const order = run % 2 ? ["opencc", "ours"] : ["ours", "opencc"];
    for (const who of order) {
      const call = who === "ours" ? 'benchEngine.traditionalPhrases(benchText, "tw")' : "benchOpencc(benchText)";
      timings[who].push(await page.evaluate(`(() => {
        const start = performance.now();
        const out = ${call};
        const elapsed = performance.now() - start;
        if (out.length === 0) throw new Error("nothing converted");
        return elapsed;
      })()`));
    }
  }
  const rate = (ms) => megabytes / (ms / 1000);
  const ratios = timings.ours.map((ms, k) => timings.opencc[k] / ms);
  console.log(`\nThroughput, s2tw, ${runs} runs of each, alternating (${loaded} UTF-16 units): median (range)`);
  console.log("| Converter | ms | MB/s of UTF-8 input |");
  console.log("|---|---|---|");
  console.log(`| the page's engine | ${show(timings.ours)} | ${show(timings.ours.map(rate))} |`);
  console.log(`| opencc-js 1.4.2 cn→tw | ${show(timings.opencc)} | ${show(timings.opencc.map(rate))} |`);
  console.log(`opencc-js time over the page's, run by run: ${show(ratios, 2)}`);

  // --- The two outputs, character by character ------------------------------
  // Line by line (each keeps the line breaks): in a line of the same length
  // in both, each Chinese character of the input is compared where it
  // stands; a line whose lengths differ counts all its Chinese characters.
  const diff = await page.evaluate(`(() => {
    const han = /\\p{Script=Han}/u;
    const ours = benchEngine.traditionalPhrases(benchText, "tw").split("\\n");
    const theirs = benchOpencc(benchText).split("\\n");
    const input = benchText.split("\\n");
    if (ours.length !== input.length || theirs.length !== input.length) throw new Error("line counts differ");
    let chinese = 0, differing = 0, uneven = 0;
    const pairs = new Map();
    for (let k = 0; k < input.length; ++k) {
      const a = [...ours[k]], b = [...theirs[k]], source = [...input[k]];
      const even = a.length === b.length && a.length === source.length;
      if (!even) ++uneven;
      for (let i = 0; i < source.length; ++i) {
        if (!han.test(source[i])) continue;
        ++chinese;
        if (!even) { ++differing; continue; }
        if (a[i] === b[i]) continue;
        ++differing;
        const key = source[i] + " → " + a[i] + " / " + b[i];
        pairs.set(key, (pairs.get(key) || 0) + 1);
      }
    }
    const top = [...pairs].sort((x, y) => y[1] - x[1]).slice(0, 12);
    return { chinese, differing, uneven, top };
  })()`);
  console.log(`\nOutputs: ${diff.differing} of ${diff.chinese} Chinese characters differ ` +
              `(${(100 * diff.differing / diff.chinese).toFixed(3)} %); lines of unequal length: ${diff.uneven}`);
  console.log("most frequent (input → the page / opencc-js, count): " +
              diff.top.map(([key, n]) => `${key} ${n}`).join("; "));
  await page.send("Page.close");

  // --- First use, each in a fresh page ---------------------------------------
  const first = { ours: [], oursReady: [], openccBuild: [], openccFirst: [], idleBuilt: [], afterIdle: [], baseline: [] };
  const firstConversion = (page) => page.evaluate(`VantrelleEngine.load().then((engine) => {
    const start = performance.now();
    const out = engine.traditionalPhrases("他的头发", "tw");
    const end = performance.now();
    return [end - start, end, out];
  })`);
  let sample = "";
  for (let run = 0; run < firstRuns; ++run) {
    await inFreshContext(browser, async (context) => {
      const fresh = await openPage(browser, host.index, host.allowed, { context, prepare: holdIdle });
      const [ms, ready, out] = await firstConversion(fresh);
      first.ours.push(ms);
      first.oursReady.push(ready);
      sample = out;
      const [build, convert] = await fresh.evaluate(`(async () => {
        const start = performance.now();
        await ${kLoadOpenccJs};
        const converter = OpenCC.Converter({ from: "cn", to: "tw" });
        const built = performance.now();
        converter("他的头发");
        return [built - start, performance.now() - built];
      })()`);
      first.openccBuild.push(build);
      first.openccFirst.push(convert);
      await fresh.send("Page.close");
    });
    if (baselineHost) {
      await inFreshContext(browser, async (context) => {
        const fresh = await openPage(browser, baselineHost.index, baselineHost.allowed, { context, prepare: holdIdle });
        first.baseline.push((await firstConversion(fresh))[0]);
        await fresh.send("Page.close");
      });
    }
    await inFreshContext(browser, async (context) => {
      const fresh = await openPage(browser, host.index, host.allowed, { context, prepare: markIdle });
      await fresh.waitUntil("performance.getEntriesByName('bench-tables-built').length > 0", "the tables built when idle");
      const [built, ms] = await fresh.evaluate(`VantrelleEngine.load().then((engine) => {
        const start = performance.now();
        engine.traditionalPhrases("他的头发", "tw");
        return [performance.getEntriesByName("bench-tables-built")[0].startTime, performance.now() - start];
      })`);
      first.idleBuilt.push(built);
      first.afterIdle.push(ms);
      await fresh.send("Page.close");
    });
  }
  console.log(`\nFirst use, ${firstRuns} fresh pages (own browser context each), served from 127.0.0.1: median (range), ms`);
  console.log(`| the page: first phrase conversion, tables built in it (他的头发 → ${sample}) | ${show(first.ours, 2)} |`);
  console.log(`| the page: from navigation to the end of that conversion | ${show(first.oursReady)} |`);
  if (baselineHost)
    console.log(`| the baseline's page (${options.baseline}): first phrase conversion, tables built in it | ${show(first.baseline, 2)} |`);
  console.log(`| the page as it runs: from navigation to its tables built when idle | ${show(first.idleBuilt)} |`);
  console.log(`| the page as it runs: a first conversion after that | ${show(first.afterIdle, 2)} |`);
  console.log(`| opencc-js: load its script and build cn→tw | ${show(first.openccBuild)} |`);
  console.log(`| opencc-js: then its first conversion | ${show(first.openccFirst, 2)} |`);
} finally {
  await browser.close();
  await host.close();
  await baselineHost?.close();
  rmSync(dir, { recursive: true, force: true });
}
