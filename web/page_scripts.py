"""Writes the page's module and scripts: vantrelle.wasm, the module as the
linker wrote it (copied byte for byte, without the linker's executable mode);
vantrelle.js, the loader followed by the page's
other scripts (one file: each request of a page costs a round trip through
the browser before the page can start), and vantrelle-module.js, the
WebAssembly module base64 encoded in a script that only sets the global
VantrelleModule, for a page opened from disk, where it may not fetch the
.wasm beside it.

With "worker", writes the service worker instead: TEMPLATE with its file
list and its cache's name filled in. The name is a digest of the names and
contents of every file of the page, so that any change to any of them
changes the worker, which the browser then installs afresh.

usage: page_scripts.py MODULE OUTPUT_DIR SCRIPT...
       page_scripts.py worker TEMPLATE OUTPUT_DIR FILE...
"""
import base64
import hashlib
import json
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


# Stored by the worker at install besides the module (the .wasm, or for a
# host that cannot serve it, the module's script): everything but those two.
MODULE_FILES = ("vantrelle.wasm", "vantrelle-module.js")


def worker(template_path, output_dir, *names):
    digest = hashlib.sha256()
    for name in sorted(names):
        with open(os.path.join(output_dir, name), "rb") as f:
            content = f.read()
        digest.update(f"{name}\0{len(content)}\0".encode("utf-8"))
        digest.update(content)
    stored = ["index.html"] + sorted(n for n in names if n != "index.html" and n not in MODULE_FILES)
    with open(template_path, encoding="utf-8") as f:
        text = f.read()
    for placeholder, value in (("@CONTENT_DIGEST@", digest.hexdigest()[:16]), ("@PAGE_FILES@", json.dumps(stored))):
        if placeholder not in text:
            sys.exit(f"{template_path}: no {placeholder}")
        text = text.replace(placeholder, value)
    write(os.path.join(output_dir, os.path.basename(template_path)), text)


if __name__ == "__main__":
    if len(sys.argv) >= 4 and sys.argv[1] == "worker":
        worker(*sys.argv[2:])
    elif len(sys.argv) >= 4:
        main(*sys.argv[1:])
    else:
        sys.exit(__doc__)
