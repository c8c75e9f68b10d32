#!/usr/bin/env python3
"""Cuts the CJK faces down to what the page needs, with HarfBuzz's hb-subset.

  python3 tools/web/subset_faces.py OUT_DIR

Writes into OUT_DIR, for each CJK language and weight, the face of that language cut to the
characters its column of assets/localStr.csv uses (plus printable ASCII and the usual CJK
punctuation), named cjk-LANG-WEIGHT.otf; and names.otf, the few glyphs the language dialog
needs to write every language's own name (it goes in the data package, so that a reader can
always find their language). Prints one JSON line per file: its name, bytes and characters.
"""
import csv
import json
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
TABLE = ROOT / "assets" / "localStr.csv"
LAYOUT = ROOT / "src" / "content" / "local_layout.cpp"
CJK = {"Regular": "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
       "Bold": "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"}
# language code: (row of the table, face of the collection whose Han forms suit it)
LANGUAGES = {"ko": (0, 1), "ja": (5, 0), "zh-Hans": (6, 2), "zh-Hant": (7, 3)}
# Printable ASCII, the ideographic space and the punctuation a translator or a player may type.
EXTRA = set(range(0x20, 0x7f)) | {0x3000, 0x3001, 0x3002, 0x300c, 0x300d, 0x30fb, 0x30fc, 0x2026,
                                  0xff01, 0xff08, 0xff09, 0xff0c, 0xff1a, 0xff1f, 0xff5e}


def language_names():
    """The thirteen names as the program writes them (C escapes in local_layout.cpp)."""
    text = LAYOUT.read_text(encoding="utf-8")
    body = text[text.index("names{"):text.index("};", text.index("names{"))]
    out = []
    for line in body.splitlines():
        line = line.split("//")[0]
        parts = [p for i, p in enumerate(line.split('"')) if i % 2 == 1]
        if parts:
            raw = "".join(parts).encode("latin-1").decode("unicode_escape").encode("latin-1")
            out.append(raw.decode("utf-8"))
    return out


def subset(src, index, chars, dest):
    unicodes = ",".join("%X" % c for c in sorted(chars))
    subprocess.run(["hb-subset", "--face-index=%d" % index, "--unicodes=" + unicodes, "--no-hinting",
                    "--desubroutinize", "--name-IDs=0,1,2,3,4,5,6", "--output-file=" + str(dest), src],
                   check=True)
    print(json.dumps({"file": dest.name, "bytes": dest.stat().st_size, "characters": len(chars)}))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    with open(TABLE, encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f))[1:]
    for lang, (row, index) in LANGUAGES.items():
        chars = {ord(c) for cell in rows[row] for c in cell.replace("/n", "")} | EXTRA
        for weight, src in CJK.items():
            subset(src, index, chars, out / ("cjk-%s-%s.otf" % (lang, weight)))
    # The language dialog's names: one face, whose "locl" forms give each name its own language's shapes.
    names = language_names()
    wanted = {ord(c) for name in names for c in name if ord(c) >= 0x1100 and not 0x1e00 <= ord(c) < 0x2000}
    subset(CJK["Bold"], 2, wanted, out / "names.otf")


if __name__ == "__main__":
    main()
