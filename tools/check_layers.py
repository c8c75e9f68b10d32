#!/usr/bin/env python3
"""Checks the layering of the sources under SRC (default: src/).

The game's folders (the system's code and its content) include only platform/ headers, each other
and the C++ standard library; platform/ includes only platform/ and the standard library. The
engine, the program's faces (app/), the tests and tools are free to use the engine and its
backends. Prints one line per breach and exits 1 when there is any.

usage: check_layers.py [SRC]
"""
import pathlib
import re
import sys

GAME = {"game", "player", "hud", "sound", "ui", "collection", "localisation", "startup", "services", "content"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def allowed(folder: str, bracket: str, name: str) -> bool:
    if bracket == "<":
        # The standard library's headers have plain names: <vector>, <cmath>. Anything with a
        # dot or a folder (<SDL.h>, <GLES3/gl3.h>, <sqlite3.h>) is a backend's.
        # <experimental/...> is the standard library's too (older libc++ keeps coroutines there).
        return "." not in name and ("/" not in name or name.startswith("experimental/"))
    top = name.split("/", 1)[0]
    if folder == "platform":
        return top == "platform"
    return top == "platform" or top in GAME


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src")
    if not root.is_dir():
        print(f"check_layers: no source folder {root}")
        return 2
    breaches = 0
    for path in sorted(p for p in root.rglob("*") if p.suffix in (".h", ".hpp", ".cpp", ".cc")):
        folder = path.relative_to(root).parts[0]
        if folder not in GAME and folder != "platform":
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if m and not allowed(folder, m.group(1), m.group(2)):
                what = "platform/ may include only platform/" if folder == "platform" else \
                    "the game's code may include only platform/, its own folders and the standard library"
                close = ">" if m.group(1) == "<" else '"'
                print(f"{path.relative_to(root)}:{number}: {m.group(1)}{m.group(2)}{close} - {what}")
                breaches += 1
    if breaches:
        print(f"{breaches} breaches of the layering")
        return 1
    print("layering holds")
    return 0


if __name__ == "__main__":
    sys.exit(main())
