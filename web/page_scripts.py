"""Writes the page's module and scripts: vantrelle.wasm, the module as the
linker wrote it (copied byte for byte, without the linker's executable mode);
vantrelle.js, the loader followed by the page's
other scripts (one file: each request of a page costs a round trip through
the browser before the page can start), and vantrelle-module.js, the
WebAssembly module base64 encoded in a script that only sets the global
VantrelleModule, for a page opened from disk, where it may not fetch the
.wasm beside it.

usage: page_scripts.py MODULE OUTPUT_DIR SCRIPT...
"""
import base64
import os
import sys


def write(path, text):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def main(module_path, output_dir, *scripts):
    parts = []
    for script in scripts:
        with open(script, encoding="utf-8") as f:
            parts.append(f.read())
    write(os.path.join(output_dir, "vantrelle.js"), "\n".join(parts))
    with open(module_path, "rb") as f:
        module = f.read()
    with open(os.path.join(output_dir, "vantrelle.wasm"), "wb") as f:
        f.write(module)
    encoded = base64.b64encode(module).decode("ascii")
    write(os.path.join(output_dir, "vantrelle-module.js"),
          f'globalThis.VantrelleModule = "{encoded}";\n')


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
