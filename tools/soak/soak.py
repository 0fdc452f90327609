#!/usr/bin/env python3
"""A long load run of the real game headless: it enters the endless mode from the title by clicks,
opens the whole island with developer commands (land, towers, barriers, facilities, resources) so
the waves keep being fought, and steps the game a minute of game time at a time. Every minute of
wall time it samples the process's memory, the game time, the wave counter, the live monsters and
the log, and flags error lines and sanitizer reports. A lost level is followed by a new one.

    soak.py --binary build/quorvale --content data --out OUT --minutes 120

Writes OUT/samples.csv, OUT/summary.json, OUT/game.log (every log line), OUT/stderr.txt (the
game's standard error) and, if matplotlib is there, OUT/memory.png.
"""
import argparse
import csv
import json
import os
import re
import select
import shutil
import subprocess
import sys
import time

from plot import plot

SCENE_FADE = 0.75      # game seconds a scene change's fade takes, with a margin
ARRIVAL_TRIES = 20     # clicks tried before the way into a level is given up
MONEY, CRYSTAL = 1, 4
PLENTY = {MONEY: 10000000, 2: 100000, 3: 100000, CRYSTAL: 1000000}
FIGHT_SPOT = "(2.1, 0, -0.6)"  # beside the warehouse, where monsters come to strike it
# Game seconds a wave may stand still (its counter and its live monsters unchanged) before the
# monsters left are taken as stuck: they are noted and struck down so the waves go on.
STUCK_AFTER = 300.0
STUCK_NOTES_KEPT = 50
# The facilities a level opens, by their controller and the operation that raises them.
BUILDS = [("TowerController", "BuildTower"), ("WorkerHouseController", "Build"),
          ("WorkerUpgradeHouseController", "Build"), ("BlacksmithController", "Build"),
          ("HeroHouseController", "Build")]
# From each scene, the button that leads on toward a level of the endless mode.
WAY_IN = {"MenuScene": ["UI/NewGameButton", "UI/NewGameMenu/Card/ConfirmButton"],
          "ModeScene": ["UI/EndlessButton"],
          "StoreSceneENDLESS": ["UI/OuterMenu/NextLevelButton"],
          "LoseScene": ["UI/LoseMenu/StoreButton"],
          "StoreScene": ["UI/OuterMenu/MenuButton"]}
ERROR_WORDS = re.compile(r"error|ERROR")
SANITIZER = re.compile(r"AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|runtime error:|"
                       r"SUMMARY: |^==\d+==")
CSV_FIELDS = ["wall_s", "game_s", "frame", "scene", "level", "wave", "waves_total", "monsters",
              "vmrss_kb", "vmhwm_kb", "log_lines", "error_lines"]


class ConsoleError(RuntimeError):
    pass


class Game:
    """The binary as a child process with its console on a pipe: one command a line in, one
    answer a line out (the log command's lines come before its own answer)."""

    def __init__(self, binary, content, data_dir, seed, stderr_path, timeout):
        self.timeout = timeout
        command = [binary, "--headless", "--data-dir", data_dir, "--seed", str(seed)]
        if content:
            command += ["--content", content]
        self.stderr = open(stderr_path, "wb")
        self.proc = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.stderr)
        self.buffer = b""

    def _line(self, command):
        deadline = time.monotonic() + self.timeout
        while b"\n" not in self.buffer:
            left = deadline - time.monotonic()
            ready, _, _ = select.select([self.proc.stdout], [], [], max(0.0, left))
            if not ready:
                raise ConsoleError(f"no answer to '{command}' within {self.timeout} s")
            chunk = os.read(self.proc.stdout.fileno(), 65536)
            if not chunk:
                raise ConsoleError(f"the game ended while answering '{command}'")
            self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        return line.decode(errors="replace")

    def send(self, command):
        try:
            self.proc.stdin.write((command + "\n").encode())
            self.proc.stdin.flush()
        except BrokenPipeError:
            raise ConsoleError(f"the game ended before '{command}'")

    def run(self, command):
        self.send(command)
        return self._line(command)

    def ok(self, command):
        answer = self.run(command)
        if not answer.startswith("ok"):
            raise ConsoleError(f"'{command}' answered '{answer}'")
        return answer[3:]

    def log_lines(self):
        """The log lines since the last look."""
        self.send("log")
        lines = []
        while True:
            line = self._line("log")
            if line.startswith("ok"):
                return lines
            lines.append(line[5:] if line.startswith("log: ") else line)

    def paths(self, type_name):
        listed = self.ok(f"list {type_name}").strip("[]")
        return [p for p in listed.split(", ") if p]

    def close(self, wait):
        """Quits and waits for the exit (the leak check runs then); the exit status or None."""
        if self.proc.poll() is None:
            try:
                self.send("quit 0")
                self.proc.stdin.close()
                self.proc.wait(timeout=wait)
            except (ConsoleError, subprocess.TimeoutExpired):
                self.proc.kill()
                self.proc.wait()
        self.stderr.close()
        return self.proc.returncode


def memory_kb(pid):
    """VmRSS and VmHWM of a live process in kB (0 when gone)."""
    values = {"VmRSS": 0, "VmHWM": 0}
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                key = line.split(":", 1)[0]
                if key in values:
                    values[key] = int(line.split()[1])
    except OSError:
        pass
    return values["VmRSS"], values["VmHWM"]


class StderrWatch:
    """Reads the game's standard error as it grows and keeps the lines a sanitizer wrote."""

    def __init__(self, path):
        self.path = path
        self.offset = 0
        self.partial = b""

    def new_reports(self):
        try:
            with open(self.path, "rb") as f:
                f.seek(self.offset)
                data = f.read()
        except OSError:
            return []
        self.offset += len(data)
        data = self.partial + data
        *lines, self.partial = data.split(b"\n")
        return [l.decode(errors="replace") for l in lines if SANITIZER.search(l.decode(errors="replace"))]


class Soak:
    def __init__(self, args):
        self.args = args
        self.out = args.out
        self.levels = 0
        self.waves_done = 0      # waves started in the levels already left
        self.level_wave = 0      # the wave counter of the level being played (the next wave's number)
        self.errors = []         # {"wall_s", "source", "line"}
        self.stuck = []          # the monsters struck down because their wave stood still
        self.stuck_count = 0
        self.still_since = None  # (wave, monsters, game time) when the wave last changed
        self.samples = []
        self.start = time.monotonic()

    def wall(self):
        return round(time.monotonic() - self.start, 1)

    def flag(self, source, line):
        self.errors.append({"wall_s": self.wall(), "source": source, "line": line})

    # The way into a level ------------------------------------------------------------------

    def enter_level(self, game):
        """Clicks on from whatever scene is up until a level of the endless mode runs."""
        for _ in range(ARRIVAL_TRIES):
            scene = game.ok("scene")
            if scene == "MainScene":
                self.levels += 1
                self.level_wave = 0
                self.still_since = None
                self.open_island(game)
                return
            for button in WAY_IN.get(scene, []):
                game.run(f"click {button}")  # refused while a fade runs: the next try clicks again
            game.ok(f"seconds {SCENE_FADE}")
        raise ConsoleError(f"no way into an endless level from the scene '{scene}'")

    def open_island(self, game):
        for chunk in game.paths("ChunkController"):
            game.run(f"call {chunk} ChunkController.BuyChunk true")
        game.ok("set GameManagerGO GameManager.isPlayerFight true")
        game.ok("call MainPlayer PlayerController.SetAtk 100")
        game.ok(f"set MainPlayer Transform.position {FIGHT_SPOT}")
        self.keep_up(game)

    def keep_up(self, game):
        """Resources topped up and what monsters brought down raised again, so the waves are
        fought with the whole island."""
        for kind, amount in PLENTY.items():
            game.ok(f"set GameManager ResourceManager.resources[{kind}] {amount}")
        for type_name, operation in BUILDS:
            for path in game.paths(type_name):
                if game.run(f"get {path} {type_name}.isActivated") != "ok true":
                    game.run(f"call {path} {type_name}.{operation}")
        for path in game.paths("BarrierController"):
            game.run(f"call {path} BarrierController.Rebuild")

    # The run ------------------------------------------------------------------------------

    def step(self, game):
        """One step of game time in a level; a level that ended is followed by a new one."""
        if game.ok("scene") != "MainScene":
            self.waves_done += waves_started(self.level_wave)
            self.enter_level(game)
            return
        self.keep_up(game)
        if game.run("get WaveInfo WaveManager.isWaveWindowShow") == "ok true":
            game.run("call WaveInfo WaveManager.FightAtOnce")
        game.ok(f"seconds {self.args.step}")
        if game.ok("scene") == "MainScene":
            self.level_wave = int(game.ok("get WaveInfo WaveManager.waveCnt"))
            self.strike_stuck(game)

    def strike_stuck(self, game):
        monsters = int(game.ok("count EnemyController"))
        now = float(game.ok("time").split()[0])
        state = (self.level_wave, monsters)
        if monsters == 0 or self.still_since is None or self.still_since[:2] != state:
            self.still_since = state + (now,)
            return
        if now - self.still_since[2] < STUCK_AFTER:
            return
        for path in game.paths("EnemyController"):
            self.stuck_count += 1
            if len(self.stuck) < STUCK_NOTES_KEPT:
                self.stuck.append({"wall_s": self.wall(), "game_s": round(now, 1), "level": self.levels,
                                   "wave": self.level_wave, "monster": path,
                                   "position": game.ok(f"get {path} Transform.position"),
                                   "fightState": game.ok(f"get {path} FightFunction.fightState"),
                                   "atkTarget": game.ok(f"get {path} FightFunction.atkTarget")})
            game.run(f"call {path} FightFunction.GetHit 100000")
        self.still_since = None

    def sample(self, game, writer, log_file):
        lines = game.log_lines()
        for line in lines:
            log_file.write(f"{self.wall()}\t{line}\n")
            if ERROR_WORDS.search(line):
                self.flag("log", line)
        log_file.flush()
        for line in self.watch.new_reports():
            self.flag("stderr", line)
        scene = game.ok("scene")
        if scene == "MainScene":
            self.level_wave = int(game.ok("get WaveInfo WaveManager.waveCnt"))
        game_s, frame = game.ok("time").split()
        rss, hwm = memory_kb(game.proc.pid)
        row = {"wall_s": self.wall(), "game_s": round(float(game_s), 1), "frame": int(frame), "scene": scene,
               "level": self.levels, "wave": self.level_wave if scene == "MainScene" else "",
               "waves_total": self.waves_done + waves_started(self.level_wave), "monsters": int(game.ok("count EnemyController")),
               "vmrss_kb": rss, "vmhwm_kb": hwm, "log_lines": len(lines), "error_lines": len(self.errors)}
        self.samples.append(row)
        writer.writerow(row)
        print(", ".join(f"{k}={v}" for k, v in row.items()), flush=True)

    def run(self):
        os.makedirs(self.out, exist_ok=True)
        data_dir = self.args.data_dir or os.path.join(self.out, "data")
        if not self.args.data_dir:
            shutil.rmtree(data_dir, ignore_errors=True)  # our own folder: every run starts fresh
        os.makedirs(data_dir, exist_ok=True)
        stderr_path = os.path.join(self.out, "stderr.txt")
        self.watch = StderrWatch(stderr_path)
        game = Game(self.args.binary, self.args.content, data_dir, self.args.seed, stderr_path, self.args.timeout)
        failure = None
        with open(os.path.join(self.out, "samples.csv"), "w", newline="") as csv_file, \
                open(os.path.join(self.out, "game.log"), "w") as log_file:
            writer = csv.DictWriter(csv_file, fieldnames=CSV_FIELDS)
            writer.writeheader()
            try:
                self.enter_level(game)
                self.sample(game, writer, log_file)
                csv_file.flush()
                last_sample = time.monotonic()
                while time.monotonic() - self.start < self.args.duration:
                    self.step(game)
                    if time.monotonic() - last_sample >= self.args.sample_every:
                        self.sample(game, writer, log_file)
                        csv_file.flush()
                        last_sample = time.monotonic()
                self.sample(game, writer, log_file)
            except ConsoleError as e:
                failure = str(e)
                self.flag("soak", failure)
        status = game.close(wait=300)
        for line in self.watch.new_reports():
            self.flag("stderr", line)
        if status not in (0, None):
            self.flag("soak", f"the game exited with status {status}")
        summary = self.summary(status, failure)
        with open(os.path.join(self.out, "summary.json"), "w") as f:
            json.dump(summary, f, indent=2, ensure_ascii=False)
        if self.args.plot:
            plot(self.samples, os.path.join(self.out, "memory.png"))
        return summary

    def summary(self, status, failure):
        rss = [s["vmrss_kb"] for s in self.samples if s["vmrss_kb"]]
        after_first = next((s["vmrss_kb"] for s in self.samples if s["waves_total"] >= 3), None)
        return {"duration_s": self.wall(), "levels": self.levels, "waves": self.waves_done + waves_started(self.level_wave),
                "samples": len(self.samples), "exit_status": status, "failure": failure,
                "rss_mb": {"first": mb(rss[0]) if rss else None, "after_first_waves": mb(after_first),
                           "last": mb(rss[-1]) if rss else None, "max": mb(max(rss)) if rss else None},
                "hwm_mb_last": mb(self.samples[-1]["vmhwm_kb"]) if self.samples else None,
                "rss_slope_mb_per_hour_last_90_min": rss_slope(self.samples, 90 * 60),
                "stuck_monsters_struck": self.stuck_count, "stuck_monsters": self.stuck,
                "error_lines": self.errors}


def waves_started(wave_counter):
    return max(wave_counter - 1, 0)


def mb(kb):
    return None if kb is None else round(kb / 1024.0, 1)


def rss_slope(samples, window_s):
    """The least-squares slope of the RSS over the last window of wall time, in MB an hour."""
    if not samples:
        return None
    end = samples[-1]["wall_s"]
    points = [(s["wall_s"] / 3600.0, s["vmrss_kb"] / 1024.0) for s in samples
              if s["vmrss_kb"] and s["wall_s"] >= end - window_s]
    if len(points) < 2:
        return None
    mean_t = sum(t for t, _ in points) / len(points)
    mean_m = sum(m for _, m in points) / len(points)
    spread = sum((t - mean_t) ** 2 for t, _ in points)
    if spread == 0:
        return None
    return round(sum((t - mean_t) * (m - mean_m) for t, m in points) / spread, 2)


def positive(text):
    value = float(text)
    if not value > 0:
        raise argparse.ArgumentTypeError(f"'{text}' is not a positive number")
    return value


def parse_args(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--binary", required=True, help="the game's binary")
    parser.add_argument("--content", help="the game data folder (--content of the game)")
    parser.add_argument("--data-dir", help="the saves' folder (default OUT/data, made fresh)")
    parser.add_argument("--out", required=True, help="the folder the results go to")
    length = parser.add_mutually_exclusive_group()
    length.add_argument("--minutes", type=positive, help="wall minutes to run (default 120)")
    length.add_argument("--seconds", type=positive, help="wall seconds to run")
    parser.add_argument("--step", type=positive, default=60.0, help="game seconds a step (default 60)")
    parser.add_argument("--sample-every", type=positive, default=60.0, help="wall seconds between samples (default 60)")
    parser.add_argument("--seed", type=int, default=0)
    parser.add_argument("--timeout", type=positive, default=900.0, help="wall seconds a console answer may take")
    parser.add_argument("--plot", action="store_true", help="draw OUT/memory.png (needs matplotlib)")
    args = parser.parse_args(argv)
    if not os.path.isfile(args.binary):
        parser.error(f"--binary: no file '{args.binary}'")
    if args.content and not os.path.isdir(args.content):
        parser.error(f"--content: no folder '{args.content}'")
    if args.seed < 0:
        parser.error("--seed: a whole number from 0 up")
    args.duration = args.seconds if args.seconds else (args.minutes or 120.0) * 60.0
    return args


def main(argv):
    summary = Soak(parse_args(argv)).run()
    print(json.dumps({k: v for k, v in summary.items() if k not in ("error_lines", "stuck_monsters")}, ensure_ascii=False))
    print(f"{len(summary['error_lines'])} error lines", flush=True)
    return 1 if summary["failure"] or summary["error_lines"] else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
