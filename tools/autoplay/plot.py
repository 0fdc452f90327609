#!/usr/bin/env python3
"""Plots of an autoplay report (PNG, needs matplotlib): per wave the monsters released and who
killed them, the wave lengths, and per cycle the glory and the frame cost.

    plot.py REPORT.json OUTDIR
"""
import json
import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

KILLERS = [("killsByTower", "towers"), ("killsByHero", "hero"), ("killsByGunner", "gunners"),
           ("killsByThorns", "thorns")]


def waves_of(report):
    """Every wave with its cycle, in play order."""
    return [(c["cycle"], w) for c in report["cycles"] for w in c["waves"]]


def kills(wave, field):
    value = wave["counters"].get(field)
    if value is None and field == "killsByTower":
        value = wave["killedByTowers"]
    return value or 0


def plot_kills(report, waves, out):
    fig, ax = plt.subplots(figsize=(10, 4))
    xs = range(len(waves))
    bottom = [0] * len(waves)
    for field, name in KILLERS:
        values = [kills(w, field) for _, w in waves]
        ax.bar(xs, values, bottom=bottom, label=name)
        bottom = [b + v for b, v in zip(bottom, values)]
    released = [w["counters"].get("monstersReleased") for _, w in waves]
    ax.plot(xs, [r if r is not None else w["released"] for r, (_, w) in zip(released, waves)], "k.", label="released")
    ax.set_xticks(list(xs))
    ax.set_xticklabels([f"{c}.{w['wave']}" for c, w in waves], rotation=90, fontsize=6)
    ax.set_xlabel("cycle.wave")
    ax.set_ylabel("monsters")
    ax.set_title(f"Kills by whom, seed {report['seed']}, {report['mode']}")
    ax.legend(fontsize=8)
    fig.tight_layout()
    fig.savefig(out, dpi=100)
    plt.close(fig)


def plot_lengths(report, waves, out):
    fig, ax = plt.subplots(figsize=(10, 3.5))
    ax.plot(range(len(waves)), [w["seconds"] for _, w in waves], "o-", markersize=3)
    stalled = [(k, w["seconds"]) for k, (_, w) in enumerate(waves) if w.get("stalled")]
    if stalled:
        ax.plot([k for k, _ in stalled], [s for _, s in stalled], "rx", markersize=8, label="stalled")
        ax.legend(fontsize=8)
    ax.set_xlabel("wave, in play order")
    ax.set_ylabel("game seconds")
    ax.set_title(f"Wave lengths, seed {report['seed']}, {report['mode']}")
    fig.tight_layout()
    fig.savefig(out, dpi=100)
    plt.close(fig)


def plot_cycles(report, out):
    cycles = report["cycles"]
    fig, (glory, frame) = plt.subplots(1, 2, figsize=(10, 3.5))
    names = [f"{c['cycle']}\n{c['outcome']}" for c in cycles]
    glory.bar(range(len(cycles)), [c.get("gloryEarned") or 0 for c in cycles], label="earned")
    glory.plot(range(len(cycles)), [c.get("purse") or 0 for c in cycles], "ro-", label="purse")
    glory.set_xticks(range(len(cycles)))
    glory.set_xticklabels(names, fontsize=7)
    glory.set_title("Glory per level")
    glory.legend(fontsize=8)
    measured = [(k, c["perf"]) for k, c in enumerate(cycles) if c.get("perf")]
    for key in ("p50", "p90", "p99"):
        frame.plot([k for k, _ in measured], [p[key] for _, p in measured], "o-", label=key)
    frame.set_xticks(range(len(cycles)))
    frame.set_xticklabels(names, fontsize=7)
    frame.set_title("Frame cost, ms" if measured else "Frame cost not measured")
    if measured:
        frame.legend(fontsize=8)
    fig.tight_layout()
    fig.savefig(out, dpi=100)
    plt.close(fig)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: plot.py REPORT.json OUTDIR")
    with open(sys.argv[1], encoding="utf-8") as f:
        report = json.load(f)
    out = sys.argv[2]
    os.makedirs(out, exist_ok=True)
    stem = f"{report['mode']}-seed{report['seed']}"
    waves = waves_of(report)
    plot_kills(report, waves, os.path.join(out, f"{stem}-kills.png"))
    plot_lengths(report, waves, os.path.join(out, f"{stem}-waves.png"))
    plot_cycles(report, os.path.join(out, f"{stem}-cycles.png"))


if __name__ == "__main__":
    main()
