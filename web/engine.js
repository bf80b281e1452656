// The text services of Vantrelle, compiled to WebAssembly from the same C++
// as the desktop program. The module is vantrelle.wasm, beside the page. A
// page opened from disk may not fetch a file beside it (Chromium refuses
// fetch and XMLHttpRequest of file: URLs), so there the same bytes come from
// vantrelle-module.js, a script that holds them base64 encoded; a script of
// the page's own folder loads from anywhere. Served over HTTP the page
// fetches the .wasm and never loads that script, unless the host fails to
// serve the .wasm.
"use strict";

const VantrelleEngine = (() => {
  const kModuleFile = "vantrelle.wasm";
  const kModuleScript = "vantrelle-module.js";

  // Any content type will do: a static host need not know what a .wasm is.
  async function fetchModule() {
    const response = await fetch(kModuleFile, { credentials: "omit" });
    if (!response.ok) throw new Error(kModuleFile + ": HTTP " + response.status);
    return new Uint8Array(await response.arrayBuffer());
  }

  function moduleFromScript() {
    return new Promise((resolve, reject) => {
      const script = document.createElement("script");
      script.src = kModuleScript;
      script.onload = () => {
        const text = globalThis.VantrelleModule;
        delete globalThis.VantrelleModule;  // the bytes are all that is kept
        if (typeof text !== "string") {
          reject(new Error(kModuleScript + " holds no module"));
          return;
        }
        const binary = atob(text);
        const bytes = new Uint8Array(binary.length);
        for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
        resolve(bytes);
      };
      script.onerror = () => reject(new Error("cannot load " + kModuleScript));
      document.head.append(script);
    });
  }

  // Text crosses as UTF-16 code units, exactly what a string holds, so
  // emoji and even unpaired surrogates reach the services and come back.
  function wrap(exports) {
    const put = (text) => {
      const at = exports.vt_input(text.length);
      const units = new Uint16Array(exports.memory.buffer, at, text.length);
      for (let i = 0; i < text.length; ++i) units[i] = text.charCodeAt(i);
      return text.length;
    };
    const take = (length) => {
      // Viewed afresh: a conversion may have grown the memory.
      const units = new Uint16Array(exports.memory.buffer, exports.vt_result(), length);
      const parts = [];
      for (let i = 0; i < length; i += 8192) parts.push(String.fromCharCode.apply(null, units.subarray(i, i + 8192)));
      return parts.join("");
    };
    return Object.freeze({
      styleCount: exports.vt_style_count(),
      martian: (text) => take(exports.vt_martian(put(text))),
      traditional: (text) => take(exports.vt_traditional(put(text))),
      plain: (text) => take(exports.vt_plain(put(text))),
      // Phrase by phrase. region: "tw", "hk" or "none".
      traditionalPhrases: (text, region) =>
        take(exports.vt_phrases({ tw: 0, hk: 1, none: 2 }[region] ?? 0, put(text))),
      simplified: (text) => take(exports.vt_phrases(3, put(text))),
      // Builds the tables of the Taiwan standard (converting nothing).
      preparePhrases: () => { exports.vt_phrases(0, 0); },
      // style: 1 to styleCount, in the window's order.
      decorate: (style, nickname) => take(exports.vt_decorate(style, put(nickname))),
    });
  }

  let loading = null;
  function load() {
    if (!loading) {
      const imports = {
        env: { emscripten_notify_memory_growth: () => {} },  // views are made afresh anyway
        wasi_snapshot_preview1: {
          // Reached only if the C++ side aborts (out of memory).
          proc_exit: (code) => { throw new Error("vantrelle engine stopped (" + code + ")"); },
        },
      };
      const ready = (instance) => {
        if (instance.exports._initialize) instance.exports._initialize();
        instance.exports.vt_prepare();
        return wrap(instance.exports);
      };
      // Compiled at once where the browser allows it (the module is small,
      // and under load every hop to another thread and back costs more than
      // the compilation); otherwise, and where a browser limits what may be
      // compiled on the page's thread, asynchronously.
      const instantiate = (bytes) => {
        try {
          return new WebAssembly.Instance(new WebAssembly.Module(bytes), imports);
        } catch (error) {
          if (!(error instanceof RangeError)) throw error;
          return WebAssembly.instantiate(bytes, imports).then((result) => result.instance);
        }
      };
      const fromScript = () => moduleFromScript().then(instantiate);
      // Inside a promise, so that a browser without WebAssembly gets a
      // rejection to report, before anything is loaded. Anything but a page
      // served over HTTP (file:, or any other scheme) cannot fetch.
      // A host that does not serve the .wasm, or serves something else under
      // its name, still gets a working page, through the script.
      loading = Promise.resolve().then(() => {
        if (typeof WebAssembly !== "object") throw new Error("this browser has no WebAssembly");
        if (location.protocol !== "http:" && location.protocol !== "https:") return fromScript();
        return fetchModule().then(instantiate).catch(fromScript);
      }).then(ready);
    }
    return loading;
  }

  return Object.freeze({ load });
})();
