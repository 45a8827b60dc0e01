#!/usr/bin/env python3
"""Where a recording's sound sits between the channels.

Reads a 16-bit stereo WAV (what `rushlane --headless --record-audio FILE.wav` writes) or a raw
stream of 32-bit float stereo frames (SDL's disk audio driver, with --raw), and prints the
left and right RMS of the whole recording and of the windows where the two channels differ
most, with the balance in dB (positive: louder on the left).

    python3 scripts/stereo_balance.py run.wav [--window 0.25] [--top 6]
    python3 scripts/stereo_balance.py sdlaudio.raw --raw [--rate 44100]
"""
import argparse
import array
import math
import sys
import wave


def read_wav(path):
    with wave.open(path, "rb") as w:
        if w.getnchannels() != 2 or w.getsampwidth() != 2:
            sys.exit(f"{path}: expected 16-bit stereo, found {w.getnchannels()} channels of {w.getsampwidth() * 8} bits")
        rate = w.getframerate()
        data = array.array("h", w.readframes(w.getnframes()))
    if sys.byteorder == "big":
        data.byteswap()
    return [v / 32768.0 for v in data], rate


def read_raw(path):
    data = array.array("f")
    with open(path, "rb") as f:
        data.frombytes(f.read())
    if len(data) % 2:
        data = data[:-1]
    return list(data), None


def rms(xs):
    return math.sqrt(sum(v * v for v in xs) / len(xs)) if xs else 0.0


def db(x):
    return 20.0 * math.log10(x) if x > 0 else float("-inf")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("file")
    ap.add_argument("--raw", action="store_true", help="32-bit float stereo frames without a header")
    ap.add_argument("--rate", type=int, default=44100, help="frames per second of a raw file")
    ap.add_argument("--window", type=float, default=0.25, help="seconds per window")
    ap.add_argument("--top", type=int, default=6, help="windows to list")
    a = ap.parse_args()

    samples, rate = read_raw(a.file) if a.raw else read_wav(a.file)
    rate = rate or a.rate
    left, right = samples[0::2], samples[1::2]
    if not left:
        sys.exit(f"{a.file}: no sound")
    l, r = rms(left), rms(right)
    same = sum(1 for x, y in zip(left, right) if x == y)
    print(f"{a.file}: {len(left) / rate:.2f} s, RMS left {l:.4f} ({db(l):.1f} dBFS), right {r:.4f} ({db(r):.1f} dBFS)")
    print(f"frames identical in both channels: {100.0 * same / len(left):.1f} %")

    n = max(1, int(a.window * rate))
    windows = []
    for start in range(0, len(left) - n + 1, n):
        wl, wr = rms(left[start:start + n]), rms(right[start:start + n])
        if wl > 0 and wr > 0:
            windows.append((abs(db(wl) - db(wr)), start / rate, wl, wr))
    windows.sort(reverse=True)
    print(f"the {min(a.top, len(windows))} most one-sided {a.window:g} s windows:")
    for _, t, wl, wr in sorted(windows[:a.top], key=lambda w: w[1]):
        side = "left" if wl > wr else "right"
        print(f"  {t:7.2f} s  left {wl:.4f}  right {wr:.4f}  {db(wl) - db(wr):+5.1f} dB ({side})")


if __name__ == "__main__":
    main()
