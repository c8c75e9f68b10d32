#!/usr/bin/env python3
"""Synthesises the game's sounds into assets/sound/.

  0.wav      a short soft cut (~80 ms) that stays pleasant when it overlaps itself ten times a second
  boost.wav  a rising surge (~0.8 s)
  win.wav    a bright short fanfare (~1.2 s): a major arpeggio on soft bells
  warn.wav   a soft low-health warning (~0.45 s): two muted low bell notes falling a fourth
  bgm.ogg    a calm 48 s music loop that repeats without a seam (or bgm.wav when sox is missing)

Standard library only (plus sox, when present, to encode the music as Ogg Vorbis). The noise comes
from a fixed seed, so every run writes the same files.

  python3 tools/make_sounds.py [--out DIR]
"""
import argparse
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

RATE_FX = 44100
RATE_MUSIC = 22050
TAU = 2.0 * math.pi


def write_wav(path, samples, rate):
    """Writes mono 16-bit PCM; samples are floats in -1..1 (clipped)."""
    frames = bytearray()
    for s in samples:
        v = int(round(max(-1.0, min(1.0, s)) * 32767.0))
        frames += struct.pack("<h", v)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


def normalise(samples, peak_db):
    peak = max(abs(s) for s in samples) or 1.0
    g = 10.0 ** (peak_db / 20.0) / peak
    return [s * g for s in samples]


def fade(samples, rate, fade_in_s, fade_out_s):
    """Raised-cosine fades so the first and last samples are exactly zero (no click)."""
    n = len(samples)
    a = max(1, int(fade_in_s * rate))
    b = max(1, int(fade_out_s * rate))
    for i in range(min(a, n)):
        samples[i] *= 0.5 - 0.5 * math.cos(math.pi * i / a)
    for i in range(min(b, n)):
        samples[n - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / b)
    return samples


class Biquad:
    """A two-pole filter (RBJ cookbook) whose centre can move per sample."""

    def __init__(self, rate):
        self.rate = rate
        self.x1 = self.x2 = self.y1 = self.y2 = 0.0

    def bandpass(self, x, freq, q):
        w = TAU * freq / self.rate
        alpha = math.sin(w) / (2.0 * q)
        cw = math.cos(w)
        a0 = 1.0 + alpha
        b0, b2 = alpha / a0, -alpha / a0
        a1, a2 = -2.0 * cw / a0, (1.0 - alpha) / a0
        y = b0 * x + b2 * self.x2 - a1 * self.y1 - a2 * self.y2
        self.x2, self.x1 = self.x1, x
        self.y2, self.y1 = self.y1, y
        return y

    def lowpass(self, x, freq, q=0.707):
        w = TAU * freq / self.rate
        alpha = math.sin(w) / (2.0 * q)
        cw = math.cos(w)
        a0 = 1.0 + alpha
        b0 = (1.0 - cw) / 2.0 / a0
        b1 = (1.0 - cw) / a0
        a1, a2 = -2.0 * cw / a0, (1.0 - alpha) / a0
        y = b0 * x + b1 * self.x1 + b0 * self.x2 - a1 * self.y1 - a2 * self.y2
        self.x2, self.x1 = self.x1, x
        self.y2, self.y1 = self.y1, y
        return y


def make_cut(rng):
    """A filtered-noise swish sweeping down from 5 kHz to 1.6 kHz, with a light 1.9 kHz tick."""
    rate, dur = RATE_FX, 0.080
    n = int(rate * dur)
    f1, f2 = Biquad(rate), Biquad(rate)
    out = []
    for i in range(n):
        t = i / rate
        u = t / dur
        centre = 5000.0 * (1600.0 / 5000.0) ** u
        noise = rng.uniform(-1.0, 1.0)
        swish = f2.bandpass(f1.bandpass(noise, centre, 1.4), centre, 1.4)
        env = (1.0 - math.exp(-t / 0.004)) * math.exp(-t / 0.022)
        tick = math.sin(TAU * 1900.0 * t * (1.0 - 0.15 * u)) * math.exp(-t / 0.010) * 0.35
        out.append(swish * env * 2.5 + tick * (1.0 - math.exp(-t / 0.0015)))
    return fade(normalise(out, -7.0), rate, 0.003, 0.012)


def make_boost(rng):
    """Two detuned saw-like tones gliding up two octaves under an opening low-pass, plus air."""
    rate, dur = RATE_FX, 0.80
    n = int(rate * dur)
    lp, air = Biquad(rate), Biquad(rate)
    ph1 = ph2 = ph3 = 0.0
    out = []
    for i in range(n):
        t = i / rate
        u = t / dur
        f = 180.0 * 4.0 ** (u ** 1.4)
        ph1 += f / rate
        ph2 += f * 1.007 / rate
        ph3 += f * 2.0 / rate
        tone = 0.0
        for k in range(1, 7):  # band-limited saw: a few harmonics at 1/k
            tone += (math.sin(TAU * k * ph1) + math.sin(TAU * k * ph2)) / k
        tone += 0.3 * math.sin(TAU * ph3)
        cutoff = 500.0 + 5500.0 * u ** 1.2
        body = lp.lowpass(tone * 0.25, cutoff, 1.1)
        whoosh = air.bandpass(rng.uniform(-1.0, 1.0), 1500.0 + 5000.0 * u, 0.9) * 0.5
        env = (u / 0.85) ** 1.5 if u < 0.85 else 1.0 - (u - 0.85) / 0.15 * 0.6
        out.append((body + whoosh * u) * env)
    return fade(normalise(out, -3.0), rate, 0.010, 0.080)


def bell(out, rate, start_s, freq, amp, decay_s):
    """Adds a soft bell: a sine with faint inharmonic partials, each decaying faster than the last."""
    partials = ((1.0, 1.0, 1.0), (2.0, 0.30, 0.6), (2.76, 0.12, 0.35), (5.40, 0.05, 0.2))
    i0 = int(start_s * rate)
    n = min(len(out) - i0, int(decay_s * 5 * rate))
    for i in range(n):
        t = i / rate
        attack = 1.0 - math.exp(-t / 0.003)
        s = 0.0
        for ratio, a, d in partials:
            s += a * math.sin(TAU * freq * ratio * t) * math.exp(-t / (decay_s * d))
        out[i0 + i] += amp * attack * s


def make_win(_rng):
    """C major arpeggio C5 E5 G5 C6 then the chord rings, on soft bells."""
    rate, dur = RATE_FX, 1.20
    out = [0.0] * int(rate * dur)
    notes = (523.25, 659.25, 783.99, 1046.50)
    for k, f in enumerate(notes):
        bell(out, rate, 0.09 * k, f, 0.8, 0.35)
    for f in (523.25, 659.25, 783.99, 1046.50, 1318.51):
        bell(out, rate, 0.40, f, 0.35, 0.45)
    return fade(normalise(out, -3.0), rate, 0.002, 0.25)


def make_warn(_rng):
    """Two soft low notes, A4 then E4, on muted bells: noticeable under the cuts, never alarming."""
    rate, dur = RATE_FX, 0.45
    out = [0.0] * int(rate * dur)
    bell(out, rate, 0.0, 440.0, 0.7, 0.07)
    bell(out, rate, 0.14, 329.63, 0.8, 0.09)
    lp = Biquad(rate)
    out = [lp.lowpass(s, 2200.0) for s in out]
    return fade(normalise(out, -9.0), rate, 0.002, 0.06)


def note_freq(midi):
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def add_circular(buf, i0, values):
    n = len(buf)
    for k, v in enumerate(values):
        buf[(i0 + k) % n] += v


def make_bgm(_rng):
    """16 bars at 80 bpm in F major (F - Dm - Bb - C, two bars each, twice): a warm pad, a soft
    plucked arpeggio and a round bass. Every note is added around the loop, so a note still sounding
    at the end rings on into the start exactly as it would when the loop repeats; the reverb runs
    over two passes and keeps the second, so its tail also wraps."""
    rate = RATE_MUSIC
    beat = 60.0 / 80.0
    bars = 16
    length = int(round(bars * 4 * beat * rate))
    buf = [0.0] * length
    chords = [  # (bass root, pad notes, arpeggio notes) as MIDI numbers
        (41, (53, 57, 60, 65), (65, 69, 72, 77, 72, 69, 65, 72)),  # F
        (38, (50, 53, 57, 62), (62, 65, 69, 74, 69, 65, 62, 69)),  # Dm
        (46, (50, 53, 58, 62), (58, 62, 65, 70, 65, 62, 58, 65)),  # Bb
        (48, (52, 55, 60, 64), (60, 64, 67, 72, 67, 64, 60, 67)),  # C
    ]
    bar = 4 * beat
    for section in range(bars // 2):
        root, pad, arp = chords[section % 4]
        t0 = section * 2 * bar
        # Pad: slow swell and release over the two bars, overlapping the next chord a little.
        pad_len = 2 * bar + 1.5
        for m in pad:
            f = note_freq(m)
            vals = []
            for i in range(int(pad_len * rate)):
                t = i / rate
                env = min(1.0, t / 1.2) * (1.0 if t < 2 * bar else math.exp(-(t - 2 * bar) / 0.5))
                env *= 0.5 - 0.5 * math.cos(math.pi * min(1.0, (pad_len - t) / 0.3)) if pad_len - t < 0.3 else 1.0
                s = (math.sin(TAU * f * t) + 0.4 * math.sin(TAU * f * 1.003 * 2 * t)
                     + 0.12 * math.sin(TAU * f * 3 * t + 0.7))
                vals.append(0.055 * env * s)
            add_circular(buf, int(t0 * rate), vals)
        # Bass: one round note per bar.
        for b in range(2):
            f = note_freq(root)
            vals = []
            blen = bar * 0.95
            for i in range(int(blen * rate)):
                t = i / rate
                env = (1.0 - math.exp(-t / 0.02)) * math.exp(-t / 1.4)
                env *= min(1.0, (blen - t) / 0.1)
                vals.append(0.16 * env * (math.sin(TAU * f * t) + 0.25 * math.sin(TAU * 2 * f * t)))
            add_circular(buf, int((t0 + b * bar) * rate), vals)
        # Arpeggio: eighth notes, the pattern once per bar, a little softer on the off-beats.
        for b in range(2):
            for k, m in enumerate(arp):
                f = note_freq(m)
                amp = 0.075 if k % 2 == 0 else 0.055
                start = t0 + b * bar + k * beat / 2
                vals = []
                for i in range(int(1.6 * rate)):
                    t = i / rate
                    env = (1.0 - math.exp(-t / 0.004)) * math.exp(-t / 0.45)
                    env *= min(1.0, (1.6 - t) / 0.05)
                    vals.append(amp * env * (math.sin(TAU * f * t) + 0.2 * math.sin(TAU * 2 * f * t) * math.exp(-t / 0.12)))
                add_circular(buf, int(start * rate), vals)
    wet = reverb(buf + buf, rate)[length:]
    mixed = [d * 0.8 + w * 0.35 for d, w in zip(buf, wet)]
    return normalise(mixed, -4.0)


def reverb(x, rate):
    """A small Schroeder reverb: four feedback combs in parallel, then two all-passes."""
    combs = [(int(rate * s), g) for s, g in ((0.0297, 0.80), (0.0371, 0.78), (0.0411, 0.76), (0.0437, 0.74))]
    lp = 0.25  # damping inside the combs
    y = [0.0] * len(x)
    for delay, g in combs:
        line = [0.0] * delay
        idx = 0
        state = 0.0
        for i, s in enumerate(x):
            out = line[idx]
            state = out * (1.0 - lp) + state * lp
            line[idx] = s + state * g
            idx = (idx + 1) % delay
            y[i] += out * 0.25
    for delay, g in ((int(rate * 0.005), 0.7), (int(rate * 0.0017), 0.7)):
        line = [0.0] * delay
        idx = 0
        for i, s in enumerate(y):
            buffered = line[idx]
            out = -g * s + buffered
            line[idx] = s + g * out
            idx = (idx + 1) % delay
            y[i] = out
    return y


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument("--out", default=os.path.join(here, "..", "assets", "sound"))
    args = ap.parse_args()
    out_dir = os.path.abspath(args.out)
    os.makedirs(out_dir, exist_ok=True)

    for name, make in (("0", make_cut), ("boost", make_boost), ("win", make_win), ("warn", make_warn)):
        write_wav(os.path.join(out_dir, name + ".wav"), make(random.Random(1234)), RATE_FX)
        print("wrote", os.path.join(out_dir, name + ".wav"))

    music = make_bgm(random.Random(1234))
    sox = shutil.which("sox")
    if sox:
        with tempfile.TemporaryDirectory() as tmp:
            raw = os.path.join(tmp, "bgm.wav")
            write_wav(raw, music, RATE_MUSIC)
            target = os.path.join(out_dir, "bgm.ogg")
            subprocess.run([sox, raw, "-C", "3", target], check=True)
        stale = os.path.join(out_dir, "bgm.wav")
        if os.path.exists(stale):
            os.remove(stale)  # the loader prefers .wav; leave only the music just made
    else:
        target = os.path.join(out_dir, "bgm.wav")
        write_wav(target, music, RATE_MUSIC)
        print("sox not found: the music stays uncompressed", file=sys.stderr)
    print("wrote", target)


if __name__ == "__main__":
    main()
