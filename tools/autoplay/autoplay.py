#!/usr/bin/env python3
"""Plays the real game headless through its console with a player's inputs only: the joystick,
the keys a player has, clicks on shown buttons; reading the state to decide. It walks to trees,
rocks and crystal, delivers to the warehouse, sells, buys land, builds towers, switches to fight
mode for the waves and calls them early, and writes what happened as JSON and a Markdown table.

    autoplay.py --binary build/quorvale --data-dir DIR --seed N --waves 1 --report OUT.json
"""
import argparse
import json
import math
import os
import random
import re
import select
import subprocess
import sys
import time

FRAME = 1.0 / 60.0
STEP_FRAMES = 6          # frames between two looks while walking
RESOURCES = {"wood": 2, "stone": 3, "crystal": 4}
MONEY, CRYSTAL, GLORY = 1, 4, 5
WAREHOUSE_DOOR = "Island/Chunk_0_0/RealPart/Warehouse/StockDetector"
SELL_POSTS = {2: ["Island/Chunk_1_0/RealPart/SellPost_Wood_1", "Island/Chunk_-1_0/RealPart/SellPost_Wood_2"],
              3: ["Island/Chunk_0_1/RealPart/SellPost_Stone"],
              4: ["Island/Chunk_0_-1/RealPart/SellPost_Crystal"]}
TOWERS = ["Island/Chunk_2_0/RealPart/TowerSite_1", "Island/Chunk_0_2/RealPart/TowerSite_2",
          "Island/Chunk_-2_0/RealPart/TowerSite_3", "Island/Chunk_0_-2/RealPart/TowerSite_4"]
# The facilities on the plots beside the main chunk, in the order they are built: the object, its
# controller, its chunk, the resource and amount it is built for, its menu and the menu's manager.
HOUSES = [("Island/Chunk_-1_1/RealPart/WoodWorkerHouse", "WorkerHouseController", (-1, 1), 2, 10,
           "UpgradeMenus/WoodWorkerMenu", "WorkerMenuManager"),
          ("Island/Chunk_1_1/RealPart/StoneWorkerHouse", "WorkerHouseController", (1, 1), 3, 10,
           "UpgradeMenus/StoneWorkerMenu", "WorkerMenuManager"),
          ("Island/Chunk_1_-1/RealPart/WorkerUpgradeHouse", "WorkerUpgradeHouseController", (1, -1), 2, 50,
           "UpgradeMenus/WorkerUpgradeMenu", "WorkerUpgradeMenuManager"),
          ("Island/Chunk_-1_-1/RealPart/CrystalWorkerHouse", "WorkerHouseController", (-1, -1), 4, 10,
           "UpgradeMenus/CrystalWorkerMenu", "WorkerMenuManager")]
# What is bought in each menu, slot by slot, while its price stays under the ceiling: the robots'
# production and more robots in the worker houses, the hero's pocket in the worker-upgrade house.
# Dearer than that, land comes first.
MENU_BUYS = {"WorkerMenuManager": [(2, 120), (1, 80)], "WorkerUpgradeMenuManager": [(3, 120)]}
KIND_NAMES = {2: "Wood", 3: "Stone", 4: "Crystal"}
MENUS = ["TowerMenu_1", "TowerMenu_2", "TowerMenu_3", "TowerMenu_4", "WoodWorkerMenu", "StoneWorkerMenu",
         "CrystalWorkerMenu", "WorkerUpgradeMenu"]
PLOT_CLEARANCE = 2.0  # how far from a plot's centre a point is cut without stepping onto the plot
# Chunks whose centre holds a plot: the way never crosses them, or it would build or open a menu.
PLOT_CHUNKS = {(2, 0), (0, 2), (-2, 0), (0, -2), (-1, 1), (1, 1), (-1, -1), (1, -1), (2, -1), (-1, -2)}
# The land bought first: the wood post's chunk and the wood worker house's, the other posts', the
# other houses', then the cheapest way out to the corner (2, 2),
# whose monster generator starts the waves of the first cycle, then the towers' land.
LAND_ORDER = [(1, 0), (-1, 0), (-1, 1), (0, 1), (0, -1), (1, 1), (1, -1), (-1, -1), (2, 1), (2, 2), (2, 0),
              (1, 2), (0, 2)]
FIGHT_SPOT = (2.1, -0.6)  # beside the warehouse, where monsters come to strike it


class ConsoleError(RuntimeError):
    pass


class Game:
    """The binary as a child process: one command a line in, one answer a line out."""

    def __init__(self, binary, data_dir, seed, timeout=120.0):
        self.timeout = timeout
        self.proc = subprocess.Popen([binary, "--headless", "--data-dir", data_dir, "--seed", str(seed)],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.buffer = b""
        self.frames = 0

    def run(self, line):
        self.proc.stdin.write((line + "\n").encode())
        self.proc.stdin.flush()
        return self._answer(line)

    def _answer(self, line):
        deadline = time.monotonic() + self.timeout
        while b"\n" not in self.buffer:
            left = deadline - time.monotonic()
            ready, _, _ = select.select([self.proc.stdout], [], [], max(0.0, left))
            if not ready:
                raise ConsoleError(f"no answer to '{line}' within {self.timeout} s")
            chunk = os.read(self.proc.stdout.fileno(), 65536)
            if not chunk:
                raise ConsoleError(f"the game ended while answering '{line}'")
            self.buffer += chunk
        answer, self.buffer = self.buffer.split(b"\n", 1)
        return answer.decode()

    def ok(self, line):
        answer = self.run(line)
        if not answer.startswith("ok"):
            raise ConsoleError(f"'{line}' answered '{answer}'")
        return answer[3:]

    def get(self, path, field):
        return self.ok(f"get {path} {field}")

    def number(self, path, field):
        return float(self.get(path, field))

    def flag(self, path, field):
        return self.get(path, field) == "true"

    def active(self, path):
        return self.run(f"active {path}") == "ok true"

    def position(self, path):
        values = re.findall(r"-?[\d.]+(?:e-?\d+)?", self.get(path, "Transform.position"))
        return float(values[0]), float(values[2])

    def advance(self, frames):
        self.ok(f"frames {frames}")
        self.frames += frames

    def resource(self, kind):
        return int(self.number("GameManager", f"ResourceManager.resources[{kind}]"))

    def paths(self, type_name):
        """The objects carrying a live component of the type."""
        listed = self.ok(f"list {type_name}").strip("[]")
        return [p for p in listed.split(", ") if p]

    def click(self, path):
        """Presses a button if a player could (shown and interactable); whether it was pressed."""
        return self.run(f"click {path}") == "ok"

    def close(self):
        if self.proc.poll() is None:
            try:
                self.proc.stdin.write(b"quit 0\n")
                self.proc.stdin.close()
                self.proc.wait(timeout=30)
            except (BrokenPipeError, subprocess.TimeoutExpired):
                self.proc.kill()
                self.proc.wait()


def stick_toward(dx, dz):
    """The joystick deflection that walks the hero along (dx, dz) in the world: the camera looks
    along yaw 135, so the stick's up is the world's (0.5, -0.5) and its right (-0.5, -0.5)."""
    h, v = -(dx + dz), dx - dz
    length = math.hypot(h, v)
    return (0.0, 0.0) if length < 1e-6 else (h / length * 5.0, v / length * 5.0)


def chunk_of(x, z):
    return round(x / 5.0), round(z / 5.0)


class Player:
    """The policy: what to do next, from what a player sees."""

    def __init__(self, game, rng, waves, max_seconds):
        self.game = game
        self.rng = rng
        self.waves_wanted = waves
        self.max_frames = int(max_seconds / FRAME)
        self.waves = []
        self.wave = None
        self.lost_buildings_seen = 0
        self.land_bought = []
        self.delivered = {name: 0 for name in RESOURCES}
        self.trips = 0
        self.built = []
        self.purchases = []

    # ---- Observing ----------------------------------------------------------------------

    def hero(self):
        return self.game.position("MainPlayer")

    def open_chunks(self):
        found = set()
        for path in self.game.paths("ChunkController"):
            name = path.rsplit("/", 1)[-1]
            if not name.startswith("Chunk_"):
                continue
            x, z = (int(v) for v in name[len("Chunk_"):].split("_"))
            if (x, z) == (0, 0) or self.game.get(path, "ChunkController.state") == "Active":
                found.add((x, z))
        return found

    def wave_in(self):
        return self.game.flag("GameManagerGO", "GameManager.isEnemyWaveIn")

    def seconds(self):
        return round(self.game.frames * FRAME, 2)

    def out_of_time(self):
        return self.game.frames >= self.max_frames

    def tower_kills(self):
        return sum(int(self.game.number(t, "TowerController.killCount")) for t in TOWERS)

    # ---- Walking ------------------------------------------------------------------------

    def way_to(self, target):
        """Waypoints from the hero to `target` over open land: chunk centres along a breadth-first
        way that crosses no plot, then the target."""
        start, goal = chunk_of(*self.hero()), chunk_of(*target)
        land = self.open_chunks()
        previous = {start: None}
        queue = [start]
        while queue:
            at = queue.pop(0)
            if at == goal:
                break
            for dx, dz in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                nxt = (at[0] + dx, at[1] + dz)
                if nxt in land and nxt not in previous and (nxt == goal or nxt not in PLOT_CHUNKS):
                    previous[nxt] = at
                    queue.append(nxt)
        if goal not in previous:
            return [target]
        chunks = []
        at = goal
        while at is not None:
            chunks.append(at)
            at = previous[at]
        chunks.reverse()
        # Through the centres between; the first and last chunks are walked straight.
        return [(5.0 * x, 5.0 * z) for x, z in chunks[1:-1]] + [target]

    def steer(self, target, done, timeout=20.0, near=0.25):
        """Walks toward `target` until `done()` holds, the hero is within `near` of it (with no
        `done`), or the time runs out; whether it got there."""
        frames = 0
        stuck_at, stuck_frames = None, 0
        while frames * FRAME < timeout:
            if done is not None and done():
                break
            x, z = self.hero()
            dx, dz = target[0] - x, target[1] - z
            if done is None and math.hypot(dx, dz) < near:
                break
            if stuck_at and math.hypot(x - stuck_at[0], z - stuck_at[1]) < 0.05:
                stuck_frames += STEP_FRAMES
                if stuck_frames > 60:  # held by something: a side step at random
                    dx, dz = dx - dz * self.rng.choice((-1, 1)), dz + dx * self.rng.choice((-1, 1))
            else:
                stuck_frames = 0
            stuck_at = (x, z)
            h, v = stick_toward(dx, dz)
            self.game.ok(f"joystick {h:.3f} {v:.3f}")
            self.game.advance(STEP_FRAMES)
            frames += STEP_FRAMES
        self.game.ok("joystick 0 0")
        return done() if done is not None else math.hypot(target[0] - self.hero()[0], target[1] - self.hero()[1]) < near

    def walk(self, target, done=None, timeout=20.0):
        points = self.way_to(target)
        for point in points[:-1]:
            if done is not None and done():
                return True
            self.steer(point, None, timeout, near=0.6)
        return self.steer(points[-1], done, timeout)

    # ---- Working ------------------------------------------------------------------------

    def pocket(self):
        return int(self.game.number("MainPlayer/PocketCanvas", "PocketController.itemNum"))

    def pocket_full(self):
        return self.game.flag("MainPlayer/PocketCanvas", "PocketController.isFull")

    def points(self):
        """The resource points standing on open land, clear of a plot, that can be cut:
        (distance, path, kind)."""
        land = self.open_chunks()
        hx, hz = self.hero()
        found = []
        for path in self.game.paths("ResPointController"):
            x, z = self.game.position(path)
            chunk = chunk_of(x, z)
            if chunk not in land or chunk in PLOT_CHUNKS and math.hypot(x - 5.0 * chunk[0], z - 5.0 * chunk[1]) < PLOT_CLEARANCE:
                continue
            if self.game.get(path, "ResPointController.state") not in ("Idle", "Cutting"):
                continue
            found.append((math.hypot(x - hx, z - hz), path, self.game.get(path, "ResPointController.thisType")))
        return sorted(found)

    def gather(self):
        """One trip: to the nearest point, cut until the pocket is full or the point is spent, to
        the warehouse; whether anything was delivered."""
        points = self.points()
        if not points:
            return False
        # What the next house waits for first, then crystal once its land is open: towers are paid
        # in crystal.
        waited_for, _ = self.house_waited_for(self.open_chunks())
        wanted = [p for p in points if p[2] == KIND_NAMES.get(waited_for)] or [p for p in points if p[2] == "Crystal"]
        _, path, _ = (wanted or points)[0]
        target = self.game.position(path)
        cutting = lambda: self.game.get("MainPlayer", "PlayerController.state") == "Cutting"
        if not self.walk(target, cutting, timeout=15.0):
            return False
        here = self.hero()
        self.steer(here, lambda: self.pocket_full() or
                   self.game.get("MainPlayer", "PlayerController.state") != "Cutting", timeout=15.0)
        self.game.advance(30)  # the last pieces in flight
        if self.pocket() == 0:
            return False
        before = {name: self.game.resource(kind) for name, kind in RESOURCES.items()}
        self.walk(self.game.position(WAREHOUSE_DOOR), lambda: self.pocket() == 0, timeout=20.0)
        self.close_menus()  # a standing house passed on the way opens its menu
        for name, kind in RESOURCES.items():
            self.delivered[name] += max(0, self.game.resource(kind) - before[name])
        self.trips += 1
        return True

    def sell(self, kind):
        """Sells all of one kind at the nearest open post of it."""
        land = self.open_chunks()
        for post in SELL_POSTS[kind]:
            if chunk_of(*self.game.position(post)) in land and self.game.resource(kind) > 0:
                self.walk(self.game.position(post), lambda: self.game.resource(kind) == 0, timeout=20.0)
                return

    def buy_land(self):
        """The next chunk in order that borders open land, if the purse holds its price: walks
        against its side until the buy button shows, and presses it."""
        land = self.open_chunks()
        for x, z in LAND_ORDER:
            if (x, z) in land:
                continue
            beside = [(x + dx, z + dz) for dx, dz in ((1, 0), (-1, 0), (0, 1), (0, -1)) if (x + dx, z + dz) in land]
            if not beside:
                continue
            path = f"Island/Chunk_{x}_{z}"
            if self.game.number(path, "ChunkController.chunkPrice") > self.game.resource(MONEY):
                return False
            bx, bz = beside[0]
            # Short of the shared side, clear of a plot at the open chunk's centre.
            self.walk((5.0 * bx + 1.8 * (x - bx), 5.0 * bz + 1.8 * (z - bz)), None, timeout=20.0)
            # Against its side until the preview has risen and the land can be bought.
            self.steer((5.0 * x, 5.0 * z), lambda: self.game.flag(path, "ChunkController.isReadyBuy"), timeout=8.0)
            bought = self.game.click("Hud/BuyChunkButton")
            self.game.advance(60)
            if self.game.get(path, "ChunkController.state") == "Active":
                self.land_bought.append({"chunk": [x, z], "atSeconds": round(self.game.frames * FRAME, 2)})
            self.steer((5.0 * bx + 1.8 * (x - bx), 5.0 * bz + 1.8 * (z - bz)), None, timeout=8.0, near=0.4)  # off the side
            return bought
        return False

    def house_standing(self, house):
        return self.game.flag(house[0], f"{house[1]}.isActivated")

    def house_waited_for(self, land):
        """The resource kind and amount the next house on open land is built for, kept from selling."""
        for house in HOUSES:
            if house[2] in land and not self.house_standing(house):
                return house[3], house[4]
        return None, 0

    def onto_plot(self, house, done):
        """To the plot's side toward the main chunk, then onto the plot until `done()` holds."""
        x, z = house[2]
        centre = (5.0 * x, 5.0 * z)
        self.walk((centre[0] - 2.2 * x, centre[1]), None, timeout=20.0)
        return self.steer(centre, done, timeout=6.0)

    def build_house(self):
        """The next house on open land, when the warehouse holds its price."""
        land = self.open_chunks()
        for house in HOUSES:
            if house[2] not in land or self.house_standing(house):
                continue
            if self.game.resource(house[3]) < house[4]:
                return False
            if self.onto_plot(house, lambda: self.house_standing(house)):
                self.built.append({"house": house[0].rsplit("/", 1)[-1], "atSeconds": self.seconds()})
            self.steer((5.0 * house[2][0] - 2.2 * house[2][0], 5.0 * house[2][1]), None, timeout=5.0, near=0.4)
            return True
        return False

    def next_buy(self, house):
        """The cheapest menu slot worth buying at a standing house, and its price; None when none is."""
        buys = []
        for slot, ceiling in MENU_BUYS[house[6]]:
            price = int(self.game.number(house[5], f"{house[6]}.upgradePrice[{slot}]"))
            if price <= ceiling:
                buys.append((price, slot))
        return (min(buys)[1], min(buys)[0]) if buys else None

    def shop(self):
        """Visits a standing house whose next buy the purse holds: onto its plot to open its menu,
        presses the buy buttons while the shown prices can be paid, and closes it."""
        for house in HOUSES:
            if not self.house_standing(house):
                continue
            buy = self.next_buy(house)
            if buy is None or buy[1] > self.game.resource(MONEY):
                continue
            menu_open = lambda: self.game.flag(house[5], f"{house[6]}.isMenuActive")
            if not self.onto_plot(house, menu_open):
                return False
            self.game.advance(1)  # the menu writes its prices
            while buy is not None and buy[1] <= self.game.resource(MONEY):
                slot, price = buy
                button = f"{house[5]}/Panel/Card/Slot{slot}/Buy"
                if self.game.get(f"{button}/Label", "Text.text") != f'"{price}"' or not self.game.click(button):
                    break
                self.game.advance(1)
                self.purchases.append({"menu": house[5].rsplit("/", 1)[-1], "slot": slot, "price": price,
                                       "atSeconds": self.seconds()})
                buy = self.next_buy(house)
            self.game.click(f"{house[5]}/Panel/Card/CloseButton")
            self.game.advance(1)
            self.steer((5.0 * house[2][0] - 2.2 * house[2][0], 5.0 * house[2][1]), None, timeout=5.0, near=0.4)
            return True
        return False

    def close_menus(self):
        for menu in MENUS:
            self.game.click(f"UpgradeMenus/{menu}/Panel/Card/CloseButton")

    def build_tower(self):
        land = self.open_chunks()
        for tower in TOWERS:
            if chunk_of(*self.game.position(tower)) not in land or self.game.flag(tower, "TowerController.isActivated"):
                continue
            if self.game.resource(CRYSTAL) < 200:
                return False
            self.walk(self.game.position(tower), lambda: self.game.flag(tower, "TowerController.isActivated"), 15.0)
            self.game.advance(30)
            self.close_menus()  # stepping on may open its menu
            return True
        return False

    # ---- Modes and waves ----------------------------------------------------------------

    def set_fight_mode(self, fight):
        if self.game.flag("GameManagerGO", "GameManager.isPlayerFight") != fight:
            self.game.click("ButtonMenu/State")
            self.game.advance(2)

    def call_wave(self):
        """The fight-at-once button; the first time it asks, and the dialog's confirm answers."""
        if not self.game.click("WaveInfo/Window/FightButton"):
            return
        self.game.advance(2)
        if self.game.click("Dialogs/FightAtOnceMenu/Card/ConfirmButton"):
            self.game.advance(2)
            self.game.click("WaveInfo/Window/FightButton")
        self.game.advance(2)
        self.game.click("WaveInfo/Window/FightButton")  # from 11 s left to now
        self.game.advance(2)

    def start_wave_record(self):
        self.wave = {"wave": int(self.game.number("WaveInfo", "WaveManager.waveCnt")) - 1,
                     "startSeconds": round(self.game.frames * FRAME, 2),
                     "released": 0, "killed": 0, "killedByTowers": 0,
                     "glory": self.game.resource(GLORY), "crystal": self.game.resource(CRYSTAL),
                     "_standing": self.standing_buildings(),
                     "_towerKills": self.tower_kills()}

    def standing_buildings(self):
        return {path for path in self.game.paths("BuildingFunction")
                if self.game.get(path, "BuildingFunction.state") != "Dead"}

    def fight(self):
        """Holds the warehouse's side in fight mode until the wave is over."""
        self.set_fight_mode(True)
        self.walk(FIGHT_SPOT, None, timeout=10.0)
        seen = set()
        while self.wave_in() and not self.out_of_time() and not self.game.flag("GameManagerGO", "GameManager.isFinish"):
            alive = set(self.game.paths("EnemyController"))
            self.wave["released"] += len(alive - seen)
            self.wave["killed"] += len(seen - alive)
            seen = alive
            self.game.advance(STEP_FRAMES)
        self.wave["killed"] += len(seen) if not self.wave_in() else 0
        self.finish_wave_record()
        self.set_fight_mode(False)

    def finish_wave_record(self):
        w = self.wave
        w["seconds"] = round(self.game.frames * FRAME - w["startSeconds"], 2)
        w["killedByTowers"] = self.tower_kills() - w.pop("_towerKills")
        w["glory"] = self.game.resource(GLORY) - w["glory"]
        w["crystal"] = self.game.resource(CRYSTAL) - w["crystal"]
        w["buildingsLost"] = len(w.pop("_standing") - self.standing_buildings())
        self.waves.append(w)
        self.wave = None

    # ---- The run ------------------------------------------------------------------------

    def enter_new_game(self):
        g = self.game
        g.advance(2)
        for button, after in (("UI/ContinueButton", 120), ("UI/StandardButton", 180)):
            if not g.click(button):
                raise ConsoleError(f"could not press {button}")
            g.advance(after)
        if g.ok("scene") != "MainScene":
            raise ConsoleError("the new game did not reach the island")

    def peace_step(self, trips):
        """One decision between waves: build, buy land, sell, gather or call the wave."""
        if self.build_tower():
            return trips
        if self.build_house() or self.shop() or self.buy_land():
            return trips
        kept_kind, _ = self.house_waited_for(self.open_chunks())
        for kind in (2, 3):  # wood and stone buy land and robots; crystal is kept for towers
            if kind != kept_kind and self.game.resource(kind) >= 5:
                self.sell(kind)
        if trips >= 3:
            self.call_wave()
            return 0
        return trips + 1 if self.gather() else trips + 3

    def play(self):
        self.enter_new_game()
        trips = 0
        while not self.out_of_time() and len(self.waves) < self.waves_wanted:
            if self.game.ok("scene") != "MainScene" or self.game.flag("GameManagerGO", "GameManager.isFinish"):
                break
            if self.wave_in():
                self.start_wave_record()
                self.fight()
                trips = 0
            else:
                trips = self.peace_step(trips)
        if self.wave is not None:
            self.finish_wave_record()


def markdown(report):
    lines = ["| wave | start s | length s | released | killed | by towers | glory | crystal | buildings lost |",
             "|---|---|---|---|---|---|---|---|---|"]
    for w in report["waves"]:
        lines.append(f"| {w['wave']} | {w['startSeconds']} | {w['seconds']} | {w['released']} | {w['killed']} | "
                     f"{w['killedByTowers']} | {w['glory']} | {w['crystal']} | {w['buildingsLost']} |")
    lines.append("")
    land = ", ".join(f"{c['chunk'][0]}_{c['chunk'][1]} at {c['atSeconds']} s" for c in report["landBought"])
    lines.append(f"Glory purse at the end: {report['gloryPurse']}; game time {report['gameSeconds']} s; "
                 f"{report['trips']} trips delivered {report['delivered']}; land bought: {land or 'none'}.")
    return "\n".join(lines) + "\n"


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--data-dir", required=True)
    parser.add_argument("--seed", type=int, default=0)
    parser.add_argument("--waves", type=int, default=1, help="stop after this many waves")
    parser.add_argument("--max-seconds", type=float, default=600.0, help="stop after this much game time")
    parser.add_argument("--report", required=True, help="the JSON report; the Markdown table goes beside it")
    args = parser.parse_args(argv)
    if args.seed < 0 or args.waves < 0 or not 0 < args.max_seconds <= 86400:
        parser.error("--seed and --waves must be 0 or more, --max-seconds between 0 and 86400")
    os.makedirs(args.data_dir, exist_ok=True)

    game = Game(args.binary, args.data_dir, args.seed)
    player = Player(game, random.Random(args.seed), args.waves, args.max_seconds)
    error = None
    try:
        player.play()
        purse = int(game.number("GameManagerGO", "GameManager.gloryStorage"))
    except ConsoleError as e:
        error, purse = str(e), None
    finally:
        game.close()
    report = {"seed": args.seed, "gameSeconds": round(game.frames * FRAME, 2), "trips": player.trips,
              "delivered": player.delivered, "landBought": player.land_bought,
              "built": player.built, "purchases": player.purchases, "waves": player.waves,
              "gloryPurse": purse, "error": error}
    with open(args.report, "w", encoding="utf-8") as out:
        json.dump(report, out, indent=2)
    with open(os.path.splitext(args.report)[0] + ".md", "w", encoding="utf-8") as out:
        out.write(markdown(report))
    if error:
        print(f"autoplay: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
