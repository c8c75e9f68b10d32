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
and that no language is short of a code. This script refuses a text whose {...} placeholders or
"/n" line breaks differ from the English one, a text in a script its language does not write, and
(with --check) a table whose rows are not in the game's language order, each row known by its own
language's name (the code "language_name").

  --check    exit 1 (and say why) when assets/localStr.csv is not what these files give, or is
             not a sound table
  --pending  list the codes src/ui/ui_texts.cpp still answers in English only (not in the table)
  --source DIR, --table FILE   read other sources / check or write another table (tests)
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SOURCES = ROOT / "tools" / "strings"
OUT = ROOT / "assets" / "localStr.csv"
# The table's data lines, in the game's language numbers, each with its own name as the language
# choice shows it (and the table's "language_name" holds it).
ORDER = [("ko", "한국어"), ("en", "English"), ("es", "Español"), ("fr", "Français"), ("de", "Deutsch"),
         ("ja", "日本語"), ("zh-Hans", "简体中文"), ("zh-Hant", "繁體中文"), ("ru", "Русский"),
         ("id", "Indonesia"), ("pt", "Português"), ("th", "ไทย"), ("vi", "Tiếng Việt")]
LANGUAGES = [code for code, _ in ORDER]
PLACEHOLDER = re.compile(r"\{[^{}]*\}")

# Scripts, by the letters a language writes besides Latin (which every language may quote: OK, {n}).
def _in(*ranges):
    return lambda c: any(lo <= ord(c) <= hi for lo, hi in ranges)
HANGUL = _in((0xAC00, 0xD7A3), (0x1100, 0x11FF), (0x3130, 0x318F))
KANA = _in((0x3041, 0x30FF), (0x31F0, 0x31FF), (0xFF66, 0xFF9F))
HAN = _in((0x4E00, 0x9FFF), (0x3400, 0x4DBF), (0xF900, 0xFAFF), (0x3005, 0x3005))
CYRILLIC = _in((0x0400, 0x04FF))
THAI = _in((0x0E00, 0x0E7F))
# Letters only Vietnamese writes among the game's Latin languages.
VIETNAMESE = set("ăđơưĂĐƠƯ") | {chr(c) for c in range(0x1EA0, 0x1EFA)}
# Han characters one Chinese script writes and the other never does (common in game texts).
SIMPLIFIED_ONLY = set("关点击开戏这设备网络连败请试择转现获励闭录称长时后为对们过还进边间页题发经难样级")
TRADITIONAL_ONLY = set("關點擊開戲這設備網絡連敗請試擇轉現獲勵閉錄稱長時後為對們過還進邊間頁題發經難樣級")
SCRIPTS = {"ko": (HANGUL,), "ja": (KANA, HAN), "zh-Hans": (HAN,), "zh-Hant": (HAN,), "ru": (CYRILLIC,),
           "th": (THAI,)}
ALL_NATIVE = (HANGUL, KANA, HAN, CYRILLIC, THAI)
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
            where = f"{shown(path)}:{n}"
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
            # "word — word": the dash keeps to the word before it.
            text = re.sub(r" ([\u2013\u2014])", "\u00a0\\1", text)
            texts[code][lang] = text
        for c in codes:
            missing = [l for l in LANGUAGES if l not in texts[c]]
            if missing:
                fail(shown(path), f"\"{c}\" has no text in {' '.join(missing)}")
    return codes, texts


def script_faults(lang, text):
    """Why `text` is not written in the script of `lang` (empty when it is)."""
    native = SCRIPTS.get(lang, ())
    foreign = sorted({c for c in text if c.isalpha() and not c.isascii() and
                      any(f(c) for f in ALL_NATIVE) and not any(f(c) for f in native)})
    faults = []
    if foreign:
        faults.append(f"letters of another script: {''.join(foreign)}")
    if lang == "zh-Hans" and not TRADITIONAL_ONLY.isdisjoint(text):
        faults.append(f"Traditional characters in Simplified Chinese: {''.join(sorted(TRADITIONAL_ONLY & set(text)))}")
    if lang == "zh-Hant" and not SIMPLIFIED_ONLY.isdisjoint(text):
        faults.append(f"Simplified characters in Traditional Chinese: {''.join(sorted(SIMPLIFIED_ONLY & set(text)))}")
    if lang in ("zh-Hans", "zh-Hant") and any(KANA(c) for c in text):
        faults.append("kana in Chinese")
    if lang != "vi" and VIETNAMESE & set(text):
        faults.append("Vietnamese letters")
    return faults


def row_faults(rows):
    """Faults of a whole table, given {lang: {code: text}}: placeholders and line breaks as in
    English, each text in its language's script, each language's row writing its own script."""
    faults = []
    english = rows.get("en", {})
    for lang, texts in rows.items():
        native = SCRIPTS.get(lang, ())
        lettered = native_texts = 0
        for code, text in texts.items():
            if code in english and lang != "en":
                if sorted(PLACEHOLDER.findall(text)) != sorted(PLACEHOLDER.findall(english[code])):
                    faults.append(f"{lang} \"{code}\": placeholders {PLACEHOLDER.findall(text)} where English has "
                                  f"{PLACEHOLDER.findall(english[code])}")
                if text.count("/n") != english[code].count("/n"):
                    faults.append(f"{lang} \"{code}\": {text.count('/n')} line breaks (/n) where English has "
                                  f"{english[code].count('/n')}")
            for why in script_faults(lang, text):
                faults.append(f"{lang} \"{code}\": {why}")
            if native and any(c.isalpha() for c in PLACEHOLDER.sub("", text)):
                lettered += 1
                native_texts += any(f(c) for c in text for f in native)
        if native and native_texts * 2 < lettered:
            faults.append(f"{lang}: only {native_texts} of {lettered} texts are in its own script")
        if lang == "vi" and texts and sum(bool(VIETNAMESE & set(t)) for t in texts.values()) * 2 < len(texts):
            faults.append("vi: most texts lack Vietnamese letters")
    return faults


def cell(text):
    return f'"{text}"' if "," in text else text


def table():
    codes, texts = read_blocks()
    faults = row_faults({lang: {c: texts[c][lang] for c in codes} for lang in LANGUAGES})
    if faults:
        fail(shown(SOURCES), "\n  " + "\n  ".join(faults))
    lines = [",".join(codes)]
    for lang in LANGUAGES:
        lines.append(",".join(cell(texts[c][lang]) for c in codes))
    # No line break after the last line: it would read as one more (empty) language.
    return "\n".join(lines)


def pending():
    codes, _ = read_blocks()
    listed = re.findall(r'\{"([a-z0-9_]+)",', (ROOT / "src" / "ui" / "ui_texts.cpp").read_text(encoding="utf-8"))
    return [c for c in listed if c not in codes]


def read_table(text):
    """The rows of a written table, {row number: {code: text}}, split as the game's reader does."""
    lines = text.split("\n")
    split = lambda line: [c.strip('"') for c in re.split(r',(?=(?:[^"]*"[^"]*")*(?![^"]*"))', line)]
    header = split(lines[0]) if lines else []
    return header, [dict(zip(header, split(line))) for line in lines[1:]]


def table_faults(text):
    """Why a written table is not sound: rows out of the language order, or what row_faults finds."""
    header, rows = read_table(text)
    faults = []
    if len(rows) != len(ORDER):
        faults.append(f"{len(rows)} language rows where the game has {len(ORDER)}")
    if "language_name" not in header:
        faults.append("no \"language_name\" column to tell the rows apart")
    for n, row in enumerate(rows[:len(ORDER)]):
        code, name = ORDER[n]
        if "language_name" in header and row.get("language_name") != name:
            faults.append(f"row {n} should be {code} ({name}) but reads \"{row.get('language_name')}\"")
    faults += row_faults({ORDER[n][0]: row for n, row in enumerate(rows[:len(ORDER)])})
    return faults


def main(args):
    global SOURCES, OUT
    for flag in ("--source", "--table"):
        if flag in args:
            at = args.index(flag)
            if at + 1 >= len(args):
                sys.exit(f"make_localstr: {flag} needs a path")
            path = pathlib.Path(args[at + 1]).resolve()
            if flag == "--source":
                SOURCES = path
            else:
                OUT = path
            del args[at:at + 2]
    if "--pending" in args:
        for c in pending():
            print(c)
        return 0
    if "--check" in args:
        current = OUT.read_text(encoding="utf-8-sig") if OUT.exists() else ""
        faults = table_faults(current)
        if faults:
            print(f"{shown(OUT)} is not a sound table:\n  " + "\n  ".join(faults), file=sys.stderr)
            return 1
        if current != table():
            print(f"{shown(OUT)} is out of date: run python3 tools/make_localstr.py", file=sys.stderr)
            return 1
        return 0
    text = table()
    OUT.write_text(text, encoding="utf-8")
    print(f"wrote {shown(OUT)}")
    return 0


def shown(path):
    return path.relative_to(ROOT) if path.is_relative_to(ROOT) else path


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
