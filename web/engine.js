// The text services of Vantrelle, compiled to WebAssembly from the same C++
// as the desktop program. The module travels inside this script, base64
// encoded, because a page opened from disk may not fetch a file beside it;
// so it works the same from a folder, a phone's storage or any static host.
"use strict";

const VantrelleEngine = (() => {
  const kModule = "@VANTRELLE_WASM_BASE64@";

  function moduleBytes() {
    const text = atob(kModule);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    return bytes;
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
      // compiled on the page's thread, asynchronously. Inside a promise, so
      // that a browser without WebAssembly gets a rejection to report.
      loading = Promise.resolve().then(() => {
        const bytes = moduleBytes();
        let instance;
        try {
          instance = new WebAssembly.Instance(new WebAssembly.Module(bytes), imports);
        } catch (error) {
          if (!(error instanceof RangeError)) throw error;
          return WebAssembly.instantiate(bytes, imports).then((result) => ready(result.instance));
        }
        return ready(instance);
      });
    }
    return loading;
  }

  return Object.freeze({ load });
})();
