#!/usr/bin/env python3
"""The autoplay driver against the real binary: a new game's opening played through, and the
report it writes holds its trips, its land and sane figures; arguments out of range are refused
before the game starts.

    check_autoplay.py BINARY WORK_DIR [first-wave]

With `first-wave` it plays on until the first wave is over instead.
"""
import json
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DRIVER = os.path.join(HERE, "autoplay.py")


def fail(message):
    print(f"check_autoplay: {message}", file=sys.stderr)
    sys.exit(1)


def drive(binary, work, *extra):
    report = os.path.join(work, "report.json")
    args = [sys.executable, DRIVER, "--binary", binary, "--data-dir", os.path.join(work, "data"),
            "--report", report, *extra]
    return subprocess.run(args, capture_output=True, text=True, timeout=300), report


def check_refusals(binary, work):
    for bad in (["--seed", "-1"], ["--waves", "-2"], ["--max-seconds", "0"], ["--max-seconds", "90000"]):
        result, report = drive(binary, work, *bad)
        if result.returncode != 2 or os.path.exists(report):
            fail(f"{bad} was not refused before the game started: status {result.returncode}")


def check_wave(wave, run_seconds):
    if wave["released"] < 0 or not 0 <= wave["killed"] <= wave["released"]:
        fail(f"a wave's monster counts are not sane: {wave}")
    if not 0 <= wave["killedByTowers"] <= wave["killed"] or wave["seconds"] < 0 or wave["glory"] < 0:
        fail(f"a wave's figures are not sane: {wave}")
    if not 0 < wave["startSeconds"] <= run_seconds:
        fail(f"a wave starts outside the run: {wave}")


def check_opening(binary, work):
    """A new game's first two minutes: trips to the warehouse, and the cheap land bought with the
    wood sold."""
    result, report = drive(binary, work, "--seed", "3", "--waves", "1", "--max-seconds", "120")
    if result.returncode != 0:
        fail(f"the driver failed: {result.stderr.strip()}")
    with open(report, encoding="utf-8") as f:
        data = json.load(f)
    if data["error"] is not None or data["gloryPurse"] is None or not 120 <= data["gameSeconds"] < 150:
        fail(f"the run did not end cleanly at its time: {data}")
    if data["trips"] <= 0 or data["delivered"]["wood"] < 5 * data["trips"] // 2:
        fail(f"no wood reached the warehouse: {data}")
    if [1, 0] not in [land["chunk"] for land in data["landBought"]]:
        fail(f"the first chunk was not bought: {data['landBought']}")
    for wave in data["waves"]:
        check_wave(wave, data["gameSeconds"])
    with open(os.path.splitext(report)[0] + ".md", encoding="utf-8") as f:
        if "| wave |" not in f.read():
            fail("the Markdown table is missing")


def check_first_wave(binary, work):
    """A new game played until its first wave is over: the worker houses built and robots bought
    through their menus pay for the way out to the corner whose generator starts the waves."""
    result, report = drive(binary, work, "--seed", "3", "--waves", "1", "--max-seconds", "900")
    if result.returncode != 0:
        fail(f"the driver failed: {result.stderr.strip()}")
    with open(report, encoding="utf-8") as f:
        data = json.load(f)
    built = [b["house"] for b in data["built"]]
    if "WoodWorkerHouse" not in built:
        fail(f"the wood worker house was not built: {data['built']}")
    robots = [p for p in data["purchases"] if p["menu"] == "WoodWorkerMenu" and p["slot"] == 1]
    if [p["price"] for p in robots[:2]] != [5, 10]:
        fail(f"the wood robots were not bought at their shown prices: {data['purchases']}")
    if [2, 2] not in [land["chunk"] for land in data["landBought"]]:
        fail(f"the corner was not reached: {data['landBought']}")
    if len(data["waves"]) != 1 or data["waves"][0]["released"] <= 0:
        fail(f"the first wave was not played: {data['waves']}")
    check_wave(data["waves"][0], data["gameSeconds"])


def main():
    binary, work = sys.argv[1], sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    if sys.argv[3:] == ["first-wave"]:
        check_first_wave(binary, work)
        return
    check_refusals(binary, work)
    check_opening(binary, work)


if __name__ == "__main__":
    main()
