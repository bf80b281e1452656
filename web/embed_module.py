"""Writes the page's engine script: the loader with the WebAssembly module
placed inside it, base64 encoded.

usage: embed_module.py LOADER MODULE OUTPUT
"""
import base64
import sys

PLACEHOLDER = "@VANTRELLE_WASM_BASE64@"


def main(loader_path, module_path, output_path):
    with open(loader_path, encoding="utf-8") as f:
        loader = f.read()
    if loader.count(PLACEHOLDER) != 1:
        sys.exit(f"{loader_path}: expected the placeholder {PLACEHOLDER} exactly once")
    with open(module_path, "rb") as f:
        encoded = base64.b64encode(f.read()).decode("ascii")
    with open(output_path, "w", encoding="utf-8", newline="\n") as f:
        f.write(loader.replace(PLACEHOLDER, encoded))


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
