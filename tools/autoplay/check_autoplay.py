#!/usr/bin/env python3
"""The autoplay driver against the real binary.

    check_autoplay.py BINARY WORK_DIR [opening | determinism | cycle1 | stall]

opening (the default): arguments out of range are refused before the game starts, and a new
game's first two minutes hold trips, land and sane figures, in the endless mode too, where the
hero's pocket goes to the warehouse as it fills. stall: a wave whose last monster never moves nor
dies ends within its bound, noted with where the monster stands, and a level between waves where
nothing can be done still runs to its time: both on a console of our own. determinism: the same seed plays the
same first two minutes twice, the reports equal but for their wall times. cycle1: a new game
played through its first cycle, the store and into the next level; the save it leaves is read
back through the title's continue button.
"""
import json
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import autoplay  # noqa: E402

WALL_TIME_FIELDS = {"wallSeconds", "perf"}


def fail(message):
    print(f"check_autoplay: {message}", file=sys.stderr)
    sys.exit(1)


def drive(binary, work, *extra):
    report = os.path.join(work, "report.json")
    args = [sys.executable, os.path.join(HERE, "autoplay.py"), "--binary", binary,
            "--data-dir", os.path.join(work, "data"), "--report", report, *extra]
    return subprocess.run(args, capture_output=True, text=True, timeout=600), report


def played(binary, work, *extra):
    """The report of a run that must end without an error."""
    result, report = drive(binary, work, *extra)
    if result.returncode != 0:
        fail(f"the driver failed: {result.stderr.strip()}")
    with open(report, encoding="utf-8") as f:
        data = json.load(f)
    if data["error"] is not None or data["logErrors"]:
        fail(f"the run logged errors: {data['error']} {data['logErrors'][:5]}")
    return data


def check_refusals(binary, work):
    for bad in (["--seed", "-1"], ["--waves", "-2"], ["--cycles", "-1"], ["--max-seconds", "0"],
                ["--max-seconds", "90000"], ["--max-wall-seconds", "0"], ["--mode", "endless"],
                ["--mode", "sideways"]):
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
    data = played(binary, work, "--seed", "3", "--max-seconds", "120")
    level = data["cycles"][0] if data["cycles"] else fail(f"no level was played: {data}")
    if data["outcome"] != "out of time" or not 120 <= data["gameSeconds"] < 150:
        fail(f"the run did not end at its time: {data['outcome']} at {data['gameSeconds']} s")
    if level["trips"] <= 0 or level["delivered"]["wood"] < 5 * level["trips"] // 2:
        fail(f"no wood reached the warehouse: {level}")
    if [1, 0] not in [land["chunk"] for land in level["landBought"]]:
        fail(f"the first chunk was not bought: {level['landBought']}")
    for wave in level["waves"]:
        check_wave(wave, data["gameSeconds"])
    with open(os.path.splitext(os.path.join(work, "report.json"))[0] + ".md", encoding="utf-8") as f:
        if "| wave |" not in f.read():
            fail("the Markdown table is missing")


def check_endless_opening(binary, work):
    """The endless mode's first minutes: the take reaches the warehouse without a walk to its door,
    and the crystal it pays for raises the crystal worker house."""
    os.makedirs(os.path.join(work, "endless"))
    data = played(binary, os.path.join(work, "endless"), "--seed", "1", "--mode", "endless", "--waves", "2",
                  "--max-seconds", "280")
    level = data["cycles"][0] if data["cycles"] else fail(f"no endless level was played: {data}")
    if level["trips"] <= 0 or sum(level["delivered"].values()) <= 0:
        fail(f"the endless take was not counted: {level['trips']} trips, {level['delivered']}")
    if "CrystalWorkerHouse" not in [b["building"] for b in level["built"]]:
        fail(f"the crystal worker house was not built: {level['built']}")


class Island(autoplay.Game):
    """A console of our own, no game behind it: fixed answers to what the driver asks, the hero
    and every monster standing still, a bound on the commands so that a loop that never ends
    fails rather than hangs."""
    MONSTER = "Enemies/Turtle_1"

    def __init__(self, hero, monsters, answers):
        self.frames = 0
        self.commands = 0
        self.hero, self.monsters, self.answers = hero, monsters, answers
        self.left_at = None  # the frame the leave menu's button was pressed at

    def log(self):
        return []

    def scene_now(self):
        """The level's scene until a second after a leave, as its fade runs; then the lose scene."""
        return "LoseScene" if self.left_at is not None and self.frames > self.left_at + 60 else "MainScene"

    def run(self, line):
        self.commands += 1
        if self.commands > 500000:
            fail(f"the driver went on without end: {self.frames} frames, last '{line}'")
        words = line.split()
        if words[0] in ("frames", "joystick"):
            return "ok"
        if words[0] in ("scene", "exists"):
            return f"ok {self.scene_now()}" if words[0] == "scene" else "ok true"
        if line in ("click ButtonMenu/Leave", "click LeaveMenu/Panel/Card/LeaveButton"):
            self.left_at = self.frames
            return "ok"
        if words[0] == "list":
            listed = self.monsters if words[1] == "EnemyController" else self.answers.get(words[1], [])
            return f"ok [{', '.join(listed)}]"
        if words[0] != "get":
            return "error: not here"
        path, field = words[1], words[2]
        if field == "Transform.position":
            return "ok (-8.3, 0.1, -9.3)" if path in self.monsters else f"ok ({self.hero[0]}, 0, {self.hero[1]})"
        if field in self.answers:
            return f"ok {self.answers[field]}"
        if field.startswith(("GameManager.kills", "GameManager.monsters")):
            return "error: no such field"
        return "ok false" if field.startswith("GameManager.is") or field.endswith("isActivated") else "ok 0"


def check_stall(work):
    """A wave whose last monster, in a closed corner, never moves nor dies ends at its bound,
    noted with where the monster stands, and the second cycle's level is left for the lose scene;
    and between waves, a hero standing on the chunk of the
    building it would raise, who cannot move, lets the game time run to its end."""
    still = {"GameManager.isEnemyWaveIn": "true", "GameManager.isPlayerFight": "true", "GameManager.isInLevel": "true",
             "WaveManager.waveCnt": "3", "FightFunction.fightState": "Idle", "FightFunction.atkTarget": "null",
             "FightFunction.nowHP": "40", "GameManager.gameCycleNum": "2"}
    campaign = autoplay.Campaign(Island((2.1, -0.6), [Island.MONSTER], still), autoplay.random.Random(1), "standard",
                                 None, 3600, 3)
    level = campaign.play_level(None)
    wave = level["waves"][-1] if level["waves"] else fail("the wave was not recorded")
    if not autoplay.STALL_AFTER <= wave["seconds"] <= autoplay.STALL_AFTER + 60:
        fail(f"the still wave was not ended at its bound: {level['outcome']} after {wave['seconds']} s")
    if level["outcome"] != "stalled" or not level.get("ended", True):
        fail(f"the stalled level was not left for the lose scene: {level['outcome']}, ended {level.get('ended')}")
    if wave.get("stalled") != [{"monster": Island.MONSTER, "position": [-8.3, -9.3], "chunk": [-2, -2],
                                "state": "Idle", "target": "null", "hp": "40"}]:
        fail(f"the monster left is not noted: {wave.get('stalled')}")
    if not any("Stalled: cycle 1 wave 2" in line for line in autoplay.stall_rows([{"cycle": 1, "waves": [wave]}])):
        fail("the report does not show the stalled wave")

    on_site = {"ChunkController": ["Island/Chunk_-1_1"], "ChunkController.state": "Active",
               "GameManager.isInLevel": "true", "GameManager.woodWorkerHouseCost[2]": "10",
               "ResourceManager.resources[2]": "100"}
    island = Island((-5.0, 5.0), [], on_site)
    autoplay.Level(island, autoplay.random.Random(1), False, None, int(600 / autoplay.FRAME)).play()
    if island.frames * autoplay.FRAME < 600:
        fail(f"the level between waves stopped at {island.frames * autoplay.FRAME} s, not at its time")


def without_wall_time(value):
    if isinstance(value, dict):
        return {k: without_wall_time(v) for k, v in value.items() if k not in WALL_TIME_FIELDS}
    if isinstance(value, list):
        return [without_wall_time(v) for v in value]
    return value


def check_determinism(binary, work):
    reports = []
    for run in ("a", "b"):
        os.makedirs(os.path.join(work, run))
        reports.append(without_wall_time(played(binary, os.path.join(work, run), "--seed", "5", "--max-seconds", "120")))
    if reports[0] != reports[1]:
        first, second = (json.dumps(r, indent=1, sort_keys=True).splitlines() for r in reports)
        differ = next(k for k, (x, y) in enumerate(zip(first + [""], second + [""])) if x != y)
        fail(f"one seed played two ways, first at line {differ}: {first[differ:differ + 3]} / {second[differ:differ + 3]}")
    if not reports[0]["cycles"] or reports[0]["cycles"][0]["trips"] == 0:
        fail("the runs compared did nothing")


def check_first_cycle(level):
    """The worker houses built and robots bought through their menus pay for the way out to the
    corner whose generator starts the waves; the four waves are beaten."""
    if level["outcome"] != "finished" or [w["wave"] for w in level["waves"]] != [1, 2, 3, 4]:
        fail(f"the first cycle was not finished: {level['outcome']}, waves {[w['wave'] for w in level['waves']]}")
    if "WoodWorkerHouse" not in [b["building"] for b in level["built"]]:
        fail(f"the wood worker house was not built: {level['built']}")
    robots = [p for p in level["purchases"] if p["menu"] == "WoodWorkerMenu" and p["slot"] == 1]
    if [p["price"] for p in robots[:2]] != [5, 10]:
        fail(f"the wood robots were not bought at their shown prices: {level['purchases']}")
    if [2, 2] not in [land["chunk"] for land in level["landBought"]]:
        fail(f"the corner was not reached: {level['landBought']}")
    for wave in level["waves"]:
        if wave["released"] <= 0:
            fail(f"a wave released nothing: {wave}")
        check_wave(wave, level["startSeconds"] + level["seconds"])
    # Every monster the cycle released was killed by someone before it finished.
    total = lambda field: sum(w["counters"][field] for w in level["waves"])
    kills = sum(total(f) for f in ("killsByHero", "killsByTower", "killsByGunner", "killsByThorns"))
    if kills != total("monstersReleased") or total("killsByTower") <= 0:
        fail(f"the kills by whom ({kills}) are not the monsters released ({total('monstersReleased')})")


def check_store(level, visit):
    """The purse of a brand-new game is the glory of its first cycle; each upgrade bought takes its
    price from it; the next level is the second."""
    if visit["cycle"] != 1 or visit["purseBefore"] != level["gloryEarned"] or level["purse"] != level["gloryEarned"]:
        fail(f"the purse after the first cycle is not its glory: {visit}, earned {level['gloryEarned']}")
    if not visit["bought"]:
        fail(f"nothing was bought in the store: {visit}")
    if visit["purseAfter"] != visit["purseBefore"] - sum(b["price"] for b in visit["bought"]):
        fail(f"the purse did not fall by the prices: {visit}")
    if visit["nextLevelLabel"] != "  下一关 (2/5)":
        fail(f"the next level is labelled '{visit['nextLevelLabel']}'")


def check_save(binary, work, visit):
    """The save read back by the title's continue button: the second cycle's level, the purse as
    the store left it, the upgrades owned; no error logged."""
    game = autoplay.Game(binary, os.path.join(work, "data"), 0)
    try:
        game.advance(2)
        if not game.click("UI/ContinueButton"):
            fail("the title's continue button could not be pressed")
        game.advance(180)
        if game.scene() != "MainScene":
            fail(f"continue did not re-enter the saved level but {game.scene()}")
        if int(game.number("GameManagerGO", "GameManager.gameCycleNum")) != 2:
            fail(f"the save holds cycle {game.get('GameManagerGO', 'GameManager.gameCycleNum')}, not 2")
        purse = int(game.number("GameManagerGO", "GameManager.gloryStorage"))
        if purse != visit["purseAfter"]:
            fail(f"the save's purse is {purse}, the store left {visit['purseAfter']}")
        for bought in visit["bought"]:
            if not game.flag("GameManagerGO", f"SaveManager.globalUpgrade[{bought['upgrade']}]"):
                fail(f"upgrade {bought['upgrade']} is not owned in the save")
        errors = [line for line in game.log() if line.startswith("error:")]
        if errors:
            fail(f"reading the save logged errors: {errors[:5]}")
    except autoplay.ConsoleError as e:
        fail(f"reading the save back: {e}")
    finally:
        game.close()


def check_cycle1(binary, work):
    data = played(binary, work, "--seed", "3", "--cycles", "1")
    if data["outcome"] != "stopped" or len(data["cycles"]) != 1 or len(data["store"]) != 1:
        fail(f"the run did not stop in the second level: {data['outcome']}, {len(data['cycles'])} levels")
    check_first_cycle(data["cycles"][0])
    check_store(data["cycles"][0], data["store"][0])
    check_save(binary, work, data["store"][0])


def main():
    binary, work = sys.argv[1], sys.argv[2]
    which = sys.argv[3] if len(sys.argv) > 3 else "opening"
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    if which == "opening":
        check_refusals(binary, work)
        check_opening(binary, work)
        check_endless_opening(binary, work)
    elif which == "determinism":
        check_determinism(binary, work)
    elif which == "cycle1":
        check_cycle1(binary, work)
    elif which == "stall":
        check_stall(work)
    else:
        fail(f"no check named '{which}'")


if __name__ == "__main__":
    main()
