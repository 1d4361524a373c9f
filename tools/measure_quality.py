#!/usr/bin/env python3
"""Times drawn frames of Level1 for several builds and qualities, alternating them in one run.

Each measurement is a fresh `tideway --driver` under SDL's offscreen driver (llvmpipe when no
GPU is present): the stored "Quality" is set, level 1 is started, the boat runs full ahead for
a warm-up, then N frames are drawn and the driver's `stats` gives their wall time. Rounds go
through every (build, quality) pair in turn, so a slower or busier machine affects them alike;
the report gives each pair's median over the rounds and its ratio to the reference.

    tools/measure_quality.py --ref today=/path/to/old/tideway \
        --run low=build/release/tideway:0 --run high=build/release/tideway:2 \
        [--rounds 5] [--frames 120] [--size 1280x720]

A --ref is measured at quality 1 unless given as NAME=BINARY:Q; the first --ref is the reference.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile


def measure(binary, quality, frames, size):
    with tempfile.TemporaryDirectory(prefix="tideway-measure-") as prefs:
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen")
        requests = [
            {"cmd": "prefs", "set": {"Quality": quality}},
            {"cmd": "load", "level": 1},
            {"cmd": "axis", "name": "Vertical", "value": 1},
            {"cmd": "advance", "seconds": 2},
            {"cmd": "advance", "frames": frames},
            {"cmd": "stats"},
            {"cmd": "quit"},
        ]
        text = "".join(json.dumps(r) + "\n" for r in requests)
        out = subprocess.run([binary, "--driver", "--size", size, "--prefs-dir", prefs], input=text,
                             capture_output=True, text=True, env=env, timeout=600)
        answers = [json.loads(line) for line in out.stdout.splitlines() if line.startswith("{")]
        stats = next((a for a in reversed(answers) if "wallSeconds" in a), None)
        if not stats or not stats.get("ok"):
            sys.exit(f"{binary} (quality {quality}) gave no frame statistics:\n{out.stdout}\n{out.stderr[-2000:]}")
        return 1000.0 * stats["wallSeconds"] / max(stats["frames"], 1)


def parse(spec, default_quality):
    name, _, rest = spec.partition("=")
    if ":" in rest and rest.rsplit(":", 1)[1].isdigit():
        binary, q = rest.rsplit(":", 1)
        return name, binary, int(q)
    return name, rest, default_quality


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--ref", action="append", default=[], help="NAME=BINARY[:Q], the first is the reference")
    ap.add_argument("--run", action="append", default=[], help="NAME=BINARY:Q")
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--frames", type=int, default=120)
    ap.add_argument("--size", default="1280x720")
    args = ap.parse_args()
    runs = [parse(s, 1) for s in args.ref] + [parse(s, 1) for s in args.run]
    if not runs:
        sys.exit("nothing to measure: give --ref and --run")
    times = {name: [] for name, _, _ in runs}
    for r in range(args.rounds):
        for name, binary, quality in runs:
            ms = measure(binary, quality, args.frames, args.size)
            times[name].append(ms)
            print(f"round {r + 1}: {name:>8} {ms:7.2f} ms/frame", flush=True)
    ref = statistics.median(times[runs[0][0]])
    print(f"\n{args.frames} frames of Level1 at {args.size}, median of {args.rounds} alternating rounds:")
    for name, binary, quality in runs:
        med = statistics.median(times[name])
        print(f"  {name:>8} (quality {quality}): {med:7.2f} ms/frame  {med / ref:5.2f}x {runs[0][0]}")


if __name__ == "__main__":
    main()
