#!/usr/bin/env python3
"""Draws a soak run's memory and live monsters over wall time from its samples.

    plot.py OUT      reads OUT/samples.csv, writes OUT/memory.png (needs matplotlib)
"""
import csv
import os
import sys


def plot(samples, path):
    """Writes the plot; whether it could (matplotlib may be missing)."""
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        print("matplotlib is not installed: no plot", file=sys.stderr)
        return False
    minutes = [float(s["wall_s"]) / 60.0 for s in samples]
    fig, memory = plt.subplots(figsize=(9, 4.5))
    memory.plot(minutes, [int(s["vmrss_kb"]) / 1024.0 for s in samples], label="VmRSS")
    memory.plot(minutes, [int(s["vmhwm_kb"]) / 1024.0 for s in samples], label="VmHWM", linestyle="--")
    memory.set_xlabel("wall time (min)")
    memory.set_ylabel("MB")
    monsters = memory.twinx()
    monsters.plot(minutes, [int(s["monsters"]) for s in samples], color="tab:red", alpha=0.4, label="monsters")
    monsters.set_ylabel("live monsters")
    memory.legend(loc="upper left")
    fig.tight_layout()
    fig.savefig(path)
    plt.close(fig)
    return True


def main(argv):
    if len(argv) != 1 or not os.path.isfile(os.path.join(argv[0], "samples.csv")):
        print("usage: plot.py OUT (a folder holding a soak run's samples.csv)", file=sys.stderr)
        return 2
    with open(os.path.join(argv[0], "samples.csv"), newline="") as f:
        samples = list(csv.DictReader(f))
    return 0 if plot(samples, os.path.join(argv[0], "memory.png")) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
