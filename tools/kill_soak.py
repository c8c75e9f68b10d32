#!/usr/bin/env python3
"""Kills the game at random moments over one data folder and checks the player's records after each kill.

Each round starts `unveil --headless --autoplay` (every other round with --cheat-clear, so stages
and statues are won many times a second) on the same --data-dir, sends SIGKILL after a random
delay that spans start-up (the store being opened) and play, and then checks the store:
  - nothing was moved aside and the next start opened it without a word;
  - it opens read-only and passes PRAGMA integrity_check;
  - every record is well formed (bestStage >= 1, bestScore >= 0, statue<N> = selected variant,
    then the won variants strictly ascending, the selected one among them);
  - nothing went back: bestStage and bestScore never fall, a statue's won variants only grow.
A round that breaks any of these counts as a loss. Exit status 1 when there was a loss.

usage: tools/kill_soak.py [--kills N] [--bin PATH] [--dir DIR] [--max-delay SECONDS] [--seed S]
"""
import argparse
import os
import random
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

RECORD = re.compile(r"^-?\d+(,-?\d+)+$")


def read_store(path):
    """The store's records, or raises with the reason it is not sound."""
    db = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
    try:
        check = db.execute("PRAGMA integrity_check").fetchone()[0]
        if check != "ok":
            raise ValueError("integrity check: %s" % check)
        rows = db.execute("SELECT key, kind, int_value, text_value FROM prefs").fetchall()
    finally:
        db.close()
    ints, texts = {}, {}
    for key, kind, int_value, text_value in rows:
        if kind == 0 and isinstance(int_value, int) and text_value is None:
            ints[key] = int_value
        elif kind == 1 and isinstance(text_value, str) and int_value is None:
            texts[key] = text_value
        else:
            raise ValueError("malformed row %r" % ((key, kind, int_value, text_value),))
    return ints, texts


def problems(ints, texts, before):
    """What is wrong with the records, given the records of the previous round."""
    found = []
    stage, score = ints.get("bestStage", 1), ints.get("bestScore", 0)
    if stage < 1 or score < 0:
        found.append("bestStage %d / bestScore %d out of range" % (stage, score))
    if stage < before["stage"] or score < before["score"]:
        found.append("went back: bestStage %d -> %d, bestScore %d -> %d" % (before["stage"], stage, before["score"], score))
    won = {}
    for key, text in texts.items():
        if not key.startswith("statue"):
            continue
        if not RECORD.match(text):
            found.append("%s malformed: %r" % (key, text[:60]))
            continue
        numbers = [int(n) for n in text.split(",")]
        variants = numbers[1:]
        if any(a >= b for a, b in zip(variants, variants[1:])) or numbers[0] not in variants:
            found.append("%s malformed: %r" % (key, text))
        won[key] = set(variants)
    for key, variants in before["won"].items():
        if not variants <= won.get(key, set()):
            found.append("%s lost variants: %s -> %s" % (key, sorted(variants), sorted(won.get(key, set()))))
    return found, {"stage": stage, "score": score, "won": won}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--kills", type=int, default=1000)
    ap.add_argument("--bin", default=os.path.join(here, "..", "build", "unveil"))
    ap.add_argument("--dir", help="data folder (default: a fresh temporary one, removed at the end)")
    ap.add_argument("--max-delay", type=float, default=0.6, help="longest wait before the kill, in seconds")
    ap.add_argument("--seed", type=int, default=1)
    args = ap.parse_args()

    rng = random.Random(args.seed)
    data = args.dir or tempfile.mkdtemp(prefix="unveil-kill-soak-")
    store = os.path.join(data, "prefs.db")
    log = data.rstrip("/") + ".run.log"  # the latest round's stderr
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    before = {"stage": 1, "score": 0, "won": {}}
    losses, kills, started = 0, 0, time.time()
    try:
        for i in range(args.kills):
            cmd = [args.bin, "--headless", "--autoplay", "--seed", str(i + 1), "--frames", "100000000",
                   "--data-dir", data]
            if i % 2:
                cmd += ["--cheat-clear", str(rng.randint(5, 60))]
            with open(log, "wb") as err:
                proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=err, env=env)
                time.sleep(rng.uniform(0, args.max_delay))
                proc.send_signal(signal.SIGKILL)
                status = proc.wait()
            kills += status == -signal.SIGKILL
            with open(log, "rb") as f:
                said = [l for l in f.read().decode("utf-8", "replace").splitlines() if "prefs:" in l]
            found = ["the run ended by itself (status %d)" % status] if status != -signal.SIGKILL else []
            found += ["the store said: " + l for l in said]
            found += ["moved aside: " + n for n in os.listdir(data) if ".corrupt-" in n]
            if os.path.exists(store):
                try:
                    ints, texts = read_store(store)
                    more, before = problems(ints, texts, before)
                    found += more
                except (sqlite3.Error, ValueError) as e:
                    found.append("cannot read the store: %s" % e)
            if found:
                losses += 1
                print("round %d: %s" % (i + 1, "; ".join(found)), flush=True)
            if (i + 1) % 100 == 0:
                print("kill soak: %d kills, %d losses, bestStage %d, bestScore %d, %d statues (%.0f s)"
                      % (kills, losses, before["stage"], before["score"], len(before["won"]), time.time() - started),
                      flush=True)
    finally:
        if not args.dir:
            shutil.rmtree(data, ignore_errors=True)
        if os.path.exists(log):
            os.remove(log)
    print("kill soak: %d kills, %d losses" % (kills, losses))
    return 1 if losses else 0


if __name__ == "__main__":
    sys.exit(main())
