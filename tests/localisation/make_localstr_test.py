#!/usr/bin/env python3
"""The string table's own checks refuse each kind of broken table: rows of two languages swapped
(in the sources or in the written table), a placeholder or a line break lost in one language."""
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
SCRIPT = ROOT / "tools" / "make_localstr.py"


def run(*args):
    return subprocess.run([sys.executable, str(SCRIPT), *args], capture_output=True, text=True)


def swap_langs(text, a, b):
    return re.sub(rf"^({re.escape(a)}|{re.escape(b)}) = ", lambda m: (b if m.group(1) == a else a) + " = ", text,
                  flags=re.M)


def edit_line(text, code, lang, fn):
    out, current = [], None
    for line in text.split("\n"):
        if line.startswith("["):
            current = line.strip()[1:-1]
        if current == code and line.startswith(lang + " = "):
            line = fn(line)
        out.append(line)
    return "\n".join(out)


class BrokenTables(unittest.TestCase):
    def setUp(self):
        self.dir = pathlib.Path(tempfile.mkdtemp())
        shutil.copytree(ROOT / "tools" / "strings", self.dir / "strings")
        self.table = self.dir / "localStr.csv"

    def tearDown(self):
        shutil.rmtree(self.dir)

    def sources(self, fn):
        for p in (self.dir / "strings").glob("*.txt"):
            p.write_text(fn(p.name, p.read_text(encoding="utf-8")), encoding="utf-8")
        return run("--source", str(self.dir / "strings"), "--table", str(self.table))

    def test_the_game_s_own_table_is_sound(self):
        r = run("--check")
        self.assertEqual(r.returncode, 0, r.stderr)

    def test_sources_with_two_languages_swapped_are_refused(self):
        for a, b, why in [("ru", "id", "another script"), ("zh-Hans", "zh-Hant", "Chinese")]:
            with self.subTest(a=a, b=b):
                self.setUp()
                r = self.sources(lambda name, t: swap_langs(t, a, b))
                self.assertNotEqual(r.returncode, 0)
                self.assertIn(why, r.stdout + r.stderr)

    def test_a_lost_placeholder_or_line_break_is_refused(self):
        cases = [("run_gain", "de", lambda l: l.replace("{n} ", ""), "placeholders"),
                 ("ad_close_in", "th", lambda l: l.replace("{n}", "{m}"), "placeholders"),
                 ("collection_hint", "ko", lambda l: l.replace("/n", " "), "line breaks"),
                 ("error_network", "fr", lambda l: l + "/nEncore.", "line breaks")]
        for code, lang, fn, why in cases:
            with self.subTest(code=code, lang=lang):
                self.setUp()
                r = self.sources(lambda name, t: edit_line(t, code, lang, fn))
                self.assertNotEqual(r.returncode, 0)
                self.assertIn(f'{lang} "{code}"', r.stderr)
                self.assertIn(why, r.stderr)

    def test_a_written_table_with_rows_out_of_order_is_refused(self):
        rows = (ROOT / "assets" / "localStr.csv").read_text(encoding="utf-8").split("\n")
        for a, b in [(8, 9), (6, 7)]:  # Russian and Indonesian, Simplified and Traditional Chinese
            with self.subTest(rows=(a, b)):
                swapped = list(rows)
                swapped[a + 1], swapped[b + 1] = swapped[b + 1], swapped[a + 1]
                self.table.write_text("\n".join(swapped), encoding="utf-8")
                r = run("--check", "--table", str(self.table))
                self.assertNotEqual(r.returncode, 0)
                self.assertIn(f"row {a} should be", r.stderr)

    def test_a_byte_order_mark_before_the_table_is_read_past(self):
        self.table.write_text("\ufeff" + (ROOT / "assets" / "localStr.csv").read_text(encoding="utf-8"), encoding="utf-8")
        r = run("--check", "--table", str(self.table))
        self.assertEqual(r.returncode, 0, r.stderr)


if __name__ == "__main__":
    unittest.main()
