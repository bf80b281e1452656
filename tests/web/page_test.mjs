// Browser tests of the offline page in headless Chromium. One group per run:
//
//   node page_test.mjs GROUP --page DIR [--tool vantrelle-text] [--cases FILE] [--screenshots DIR]
//
//   companion   every case of the shared Unicode table typed into the page,
//               converted and decorated, compared with vantrelle-text
//   clipboard   what each copy puts on the clipboard, and the message when
//               copying fails
//   layout      phone (360 x 740) and desktop (1280 x 800): nothing wider than
//               the screen, touch-sized targets, readable text; screenshots
//   hosted      the page from a static HTTP server; stores nothing; works
//               where only asynchronous compilation is allowed; says so
//               when the browser cannot run it
//   loading     which files each way of opening the page loads: from disk
//               the module's script and never a fetch of the .wasm, from a
//               host the .wasm and never the script; every file of the
//               folder by one of them; hosts that serve the .wasm badly
//
// Every group fails when the page asks for anything but its own files.
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { parseArgs } from "node:util";

import { Browser } from "./chromium.mjs";
import {
  asTyped, companion, describeDifference, fileUrls, kFetchedModule, kModuleScript, openPage, pageFiles,
  readString, readUnicodeCases, serveStatic, typeInto, watchRequests,
} from "./harness.mjs";

const { positionals: [group], values: options } = parseArgs({
  allowPositionals: true,
  options: { page: { type: "string" }, tool: { type: "string" }, cases: { type: "string" },
             screenshots: { type: "string" } },
});

const failures = [];
function check(condition, message) {
  if (!condition) failures.push(message);
  return condition;
}

// Every request the page made was for one of its own files.
function checkRequests(page, where) {
  const foreign = page.requests.foreign();
  check(foreign.length === 0, `${where}: requests other than the page's own files: ${foreign.join(", ")}`);
  check(page.errors.length === 0, `${where}: errors in the page: ${page.errors.join("; ")}`);
}

const kStyles = 20;
// What the nickname rows show while the box is empty.
const kSampleNickname = "QQ寶贝";

const grantClipboard = (browser) =>
  browser.send("Browser.grantPermissions", { permissions: ["clipboardReadWrite", "clipboardSanitizedWrite"] });

async function companionGroup(browser) {
  const cases = readUnicodeCases(options.cases);
  const { index, allowed } = fileUrls(options.page);
  await grantClipboard(browser);  // long texts are pasted
  const page = await openPage(browser, index, allowed);
  const tool = options.tool;
  // Opened from disk, the page loads every file of its folder but the .wasm.
  const unused = allowed.filter((url) => !page.requests.seen.includes(url));
  check(unused.length === 0, `files that the page opened from disk never loads: ${unused.join(", ")}`);

  for (const { name, text } of cases) {
    // The text box, both conversions, each from the freshly typed text.
    const typed = asTyped(text, true);
    // The page's Traditional button converts phrase by phrase, in the
    // standard the choice beside it names.
    for (const [button, command, region] of [
      ["#to-martian", ["martian"], "tw"], ["#to-traditional", ["traditional"], "tw"],
      ["#to-traditional", ["traditional", "--region", "hk"], "hk"],
      ["#to-traditional", ["traditional", "--region", "none"], "none"], ["#to-simplified", ["simplified"], "tw"]]) {
      await page.evaluate(`document.getElementById("region").value = ${JSON.stringify(region)}`);
      await typeInto(page, "#text", text);
      const before = await readString(page, "document.getElementById('text').value");
      if (!check(before === typed, `${name}: the text box does not hold what was typed: ${describeDifference(before, typed)}`))
        continue;
      await page.click(button);
      const shown = await readString(page, "document.getElementById('text').value");
      const expected = companion(tool, command, typed);
      check(shown === expected, `${name}, ${command}: ${describeDifference(shown, expected)}`);
    }

    // The nickname box: all twenty styles at once, as typed.
    const nickname = asTyped(text, false);
    await typeInto(page, "#nickname", text);
    const held = await readString(page, "document.getElementById('nickname').value");
    if (!check(held === nickname, `${name}: the nickname box does not hold what was typed: ${describeDifference(held, nickname)}`))
      continue;
    const empty = nickname === "";
    const rows = (await readString(page, "[...document.querySelectorAll('.decorated')].map((o) => o.value).join('\\0')")).split("\0");
    check(rows.length === kStyles, `${name}: ${rows.length} styles shown`);
    for (let style = 1; style <= kStyles; ++style) {
      const shown = rows[style - 1];
      const expected = companion(tool, ["decorate", String(style)], empty ? kSampleNickname : nickname);
      check(shown === expected, `${name}, style ${style}: ${describeDifference(shown, expected)}`);
    }
    // The sample stands in for an empty box and cannot be copied.
    const disabled = await page.evaluate("[...document.querySelectorAll('.styles .copy')].filter((b) => b.disabled).length");
    check(disabled === (empty ? kStyles : 0), `${name}: ${disabled} copy buttons disabled`);
  }
  // A longer text, phrases in every line, through each conversion.
  const longer = "他的头发很长，发展很快。复制和复杂，于是在后面看见皇后。一只猫只有一个干燥的窝，干部们说：\n".repeat(60) +
    "中華人民共和國的頭髮發展，一隻貓。\n".repeat(20);
  for (const [button, command, region] of [
    ["#to-traditional", ["traditional"], "tw"], ["#to-traditional", ["traditional", "--region", "hk"], "hk"],
    ["#to-traditional", ["traditional", "--region", "none"], "none"], ["#to-simplified", ["simplified"], "tw"]]) {
    await page.evaluate(`document.getElementById("region").value = ${JSON.stringify(region)}`);
    await typeInto(page, "#text", longer);
    await page.click(button);
    const shown = await readString(page, "document.getElementById('text').value");
    const expected = companion(tool, command, asTyped(longer, true));
    check(shown === expected, `the longer text, ${command}: ${describeDifference(shown, expected)}`);
  }
  checkRequests(page, "file://");
}

// --- Clipboard -----------------------------------------------------------------

async function statusAfter(page, action) {
  await page.evaluate("document.getElementById('status').textContent = ''");
  await action();
  await page.waitUntil("document.getElementById('status').textContent !== ''", "the copy message");
  return page.evaluate("({ text: document.getElementById('status').textContent, state: document.getElementById('status').dataset.state })");
}

async function clipboardGroup(browser) {
  const { index, allowed } = fileUrls(options.page);
  await grantClipboard(browser);
  const page = await openPage(browser, index, allowed);
  // The clipboard's text, carried as code units.
  const read = async () => {
    const units = await page.evaluate(`navigator.clipboard.readText().then((s) => [...Array(s.length).keys()].map((i) => s.charCodeAt(i)))`);
    return String.fromCharCode(...units);
  };

  const text = "他来了😀，QQ火星文\n第二行€";
  // 转换为火星字 converts and copies what the box then shows.
  await typeInto(page, "#text", text);
  let status = await statusAfter(page, () => page.click("#to-martian"));
  const martian = await readString(page, "document.getElementById('text').value");
  check(martian === "彵唻叻😀，QQ吙煋攵\n第②荇€", `martian in the box: ${JSON.stringify(martian)}`);
  check(status.state === "ok" && status.text === "已转换为火星字并复制", `martian copy message: ${JSON.stringify(status)}`);
  check((await read()) === martian, `martian on the clipboard: ${JSON.stringify(await read())}`);

  // 转换为繁体字 converts in place and leaves the clipboard alone.
  await typeInto(page, "#text", "国家发展");
  await page.click("#to-traditional");
  check((await readString(page, "document.getElementById('text').value")) === "國家發展", "traditional in the box");
  check((await read()) === martian, "转换为繁体字 must not touch the clipboard");

  // 复制 copies the box as it stands.
  status = await statusAfter(page, () => page.click("#copy-text"));
  check(status.state === "ok" && status.text === "已复制", `copy message: ${JSON.stringify(status)}`);
  check((await read()) === "國家發展", `复制 put ${JSON.stringify(await read())}`);

  // 清空 empties the box and leaves the clipboard alone.
  await page.click("#clear");
  check((await readString(page, "document.getElementById('text').value")) === "", "清空 leaves text behind");
  check((await read()) === "國家發展", "清空 must not touch the clipboard");

  // Each style's own button copies exactly that style's text.
  // Spaces around a nickname are part of it.
  await typeInto(page, "#nickname", " 小明😀 ");
  for (const style of [1, 8, 18, 20]) {
    const shown = await readString(page, `document.getElementById('style-${style}').value`);
    status = await statusAfter(page, () => page.click(`#styles li:nth-child(${style}) .copy`));
    check(status.state === "ok" && status.text === `已复制：${shown}`, `style ${style} message: ${JSON.stringify(status)}`);
    const copied = await read();
    check(copied === shown && shown.includes(" 小明😀 "), `style ${style}: shown ${JSON.stringify(shown)}, copied ${JSON.stringify(copied)}`);
  }

  // A browser that lets the page write nothing: the message says so.
  await browser.send("Browser.resetPermissions");
  await browser.send("Browser.setPermission", { permission: { name: "clipboard-write" }, setting: "denied" });
  await page.evaluate("document.execCommand = () => false");
  await typeInto(page, "#text", "国");
  for (const button of ["#copy-text", "#to-martian", "#styles li:nth-child(3) .copy"]) {
    status = await statusAfter(page, () => page.click(button));
    check(status.state === "error" && status.text.startsWith("复制失败"), `${button} when copying fails: ${JSON.stringify(status)}`);
  }
  checkRequests(page, "file://");
}

// --- Layout --------------------------------------------------------------------

// Measures the page as it stands: how wide the document is, the smallest
// touch target, the smallest text.
const kMeasure = `(() => {
  const wide = Math.max(document.documentElement.scrollWidth, document.body.scrollWidth);
  const targets = [...document.querySelectorAll("button, input, textarea")].map((el) => {
    const r = el.getBoundingClientRect();
    return { what: el.id || el.getAttribute("aria-label") || el.textContent, width: r.width, height: r.height };
  });
  const texts = [...document.querySelectorAll("h1, h2, p, label, button, output, textarea, input, .number")]
    .filter((el) => el.offsetParent !== null || el.id === "status")
    .map((el) => ({ what: el.id || el.className || el.tagName, size: parseFloat(getComputedStyle(el).fontSize) }));
  const panels = [...document.querySelectorAll(".panel")].map((el) => el.getBoundingClientRect().toJSON());
  return { wide, viewport: document.documentElement.clientWidth, targets, texts, panels };
})()`;

async function layoutGroup(browser) {
  const { index, allowed } = fileUrls(options.page);
  const shots = options.screenshots;
  mkdirSync(shots, { recursive: true });
  const sizes = [
    { name: "phone", width: 360, height: 740, mobile: true, minTarget: 44 },
    { name: "desktop", width: 1280, height: 800, mobile: false, minTarget: 32 },
  ];
  for (const size of sizes) {
    const page = await openPage(browser, index, allowed, size);
    const where = `${size.width}x${size.height}`;
    const measureAndCheck = async (when) => {
      const m = await page.evaluate(kMeasure);
      check(m.wide <= size.width, `${where}, ${when}: the page is ${m.wide} px wide (sideways scrolling)`);
      for (const t of m.targets)
        check(t.height >= size.minTarget && t.width >= size.minTarget,
              `${where}, ${when}: ${t.what} is ${t.width.toFixed(0)} x ${t.height.toFixed(0)} px`);
      for (const t of m.texts) check(t.size >= 14, `${where}, ${when}: text ${t.what} at ${t.size} px`);
      for (const t of m.texts.filter((x) => ["TEXTAREA", "INPUT"].includes(x.what) || ["text", "nickname"].includes(x.what)))
        check(t.size >= 16, `${where}: the text box ${t.what} at ${t.size} px (a phone zooms in on focus)`);
      return m;
    };
    await measureAndCheck("empty");

    // A long nickname without spaces, and a long line, must wrap, not widen the page.
    await typeInto(page, "#nickname", "火星文火星文火星文火星文火星文火星文火星文火星文ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    await typeInto(page, "#text", "超长的一行没有空格".repeat(30));
    await measureAndCheck("long texts");

    // The screenshot: a converted text and a nickname, from the top.
    await typeInto(page, "#text", "QQ火星文：他来了，一起去看月亮吧");
    await page.click("#to-martian");
    await typeInto(page, "#nickname", "小明");
    await page.evaluate("document.activeElement.blur(); window.scrollTo(0, 0)");
    await new Promise((r) => setTimeout(r, 400));  // let the copy message settle in
    const m = await measureAndCheck("filled");
    // The picture shows the page once the copy message has gone, as it
    // stays for a user; over it, the message would hide a style row.
    await page.evaluate("document.getElementById('status').classList.remove('shown')");
    await new Promise((r) => setTimeout(r, 400));
    if (!size.mobile) {
      const [left, right] = m.panels;
      check(left.right <= right.left && Math.abs(left.top - right.top) < 1,
            `${where}: the two panels should stand side by side: ${JSON.stringify(m.panels)}`);
    }
    writeFileSync(join(shots, `web-${size.name}.png`), await page.screenshot());
    checkRequests(page, `file://, ${where}`);
    await page.send("Page.close");
  }
}

// --- Hosted --------------------------------------------------------------------

async function hostedGroup(browser) {
  const server = await serveStatic(options.page);
  try {
    const page = await openPage(browser, server.index, server.allowed);
    await typeInto(page, "#text", "QQ火星文😀");
    await page.click("#to-martian");
    check((await readString(page, "document.getElementById('text').value")) === "QQ吙煋攵😀", "conversion when hosted");
    await typeInto(page, "#nickname", "abc");
    check((await readString(page, "document.getElementById('style-18').value")) === "_Smileabcヾ", "decoration when hosted");

    // Nothing is kept: no storage, cookie, database, cache or service worker.
    const stored = await page.evaluate(`(async () => ({
      local: localStorage.length, session: sessionStorage.length, cookie: document.cookie,
      databases: (await indexedDB.databases()).length,
      caches: self.caches ? (await caches.keys()).length : 0,
      workers: navigator.serviceWorker ? (await navigator.serviceWorker.getRegistrations()).length : 0,
    }))()`);
    check(JSON.stringify(stored) === JSON.stringify({ local: 0, session: 0, cookie: "", databases: 0, caches: 0, workers: 0 }),
          `the page stored something: ${JSON.stringify(stored)}`);
    checkRequests(page, "http");

    // The watch itself: a request for anything else is seen. (The page's
    // own policy still lets it load a style sheet of its own origin.)
    await page.evaluate(`new Promise((done) => { const link = document.createElement("link");
      link.rel = "stylesheet"; link.href = "style.css?elsewhere"; link.onload = link.onerror = done;
      document.head.append(link); })`);
    check(page.requests.foreign().some((url) => url.endsWith("style.css?elsewhere")),
          `the request watch missed a request: ${page.requests.seen.join(", ")}`);
    for (const index of [server.index, fileUrls(options.page).index]) {
      await withoutWebAssembly(browser, index);
      await withAsynchronousCompileOnly(browser, index);
    }
  } finally {
    await server.close();
  }
}

// A browser without WebAssembly gets a message that says so, not a dead
// page, and is not made to load the module first.
async function withoutWebAssembly(browser, url) {
  const page = await browser.newPage();
  const requests = await watchRequests(page, new Set());
  await page.send("Page.enable");
  await page.send("Page.addScriptToEvaluateOnNewDocument", { source: "delete globalThis.WebAssembly;" });
  await page.navigate(url);
  await page.waitUntil("document.documentElement.dataset.ready !== undefined", "the page to give up");
  const seen = await page.evaluate(`({ ready: document.documentElement.dataset.ready,
    status: document.getElementById("status").textContent, state: document.getElementById("status").dataset.state })`);
  check(seen.ready === "failed" && seen.state === "error" && seen.status.includes("WebAssembly"),
        `without WebAssembly (${url}): ${JSON.stringify(seen)}`);
  const module = requests.seen.filter((u) => u.endsWith(kFetchedModule) || u.endsWith(kModuleScript));
  check(module.length === 0, `without WebAssembly the page still loaded ${module.join(", ")}`);
  await page.send("Page.close");
}

// A browser that will not compile a module of this size on the page's own
// thread (older Chromium did not above 4 KB): the page compiles it
// asynchronously instead and works the same.
async function withAsynchronousCompileOnly(browser, url) {
  const page = await browser.newPage();
  await page.send("Page.enable");
  await page.send("Page.addScriptToEvaluateOnNewDocument", { source: `
    WebAssembly.Module = function () { throw new RangeError("WebAssembly.Module(): Buffer size is too large"); };` });
  await page.navigate(url);
  await page.waitUntil("document.documentElement.dataset.ready !== undefined", "the page to start");
  check((await page.evaluate("document.documentElement.dataset.ready")) === "true", `asynchronous compilation (${url}): the page did not start`);
  await typeInto(page, "#text", "QQ火星文");
  await page.click("#to-martian");
  check((await readString(page, "document.getElementById('text').value")) === "QQ吙煋攵", `asynchronous compilation (${url}): conversion`);
  await page.send("Page.close");
}

// --- Loading ---------------------------------------------------------------------

// The page works: a conversion and a decoration.
async function checkWorks(page, where) {
  await typeInto(page, "#text", "QQ火星文😀");
  await page.click("#to-martian");
  check((await readString(page, "document.getElementById('text').value")) === "QQ吙煋攵😀", `${where}: conversion`);
  await typeInto(page, "#nickname", "abc");
  check((await readString(page, "document.getElementById('style-18').value")) === "_Smileabcヾ", `${where}: decoration`);
}

// Exactly `expected` (names of the page's files) were asked for, each once.
function checkLoaded(page, where, url, expected) {
  const seen = page.requests.seen;
  const want = expected.map(url).sort();
  check(JSON.stringify([...seen].sort()) === JSON.stringify(want),
        `${where}: loaded ${[...seen].sort().join(", ")}; expected ${want.join(", ")}`);
}

async function loadingGroup(browser) {
  const files = pageFiles(options.page);
  // Both ways must run the same module.
  const script = readFileSync(join(options.page, kModuleScript), "utf8");
  const encoded = /^globalThis\.VantrelleModule = "([A-Za-z0-9+/=]+)";\n$/.exec(script);
  check(encoded && Buffer.from(encoded[1], "base64").equals(readFileSync(join(options.page, kFetchedModule))),
        `${kModuleScript} does not hold the bytes of ${kFetchedModule}`);

  // From disk: the module's script, and not even an attempt at the .wasm.
  const disk = fileUrls(options.page);
  let page = await openPage(browser, disk.index, disk.allowed);
  await checkWorks(page, "file://");
  checkRequests(page, "file://");
  const fromDisk = files.filter((f) => f !== kFetchedModule);
  checkLoaded(page, "file://", disk.url, fromDisk);
  await page.send("Page.close");

  // From a host: the .wasm, never the module's script.
  const host = await serveStatic(options.page);
  const fromHost = files.filter((f) => f !== kModuleScript);
  try {
    page = await openPage(browser, host.url("index.html"), host.allowed);
    await checkWorks(page, "http");
    checkRequests(page, "http");
    checkLoaded(page, "http", host.url, fromHost);
    await page.send("Page.close");
  } finally {
    await host.close();
  }
  const neither = files.filter((f) => !fromDisk.includes(f) && !fromHost.includes(f));
  check(neither.length === 0, `files in the page's folder that neither way loads: ${neither.join(", ")}`);

  // Hosts that serve the .wasm badly. A host that does not know the type
  // of a .wasm still gets it fetched; one that has no .wasm, or answers
  // with a page of its own, gets the module's script instead.
  const wasm = readFileSync(join(options.page, kFetchedModule));
  const hosts = [
    { what: "the .wasm as application/octet-stream", serves: { status: 200, type: "application/octet-stream", body: wasm }, script: false },
    { what: "the .wasm without a content type", serves: { status: 200, body: wasm }, script: false },
    { what: "no .wasm (404)", serves: { status: 404, type: "text/html", body: "<h1>Not Found</h1>" }, script: true },
    { what: "a page of its own for the .wasm", serves: { status: 200, type: "text/html", body: "<!doctype html><p>home</p>" }, script: true },
  ];
  for (const { what, serves, script } of hosts) {
    const odd = await serveStatic(options.page, { hostServes: (name) => (name === kFetchedModule ? serves : undefined) });
    try {
      page = await openPage(browser, odd.index, [...odd.allowed, odd.url(kModuleScript)]);
      await checkWorks(page, `a host serving ${what}`);
      check(page.requests.foreign().length === 0, `a host serving ${what}: requests ${page.requests.foreign().join(", ")}`);
      const loadedScript = page.requests.seen.includes(odd.url(kModuleScript));
      check(loadedScript === script, `a host serving ${what}: the module's script ${loadedScript ? "was" : "was not"} loaded`);
      await page.send("Page.close");
    } finally {
      await odd.close();
    }
  }
}

const groups = { companion: companionGroup, clipboard: clipboardGroup, layout: layoutGroup, hosted: hostedGroup,
                 loading: loadingGroup };
if (!groups[group]) {
  console.error(`usage: page_test.mjs {${Object.keys(groups).join("|")}} --page DIR ...`);
  process.exit(2);
}
const browser = await Browser.launch();
try {
  await groups[group](browser);
} catch (error) {
  failures.push(error.stack || String(error));
} finally {
  await browser.close();
}
if (failures.length) {
  console.error(failures.map((f) => `FAIL ${f}`).join("\n"));
  process.exit(1);
}
console.log(`${group}: passed`);
