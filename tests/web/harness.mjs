// What the browser tests and the page benchmark share: opening the built page
// with every request watched, the shared table of Unicode cases, the
// companion's answers, and a static file server for the hosted case.
import { spawnSync } from "node:child_process";
import { readFileSync, readdirSync } from "node:fs";
import { createServer } from "node:http";
import { extname, join, resolve } from "node:path";
import { pathToFileURL } from "node:url";

// --- The page and its requests -----------------------------------------------

// The page's own files: the only URLs it may ever ask for.
export function pageFiles(pageDir) {
  return readdirSync(pageDir).sort();
}

// The module comes one of two ways. Served over HTTP the page fetches the
// .wasm; opened from disk, where it may not fetch, it loads the same bytes
// in a script. Each way loads every other file of the folder.
export const kFetchedModule = "vantrelle.wasm";
export const kModuleScript = "vantrelle-module.js";

// Watches every request of a page (and of any frame or worker it might
// start): `foreign()` lists those that are not one of `allowed`. `seen`
// holds them all; `bySelf` those the page made itself, `byWorker` those of
// its service worker.
export async function watchRequests(page, allowed) {
  const seen = [], bySelf = [], byWorker = [];
  const attach = (session, own) => {
    page.browser.on("Network.requestWillBeSent", session, (e) => { seen.push(e.request.url); own?.push(e.request.url); });
    page.browser.on("Network.webSocketCreated", session, (e) => seen.push(e.url));
    return Promise.all([
      page.browser.send("Network.enable", {}, session),
      page.browser.send("Target.setAutoAttach", { autoAttach: true, waitForDebuggerOnStart: true, flatten: true }, session),
    ]);
  };
  // A service worker answers nothing until it runs: the watch is asked for
  // first, and the worker let go without waiting for the answer.
  page.browser.on("Target.attachedToTarget", page.sessionId, async (e) => {
    const watching = attach(e.sessionId, e.targetInfo.type === "service_worker" ? byWorker : null);
    await Promise.allSettled([watching, page.browser.send("Runtime.runIfWaitingForDebugger", {}, e.sessionId)]);
  });
  await attach(page.sessionId, bySelf);
  return {
    seen,
    bySelf,
    byWorker,
    foreign: () => seen.filter((url) => !allowed.has(url)),
  };
}

// Opens `url` in a fresh tab and waits until the page says it is ready.
// `allowedUrls`: the page's files as that URL reaches them. `prepare(page)`
// runs before the page is opened (to emulate a colour scheme, say);
// `context` is a browser context to open it in.
export async function openPage(browser, url, allowedUrls,
                               { width = 360, height = 740, mobile = true, prepare = async () => {}, context } = {}) {
  const page = await browser.newPage(context);
  const errors = [];
  page.on("Runtime.exceptionThrown", (e) => errors.push(e.exceptionDetails.exception?.description || e.exceptionDetails.text));
  page.on("Runtime.consoleAPICalled", (e) => { if (e.type === "error") errors.push(e.args.map((a) => a.value ?? a.description).join(" ")); });
  page.on("Log.entryAdded", (e) => { if (e.entry.level === "error") errors.push(e.entry.text + (e.entry.url ? ` (${e.entry.url})` : "")); });
  await page.send("Runtime.enable");
  await page.send("Log.enable");
  const requests = await watchRequests(page, new Set(allowedUrls));
  await page.setViewport(width, height, mobile);
  await prepare(page);
  await page.navigate(url);
  await page.waitUntil("document.documentElement.dataset.ready !== undefined", "the page to start");
  const state = await page.evaluate("document.documentElement.dataset.ready");
  if (state !== "true") throw new Error(`the page did not start: ${state}; ${errors.join("; ")}`);
  page.requests = requests;
  page.errors = errors;
  return page;
}

// The page opened from disk: `allowed` is what it may ask for, every file
// but the .wasm, which it must not even try to fetch.
export function fileUrls(pageDir) {
  const url = (f) => pathToFileURL(join(resolve(pageDir), f)).href;
  const allowed = pageFiles(pageDir).filter((f) => f !== kFetchedModule).map(url);
  return { index: url("index.html"), allowed, url };
}

// The page's files over HTTP on 127.0.0.1, as any static host would serve
// them: `allowed` is what the page may ask for, every file but the module's
// script. `hostServes(name)` can stand for a host that serves a file
// differently: it returns { status, type, body } or nothing for the usual.
// `folder` puts the page under that path rather than at the root.
export async function serveStatic(pageDir, { hostServes = () => undefined, folder = "" } = {}) {
  const types = { ".html": "text/html; charset=utf-8", ".css": "text/css; charset=utf-8",
                  ".js": "text/javascript; charset=utf-8", ".wasm": "application/wasm" };
  const files = new Set(pageFiles(pageDir));
  const prefix = "/" + folder;
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, "http://host").pathname);
    if (!path.startsWith(prefix)) {
      response.writeHead(404).end();
      return;
    }
    const name = path.slice(prefix.length) || "index.html";
    const special = hostServes(name);
    if (special) {
      response.writeHead(special.status, special.type ? { "content-type": special.type } : {}).end(special.body);
      return;
    }
    if (!files.has(name)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "content-type": types[extname(name)] || "application/octet-stream" });
    response.end(readFileSync(join(pageDir, name)));
  });
  await new Promise((r) => server.listen(0, "127.0.0.1", r));
  const base = `http://127.0.0.1:${server.address().port}${prefix}`;
  return {
    index: base,
    allowed: [base, ...[...files].filter((f) => f !== kModuleScript).map((f) => base + f)],
    url: (f) => base + f,
    // Connections the browser keeps open (or opened ahead of a request that
    // never came) would hold the server open: they are cut.
    close: () => new Promise((r) => { server.close(r); server.closeAllConnections(); }),
  };
}

// --- Texts -------------------------------------------------------------------

// tests/data/unicode_cases.txt: name, tab, text with \u{X} \n \r \t \\
// escapes, optionally tab and xN; under each case, lines that begin with a
// tab give its expected results (martian, traditional, decorate N, and
// opencc's s2tw, s2hk, s2t, t2s); the last
// line, "end", the number of cases. Texts come back as JavaScript strings
// (UTF-16), where a lone surrogate is one unit of itself. A table that is
// empty, cut short or lacks a result is refused.
function readTableText(field, name) {
  const [text, repeat, ...rest] = field.split("\t");
  if (text === undefined || rest.length) throw new Error(`${name}: bad line`);
  if (repeat !== undefined && !/^x[0-9]+$/.test(repeat)) throw new Error(`${name}: third column must be xN`);
  const once = text.replace(/\\(u\{([0-9A-Fa-f]+)\}|.)/g, (all, escape, hex) => {
    if (hex) {
      const code = parseInt(hex, 16);
      if (code > 0x10ffff) throw new Error(`${name}: bad code point ${hex}`);
      return code >= 0xd800 && code <= 0xdfff ? String.fromCharCode(code) : String.fromCodePoint(code);
    }
    const simple = { n: "\n", r: "\r", t: "\t", "\\": "\\" }[escape];
    if (simple === undefined) throw new Error(`${name}: unknown escape \\${escape}`);
    return simple;
  });
  if (/\\$/.test(text.replace(/\\\\/g, ""))) throw new Error(`${name}: a backslash ends the text`);
  return once.repeat(repeat ? Number(repeat.slice(1)) : 1);
}

// What opencc prints with each of its configurations of these names; a case
// with a lone surrogate (not UTF-8) has none of them.
const kPhraseResults = ["s2tw", "s2hk", "s2t", "t2s"];

export function readUnicodeCases(path) {
  const cases = [];
  let declared = null;
  for (const raw of readFileSync(path, "utf8").split("\n")) {
    const line = raw.endsWith("\r") ? raw.slice(0, -1) : raw;
    if (line === "" || line.startsWith("#")) continue;
    if (declared !== null) throw new Error(`${path}: a line after the end line: ${line}`);
    const end = /^end\t([0-9]+) cases$/.exec(line);
    if (end) {
      declared = Number(end[1]);
      continue;
    }
    if (line.startsWith("\t")) {
      const c = cases.at(-1);
      if (!c) throw new Error(`${path}: an expected result before any case`);
      const [, kind, ...value] = line.split("\t");
      const result = readTableText(value.join("\t"), c.name);
      const decorate = /^decorate ([0-9]+)$/.exec(kind);
      if (kPhraseResults.includes(kind) || kind === "martian" || kind === "traditional") c[kind] = result;
      else if (decorate) Object.assign(c, { decorateStyle: Number(decorate[1]), decorated: result });
      else throw new Error(`${c.name}: unknown expected result ${kind}`);
      continue;
    }
    const tab = line.indexOf("\t");
    if (tab < 0) throw new Error(`bad case line: ${line}`);
    const name = line.slice(0, tab);
    cases.push({ name, text: readTableText(line.slice(tab + 1), name) });
  }
  if (declared === null) throw new Error(`${path}: no end line: the table is empty or cut short`);
  if (cases.length === 0 || cases.length !== declared)
    throw new Error(`${path}: ${cases.length} cases, but the end line says ${declared}`);
  for (const c of cases) {
    const oneLine = !/[\r\n]/.test(c.text);
    const phrases = kPhraseResults.filter((kind) => c[kind] !== undefined).length;
    if (c.martian === undefined || c.traditional === undefined || oneLine !== (c.decorated !== undefined) ||
        phrases !== (hasLoneSurrogate(c.text) ? 0 : kPhraseResults.length))
      throw new Error(`${path}: ${c.name} lacks an expected result`);
  }
  return cases;
}

// An unpaired surrogate code unit.
const kLoneSurrogate = /([\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff])/;
export const hasLoneSurrogate = (text) => kLoneSurrogate.test(text);

// What a text box holds once the text is typed into it, by the browser's
// rules: a multi-line box keeps every line break as LF; a one-line box drops
// the line breaks at the end and turns every other one into a space.
export function asTyped(text, multiline) {
  const lf = text.replace(/\r\n|\r/g, "\n");
  return multiline ? lf : lf.replace(/\n+$/, "").replace(/\n/g, " ");
}

export function describeDifference(actual, expected) {
  let at = 0;
  while (at < actual.length && at < expected.length && actual[at] === expected[at]) ++at;
  const units = (s) => [...s.slice(Math.max(0, at - 4), at + 8)].map((c) => c.codePointAt(0).toString(16)).join(" ");
  return `first difference at unit ${at} of ${expected.length}: got [${units(actual)}], expected [${units(expected)}]` +
         ` (lengths ${actual.length} and ${expected.length})`;
}

// --- The companion -----------------------------------------------------------

// What `vantrelle-text COMMAND...` prints for `text`. A lone surrogate cannot
// travel in UTF-8, so such a text goes over in its well-formed pieces; each
// surrogate stays in its place, as it does in every service. A nickname is
// not converted, so one with a lone surrogate is framed by the style's
// prefix and suffix as `vantrelle-text styles` lists them.
export function companion(tool, args, text) {
  if (hasLoneSurrogate(text) && args[0] === "decorate") {
    const row = companionWellFormed(tool, ["styles"], "").split("\n")[Number(args[1]) - 1].split("\t");
    return row[1] + text + row[2];
  }
  if (hasLoneSurrogate(text)) {
    return text.split(kLoneSurrogate)
               .map((piece, i) => (i % 2 ? piece : companionWellFormed(tool, args, piece))).join("");
  }
  return companionWellFormed(tool, args, text);
}

function companionWellFormed(tool, args, text) {
  if (text === "" && args[0] !== "decorate" && args[0] !== "styles") return "";
  const run = spawnSync(tool, args, { input: Buffer.from(text, "utf8"), maxBuffer: 1 << 26 });
  if (run.error) throw new Error(`cannot run ${tool}: ${run.error.message}`);
  if (run.status !== 0) throw new Error(`${tool} ${args.join(" ")} exited ${run.status}: ${run.stderr}`);
  return new TextDecoder("utf-8", { fatal: true, ignoreBOM: true }).decode(run.stdout);
}

// --- Reading the page ----------------------------------------------------------

// A string from the page, carried as code units so that nothing on the way
// can repair a lone surrogate.
export async function readString(page, expression) {
  const units = await page.evaluate(`(() => { const s = ${expression}; const u = new Array(s.length);
    for (let i = 0; i < s.length; ++i) u[i] = s.charCodeAt(i); return u; })()`);
  let out = "";
  for (let i = 0; i < units.length; i += 8192) out += String.fromCharCode(...units.slice(i, i + 8192));
  return out;
}

// Puts `text` into the element `selector`, after emptying it, the way a user
// would: typed (as an input method commits it) when short, pasted through the
// clipboard when long (typing ten thousand characters through the protocol
// takes the editor minutes). The protocol and the clipboard both repair a
// lone surrogate, so such a text goes in by the editing command instead,
// built in the page from its code units. Pasting needs the clipboard
// permissions granted.
export async function typeInto(page, selector, text) {
  await page.click(selector);
  await page.evaluate(`(() => { const el = document.querySelector(${JSON.stringify(selector)});
    el.select(); document.execCommand("delete"); })()`);
  if (text === "") return;
  if (hasLoneSurrogate(text)) {
    const units = [...Array(text.length).keys()].map((i) => text.charCodeAt(i));
    await page.evaluate(`document.execCommand("insertText", false, String.fromCharCode(...${JSON.stringify(units)}))`);
  } else if (text.length <= kLongestTyped) {
    await page.insertText(text);
  } else {
    await page.evaluate(`navigator.clipboard.writeText(${JSON.stringify(text)})`);
    await page.paste();
  }
}

const kLongestTyped = 1000;
