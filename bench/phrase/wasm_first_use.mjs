// The page's module in Node.js's V8, the engine of Chromium: the first
// phrase conversion of a fresh instance (its tables built then), and the
// character table's first conversion beside it, each instance new.
//
//   node bench/phrase/wasm_first_use.mjs build/web/page/vantrelle.wasm [runs]
import { readFileSync } from "node:fs";

const bytes = readFileSync(process.argv[2]);
const runs = Number(process.argv[3] ?? 9);
const imports = {
  env: { emscripten_notify_memory_growth: () => {} },
  wasi_snapshot_preview1: { proc_exit: (code) => { throw new Error(`exit ${code}`); } },
};
const module = new WebAssembly.Module(bytes);

function fresh() {
  const instance = new WebAssembly.Instance(module, imports);
  instance.exports._initialize?.();
  instance.exports.vt_prepare();  // as the page does while it loads
  return instance.exports;
}

function put(exports, text) {
  const at = exports.vt_input(text.length);
  const units = new Uint16Array(exports.memory.buffer, at, text.length);
  for (let i = 0; i < text.length; ++i) units[i] = text.charCodeAt(i);
  return text.length;
}

function read(exports, length) {
  return String.fromCharCode(...new Uint16Array(exports.memory.buffer, exports.vt_result(), length));
}

const timings = { "traditional, phrase by phrase (tables built)": [], "simplified, phrase by phrase (tables built)": [],
                  "traditional, character table": [] };
let sample = "";
for (let run = 0; run < runs; ++run) {
  for (const [name, call] of [
    ["traditional, phrase by phrase (tables built)", (e, n) => e.vt_phrases(0, n)],
    ["simplified, phrase by phrase (tables built)", (e, n) => e.vt_phrases(3, n)],
    ["traditional, character table", (e, n) => e.vt_traditional(n)],
  ]) {
    const exports = fresh();
    const length = put(exports, "头发");
    const start = performance.now();
    const result = call(exports, length);
    timings[name].push(performance.now() - start);
    if (run === 0 && name.startsWith("traditional, phrase")) sample = read(exports, result);
  }
}
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
console.log(`${runs} fresh instances each, first conversion of 头发 (gives ${sample}): median (range)`);
for (const [name, values] of Object.entries(timings))
  console.log(`  ${name.padEnd(46)} ${median(values).toFixed(2)} ms (${Math.min(...values).toFixed(2)}-${Math.max(...values).toFixed(2)})`);
