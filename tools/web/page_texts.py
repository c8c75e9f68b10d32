#!/usr/bin/env python3
"""Puts the page's own texts into a built index.html: each code of tools/strings/page.txt in the
game's 13 languages, read from assets/localStr.csv as the game reads it, in place of the page's
"/*TEXTS*/{}" ({code: {language: text}}).

  python3 tools/web/page_texts.py SITE/index.html
"""
import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
sys.path.insert(0, str(ROOT / "tools"))
import make_localstr  # noqa: E402


def page_codes():
    return [line.strip()[1:-1] for line in (make_localstr.SOURCES / "page.txt").read_text(encoding="utf-8").splitlines()
            if line.strip().startswith("[") and line.strip().endswith("]")]


def main(page):
    header, rows = make_localstr.read_table(make_localstr.OUT.read_text(encoding="utf-8"))
    texts = {}
    for code in page_codes():
        if code not in header:
            sys.exit(f"page_texts: the table has no \"{code}\": run tools/make_localstr.py")
        texts[code] = {lang: rows[n][code].replace("/n", "\n") for n, (lang, _) in enumerate(make_localstr.ORDER)}
    path = pathlib.Path(page)
    html = path.read_text(encoding="utf-8")
    if "/*TEXTS*/{}" not in html:
        sys.exit(f"page_texts: {page} has no /*TEXTS*/{{}} to fill")
    # "</" never reaches the page's script as written: it could close the script element.
    path.write_text(html.replace("/*TEXTS*/{}", json.dumps(texts, ensure_ascii=False).replace("</", "<\\/")),
                    encoding="utf-8")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip())
    main(sys.argv[1])
