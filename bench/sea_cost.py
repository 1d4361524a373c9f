#!/usr/bin/env python3
"""What the sea costs in Level1's frame, drawn by the release build under SDL's offscreen driver.

One driver session (llvmpipe when no GPU is present) starts level 1, lets the ship settle on the
water, then measures three configurations in turn, round after round, so that a busy machine
weighs on all of them alike:

    follow      the follow view, the sea drawn
    follow-dry  the follow view, the OceanRenderer disabled
    top         the top view, the sea drawn

Each measurement first runs a few untimed frames (the view's camera settles after a switch),
then `--frames` timed ones; the driver's `stats` gives their wall time, /proc the processor
time of all the driver's threads (the rasteriser's included), which a loaded machine sways
less. It prints the median ms per frame of each configuration and the median over the rounds
of the ratios follow / follow-dry and top / follow.

    bench/sea_cost.py [--binary build/release/tideway] [--size 2400x1080] [--rounds 5]
                      [--frames 12] [--data-dir DIR] [--quality 1]
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile

CONFIGS = (("follow", 0, True), ("follow-dry", 0, False), ("top", 3, True))



class Driver:
    def __init__(self, binary, size, prefs, data_dir):
        args = [binary, "--driver", "--size", size, "--prefs-dir", prefs]
        if data_dir:
            args += ["--data-dir", data_dir]
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen")
        self.proc = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True, env=env)

    def ask(self, **request):
        self.proc.stdin.write(json.dumps(request) + "\n")
        self.proc.stdin.flush()
        line = self.proc.stdout.readline()
        if not line:
            sys.exit(f"the driver ended while answering {request}")
        answer = json.loads(line)
        if not answer.get("ok"):
            sys.exit(f"{request} was refused: {answer}")
        return answer

    def cpu_seconds(self):
        """User and system time of the driver and its threads (the rasteriser's too) so far."""
        try:
            with open(f"/proc/{self.proc.pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
        except OSError:
            return float("nan")

    def close(self):
        try:
            self.ask(cmd="quit")
        finally:
            self.proc.wait(timeout=60)


def show(driver, view, sea):
    driver.ask(cmd="set", path="Sea", component="OceanRenderer", field="enabled", value=sea)
    if driver.ask(cmd="get", path="HUD", component="IngameUiManager", field="camCount")["value"] != view:
        driver.ask(cmd="set", path="HUD", component="IngameUiManager", field="camCount", value=view)
        driver.ask(cmd="call", path="HUD/CamSwitchManager", component="CamSwitchManager", method="SwitchCamera")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--binary", default="build/release/tideway")
    ap.add_argument("--size", default="2400x1080")
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--frames", type=int, default=12, help="timed frames per measurement")
    ap.add_argument("--settle", type=int, default=4, help="untimed frames after each change")
    ap.add_argument("--quality", type=int, default=1, help='the stored "Quality": 0 low, 1 medium, 2 high')
    ap.add_argument("--data-dir", default=None)
    args = ap.parse_args()

    with tempfile.TemporaryDirectory(prefix="tideway-sea-") as prefs:
        d = Driver(args.binary, args.size, prefs, args.data_dir)
        d.ask(cmd="prefs", set={"Quality": args.quality})
        d.ask(cmd="load", level=1)
        d.ask(cmd="advance", seconds=1.5)
        times = {name: [] for name, _, _ in CONFIGS}
        cpu_times = {name: [] for name, _, _ in CONFIGS}
        for r in range(args.rounds):
            for name, view, sea in CONFIGS:
                show(d, view, sea)
                d.ask(cmd="advance", frames=args.settle)
                cpu = d.cpu_seconds()
                d.ask(cmd="advance", frames=args.frames)
                cpu = 1000.0 * (d.cpu_seconds() - cpu) / args.frames
                stats = d.ask(cmd="stats")
                ms = 1000.0 * stats["wallSeconds"] / max(stats["frames"], 1)
                times[name].append(ms)
                cpu_times[name].append(cpu)
                print(f"round {r + 1}: {name:>10} {ms:7.2f} ms/frame ({cpu:6.0f} ms of processor time)", flush=True)
        d.close()

    med = {name: statistics.median(t) for name, t in times.items()}
    print(f"\nLevel1 at {args.size}, quality {args.quality}, {args.frames} frames, "
          f"median of {args.rounds} alternating rounds:")
    for name, _, _ in CONFIGS:
        print(f"  {name:>10}: {med[name]:7.2f} ms/frame")

    # Ratios within each round, where the load was the same for both, then their median.
    def ratio(a, b, t=times):
        return statistics.median(x / y for x, y in zip(t[a], t[b]))
    print("  (processor time, all threads, in brackets: less swayed by other work on the machine)")
    print(f"  follow view, sea on / sea off: {ratio('follow', 'follow-dry'):.2f}"
          f"  ({ratio('follow', 'follow-dry', cpu_times):.2f})")
    print(f"  top view / follow view:        {ratio('top', 'follow'):.2f}"
          f"  ({ratio('top', 'follow', cpu_times):.2f})")


if __name__ == "__main__":
    main()
