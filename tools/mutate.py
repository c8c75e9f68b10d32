#!/usr/bin/env python3
"""Mutation check: does some test fail when one rule of the game is changed?

Copies the checkout into a scratch folder (never touching the checkout), builds it there once, and
then, for each mutant of the list, applies its change, rebuilds, runs the tests and puts the file
back. Prints, per mutant, the tests that failed ("killed") or SURVIVED when none did. Exits 1 when a
mutant survives (or fails to build), 0 when every one is killed.

The list (default tools/mutants.txt) holds one mutant per line:

    path: old text => new text
    path: old text => new text @ gtest filter

`old text` must occur exactly once in the file; `\\n` in either text stands for a line break, so two
neighbouring lines can be swapped. A filter ("TowerLayoutTest.*:Contact*") limits the run to the
tests that matter; without one the whole suite runs. Lines starting with # are comments.

usage: tools/mutate.py [--list FILE] [--only SUBSTRING] [--scratch DIR] [--jobs N]
"""
import argparse
import os
import pathlib
import re
import shutil
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SKIP = {".git", "node_modules"}


def parse(list_path):
    mutants = []
    for number, raw in enumerate(list_path.read_text(encoding="utf-8").splitlines(), 1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        path, sep, rest = line.partition(": ")
        if not sep or " => " not in rest:
            sys.exit(f"{list_path}:{number}: want 'path: old => new [@ filter]'")
        change, _, flt = rest.partition(" @ ")
        old, _, new = change.partition(" => ")
        mutants.append({"line": number, "path": path.strip(), "old": old.replace("\\n", "\n"),
                        "new": new.replace("\\n", "\n"), "filter": flt.strip() or "*"})
    return mutants


def copy_checkout(scratch):
    def ignore(folder, names):
        return [n for n in names if n in SKIP or (folder == str(ROOT) and n.startswith("build"))]
    src = scratch / "src"
    if src.exists():
        # Refresh the copy; the build folder inside it stays, so rebuilds are incremental.
        for item in scratch.iterdir():
            if item.name != "build":
                shutil.rmtree(item) if item.is_dir() else item.unlink()
    scratch.mkdir(parents=True, exist_ok=True)
    for item in ROOT.iterdir():
        if item.name in SKIP or item.name.startswith("build"):
            continue
        target = scratch / item.name
        if item.is_dir():
            shutil.copytree(item, target, ignore=ignore, symlinks=True)
        else:
            shutil.copy2(item, target)


def run(cmd, cwd, env=None, timeout=1800):
    return subprocess.run(cmd, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True, timeout=timeout)


def build(scratch, jobs):
    b = run(["cmake", "--build", "build", "-j", str(jobs), "--target", "unveil_tests"], scratch)
    return b.returncode == 0, b.stdout


def failed_tests(scratch, flt):
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    env.pop("UNVEIL_BIN", None)
    r = run([str(scratch / "build" / "unveil_tests"), f"--gtest_filter={flt}", "--gtest_brief=1"], scratch, env)
    failed = sorted(set(re.findall(r"^\[  FAILED  \] ([\w/.]+)", r.stdout, re.M)))
    if r.returncode != 0 and not failed:
        failed = [f"(the test program ended with status {r.returncode})"]
    return failed


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--list", default=str(ROOT / "tools" / "mutants.txt"))
    ap.add_argument("--only", default="", help="run only mutants whose line contains this text")
    ap.add_argument("--scratch", default=os.path.join(os.environ.get("TMPDIR", "/tmp"), f"unveil-mutate-{os.getuid()}"))
    ap.add_argument("--jobs", type=int, default=int(os.environ.get("JOBS", os.cpu_count() or 2)))
    args = ap.parse_args()

    mutants = [m for m in parse(pathlib.Path(args.list))
               if args.only in f"{m['path']}: {m['old']} => {m['new']}"]
    scratch = pathlib.Path(args.scratch)
    print(f"mutate: copying the checkout to {scratch}", flush=True)
    copy_checkout(scratch)
    configure = ["cmake", "-S", ".", "-B", "build", "-G", "Ninja", "-DUNVEIL_BENCH=OFF"]
    if shutil.which("ccache"):
        configure += ["-DCMAKE_CXX_COMPILER_LAUNCHER=ccache", "-DCMAKE_C_COMPILER_LAUNCHER=ccache"]
        os.environ.setdefault("CCACHE_BASEDIR", str(scratch))
        os.environ.setdefault("CCACHE_NOHASHDIR", "true")
    c = run(configure, scratch)
    if c.returncode != 0:
        sys.exit("mutate: cmake failed\n" + c.stdout)
    ok, out = build(scratch, args.jobs)
    if not ok:
        sys.exit("mutate: the unchanged copy does not build\n" + out[-4000:])
    filters = sorted({m["filter"] for m in mutants})
    for flt in filters:
        if failed_tests(scratch, flt):
            sys.exit(f"mutate: tests fail before any change ({flt}); fix them first")

    survivors = 0
    for i, m in enumerate(mutants, 1):
        path = scratch / m["path"]
        original = path.read_text(encoding="utf-8")
        where = f"{m['path']} (list line {m['line']})"
        if original.count(m["old"]) != 1:
            print(f"[{i}] {where}: the old text occurs {original.count(m['old'])} times; skipped")
            survivors += 1
            continue
        lineno = original[: original.index(m["old"])].count("\n") + 1
        path.write_text(original.replace(m["old"], m["new"]), encoding="utf-8")
        try:
            ok, _ = build(scratch, args.jobs)
            if not ok:
                verdict = "DOES NOT BUILD"
            else:
                failed = failed_tests(scratch, m["filter"])
                shown = ", ".join(failed[:6]) + (f" and {len(failed) - 6} more" if len(failed) > 6 else "")
                verdict = "killed by " + shown if failed else "SURVIVED"
        finally:
            path.write_text(original, encoding="utf-8")
        if not verdict.startswith("killed"):
            survivors += 1
        first = m["new"].splitlines()[0].strip() if m["new"].strip() else "(removed)"
        print(f"[{i}] {m['path']}:{lineno}  -> {first}\n    {verdict}", flush=True)
    build(scratch, args.jobs)  # leave the copy built as the checkout is
    print(f"mutate: {len(mutants) - survivors} of {len(mutants)} mutants killed")
    return 1 if survivors else 0


if __name__ == "__main__":
    sys.exit(main())
