#!/usr/bin/env python3
"""Checks the layering of the sources under SRC (default: src/).

Every layer of src/ is checked:
- the game's folders (the system's code and its content) include only platform/ headers, each
  other and the C++ standard library;
- platform/ includes only platform/ and the standard library, holds headers only (what the game may
  see: interfaces, value types, the component model and thin facades; their code is the engine's),
  and no backend's name appears in its code (SDL_..., gl..., bt..., sqlite3..., th_..., hb_...);
- engine/ includes only engine/, platform/, the standard library and its backends' headers
  (<SDL.h>, <bullet/...>): never the game, its content or the program's faces (app/);
- app/ and tools/ (the program's faces and tools) may include anything.
The build keeps the same walls with one include root per layer (CMakeLists.txt); this check also
sees what the build cannot (a header no source of the layer includes yet). Prints one line per
breach and exits 1 when there is any; a folder of src/ it does not know is a breach too.

usage: check_layers.py [SRC]
"""
import pathlib
import re
import sys

GAME = {"game", "player", "hud", "sound", "ui", "collection", "localisation", "startup", "services", "content"}
FREE = {"app", "tools"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# The libraries' own prefixes: SDL2 and its mixer and ttf, GL/EGL, Bullet, SQLite, Theora/Ogg,
# HarfBuzz, FreeType, Emscripten.
BACKEND = re.compile(r"\b(SDL\w*|E?GL[A-Z_0-9]\w*|gl[A-Z]\w+|bt[A-Z]\w+|sqlite3\w*|th_\w+|ogg_\w+|hb_\w+|FT_\w+"
                     r"|TTF_\w+|Mix_\w+|emscripten_\w+|EM_[A-Z]\w+)\b")


def code_lines(text: str) -> list:
    """The lines without comments and string literals (line numbers kept)."""
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    return [re.sub(r"//.*", "", re.sub(r'"(\\.|[^"\\])*"', '""', line)) for line in text.splitlines()]


def allowed(folder: str, bracket: str, name: str) -> bool:
    if folder == "engine":
        return bracket == "<" or name.split("/", 1)[0] in ("engine", "platform")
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
        parts = path.relative_to(root).parts
        folder = parts[0]
        if folder in FREE:
            continue
        if len(parts) == 1 or (folder not in GAME and folder not in ("platform", "engine")):
            print(f"{path.relative_to(root)}: a folder the layering does not know; add it to tools/check_layers.py")
            breaches += 1
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        if folder == "platform":
            if path.suffix not in (".h", ".hpp"):
                print(f"{path.relative_to(root)}: platform/ holds headers only; its code belongs in engine/")
                breaches += 1
            for number, line in enumerate(code_lines(text), 1):
                if not line.lstrip().startswith("#") and (m := BACKEND.search(line)):
                    print(f"{path.relative_to(root)}:{number}: {m.group(0)} - platform/ names no backend")
                    breaches += 1
        for number, line in enumerate(text.splitlines(), 1):
            m = INCLUDE.match(line)
            if m and not allowed(folder, m.group(1), m.group(2)):
                what = {"platform": "platform/ may include only platform/",
                        "engine": "the engine may include only engine/, platform/ and its backends"}.get(
                    folder, "the game's code may include only platform/, its own folders and the standard library")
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
