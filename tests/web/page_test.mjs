// Browser tests of the offline page in headless Chromium. One group per run:
//
//   node page_test.mjs GROUP --page DIR [--tool vantrelle-text] [--cases FILE] [--screenshots DIR]
//
//   companion   every case of the shared Unicode table typed into the page,
//               converted and decorated, compared with the results the table
//               gives (and the styles it does not name with vantrelle-text)
//   clipboard   what each copy puts on the clipboard, and the message when
//               copying fails
//   layout      phone (360 x 740) and desktop (1280 x 800), light and dark:
//               nothing wider than the screen, touch-sized targets, readable
//               text; screenshots
//   hosted      the page from a static HTTP server; stores nothing of the
//               user's; works where only asynchronous compilation is
//               allowed; says so when the browser cannot run it
//   loading     which files each way of opening the page loads: from disk
//               the module's script and never a fetch of the .wasm, nor a
//               manifest or worker; from a host the .wasm and never the
//               script, then what the service worker keeps; every file of
//               the folder by one of them; hosts that serve the .wasm badly,
//               each still working offline afterwards
//   offline     served from a folder of a host and visited once: the
//               manifest and its icons, installable, the worker in control;
//               then with the host gone the page opens, converts and copies
//   update      changed files served where an older page was visited: the
//               old cache replaced on the next visit, the new files used
//   accessibility  axe-core's WCAG 2.1 AA rules, both themes at both sizes;
//               every control named; every text at 4.5 : 1 or more
//   keyboard    Tab from the top reaches every control of the page in order,
//               its focus drawn at 3 : 1 or more, and works each one
//
// Every group fails when the page asks for anything but its own files.
import { spawnSync } from "node:child_process";
import { appendFileSync, cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";

import { Browser } from "./chromium.mjs";
import {
  asTyped, companion, describeDifference, fileUrls, hasLoneSurrogate, kFetchedModule, kModuleScript, openPage, pageFiles,
  readString, readUnicodeCases, serveStatic, typeInto, watchRequests,
} from "./harness.mjs";

const { positionals: [group], values: options } = parseArgs({
  allowPositionals: true,
  options: { page: { type: "string" }, tool: { type: "string" }, cases: { type: "string" },
             screenshots: { type: "string" } },
});

const kRepository = fileURLToPath(new URL("../..", import.meta.url));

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

// Served over HTTP the page loads what it needs to convert; once it is ready
// it links the manifest (the browser may then load it and an icon) and
// registers the service worker, which stores the rest. From disk there is
// neither.
const kFirstServed = [kFetchedModule, "index.html", "style.css", "vantrelle.js"];
const kFromDisk = ["index.html", "style.css", "vantrelle.js", kModuleScript];
const kAfterReady = ["manifest.webmanifest", "icon-192.png", "icon-512.png"];
const kWorker = "service-worker.js";

const grantClipboard = (browser) =>
  browser.send("Browser.grantPermissions", { permissions: ["clipboardReadWrite", "clipboardSanitizedWrite"] });

async function companionGroup(browser) {
  const cases = readUnicodeCases(options.cases);
  const { index, allowed } = fileUrls(options.page);
  await grantClipboard(browser);  // long texts are pasted
  const page = await openPage(browser, index, allowed);
  const tool = options.tool;
  // Opened from disk, the page loads its four files there.
  const unused = kFromDisk.map(fileUrls(options.page).url).filter((url) => !page.requests.seen.includes(url));
  check(unused.length === 0, `files that the page opened from disk never loads: ${unused.join(", ")}`);

  for (const { name, text, martian, s2tw, s2hk, s2t, t2s, decorateStyle, decorated } of cases) {
    // The text box, each conversion, each from the freshly typed text.
    const typed = asTyped(text, true);
    // A text area keeps its line breaks as LF; the conversions leave them be.
    // Martian script has its column in the table; the page's Traditional
    // button converts phrase by phrase, in the standard the choice beside it
    // names, and it and Simplified give what opencc prints (the table's
    // columns). The way back from Martian script, and every conversion of a
    // text with a lone surrogate (not UTF-8, so opencc cannot take it), give
    // what the companion does.
    const opencc = (result) => (hasLoneSurrogate(text) ? null : result);
    for (const [button, command, region, result] of [
      ["#to-martian", ["martian"], "tw", martian],
      ["#to-traditional", ["traditional"], "tw", opencc(s2tw)],
      ["#to-traditional", ["traditional", "--region", "hk"], "hk", opencc(s2hk)],
      ["#to-traditional", ["traditional", "--region", "none"], "none", opencc(s2t)],
      ["#to-simplified", ["simplified"], "tw", opencc(t2s)],
      ["#from-martian", ["plain"], "tw", null]]) {
      await page.evaluate(`document.getElementById("region").value = ${JSON.stringify(region)}`);
      await typeInto(page, "#text", text);
      const before = await readString(page, "document.getElementById('text').value");
      if (!check(before === typed, `${name}: the text box does not hold what was typed: ${describeDifference(before, typed)}`))
        continue;
      await page.click(button);
      const shown = await readString(page, "document.getElementById('text').value");
      const expected = result === null ? companion(tool, command, typed) : asTyped(result, true);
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
      // The style the table names for this case: its result; the others as
      // the companion (whose own tests hold it to the table) decorates.
      const expected = style === decorateStyle && !empty
        ? decorated : companion(tool, ["decorate", String(style)], empty ? kSampleNickname : nickname);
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

  // 火星文还原 takes the box back to the text typed, and leaves the clipboard alone.
  await page.click("#from-martian");
  check((await readString(page, "document.getElementById('text').value")) === text, "火星文还原 in the box");
  check((await read()) === martian, "火星文还原 must not touch the clipboard");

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

// The page follows the system's light or dark setting.
const kSchemes = ["light", "dark"];
const setScheme = (page, scheme) =>
  page.send("Emulation.setEmulatedMedia", { features: [{ name: "prefers-color-scheme", value: scheme }] });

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
  ].flatMap((size) => kSchemes.map((scheme) => ({ ...size, scheme })));
  for (const size of sizes) {
    const page = await openPage(browser, index, allowed, { ...size, prepare: (p) => setScheme(p, size.scheme) });
    const where = `${size.width}x${size.height}, ${size.scheme}`;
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
    writeFileSync(join(shots, `web-${size.name}${size.scheme === "light" ? "" : "-" + size.scheme}.png`), await page.screenshot());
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

    // Nothing of the user's is kept: no storage, cookie or database. The
    // one thing stored is the offline copy of the page's own files.
    await waitForWorker(page);
    const stored = await page.evaluate(`(async () => ({
      local: localStorage.length, session: sessionStorage.length, cookie: document.cookie,
      databases: (await indexedDB.databases()).length,
    }))()`);
    check(JSON.stringify(stored) === JSON.stringify({ local: 0, session: 0, cookie: "", databases: 0 }),
          `the page stored something: ${JSON.stringify(stored)}`);
    const cached = Object.values(await page.evaluate(kCaches)).flat();
    check(cached.length > 0 && cached.every((url) => server.allowed.includes(url)),
          `the offline copy holds more than the page's files: ${cached.join(", ")}`);
    checkRequests(page, "http");

    // The watch itself: a request for anything else is seen. (The page's
    // own policy still lets it load a style sheet of its own origin.)
    await page.evaluate(`new Promise((done) => { const link = document.createElement("link");
      link.rel = "stylesheet"; link.href = "style.css?elsewhere"; link.onload = link.onerror = done;
      document.head.append(link); })`);
    check(page.requests.foreign().some((url) => url.endsWith("style.css?elsewhere")),
          `the request watch missed a request: ${page.requests.seen.join(", ")}`);
    // A host the browser has not visited yet, then this one, then disk.
    const fresh = await serveStatic(options.page);
    try {
      await withoutWebAssembly(browser, fresh.index, true);
    } finally {
      await fresh.close();
    }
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
async function withoutWebAssembly(browser, url, unvisited = false) {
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
  // Nor is it made to keep a copy of a page it cannot run.
  if (unvisited) {
    const workers = await page.evaluate("navigator.serviceWorker.getRegistrations().then((r) => r.length)");
    check(workers === 0, `without WebAssembly (${url}): ${workers} service worker registered`);
  }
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

// --- Accessibility ---------------------------------------------------------------

const kAxe = join(kRepository, "tests", "web", "node_modules", "axe-core", "axe.min.js");
const kAccessibilitySizes = [{ width: 360, height: 740, mobile: true }, { width: 1280, height: 800, mobile: false }];

// WCAG's contrast ratio of two colours given as CSS rgb()/rgba() strings.
function parseColour(css) {
  const m = /^rgba?\(([\d.]+),\s*([\d.]+),\s*([\d.]+)(?:,\s*([\d.]+))?\)$/.exec(css);
  if (!m) throw new Error(`not a colour the test reads: ${css}`);
  return { rgb: [m[1], m[2], m[3]].map(Number), alpha: m[4] === undefined ? 1 : Number(m[4]) };
}
function contrast(a, b) {
  const luminance = ({ rgb }) => {
    const [r, g, b] = rgb.map((v) => { const c = v / 255; return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4; });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}

// Axe's WCAG 2.1 A and AA rules, then its text contrast once more with
// large text held to 4.5 : 1 as well.
async function axeViolations(page) {
  const report = (run) => `${run}.then((r) => r.violations.map((v) => v.id + " (" + v.help + "): " +
    v.nodes.map((n) => n.target.join(" ") + " " + (n.any[0]?.message || "")).join("; ")))`;
  return [
    ...await page.evaluate(report(`axe.run(document, { runOnly: { type: "tag", values: ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"] },
                                                      resultTypes: ["violations"], preload: false })`)),
    ...await page.evaluate(report(`axe.run(document, { runOnly: { type: "rule", values: ["color-contrast"] }, resultTypes: ["violations"], preload: false,
      checks: { "color-contrast": { options: { contrastRatio: { large: { expected: 4.5 } } } } } })`)),
  ];
}

// Every control, as the browser's accessibility tree names it.
async function unnamedControls(page) {
  const { nodes } = await page.send("Accessibility.getFullAXTree");
  const controls = new Set(["button", "textbox", "searchbox", "combobox", "listbox", "checkbox", "radio", "switch", "slider",
                            "spinbutton", "link", "menuitem", "tab", "option"]);
  return nodes.filter((n) => !n.ignored && controls.has(n.role?.value) && !(n.name?.value || "").trim())
              .map((n) => `${n.role.value} #${n.backendDOMNodeId}`);
}

// Every element with text of its own (and every placeholder shown), its
// colour and the background it stands on: the nearest with one of its own.
// The page is drawn in flat colours; a disabled button is exempt.
const kTextColours = `(() => {
  const opaque = (c) => !c.replace(/ /g, "").endsWith(",0)");
  const groundOf = (el) => {
    for (let at = el; at; at = at.parentElement) {
      const c = getComputedStyle(at).backgroundColor;
      if (opaque(c)) return c;
    }
    return "rgb(255, 255, 255)";
  };
  const out = [];
  for (const el of document.querySelectorAll("body *")) {
    if (el.disabled || el.getClientRects().length === 0) continue;
    const own = [...el.childNodes].filter((n) => n.nodeType === Node.TEXT_NODE).map((n) => n.data.trim()).join("");
    const what = el.tagName.toLowerCase() + (el.id ? "#" + el.id : "") + (el.className && typeof el.className === "string" ? "." + el.className.replace(/ /g, ".") : "");
    if (own) out.push({ what, text: own.slice(0, 20), colour: getComputedStyle(el).color, ground: groundOf(el) });
    if ((el.placeholder && el.value === "") || ((el.tagName === "TEXTAREA" || el.tagName === "INPUT") && el.value !== ""))
      out.push({ what, text: (el.value || el.placeholder).slice(0, 20),
                 colour: getComputedStyle(el, el.value ? null : "::placeholder").color, ground: groundOf(el) });
  }
  return out;
})()`;

async function accessibilityGroup(browser) {
  check(existsSync(kAxe), `${kAxe} is missing: scripts/install-deps.sh installs it (npm ci in tests/web)`);
  const axe = readFileSync(kAxe, "utf8");
  const { index, allowed } = fileUrls(options.page);
  await grantClipboard(browser);
  for (const size of kAccessibilitySizes) {
    for (const scheme of kSchemes) {
      const where = `${size.width}x${size.height}, ${scheme}`;
      // The page's policy refuses scripts from anywhere but its folder: the
      // checker comes in with the policy set aside.
      const page = await openPage(browser, index, allowed, { ...size, prepare: async (p) => {
        await p.send("Page.setBypassCSP", { enabled: true });
        await setScheme(p, scheme);
      } });
      await page.evaluate(axe);
      const states = [
        ["as opened", async () => {}],
        ["filled in, a message shown", async () => {
          await typeInto(page, "#text", "QQ火星文：他来了");
          await page.click("#to-martian");
          await typeInto(page, "#nickname", "小明");
          await page.waitUntil("document.getElementById('status').classList.contains('shown')", "the message");
          await new Promise((r) => setTimeout(r, 300));  // until it has faded in
        }],
        ["a copy that failed", async () => {
          await page.evaluate("navigator.clipboard.writeText = () => Promise.reject(new Error('no')); document.execCommand = () => false");
          await statusAfter(page, () => page.click("#copy-text"));
          await new Promise((r) => setTimeout(r, 300));
        }],
      ];
      for (const [state, reach] of states) {
        await reach();
        for (const violation of await axeViolations(page)) check(false, `${where}, ${state}: ${violation}`);
        for (const control of await unnamedControls(page)) check(false, `${where}, ${state}: a control without a name: ${control}`);
        // Axe passes over some text (the styles' previews, placeholders):
        // every piece of text is measured here too.
        for (const t of await page.evaluate(kTextColours)) {
          const ratio = contrast(parseColour(t.colour), parseColour(t.ground));
          check(ratio >= 4.5, `${where}, ${state}: ${t.what} ${JSON.stringify(t.text)} at ${ratio.toFixed(2)} : 1 (${t.colour} on ${t.ground})`);
        }
      }
      checkRequests(page, where);
      await page.send("Page.close");
    }
  }
}

// --- Keyboard ----------------------------------------------------------------------

// Every control the page has: what a keyboard must reach.
const kControls = `[...document.querySelectorAll("button, input, select, textarea, a[href], [tabindex]")]
  .filter((el) => !el.disabled && el.getClientRects().length > 0 &&
                 (el.matches("button, input, select, textarea, a[href]") || el.tabIndex >= 0))`;

// The focused control: which of kControls it is, and how its focus shows
// against what is around it (the nearest ancestor with a background).
const kFocused = `(() => {
  const el = document.activeElement;
  const controls = ${kControls};
  const at = controls.indexOf(el);
  if (at < 0) return { at, tag: el ? el.tagName : null };
  const style = getComputedStyle(el);
  let around = el.parentElement;
  while (around && getComputedStyle(around).backgroundColor.replace(/ /g, "").endsWith(",0)")) around = around.parentElement;
  const describe = el.id || el.getAttribute("aria-label") || el.name || el.textContent.trim();
  return { at, tag: el.tagName, type: el.type, name: el.name, describe, value: el.value, checked: el.checked,
           focusVisible: el.matches(":focus-visible"), outlineStyle: style.outlineStyle,
           outlineWidth: parseFloat(style.outlineWidth), outlineColour: style.outlineColor,
           ground: getComputedStyle(around || document.documentElement).backgroundColor };
})()`;

const key = (name, code, keyCode, text) => ({ key: name, code, windowsVirtualKeyCode: keyCode, ...(text ? { text } : {}) });
const kKeys = {
  Tab: key("Tab", "Tab", 9), Enter: key("Enter", "Enter", 13, "\r"), Space: key(" ", "Space", 32, " "),
  ArrowDown: key("ArrowDown", "ArrowDown", 40),
};
async function press(page, name) {
  await page.send("Input.dispatchKeyEvent", { type: "keyDown", ...kKeys[name] });
  await page.send("Input.dispatchKeyEvent", { type: "keyUp", ...kKeys[name] });
}

// From the top of the page, Tab after Tab: every control is reached, in the
// order of the page, each with its focus drawn at 3 : 1 or more against its
// surroundings; each is then worked by keyboard: text typed into each text
// box, each button pressed (Enter and Space in turn), each choice changed.
// The controls are read from the page, so every one it has is covered.
async function keyboardGroup(browser) {
  const { index, allowed } = fileUrls(options.page);
  await grantClipboard(browser);
  for (const scheme of kSchemes) {
    const page = await openPage(browser, index, allowed,
                                { width: 1280, height: 800, mobile: false, prepare: (p) => setScheme(p, scheme) });
    await page.evaluate(`window.keyboardClicks = [];
      document.addEventListener("click", (e) => keyboardClicks.push(${kControls}.indexOf(e.target)), true)`);
    const reached = new Set();
    let last = -1, buttons = 0;
    for (let step = 0; step < 500; ++step) {
      await press(page, "Tab");
      const focused = await page.evaluate(kFocused);
      if (focused.at < 0 || reached.has(focused.at)) break;  // past the last control
      const where = `${scheme}, ${focused.describe}`;
      check(focused.at > last, `${where}: reached out of the page's order (after control ${last})`);
      reached.add(focused.at);
      last = focused.at;
      const ring = focused.outlineStyle !== "none" && focused.outlineWidth >= 2
        ? contrast(parseColour(focused.outlineColour), parseColour(focused.ground)) : 0;
      check(focused.focusVisible && ring >= 3,
            `${where}: focus shown at ${ring.toFixed(2)} : 1 (${focused.outlineStyle} ${focused.outlineWidth}px ${focused.outlineColour} on ${focused.ground})`);

      if (focused.tag === "TEXTAREA" || (focused.tag === "INPUT" && ["text", "search", ""].includes(focused.type))) {
        await page.insertText("小明");
        const value = await page.evaluate("document.activeElement.value");
        check(value.endsWith("小明"), `${where}: typing gave ${JSON.stringify(value)}`);
      } else if (focused.tag === "BUTTON") {
        const activation = buttons++ % 2 ? "Space" : "Enter";
        await page.evaluate("keyboardClicks.length = 0");
        await press(page, activation);
        const clicks = await page.evaluate("keyboardClicks");
        check(clicks.includes(focused.at), `${where}: ${activation} did not press it`);
        // Focus stays on the page (a button may hand it on, as 清空 does to
        // the text box); Tab goes on from the button.
        const after = await page.evaluate(kFocused);
        check(after.at >= 0, `${where}: after ${activation} the focus is lost (${after.tag})`);
        if (after.at !== focused.at) await page.evaluate(`${kControls}[${focused.at}].focus()`);
      } else if (focused.type === "radio") {
        // Tab stops once in a group; the arrows move through it, each choosing.
        const group = await page.evaluate(`${kControls}.filter((el) => el.type === "radio" && el.name === ${JSON.stringify(focused.name)}).map((el) => ${kControls}.indexOf(el))`);
        for (let i = 1; i < group.length; ++i) {
          await press(page, "ArrowDown");
          const moved = await page.evaluate(kFocused);
          check(moved.type === "radio" && moved.checked, `${where}: the arrow did not choose the next of its group`);
          reached.add(moved.at);
          last = Math.max(last, moved.at);
        }
      } else if (focused.type === "checkbox") {
        await press(page, "Space");
        check((await page.evaluate("document.activeElement.checked")) !== focused.checked, `${where}: Space did not change it`);
      } else if (focused.tag === "SELECT") {
        await press(page, "ArrowDown");
      }
    }
    const controls = await page.evaluate(`${kControls}.map((el) => el.id || el.getAttribute("aria-label") || el.name || el.textContent.trim())`);
    const missed = controls.filter((_, i) => !reached.has(i));
    check(missed.length === 0, `${scheme}: never reached by keyboard: ${missed.join(", ")}`);
    check(controls.length >= kStyles + 6, `${scheme}: only ${controls.length} controls on the page`);
    checkRequests(page, `keyboard, ${scheme}`);
    await page.send("Page.close");
  }
}

// --- Offline ---------------------------------------------------------------------

// Every cache of the page's origin and the URLs it holds.
const kCaches = `(async () => { const out = {};
  for (const name of await caches.keys()) out[name] = (await (await caches.open(name)).keys()).map((r) => r.url).sort();
  return out; })()`;

async function waitForWorker(page) {
  await page.waitUntil("navigator.serviceWorker.controller !== null", "the service worker to control the page", 20000);
}

// Opens `url` in the same tab, as reloading or following a bookmark does.
async function reopen(page, url, where) {
  page.errors.length = 0;
  await page.navigate(url);
  await page.waitUntil("document.documentElement.dataset.ready !== undefined", `${where}: the page to start`);
  check((await page.evaluate("document.documentElement.dataset.ready")) === "true", `${where}: the page did not start`);
}

async function offlineGroup(browser) {
  await grantClipboard(browser);
  // In a folder of its host, as a page usually sits: the manifest and the
  // worker must take that folder for theirs.
  const server = await serveStatic(options.page, { folder: "tools/vantrelle/" });
  const allowed = [...server.allowed, server.index + "?source=homescreen"];
  let page;
  try {
    page = await openPage(browser, server.index, allowed);
    await waitForWorker(page);

    // The manifest as the browser reads it: a standalone app of this folder,
    // its two icons, nothing that keeps it from being installed.
    const { url, errors, manifest } = await page.send("Page.getAppManifest");
    check(url === server.url("manifest.webmanifest") && errors.length === 0, `manifest ${url}: ${JSON.stringify(errors)}`);
    const expected = { display: "kStandalone", startUrl: server.index, scope: server.index, id: server.index };
    for (const [key, value] of Object.entries(expected))
      check(manifest?.[key] === value, `manifest ${key}: ${manifest?.[key]}, expected ${value}`);
    check(/Vantrelle/.test(manifest?.name) && manifest?.themeColor && manifest?.backgroundColor,
          `manifest name and colours: ${JSON.stringify(manifest)}`);
    for (const size of [192, 512]) {
      const icon = manifest?.icons?.find((i) => i.sizes === `${size}x${size}`);
      if (!check(icon && icon.type === "image/png" && icon.url === server.url(`icon-${size}.png`),
                 `manifest: no ${size} px PNG icon: ${JSON.stringify(manifest?.icons)}`)) continue;
      // Loaded as an image of the page, under its policy.
      const drawn = await page.evaluate(`(async () => { const img = new Image(); img.src = ${JSON.stringify(icon.url)};
        await img.decode(); return [img.naturalWidth, img.naturalHeight]; })()`);
      check(JSON.stringify(drawn) === JSON.stringify([size, size]), `icon-${size}.png is ${drawn.join(" x ")}`);
    }
    const { installabilityErrors } = await page.send("Page.getInstallabilityErrors");
    check(installabilityErrors.length === 0, `not installable: ${JSON.stringify(installabilityErrors)}`);
    checkRequests(page, "http, first visit");
  } finally {
    await server.close();
  }

  // The host gone: reloaded, opened by its file name or from the home
  // screen with a query, in the same tab and in a new one, the page starts,
  // converts and copies.
  const text = "他来了😀，QQ火星文";
  const opened = [
    ["reloaded", () => reopen(page, server.index, "reloaded offline").then(() => page)],
    ["index.html", () => reopen(page, server.url("index.html"), "index.html offline").then(() => page)],
    ["with a query", () => reopen(page, allowed.at(-1), "with a query, offline").then(() => page)],
    ["in a new tab", () => openPage(browser, server.index, allowed)],
  ];
  for (const [how, open] of opened) {
    const where = `offline, ${how}`;
    const shown = await open();
    check(await shown.evaluate("navigator.serviceWorker.controller !== null"), `${where}: not served by the worker`);
    await typeInto(shown, "#text", text);
    await shown.click("#to-martian");
    const martian = await readString(shown, "document.getElementById('text').value");
    check(martian === "彵唻叻😀，QQ吙煋攵", `${where}: conversion gave ${JSON.stringify(martian)}`);
    await typeInto(shown, "#text", "国家发展");
    await shown.click("#to-traditional");
    await statusAfter(shown, () => shown.click("#copy-text"));
    const copied = await shown.evaluate("navigator.clipboard.readText()");
    check(copied === "國家發展", `${where}: copied ${JSON.stringify(copied)}`);
    checkRequests(shown, where);
  }
}

// A changed page, served where an older one was visited: on the next visit
// the browser finds the new worker, which replaces the old cache; the visit
// after opens the new files, with the host gone.
async function updateGroup(browser) {
  const dir = mkdtempSync(join(tmpdir(), "vantrelle-page-"));
  cpSync(options.page, dir, { recursive: true });
  const server = await serveStatic(dir);
  try {
    const page = await openPage(browser, server.index, server.allowed);
    await waitForWorker(page);
    const [oldCache, ...others] = Object.keys(await page.evaluate(kCaches));
    check(oldCache && others.length === 0, `after the first visit: caches ${[oldCache, ...others].join(", ")}`);

    // The new version: another heading and another style, and the worker
    // written again by the build's own step.
    const html = readFileSync(join(dir, "index.html"), "utf8");
    check(html.includes("<h1>Vantrelle 火星文</h1>"), "the page's heading is not where the test changes it");
    writeFileSync(join(dir, "index.html"), html.replace("<h1>Vantrelle 火星文</h1>", "<h1>Vantrelle 火星文 新版</h1>"));
    appendFileSync(join(dir, "style.css"), "\n.top h1 { letter-spacing: 3px; }\n");
    const worker = spawnSync("python3", [join(kRepository, "web", "page_scripts.py"), "worker",
                                         join(kRepository, "web", "service-worker.js"), dir,
                                         ...pageFiles(dir).filter((f) => f !== "service-worker.js")]);
    check(worker.status === 0, `page_scripts.py worker: ${worker.stderr}`);

    await reopen(page, server.index, "the visit after the change");
    await checkWorks(page, "the visit after the change");
    await page.waitUntil(`caches.keys().then((k) => k.length === 1 && k[0] !== ${JSON.stringify(oldCache)})`,
                         "the new cache to replace the old", 20000);
    const caches = await page.evaluate(kCaches);
    const [newCache] = Object.keys(caches);
    check(newCache.startsWith("vantrelle-") && newCache !== oldCache, `the new cache is ${newCache}`);
    check(caches[newCache].includes(server.url("index.html")), `the new cache holds ${caches[newCache].join(", ")}`);
    checkRequests(page, "the visit after the change");

    await server.close();
    await reopen(page, server.index, "offline, after the change");
    const heading = await page.evaluate("[document.querySelector('h1').textContent, getComputedStyle(document.querySelector('h1')).letterSpacing]");
    check(JSON.stringify(heading) === JSON.stringify(["Vantrelle 火星文 新版", "3px"]),
          `offline after the change the page shows ${JSON.stringify(heading)}: not the new files`);
    await checkWorks(page, "offline, after the change");
    checkRequests(page, "offline, after the change");
  } finally {
    await server.close();
    rmSync(dir, { recursive: true, force: true });
  }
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
function checkLoaded(seen, where, url, expected) {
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
  const fromDisk = kFromDisk;
  checkLoaded(page.requests.seen, "file://", disk.url, fromDisk);
  check(!(await page.evaluate("'serviceWorker' in navigator && navigator.serviceWorker.controller !== null")) &&
        (await page.evaluate("document.querySelector('link[rel=manifest]')")) === null,
        "file://: a manifest or service worker");
  await page.send("Page.close");

  // From a host: the .wasm, never the module's script; each file the page
  // asks for itself once; then the worker, which stores every file but the
  // module's script.
  const host = await serveStatic(options.page);
  let fromHost = [];
  try {
    page = await openPage(browser, host.url("index.html"), host.allowed);
    await checkWorks(page, "http");
    await waitForWorker(page);
    checkRequests(page, "http");
    const afterReady = kAfterReady.map(host.url);
    checkLoaded(page.requests.bySelf.filter((u) => !afterReady.includes(u)), "http, the page itself", host.url, kFirstServed);
    const stored = files.filter((f) => f !== kModuleScript && f !== kWorker);
    checkLoaded(page.requests.byWorker, "http, the service worker", host.url, [kWorker, ...stored]);
    const cached = Object.values(await page.evaluate(kCaches));
    check(cached.length === 1 && JSON.stringify(cached[0]) === JSON.stringify(stored.map(host.url).sort()),
          `http: the offline copy holds ${JSON.stringify(cached)}`);
    fromHost = [...new Set([...page.requests.bySelf, ...page.requests.byWorker])]
      .map((u) => u.slice(host.index.length) || "index.html");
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
  // Each keeps working offline: the worker stores whichever form of the
  // module the host could serve.
  for (const { what, serves, script } of hosts) {
    const odd = await serveStatic(options.page, { hostServes: (name) => (name === kFetchedModule ? serves : undefined) });
    try {
      page = await openPage(browser, odd.index, [...odd.allowed, odd.url(kModuleScript)]);
      await checkWorks(page, `a host serving ${what}`);
      check(page.requests.foreign().length === 0, `a host serving ${what}: requests ${page.requests.foreign().join(", ")}`);
      const loadedScript = page.requests.seen.includes(odd.url(kModuleScript));
      check(loadedScript === script, `a host serving ${what}: the module's script ${loadedScript ? "was" : "was not"} loaded`);
      await waitForWorker(page);
      const cached = Object.values(await page.evaluate(kCaches)).flat();
      const storedModule = cached.filter((u) => u === odd.url(kModuleScript) || u === odd.url(kFetchedModule));
      check(JSON.stringify(storedModule) === JSON.stringify([odd.url(script ? kModuleScript : kFetchedModule)]),
            `a host serving ${what}: the offline copy holds ${storedModule.join(", ")} for the module`);
    } finally {
      await odd.close();
    }
    await page.navigate(odd.index);
    await page.waitUntil("document.documentElement.dataset.ready !== undefined", "the page to start offline");
    await checkWorks(page, `offline, after a host serving ${what}`);
    await page.send("Page.close");
  }
}

const groups = { companion: companionGroup, clipboard: clipboardGroup, layout: layoutGroup, hosted: hostedGroup,
                 loading: loadingGroup, offline: offlineGroup, update: updateGroup, accessibility: accessibilityGroup,
                 keyboard: keyboardGroup };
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
