#!/usr/bin/env python3
"""What a Windows user unpacks from the release zip: the right files in one
folder, the offline page, the guide readable by Notepad (GBK, CR LF) and its
UTF-8 copy the same text, the companion's manual as text, one version
everywhere (the version resources and the program's manifest too), and
SHA256SUMS that checks the download.
Usage: check_zip.py DIST VERSION WINDRES"""
import hashlib
import re
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

dist, version, windres = Path(sys.argv[1]), sys.argv[2], sys.argv[3]
failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)


folder = f"vantrelle-{version}-win32"
archive = dist / f"{folder}.zip"
check(archive.is_file(), f"{archive.name} exists")
with zipfile.ZipFile(archive) as z:
    names = sorted(n for n in z.namelist() if not n.endswith("/"))
    expected = sorted(f"{folder}/{n}" for n in
                      ["vantrelle.exe", "vantrelle-text.exe", "使用说明.txt", "使用说明-UTF-8.txt", "LICENSE.txt",
                       "vantrelle-text-manual.txt",
                       "web/index.html", "web/style.css", "web/vantrelle.js", "web/vantrelle.wasm",
                       "web/vantrelle-module.js", "web/manifest.webmanifest", "web/service-worker.js",
                       "web/icon-192.png", "web/icon-512.png"])
    check(names == expected, f"the zip holds exactly {expected} (has {names})")
    files = {n[len(folder) + 1:]: z.read(n) for n in names}
    # A non-ASCII name must be flagged UTF-8, or Windows shows it in the wrong code page.
    for info in z.infolist():
        if not info.filename.isascii():
            check(info.flag_bits & 0x800, f"{info.filename} is flagged as a UTF-8 name")

guide, guide_utf8 = files.get("使用说明.txt", b""), files.get("使用说明-UTF-8.txt", b"")
check(b"\n" not in guide.replace(b"\r\n", b""), "the guide has CR LF line ends only")
check(guide_utf8.startswith(b"\xef\xbb\xbf"), "the UTF-8 guide starts with a byte order mark")
try:
    text = guide.decode("gbk")
    check(text == guide_utf8[3:].decode("utf-8"), "the GBK guide and the UTF-8 guide are the same text")
    # Where Notepad guesses the encoding wrong, the first line still reads.
    first, title = (text.splitlines() + ["", ""])[:2]
    check(first.isascii() and "-UTF-8.txt" in first, f"the guide's first line is ASCII and points to the UTF-8 copy ({first!r})")
    check(title == f"Vantrelle {version} 使用说明", f"the guide's title carries the version ({title!r})")
    check("@VERSION@" not in text, "no placeholder is left in the guide")
    check(f"vantrelle-{version}-win32.zip" in text, "the guide names the zip it came in")
except UnicodeDecodeError as error:
    check(False, f"the guide is GBK ({error})")
check(b"\n" not in files.get("LICENSE.txt", b"").replace(b"\r\n", b"") and b"MIT License" in files.get("LICENSE.txt", b""),
      "LICENSE.txt is the license with CR LF line ends")
manual = files.get("vantrelle-text-manual.txt", b"")
check(b"\n" not in manual.replace(b"\r\n", b"") and manual.startswith(b"\xef\xbb\xbf"),
      "the companion's manual is UTF-8 with a byte order mark (Notepad on any Windows reads it) and CR LF line ends")
manual = manual.removeprefix(b"\xef\xbb\xbf")
check(manual.startswith(b"VANTRELLE-TEXT(1)") and f"Vantrelle {version}\r\n".encode() in manual.split(b"\r\n\r\n")[0] + b"\r\n"
      and b"\r\nSYNOPSIS\r\n" in manual and b"\r\nEXIT STATUS\r\n" in manual,
      "the companion's manual has its title with the version and its sections")

# The manifests: the release version, and the user's own rights without file
# virtualization (a copy in Program Files cannot write its skin library, nor
# the companion its output, into the user's VirtualStore).
for exe, assembly in [("vantrelle.exe", "Vantrelle"), ("vantrelle-text.exe", "Vantrelle.Text")]:
    image = files.get(exe, b"")
    check(f'name="{assembly}" version="{version}.0"'.encode() in image, f"{exe}: the manifest's assembly version is {version}.0")
    check(b'<requestedExecutionLevel level="asInvoker" uiAccess="false"/>' in image, f"{exe}: the manifest asks to run as invoker")

# Version resources, as Explorer's Details tab shows them.
major, minor, patch = version.split(".")
for exe, description in [("vantrelle.exe", "Vantrelle 火星文、繁体字转换与网名美化"),
                         ("vantrelle-text.exe", "Vantrelle 命令行文字转换工具")]:
    with tempfile.NamedTemporaryFile(suffix=".exe") as f:
        f.write(files.get(exe, b""))
        f.flush()
        rc = subprocess.run([windres, "-i", f.name, "-O", "rc"], capture_output=True, text=True).stdout
    values = {k: re.sub(r"\\x([0-9a-f]{4})", lambda m: chr(int(m.group(1), 16)), v).replace("\\251", "©")
              for k, v in re.findall(r'VALUE "(\w+)", L?"([^"]*)"', rc)}
    check(f"FILEVERSION {major}, {minor}, {patch}, 0" in rc, f"{exe}: FILEVERSION {version}")
    check(values.get("FileVersion") == version and values.get("ProductVersion") == version,
          f"{exe}: FileVersion and ProductVersion {version} (has {values.get('FileVersion')}, {values.get('ProductVersion')})")
    check(values.get("FileDescription") == description, f"{exe}: FileDescription {description!r} (has {values.get('FileDescription')!r})")
    check(values.get("ProductName") == "Vantrelle" and values.get("OriginalFilename") == exe, f"{exe}: ProductName, OriginalFilename")
    check("©" in values.get("LegalCopyright", ""), f"{exe}: LegalCopyright")

# SHA256SUMS: the zip and the exe files as unpacked beside it.
sums = dict(reversed(line.split(maxsplit=1)) for line in (dist / "SHA256SUMS").read_text().splitlines())
check(sums.get(archive.name) == hashlib.sha256(archive.read_bytes()).hexdigest(), "SHA256SUMS has the zip's hash")
for exe in ["vantrelle.exe", "vantrelle-text.exe"]:
    check(sums.get(f"{folder}/{exe}") == hashlib.sha256(files.get(exe, b"")).hexdigest(), f"SHA256SUMS has {exe}'s hash")

sys.exit(1 if failures else 0)
