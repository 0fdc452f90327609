#!/usr/bin/env python3
"""The autoplay driver against the real binary: a new game's opening played through, and the
report it writes holds its trips, its land and sane figures; arguments out of range are refused
before the game starts.

    check_autoplay.py BINARY WORK_DIR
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


def main():
    binary, work = sys.argv[1], sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    check_refusals(binary, work)
    check_opening(binary, work)


if __name__ == "__main__":
    main()
