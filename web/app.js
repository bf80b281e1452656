// The page: a text box with the three conversions, and the twenty nickname
// styles, all through the engine (engine.js). Nothing is stored or sent; the
// only thing that leaves the page is what the user copies.
"use strict";

(() => {
  // The module starts loading at once, while the browser reads the rest of
  // the page (this script comes first in its head, not deferred).
  const loading = VantrelleEngine.load();

  function begin() {
    const $ = (id) => document.getElementById(id);
    const text = $("text");
    const nickname = $("nickname");
    const styleList = $("styles");
    const status = $("status");
    // Shown, greyed, while the nickname box is empty: the window's own sample.
    const sampleNickname = nickname.placeholder;

    // One line at the bottom of the screen that says what just happened.
    let statusTimer = 0;
    function say(message, ok) {
      status.textContent = message;
      status.dataset.state = ok ? "ok" : "error";
      status.classList.add("shown");
      clearTimeout(statusTimer);
      statusTimer = setTimeout(() => status.classList.remove("shown"), ok ? 2500 : 6000);
    }

    // The asynchronous clipboard where the browser offers it (secure pages),
    // otherwise the older copy command on a hidden selection. True only when
    // the browser reports that the text was written.
    async function copyText(value) {
      if (navigator.clipboard && navigator.clipboard.writeText) {
        try {
          await navigator.clipboard.writeText(value);
          return true;
        } catch (_) {
          // Refused (no permission, page not focused): try the older way.
        }
      }
      const focused = document.activeElement;
      const area = document.createElement("textarea");
      area.value = value;
      area.setAttribute("readonly", "");
      area.className = "copy-source";
      document.body.appendChild(area);
      area.select();
      area.setSelectionRange(0, value.length);
      let copied = false;
      try {
        copied = document.execCommand("copy");
      } catch (_) {
        copied = false;
      }
      area.remove();
      if (focused && focused.focus) focused.focus({ preventScroll: true });
      return copied;
    }

    const kCopyFailed = "复制失败：浏览器不允许写入剪贴板，请长按文字手动复制";

    async function copyAndSay(value, done) {
      if (await copyText(value)) say(done, true);
      else say(kCopyFailed, false);
    }

    function buildStyleRows(count) {
      const rows = [];
      for (let style = 1; style <= count; ++style) {
        const item = document.createElement("li");
        const number = document.createElement("span");
        number.className = "number";
        number.textContent = String(style);
        const output = document.createElement("output");
        output.className = "decorated";
        output.id = "style-" + style;
        const copy = document.createElement("button");
        copy.type = "button";
        copy.className = "copy";
        copy.textContent = "复制";
        copy.setAttribute("aria-label", "复制样式" + style);
        item.append(number, output, copy);
        styleList.appendChild(item);
        rows.push({ output, copy });
      }
      return rows;
    }

    function start(engine) {
      const rows = buildStyleRows(engine.styleCount);

      function showStyles() {
        const name = nickname.value;
        const empty = name.length === 0;
        styleList.classList.toggle("sample", empty);
        rows.forEach((row, index) => {
          row.output.value = engine.decorate(index + 1, empty ? sampleNickname : name);
          row.copy.disabled = empty;
        });
      }

      rows.forEach((row) => {
        row.copy.addEventListener("click", () => copyAndSay(row.output.value, "已复制：" + row.output.value));
      });
      nickname.addEventListener("input", showStyles);

      // Phrase by phrase (头发 is 頭髮, 发展 發展), in the standard chosen below.
      $("to-traditional").addEventListener("click", () => {
        text.value = engine.traditionalPhrases(text.value, $("region").value);
      });
      $("to-simplified").addEventListener("click", () => {
        text.value = engine.simplified(text.value);
      });
      // As in the desktop window, Martian script is also copied at once.
      $("to-martian").addEventListener("click", () => {
        text.value = engine.martian(text.value);
        copyAndSay(text.value, "已转换为火星字并复制");
      });
      $("from-martian").addEventListener("click", () => {
        text.value = engine.plain(text.value);
      });
      $("clear").addEventListener("click", () => {
        text.value = "";
        text.focus();
      });
      $("copy-text").addEventListener("click", () => copyAndSay(text.value, "已复制"));

      showStyles();
      document.documentElement.dataset.ready = "true";
      performance.mark("vantrelle-ready");
      // The phrase tables of 转换为繁体字 are built once the page is idle, not
      // at the first press. The offline copy waits until then too: its
      // downloads, on another thread, would slow a press that came sooner.
      // A page that is never idle still gets both within two seconds.
      (window.requestIdleCallback || ((work) => setTimeout(work, 200)))(() => {
        engine.preparePhrases();
        keepOffline();
      }, { timeout: 2000 });
    }

    loading.then((engine) => {
      start(engine);
    }, (error) => {
      document.documentElement.dataset.ready = "failed";
      say("此浏览器无法运行本页（需要支持 WebAssembly 的浏览器）", false);
      console.error(error);
    });
  }

  // Served over HTTP(S), the page registers its service worker, which keeps
  // a copy of the page's files so that it opens again with the network gone.
  // Only once the page has started and, when idle, built its phrase tables:
  // the worker's own downloads never hold up the first conversion, and a
  // browser that cannot run the page is not made to download it again. A
  // page opened from disk needs none (and browsers refuse workers there). A
  // new version of the worker, found by the browser on a visit, is asked to
  // take over only now that this page has loaded everything it needs; the
  // next visit then opens the new files.
  // The manifest (what a phone shows when the page is put on its home
  // screen) is linked here too: from disk the browser may not read it.
  function keepOffline() {
    if (location.protocol !== "http:" && location.protocol !== "https:") return;
    const manifest = document.createElement("link");
    manifest.rel = "manifest";
    manifest.href = "manifest.webmanifest";
    document.head.append(manifest);
    if (!("serviceWorker" in navigator)) return;
    const takeOver = (worker) => {
      if (!worker) return;
      const ask = () => { if (worker.state === "installed") worker.postMessage("take-over"); };
      ask();
      worker.addEventListener("statechange", ask);
    };
    navigator.serviceWorker.register("service-worker.js").then((registration) => {
      takeOver(registration.waiting);
      takeOver(registration.installing);
      registration.addEventListener("updatefound", () => takeOver(registration.installing));
    }, (error) => {
      // Private modes and some hosts refuse workers: the page works as it is.
      console.warn("no offline copy:", error);
    });
  }

  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", begin, { once: true });
  else begin();
})();
