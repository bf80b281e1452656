"""Writes the page's one script: the loader with the WebAssembly module
placed inside it, base64 encoded, followed by the page's other scripts.
One file rather than several: each request of a page opened from disk costs
a round trip through the browser before the page can start.

usage: embed_module.py LOADER MODULE OUTPUT [SCRIPT...]
"""
import base64
import sys

PLACEHOLDER = "@VANTRELLE_WASM_BASE64@"


def main(loader_path, module_path, output_path, *scripts):
    with open(loader_path, encoding="utf-8") as f:
        loader = f.read()
    if loader.count(PLACEHOLDER) != 1:
        sys.exit(f"{loader_path}: expected the placeholder {PLACEHOLDER} exactly once")
    with open(module_path, "rb") as f:
        encoded = base64.b64encode(f.read()).decode("ascii")
    parts = [loader.replace(PLACEHOLDER, encoded)]
    for script in scripts:
        with open(script, encoding="utf-8") as f:
            parts.append(f.read())
    with open(output_path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(parts))


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
