#!/usr/bin/env python3
"""Builds the string table assets/localStr.csv from tools/strings/*.txt.

How to add a string code:
  1. Pick the file of its screen group in tools/strings/ (or start a new NAME.txt there).
  2. Add a block: a line "[code]" (lower_snake_case), then one line "LANG = text" for each of the
     13 languages: ko en es fr de ja zh-Hans zh-Hant ru id pt th vi. Write each text as a native
     speaker writes a game's UI: short and natural, the same meaning in every language.
     "/n" is a line break. A text may not hold a double quote or a backslash, nor look like a
     number (the reader would turn it into one). In French the space before ! ? : ; becomes a
     no-break space by itself.
  3. Run: python3 tools/make_localstr.py   (writes assets/localStr.csv; commit both)
  4. Give the label the code in the layout: label(..., Code{"code"}, ...) or pill_button(...).
The tests check that the table matches these files, that every code a label is given is in it,
and that no language is short of a code.

  --check    exit 1 (and say why) when assets/localStr.csv is not what these files give
  --pending  list the codes src/ui/ui_texts.cpp still answers in English only (not in the table)
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SOURCES = ROOT / "tools" / "strings"
OUT = ROOT / "assets" / "localStr.csv"
# The table's data lines, in the game's language numbers.
LANGUAGES = ["ko", "en", "es", "fr", "de", "ja", "zh-Hans", "zh-Hant", "ru", "id", "pt", "th", "vi"]
CODE = re.compile(r"^[a-z][a-z0-9_]*$")
# Anything the reader could take for a number in some device's format: digits with signs,
# separators and white space only.
NUMBER_LIKE = re.compile(r"^[\s+\-]*[0-9][0-9.,\s\u00a0\u202f\u2019'+\-]*$|^[\s+\-]*[.,][0-9][0-9.,\s+\-]*$")


def fail(where, why):
    sys.exit(f"make_localstr: {where}: {why}")


def read_blocks():
    codes, texts = [], {}
    for path in sorted(SOURCES.glob("*.txt")):
        code = None
        for n, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            where = f"{path.relative_to(ROOT)}:{n}"
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            if line.startswith("[") and line.endswith("]"):
                code = line[1:-1]
                if not CODE.match(code):
                    fail(where, f"\"{code}\" is not a lower_snake_case code")
                if code in texts:
                    fail(where, f"the code \"{code}\" is defined twice")
                codes.append(code)
                texts[code] = {}
                continue
            if code is None or "=" not in line:
                fail(where, "expected \"[code]\" or \"LANG = text\"")
            lang, text = (part.strip() for part in line.split("=", 1))
            if lang not in LANGUAGES:
                fail(where, f"unknown language \"{lang}\"")
            if lang in texts[code]:
                fail(where, f"\"{code}\" has two {lang} texts")
            if not text:
                fail(where, f"the {lang} text of \"{code}\" is empty")
            if '"' in text or "\\" in text:
                fail(where, "a text may not hold a double quote or a backslash")
            if NUMBER_LIKE.match(text):
                fail(where, f"\"{text}\" would be read as a number")
            if lang == "fr":
                text = re.sub(r" ([!?:;])", "\u00a0\\1", text)
            texts[code][lang] = text
        for c in codes:
            missing = [l for l in LANGUAGES if l not in texts[c]]
            if missing:
                fail(path.relative_to(ROOT), f"\"{c}\" has no text in {' '.join(missing)}")
    return codes, texts


def cell(text):
    return f'"{text}"' if "," in text else text


def table():
    codes, texts = read_blocks()
    lines = [",".join(codes)]
    for lang in LANGUAGES:
        lines.append(",".join(cell(texts[c][lang]) for c in codes))
    # No line break after the last line: it would read as one more (empty) language.
    return "\n".join(lines)


def pending():
    codes, _ = read_blocks()
    listed = re.findall(r'\{"([a-z0-9_]+)",', (ROOT / "src" / "ui" / "ui_texts.cpp").read_text(encoding="utf-8"))
    return [c for c in listed if c not in codes]


def main(args):
    if "--pending" in args:
        for c in pending():
            print(c)
        return 0
    text = table()
    if "--check" in args:
        current = OUT.read_text(encoding="utf-8") if OUT.exists() else ""
        if current != text:
            print(f"{OUT.relative_to(ROOT)} is out of date: run python3 tools/make_localstr.py", file=sys.stderr)
            return 1
        return 0
    OUT.write_text(text, encoding="utf-8")
    print(f"wrote {OUT.relative_to(ROOT)}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
