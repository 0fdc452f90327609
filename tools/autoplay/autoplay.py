#!/usr/bin/env python3
"""Plays the real game headless through its console with a player's inputs only: the joystick,
the keys a player has, clicks on shown buttons; reading the state to decide. It walks to trees,
rocks and crystal, delivers to the warehouse, sells, buys land, builds houses and towers, buys
their upgrades, switches to fight mode for the waves and calls them early; between cycles it
spends the glory purse in the store and starts the next level. It writes what happened as JSON
and Markdown tables.

    autoplay.py --binary build/quorvale --data-dir DIR --seed N --report OUT.json
    autoplay.py ... --mode endless --waves 30
"""
import argparse
import heapq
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


def site(path, controller, chunk, cost, menu, manager):
    return {"path": path, "name": path.rsplit("/", 1)[-1], "controller": controller, "chunk": chunk,
            "cost": cost, "menu": menu, "manager": manager}


# What stands on the plots at the chunks' centres, in the order it is built: worker houses for
# wood and stone first (they pay for the land), then the crystal sinks that keep the base alive:
# the towers next to the first cycle's monsters, the blacksmith, the rest, the hero house.
SITES = [site("Island/Chunk_-1_1/RealPart/WoodWorkerHouse", "WorkerHouseController", (-1, 1),
              "woodWorkerHouseCost", "UpgradeMenus/WoodWorkerMenu", "WorkerMenuManager"),
         site("Island/Chunk_1_1/RealPart/StoneWorkerHouse", "WorkerHouseController", (1, 1),
              "stoneWorkerHouseCost", "UpgradeMenus/StoneWorkerMenu", "WorkerMenuManager"),
         site("Island/Chunk_1_-1/RealPart/WorkerUpgradeHouse", "WorkerUpgradeHouseController", (1, -1),
              "workerUpgradeHouseCost", "UpgradeMenus/WorkerUpgradeMenu", "WorkerUpgradeMenuManager"),
         site("Island/Chunk_-1_-1/RealPart/CrystalWorkerHouse", "WorkerHouseController", (-1, -1),
              "crystalWorkerHouseCost", "UpgradeMenus/CrystalWorkerMenu", "WorkerMenuManager"),
         site(TOWERS[0], "TowerController", (2, 0), "towerCost", "UpgradeMenus/TowerMenu_1", "TowerUpgradeMenuManager"),
         site(TOWERS[1], "TowerController", (0, 2), "towerCost", "UpgradeMenus/TowerMenu_2", "TowerUpgradeMenuManager"),
         site("Island/Chunk_2_-1/RealPart/Blacksmith", "BlacksmithController", (2, -1),
              "blacksmithCost", "UpgradeMenus/BlacksmithMenu", "BlacksmithMenuController"),
         site(TOWERS[3], "TowerController", (0, -2), "towerCost", "UpgradeMenus/TowerMenu_4", "TowerUpgradeMenuManager"),
         site(TOWERS[2], "TowerController", (-2, 0), "towerCost", "UpgradeMenus/TowerMenu_3", "TowerUpgradeMenuManager"),
         site("Island/Chunk_-1_-2/RealPart/HeroHouse", "HeroHouseController", (-1, -2),
              "heroHouseCost", "UpgradeMenus/HeroHouseMenu", "HeroUpgradeMenuManager")]
# The endless mode's order: kills pay no crystal there, so the crystal worker house comes third
# and the towers before the worker upgrade house.
ENDLESS_SITES = SITES[:2] + [SITES[3], SITES[4], SITES[5], SITES[2]] + SITES[6:]
# The main chunk's barriers, standing in the endless mode; they share one menu.
BARRIERS = [f"Island/Chunk_0_0/RealPart/Barrier_{n}" for n in range(1, 5)]
BARRIER_MENU = "UpgradeMenus/BarrierMenu"
# What is bought in each menu, slot by slot: the currency, then (slot, ceiling on the price or
# None). Money buys land too, so the money menus stop at their ceilings; crystal has no other use.
MENU_BUYS = {"WorkerMenuManager": (MONEY, [(2, 120), (1, 80)]),
             "WorkerUpgradeMenuManager": (MONEY, [(1, 400), (3, 120), (2, 200)]),
             "TowerUpgradeMenuManager": (CRYSTAL, [(s, None) for s in range(1, 9)]),
             "BlacksmithMenuController": (CRYSTAL, [(1, None), (3, None), (2, None)]),
             "HeroUpgradeMenuManager": (CRYSTAL, [(1, None), (2, None), (3, None)]),
             "BarrierUpgradeMenuManager": (CRYSTAL, [(1, None), (2, None)])}
# One-time buys bought as soon as they are affordable, before cheaper steps: the ballista and the
# cannon, the gunners.
BIG_BUYS = {("TowerUpgradeMenuManager", 3), ("TowerUpgradeMenuManager", 4),
            ("HeroUpgradeMenuManager", 1), ("HeroUpgradeMenuManager", 2)}
# The heavy weapon's slots are worth nothing before the ballista stands.
NEEDS_BALLISTA = {4, 5, 6}
KIND_NAMES = {2: "Wood", 3: "Stone", 4: "Crystal"}
MENUS = ["TowerMenu_1", "TowerMenu_2", "TowerMenu_3", "TowerMenu_4", "WoodWorkerMenu", "StoneWorkerMenu",
         "CrystalWorkerMenu", "WorkerUpgradeMenu", "BlacksmithMenu", "HeroHouseMenu", "BarrierMenu"]
PLOT_CLEARANCE = 2.0  # how far from a plot's centre a point is cut without stepping onto the plot
APPROACH = 2.2        # how far from a plot's centre the hero stops before stepping onto it
LANE = 1.9            # how far from a plot's centre the way passes through its chunk
# Chunks whose centre holds a plot: the way passes them off the centre, or it would build or open
# a menu.
PLOT_CHUNKS = {(2, 0), (0, 2), (-2, 0), (0, -2), (-1, 1), (1, 1), (-1, -1), (1, -1), (2, -1), (-1, -2)}
# The land bought, in order: the wood post's chunk and the wood worker house's, the other posts',
# the other houses', the cheapest way out to the corner (2, 2), whose monster generator starts the
# waves of the first cycle, the towers' land and the blacksmith's and hero house's. The other
# corners stay closed: their generators would join the waves.
LAND_ORDER = [(1, 0), (-1, 0), (-1, 1), (0, 1), (0, -1), (1, 1), (1, -1), (-1, -1), (2, 1), (2, 2), (2, 0),
              (1, 2), (0, 2), (2, -1), (0, -2), (-1, -2), (-2, 0)]
# The endless land: its corners (2, 2) and (-2, -2) are open from the start, with their generators;
# the chunks toward their crystal and the crystal worker house's come first, then the towers'.
ENDLESS_LAND_ORDER = [(1, 0), (-1, 0), (-1, 1), (0, 1), (0, -1), (1, 1), (-1, -1), (2, 1), (2, 0), (-2, -1),
                      (0, 2), (1, -1), (1, 2), (2, -1), (0, -2), (-1, -2), (-2, 0)]
FIGHT_SPOT = (2.1, -0.6)  # beside the warehouse, where monsters come to strike it
# The global upgrades bought in the store, in order: the cheap ones that speed every level up,
# then what keeps the base standing, then the dear tower upgrades.
STORE_ORDER = [3, 17, 1, 2, 4, 11, 12, 9, 10, 8, 7, 5, 6, 18, 15, 14, 13, 16]
# The endless upgrades, in order: resources and free land first, then barriers and towers.
ENDLESS_STORE_ORDER = [2, 1, 14, 3, 11, 5, 7, 8, 6, 13, 12, 10, 9, 15, 4]
KILL_FIELDS = ["killsByHero", "killsByTower", "killsByGunner", "killsByThorns", "monstersReleased",
               "buildingsLost", "gloryFromKills", "crystalFromKills"]
HUNT_AFTER = 30.0  # game seconds of a wave without a kill before the hero goes after the rest
STALL_AFTER = 300.0  # game seconds of a wave without a monster coming or going: it will not end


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

    def send(self, line):
        self.proc.stdin.write((line + "\n").encode())
        self.proc.stdin.flush()

    def run(self, line):
        self.send(line)
        return self.read_line(line)

    def read_line(self, line):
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

    def log(self):
        """The log lines since the last look."""
        self.send("log")
        lines = []
        while True:
            answer = self.read_line("log")
            if answer.startswith("log: "):
                lines.append(answer[len("log: "):])
            elif answer.startswith("ok"):
                return lines
            else:
                raise ConsoleError(f"'log' answered '{answer}'")

    def get(self, path, field):
        return self.ok(f"get {path} {field}")

    def maybe(self, path, field):
        """A field this build may not have yet: its value, or None."""
        answer = self.run(f"get {path} {field}")
        return answer[3:] if answer.startswith("ok ") else None

    def number(self, path, field):
        return float(self.get(path, field))

    def flag(self, path, field):
        return self.get(path, field) == "true"

    def active(self, path):
        return self.run(f"active {path}") == "ok true"

    def exists(self, path):
        return self.run(f"exists {path}") == "ok true"

    def position(self, path):
        values = re.findall(r"-?[\d.]+(?:e-?\d+)?", self.get(path, "Transform.position"))
        return float(values[0]), float(values[2])

    def advance(self, frames):
        self.ok(f"frames {frames}")
        self.frames += frames

    def scene(self):
        return self.ok("scene")

    def resource(self, kind):
        return int(self.number("GameManager", f"ResourceManager.resources[{kind}]"))

    def manager(self, field):
        return self.get("GameManagerGO", f"GameManager.{field}")

    def paths(self, type_name):
        """The objects carrying a live component of the type."""
        listed = self.ok(f"list {type_name}").strip("[]")
        return [p for p in listed.split(", ") if p]

    def click(self, path):
        """Presses a button if a player could (shown and interactable); whether it was pressed."""
        return self.run(f"click {path}") == "ok"

    def perf(self):
        """Frame cost percentiles since the last reset, in ms of wall time; None on a build without
        the measure."""
        answer = self.run("perf")
        found = re.fullmatch(r"ok frames (\d+) p50 (\S+) p90 (\S+) p99 (\S+) max (\S+)", answer)
        if not found:
            return None
        return {"frames": int(found.group(1)), "p50": float(found.group(2)), "p90": float(found.group(3)),
                "p99": float(found.group(4)), "max": float(found.group(5))}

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


def centre_of(chunk):
    return 5.0 * chunk[0], 5.0 * chunk[1]


def through_plot(before, at, after):
    """Waypoints that cross the plot chunk `at` from `before` to `after` clear of its plot: by the
    corner between the two sides on a turn, along a lane beside the centre straight across."""
    cx, cz = centre_of(at)
    din = (before[0] - at[0], before[1] - at[1])
    dout = (after[0] - at[0], after[1] - at[1])
    if din[0] + dout[0] != 0 or din[1] + dout[1] != 0:
        return [(cx + LANE * (din[0] + dout[0]), cz + LANE * (din[1] + dout[1]))]
    side = (din[1], din[0])  # beside the straight line, the same side whichever way it is crossed
    return [(cx + LANE * (din[0] + side[0]), cz + LANE * (din[1] + side[1])),
            (cx + LANE * (dout[0] + side[0]), cz + LANE * (dout[1] + side[1]))]


class Level:
    """The policy inside one level: what to do next, from what a player sees."""

    def __init__(self, game, rng, endless, wave_budget, max_frames, wall_deadline=None):
        self.game = game
        self.rng = rng
        self.endless = endless
        self.wave_budget = wave_budget   # waves still to play (endless), None: to the cycle's end
        self.max_frames = max_frames
        self.wall_deadline = wall_deadline  # time.monotonic() to stop at, None: no limit
        self.stalled = False  # a wave stood still: the level is not played on
        self.sites = ENDLESS_SITES if endless else SITES
        self.land_order = ENDLESS_LAND_ORDER if endless else LAND_ORDER
        self.land_seen = None  # (frame, open chunks) of the last look
        self.point_places = {}  # the resource points stand still: where each is and its kind, once read
        self.waves = []
        self.wave = None
        self.land_bought = []
        self.delivered = {name: 0 for name in RESOURCES}
        self.trips = 0
        self.built = []
        self.purchases = []
        self.fighting = False
        self.tally = {field: 0 for field in KILL_FIELDS}  # the level's counters start at 0

    # ---- Observing ----------------------------------------------------------------------

    def hero(self):
        return self.game.position("MainPlayer")

    def open_chunks(self):
        """The open land; read again only once a frame has passed."""
        if self.land_seen is None or self.land_seen[0] != self.game.frames:
            self.land_seen = (self.game.frames, self.read_open_chunks())
        return set(self.land_seen[1])

    def read_open_chunks(self):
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
        return self.game.frames >= self.max_frames or \
            self.wall_deadline is not None and time.monotonic() >= self.wall_deadline

    def over(self):
        """The level has ended: its last wave beaten, its warehouse lost, or it was left."""
        if self.game.scene() != "MainScene":
            return True
        return any(self.game.flag("GameManagerGO", f"GameManager.{f}") for f in ("isFinish", "isWin")) \
            or not self.game.flag("GameManagerGO", "GameManager.isInLevel")

    def tower_kills(self):
        return sum(int(self.game.number(t, "TowerController.killCount")) for t in TOWERS)

    def counters(self):
        """The level's kill and loss counters; None for those this build lacks."""
        found = {}
        for field in KILL_FIELDS:
            value = self.game.maybe("GameManagerGO", f"GameManager.{field}")
            found[field] = int(float(value)) if value is not None else None
        return found

    # ---- Walking ------------------------------------------------------------------------

    def route(self, goal):
        """The chunks from the hero's to `goal` over open land, plot chunks only where nothing else
        leads."""
        start = chunk_of(*self.hero())
        land = self.open_chunks() | {start}
        cost = {start: 0}
        previous = {start: None}
        queue = [(0, start)]
        while queue:
            spent, at = heapq.heappop(queue)
            if at == goal:
                break
            if spent > cost[at]:
                continue
            for dx, dz in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                nxt = (at[0] + dx, at[1] + dz)
                step = 1 if nxt == goal or nxt not in PLOT_CHUNKS else 4
                if nxt in land and spent + step < cost.get(nxt, 1 << 30):
                    cost[nxt] = spent + step
                    previous[nxt] = at
                    heapq.heappush(queue, (spent + step, nxt))
        if goal not in previous:
            return None
        chunks = []
        at = goal
        while at is not None:
            chunks.append(at)
            at = previous[at]
        return chunks[::-1]

    def waypoints(self, chunks):
        """Through the centres of the chunks between the first and the last, round the plots."""
        points = []
        for k in range(1, len(chunks) - 1):
            if chunks[k] in PLOT_CHUNKS:
                points += through_plot(chunks[k - 1], chunks[k], chunks[k + 1])
            else:
                points.append(centre_of(chunks[k]))
        return points

    def steer(self, target, done, timeout=20.0, near=0.25):
        """Walks toward `target` until `done()` holds, the hero is within `near` of it (with no
        `done`), or the time runs out; whether it got there."""
        frames = 0
        stuck_at, stuck_frames = None, 0
        while frames * FRAME < timeout:
            if done is not None and done():
                break
            if not self.fighting and self.wave_in():
                break  # a wave started: the walk between waves is over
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
        chunks = self.route(chunk_of(*target))
        for point in self.waypoints(chunks) if chunks else []:
            if done is not None and done():
                return True
            self.steer(point, None, timeout, near=0.6)
        return self.steer(target, done, timeout)

    def approach_point(self, chunk):
        """Short of the plot at the chunk's centre, on the side the way comes in from."""
        chunks = self.route(chunk)
        cx, cz = centre_of(chunk)
        if not chunks:
            return None
        if len(chunks) < 2:  # already in the chunk: from the side the hero stands on
            hx, hz = self.hero()
            side = (1 if hx > cx else -1, 0) if abs(hx - cx) >= abs(hz - cz) else (0, 1 if hz > cz else -1)
            return cx + APPROACH * side[0], cz + APPROACH * side[1]
        before = chunks[-2]
        return cx + APPROACH * (before[0] - chunk[0]), cz + APPROACH * (before[1] - chunk[1])

    def onto_plot(self, where, done):
        """Up to the plot at the chunk's centre, then onto it until `done()` holds; and back off."""
        stop = self.approach_point(where["chunk"])
        if stop is None:
            return False
        self.walk(stop, None, timeout=25.0)
        reached = self.steer(centre_of(where["chunk"]), done, timeout=6.0)
        self.steer(stop, None, timeout=5.0, near=0.4)
        return reached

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
            if path not in self.point_places:
                self.point_places[path] = (*self.game.position(path), self.game.get(path, "ResPointController.thisType"))
            x, z, kind = self.point_places[path]
            chunk = chunk_of(x, z)
            if chunk not in land or chunk in PLOT_CHUNKS and math.hypot(x - 5.0 * chunk[0], z - 5.0 * chunk[1]) < PLOT_CLEARANCE:
                continue
            if self.game.get(path, "ResPointController.state") not in ("Idle", "Cutting"):
                continue
            found.append((math.hypot(x - hx, z - hz), path, kind))
        return sorted(found)

    def gather(self):
        """One trip: to the nearest point, cut until the pocket is full or the point is spent, to
        the warehouse; whether anything was delivered."""
        if self.pocket() > 0:
            return self.deliver()
        points = self.points()
        if not points:
            return False
        # What the next building waits for first, then crystal once its land is open: towers and
        # their upgrades are paid in crystal.
        waited_for, _ = self.next_build_price(self.open_chunks())
        wanted = [p for p in points if p[2] == KIND_NAMES.get(waited_for)] or [p for p in points if p[2] == "Crystal"]
        _, path, _ = (wanted or points)[0]
        target = self.game.position(path)
        cutting = lambda: self.game.get("MainPlayer", "PlayerController.state") == "Cutting"
        stock = self.stock()
        if not self.walk(target, cutting, timeout=15.0):
            return False
        here = self.hero()
        self.steer(here, lambda: self.pocket_full() or
                   self.game.get("MainPlayer", "PlayerController.state") != "Cutting", timeout=15.0)
        self.game.advance(30)  # the last pieces in flight
        if self.pocket() == 0:
            return self.count_delivered(stock)  # in the endless mode the pocket sends at once
        return self.deliver()

    def stock(self):
        return {name: self.game.resource(kind) for name, kind in RESOURCES.items()}

    def count_delivered(self, before):
        """A trip's take, from the warehouse's stock before it; whether anything came in."""
        came = {name: max(0, self.game.resource(kind) - before[name]) for name, kind in RESOURCES.items()}
        for name, amount in came.items():
            self.delivered[name] += amount
        self.trips += 1
        return any(came.values())

    def deliver(self):
        """To the warehouse's door until the pocket is empty; the door takes a pocket as the hero
        comes in, so one that came in still filling steps out and in again."""
        before = self.stock()
        door = self.game.position(WAREHOUSE_DOOR)
        for _ in range(3):
            if self.walk(door, lambda: self.pocket() == 0, timeout=20.0):
                break
            self.steer((door[0] - 2.0, door[1] + 2.0), None, timeout=4.0, near=0.4)
        self.close_menus()  # a standing house passed on the way opens its menu
        self.count_delivered(before)
        return self.pocket() == 0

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
        for x, z in self.land_order:
            if (x, z) in land:
                continue
            beside = [(x + dx, z + dz) for dx, dz in ((1, 0), (-1, 0), (0, 1), (0, -1)) if (x + dx, z + dz) in land]
            if not beside:
                continue
            path = f"Island/Chunk_{x}_{z}"
            if self.game.number(path, "ChunkController.chunkPrice") > self.game.resource(MONEY):
                return False
            # From a neighbour without a plot if there is one.
            bx, bz = sorted(beside, key=lambda c: c in PLOT_CHUNKS)[0]
            side = 1.8 if (bx, bz) not in PLOT_CHUNKS else 2.3
            short = (5.0 * bx + side * (x - bx) + (0 if (bx, bz) not in PLOT_CHUNKS else LANE * (z - bz == 0)),
                     5.0 * bz + side * (z - bz) + (0 if (bx, bz) not in PLOT_CHUNKS else LANE * (x - bx == 0)))
            self.walk(short, None, timeout=20.0)
            # Against its side until the preview has risen and the land can be bought.
            self.steer((short[0] + 3.0 * (x - bx), short[1] + 3.0 * (z - bz)),
                       lambda: self.game.flag(path, "ChunkController.isReadyBuy"), timeout=8.0)
            bought = self.game.click("Hud/BuyChunkButton")
            self.game.advance(60)
            if self.game.get(path, "ChunkController.state") == "Active":
                self.land_bought.append({"chunk": [x, z], "atSeconds": self.seconds()})
            self.steer(short, None, timeout=8.0, near=0.4)  # off the side
            return bought
        return False

    def standing(self, where):
        return self.game.flag(where["path"], f"{where['controller']}.isActivated")

    def price_of(self, where):
        """The kind and amount a building costs, read from the manager's price table."""
        for kind in (2, 3, 4, 1):
            amount = int(self.game.number("GameManagerGO", f"GameManager.{where['cost']}[{kind}]"))
            if amount > 0:
                return kind, amount
        return None, 0

    def next_build(self, land):
        for where in self.sites:
            if where["chunk"] in land and not self.standing(where):
                return where
        return None

    def next_build_price(self, land):
        """The resource kind and amount the next building on open land is built for, kept from
        selling and from upgrades."""
        where = self.next_build(land)
        return self.price_of(where) if where else (None, 0)

    def build(self):
        """The next building on open land, when the warehouse holds its price."""
        where = self.next_build(self.open_chunks())
        if where is None:
            return False
        kind, amount = self.price_of(where)
        if kind is None or self.game.resource(kind) < amount:
            return False
        if self.onto_plot(where, lambda: self.standing(where)):
            self.built.append({"building": where["name"], "atSeconds": self.seconds()})
        self.close_menus()
        return True

    # ---- Menus ----------------------------------------------------------------------------

    def menu_buys(self, menu, manager, kept):
        """The slots worth buying in an open or closed menu now: (big first, price, slot)."""
        currency, slots = MENU_BUYS[manager]
        purse = self.game.resource(currency) - kept.get(currency, 0)
        buys = []
        effect = lambda s: int(self.game.number(menu, f"{manager}.upgradeEffect[{s}]"))
        for slot, ceiling in slots:
            price = int(self.game.number(menu, f"{manager}.upgradePrice[{slot}]"))
            if price > purse or ceiling is not None and price > ceiling:
                continue
            cap = self.game.maybe(menu, f"{manager}.maxEffect[{slot}]")
            if cap is not None and effect(slot) >= int(float(cap)):
                continue  # at its cap, or locked
            if manager == "TowerUpgradeMenuManager" and slot in NEEDS_BALLISTA and effect(3) == 0:
                continue
            buys.append(((manager, slot) not in BIG_BUYS, price, slot))
        return sorted(buys)

    def shops(self):
        """The standing buildings with a menu, and the barrier standing first for the barriers'."""
        found = [w for w in self.sites if self.standing(w)]
        barriers = [b for b in BARRIERS if self.game.exists(b) and self.game.flag(b, "BarrierController.isActivated")]
        if barriers:
            found.append({"path": barriers[0], "name": "Barriers", "barrier": True, "menu": BARRIER_MENU,
                          "manager": "BarrierUpgradeMenuManager"})
        return found

    def shop(self):
        """Visits the standing building whose menu holds the best buy the purse can pay: onto it to
        open its menu, presses the buy buttons while the shown prices can be paid, and closes it."""
        kept = {}
        kind, amount = self.next_build_price(self.open_chunks())
        if kind is not None:
            kept[kind] = amount
        best = None
        for where in self.shops():
            buys = self.menu_buys(where["menu"], where["manager"], kept)
            if buys and (best is None or buys[0] < best[0]):
                best = (buys[0], where)
        if best is None:
            return False
        where = best[1]
        menu, manager = where["menu"], where["manager"]
        menu_open = lambda: self.game.flag(menu, f"{manager}.isMenuActive")
        if where.get("barrier"):
            self.walk(self.game.position(where["path"]), menu_open, timeout=20.0)
        else:
            self.onto_plot(where, menu_open)
        if not menu_open():
            self.close_menus()
            return False
        self.game.advance(1)  # the menu writes its prices
        bought = 0
        buys = self.menu_buys(menu, manager, kept)
        while buys and bought < 40:
            _, price, slot = buys[0]
            currency = MENU_BUYS[manager][0]
            before = self.game.resource(currency)
            if not self.game.click(f"{menu}/Panel/Card/Slot{slot}/Buy"):
                break
            self.game.advance(1)
            if self.game.resource(currency) >= before:
                break
            bought += 1
            self.purchases.append({"menu": menu.rsplit("/", 1)[-1], "slot": slot, "price": price,
                                   "atSeconds": self.seconds()})
            buys = self.menu_buys(menu, manager, kept)
        self.close_menus()
        return bought > 0

    def close_menus(self):
        for menu in MENUS:
            self.game.click(f"UpgradeMenus/{menu}/Panel/Card/CloseButton")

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
                     "startSeconds": self.seconds(),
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
        self.fighting = True
        self.walk(FIGHT_SPOT, None, timeout=10.0)
        seen = set()
        quiet = 0  # frames since the last monster came or went, or the last hunt
        changed_at = self.game.frames  # when a monster last came or went
        while self.wave_in() and not self.out_of_time() and not self.over():
            alive = set(self.game.paths("EnemyController"))
            self.wave["released"] += len(alive - seen)
            self.wave["killed"] += len(seen - alive)
            quiet = quiet + STEP_FRAMES if alive == seen else 0
            if alive != seen:
                changed_at = self.game.frames
            seen = alive
            if alive and (self.game.frames - changed_at) * FRAME > STALL_AFTER:
                self.wave["stalled"] = self.monsters_left(alive)
                self.stalled = True
                break
            if quiet * FRAME > HUNT_AFTER and alive:
                self.hunt(alive)
                quiet = 0
            else:
                self.game.advance(STEP_FRAMES)
        self.wave["killed"] += len(seen) if self.game.scene() == "MainScene" and not self.wave_in() else 0
        self.finish_wave_record()
        self.fighting = False
        if self.game.scene() == "MainScene" and not self.over():
            self.set_fight_mode(False)

    def monsters_left(self, alive):
        """Where the monsters of a wave that stood still are and what they are after."""
        left = []
        for path in sorted(alive):
            x, z = self.game.position(path)
            left.append({"monster": path, "position": [round(x, 2), round(z, 2)], "chunk": list(chunk_of(x, z)),
                         "state": self.game.maybe(path, "FightFunction.fightState"),
                         "target": self.game.maybe(path, "FightFunction.atkTarget"),
                         "hp": self.game.maybe(path, "FightFunction.nowHP")})
        return left

    def hunt(self, alive):
        """After a long while with nobody killed, to the nearest monster left, to strike it."""
        hx, hz = self.hero()
        nearest = min(alive, key=lambda p: math.hypot(self.game.position(p)[0] - hx, self.game.position(p)[1] - hz))
        self.wave["hunts"] = self.wave.get("hunts", 0) + 1
        self.walk(self.game.position(nearest), lambda: not self.game.exists(nearest), timeout=15.0)

    def finish_wave_record(self):
        w = self.wave
        in_level = self.game.scene() == "MainScene"
        w["seconds"] = round(self.seconds() - w["startSeconds"], 2)
        before = self.tally
        if in_level:
            w["killedByTowers"] = self.tower_kills() - w.pop("_towerKills")
            w["glory"] = self.game.resource(GLORY) - w["glory"]
            w["crystal"] = self.game.resource(CRYSTAL) - w["crystal"]
            w["buildingsLost"] = len(w.pop("_standing") - self.standing_buildings())
            # From the end of the wave before: monsters of a wave released while the hero was busy
            # and stragglers killed after it count with it.
            after = self.counters()
            w["counters"] = {f: (after[f] - before[f] if after[f] is not None and before[f] is not None else None)
                             for f in KILL_FIELDS}
            self.tally = after
        else:  # the level ended under the wave: what the scene took with it is unknown
            w.pop("_towerKills")
            w.pop("_standing")
            w["killedByTowers"] = w["glory"] = w["crystal"] = w["buildingsLost"] = None
            w["counters"] = {f: None for f in KILL_FIELDS}
        self.waves.append(w)
        self.wave = None

    # ---- The level ------------------------------------------------------------------------

    def peace_step(self, trips):
        """One decision between waves: build, shop, buy land, sell, gather or call the wave."""
        if self.build() or self.shop() or self.buy_land():
            return trips
        kept_kind, _ = self.next_build_price(self.open_chunks())
        for kind in (2, 3):  # wood and stone buy land and robots; crystal is kept for towers
            if kind != kept_kind and self.game.resource(kind) >= 5:
                self.sell(kind)
        if trips >= 3 and self.ready_for_wave():
            self.call_wave()
            return 0
        if self.gather():
            return trips + 1
        self.game.advance(30)  # nothing to gather: the game goes on while the hero waits
        return trips + 3

    def ready_for_wave(self):
        """Everything is built and all the land bought: the countdown is worth nothing more."""
        land = self.open_chunks()
        return self.next_build(land) is None and all(chunk in land for chunk in self.land_order)

    def answer_dialogs(self):
        """A tower lost to the monsters asks whether to watch a video for it: given up, it is
        bought again like a new one."""
        self.game.click("Dialogs/RebuildTowerMenu/Card/GiveUpButton")

    def wants_more(self):
        return self.wave_budget is None or len(self.waves) < self.wave_budget

    def play(self):
        """Until the level ends, the time runs out or (endless) the waves wanted are played."""
        trips = 0
        while not self.out_of_time() and not self.stalled and self.wants_more() and not self.over():
            try:
                if self.wave_in():
                    self.start_wave_record()
                    self.fight()
                    trips = 0
                else:
                    self.answer_dialogs()
                    before = self.game.frames
                    trips = self.peace_step(trips)
                    if self.game.frames == before:  # nothing could be done: the game goes on meanwhile
                        self.game.advance(30)
            except ConsoleError:
                if self.game.scene() == "MainScene":
                    raise
                break  # the warehouse fell while the hero was on its way: the scene went with it
        if self.wave is not None:
            self.finish_wave_record()

    def leave(self, required=True):
        """The leave button and the leave menu's confirm; whether it was left. Without `required`
        a leave button not shown is no error."""
        self.close_menus()
        if not self.game.click("ButtonMenu/Leave"):
            if not required:
                return False
            raise ConsoleError("the leave button could not be pressed")
        self.game.advance(2)
        if not self.game.click("LeaveMenu/Panel/Card/LeaveButton"):
            raise ConsoleError("the leave menu's button could not be pressed")
        return True


class Campaign:
    """The chain of scenes: the title, the mode, the levels, the lose, win and store scenes."""

    def __init__(self, game, rng, mode, waves, max_seconds, max_retries, max_wall_seconds=None):
        self.game = game
        self.rng = rng
        self.mode = mode
        self.waves_wanted = waves
        self.max_frames = int(max_seconds / FRAME)
        self.max_retries = max_retries
        self.wall_deadline = None if max_wall_seconds is None else time.monotonic() + max_wall_seconds
        self.cycles = []
        self.outcome = None
        self.store_visits = []
        self.log_errors = []

    def look_at_log(self):
        """Keeps the error lines the game logged since the last look."""
        self.log_errors += [line for line in self.game.log() if line.startswith("error:")]

    def out_of_time(self):
        return self.game.frames >= self.max_frames or \
            self.wall_deadline is not None and time.monotonic() >= self.wall_deadline

    def wait_scene(self, names, seconds=10.0):
        """Plays on until the scene is one of `names`; which it is."""
        for _ in range(int(seconds / (30 * FRAME))):
            scene = self.game.scene()
            if scene in names:
                self.game.advance(2)  # its first frames
                return scene
            self.game.advance(30)
        raise ConsoleError(f"the scene stayed {self.game.scene()} instead of {' or '.join(names)}")

    def press(self, button, then, seconds=10.0):
        if not self.game.click(button):
            raise ConsoleError(f"could not press {button}")
        return self.wait_scene(then, seconds)

    def enter_game(self):
        """From the title: continue (no save yet: the mode selection), then the mode."""
        self.game.advance(2)
        self.press("UI/ContinueButton", ["ModeScene"])
        if self.mode == "endless":
            return self.press("UI/EndlessButton", ["StoreSceneENDLESS"])
        return self.press("UI/StandardButton", ["MainScene", "StoreScene", "WinScene"])

    def purse(self):
        return int(self.game.number("GameManagerGO", "GameManager.gloryStorageENDLESS" if self.mode == "endless"
                                    else "GameManager.gloryStorage"))

    def owned(self, upgrade):
        if self.mode == "endless":
            level = int(self.game.number("GameManagerGO", f"SaveManager.globalUpgradeENDLESS[{upgrade}]"))
            top = int(self.game.number("GlobalUpgradeMenu", f"GlobalUpgradeManager.maxEffectENDLESS[{upgrade}]"))
            return level >= top
        return self.game.flag("GameManagerGO", f"SaveManager.globalUpgrade[{upgrade}]")

    def price(self, upgrade):
        if self.mode == "endless":
            return int(self.game.number("GameManagerGO", f"SaveManager.upgradePriceENDLESS[{upgrade}]"))
        return int(self.game.number("GlobalUpgradeMenu", f"GlobalUpgradeManager.upgradePrice[{upgrade}]"))

    def shop_store(self):
        """Opens the store's upgrades and clicks the tiles the purse pays for, in order; the endless
        upgrades with levels a level each, round the order again while the purse pays for one."""
        visit = {"cycle": int(self.game.manager("gameCycleNum")), "purseBefore": self.purse(), "bought": []}
        if not self.game.click("UI/OuterMenu/UpgradeButton"):
            raise ConsoleError("the store's upgrades could not be opened")
        self.game.advance(2)
        for _ in range(50):
            bought = len(visit["bought"])
            for upgrade in ENDLESS_STORE_ORDER if self.mode == "endless" else STORE_ORDER:
                self.buy_upgrade(upgrade, visit)
            if len(visit["bought"]) == bought:
                break
        self.game.click("UI/GlobalStore/CloseButton")
        self.game.advance(2)
        visit["purseAfter"] = self.purse()
        visit["nextLevelLabel"] = self.game.get("UI/OuterMenu/NextLevelButton/Label", "Text.text").strip('"')
        self.store_visits.append(visit)
        return visit

    def buy_upgrade(self, upgrade, visit):
        """Its tile, when not owned in full and the purse pays for it."""
        if self.owned(upgrade):
            return
        price = self.price(upgrade)
        purse = self.purse()
        if price > purse or not self.game.click(f"UI/GlobalStore/Items/Upgrade{upgrade}"):
            return
        self.game.advance(2)
        if self.purse() != purse - price:
            raise ConsoleError(f"upgrade {upgrade} for {price} left the purse at {self.purse()}, not {purse - price}")
        visit["bought"].append({"upgrade": upgrade, "price": price})

    def play_level(self, wave_budget):
        cycle = int(self.game.manager("gameCycleNum"))
        self.game.run("perf reset")
        level = Level(self.game, self.rng, self.mode == "endless", wave_budget, self.max_frames, self.wall_deadline)
        start = level.seconds()
        wall = time.monotonic()
        level.play()
        # Out by the leave menu: the endless waves wanted are played, or a wave stood still and
        # the level cannot go on (the leave button shows from the second cycle on).
        left = (self.mode == "endless" or level.stalled) and not level.over() \
            and level.leave(required=not level.stalled)
        ended = left or level.over()  # a level left goes on until its fade has run
        result = {"cycle": cycle, "startSeconds": start, "seconds": round(level.seconds() - start, 2),
                  "waves": level.waves, "built": level.built, "purchases": level.purchases,
                  "landBought": level.land_bought, "trips": level.trips, "delivered": level.delivered,
                  "wallSeconds": round(time.monotonic() - wall, 2), "perf": self.game.perf()}
        if ended:
            scene = self.wait_scene(["LoseScene", "WinScene"], seconds=20.0)
            result["outcome"] = ("won" if scene == "WinScene" else
                                 "finished" if self.game.flag("GameManagerGO", "GameManager.isFinish") else
                                 "stalled" if level.stalled else "left" if left else "lost")
            result["gloryEarned"] = int(self.game.number(
                "GameManagerGO", "GameManager.gloryLastCycleENDLESS" if self.mode == "endless" else "GameManager.gloryLastCycle"))
            result["purse"] = self.purse()
        else:
            result["outcome"] = "stalled" if level.stalled else "out of time"
            result["ended"] = False
        self.cycles.append(result)
        self.look_at_log()
        return result

    def play_endless(self):
        """Endless levels until one plays the waves wanted: a level lost (or stalled and left) is
        followed by the store, whose upgrades the next level starts with, up to --max-retries."""
        self.shop_store()
        losses = 0
        while True:
            self.press("UI/OuterMenu/NextLevelButton", ["MainScene"])
            result = self.play_level(self.waves_wanted)
            self.outcome = result["outcome"]
            if not result.get("ended", True):
                return  # out of time in the level
            self.press("UI/LoseMenu/StoreButton", ["StoreSceneENDLESS"])
            self.shop_store()
            if result["outcome"] == "left" or self.out_of_time():
                return
            losses += 1
            if losses > self.max_retries:
                return

    def run(self):
        scene = self.enter_game()
        if self.mode == "endless":
            self.play_endless()
            return
        retries = 0
        while not self.out_of_time():
            if scene == "WinScene":
                self.outcome = "won"
                return
            if scene in ("StoreScene",):
                self.shop_store()
                scene = self.press("UI/OuterMenu/NextLevelButton", ["MainScene"])
                if self.waves_wanted is not None and len(self.cycles) >= self.waves_wanted:
                    self.game.advance(int(6.0 / FRAME))  # the level's first autosave
                    self.outcome = "stopped"
                    return
                continue
            result = self.play_level(None)
            if result["outcome"] == "out of time" or not result.get("ended", True):
                self.outcome = result["outcome"]  # out of time, or stalled where nobody can leave
                return
            if result["outcome"] == "won":
                self.outcome = "won"
                return
            if result["outcome"] in ("lost", "stalled"):  # a stalled cycle, left, is played again
                retries += 1
                if retries > self.max_retries:
                    self.outcome = "lost"
                    return
            scene = self.press("UI/LoseMenu/StoreButton", ["StoreScene"])


def wave_rows(cycles):
    lines = ["| cycle | wave | start s | length s | released | killed | by towers | by hero | by gunners | "
             "by thorns | glory | crystal | buildings lost |",
             "|---|---|---|---|---|---|---|---|---|---|---|---|---|"]
    show = lambda v: "–" if v is None else v
    for c in cycles:
        for w in c["waves"]:
            k = w["counters"]
            towers = k["killsByTower"] if k["killsByTower"] is not None else w["killedByTowers"]
            lines.append(f"| {c['cycle']} | {w['wave']} | {w['startSeconds']} | {w['seconds']} | {w['released']} | "
                         f"{w['killed']} | {show(towers)} | {show(k['killsByHero'])} | {show(k['killsByGunner'])} | "
                         f"{show(k['killsByThorns'])} | {show(w['glory'])} | {show(w['crystal'])} | "
                         f"{show(w['buildingsLost'])} |")
    return lines


def cycle_rows(cycles):
    lines = ["| cycle | outcome | waves | game s | glory earned | purse after | frame ms p50 / p90 / p99 / max |",
             "|---|---|---|---|---|---|---|"]
    for c in cycles:
        perf = c["perf"]
        frame = "–" if perf is None else f"{perf['p50']} / {perf['p90']} / {perf['p99']} / {perf['max']}"
        lines.append(f"| {c['cycle']} | {c['outcome']} | {len(c['waves'])} | {c['seconds']} | "
                     f"{c.get('gloryEarned', '–')} | {c.get('purse', '–')} | {frame} |")
    return lines


def stall_rows(cycles):
    """The waves that stood still, with the monsters left: where, in what state, after what."""
    lines = []
    for c in cycles:
        for w in c["waves"]:
            for m in w.get("stalled", []):
                lines.append(f"- Stalled: cycle {c['cycle']} wave {w['wave']} at {w['startSeconds'] + w['seconds']} s: "
                             f"{m['monster']} at {tuple(m['position'])} (chunk {tuple(m['chunk'])}), "
                             f"state {m['state']}, target {m['target']}, hp {m['hp']}.")
    return lines + [""] if lines else []


def markdown(report):
    lines = [f"Seed {report['seed']}, {report['mode']} mode: {report['outcome']} after {report['gameSeconds']} game s.", ""]
    lines += cycle_rows(report["cycles"]) + [""] + wave_rows(report["cycles"]) + [""] + stall_rows(report["cycles"])
    for visit in report["store"]:
        bought = ", ".join(f"{b['upgrade']} ({b['price']})" for b in visit["bought"]) or "nothing"
        lines.append(f"- Store after cycle {visit['cycle']}: purse {visit['purseBefore']} → {visit['purseAfter']}, "
                     f"bought {bought}; next: \"{visit['nextLevelLabel']}\".")
    if report["error"]:
        lines.append(f"\nError: {report['error']}")
    return "\n".join(lines) + "\n"


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--data-dir", required=True)
    parser.add_argument("--seed", type=int, default=0)
    parser.add_argument("--mode", choices=("standard", "endless"), default="standard")
    parser.add_argument("--waves", type=int, default=None, help="endless: the waves to play before leaving")
    parser.add_argument("--cycles", type=int, default=None,
                        help="standard: the cycles to play; the store then starts the next level and the run ends")
    parser.add_argument("--max-seconds", type=float, default=20000.0, help="stop after this much game time")
    parser.add_argument("--max-wall-seconds", type=float, default=None,
                        help="stop after this much real time, the report written as for the game time")
    parser.add_argument("--max-retries", type=int, default=3, help="standard: lost cycles played again, in all")
    parser.add_argument("--report", required=True, help="the JSON report; the Markdown tables go beside it")
    args = parser.parse_args(argv)
    if args.seed < 0 or any(v is not None and v < 0 for v in (args.waves, args.cycles)) or args.max_retries < 0 \
            or not 0 < args.max_seconds <= 86400 or args.max_wall_seconds is not None and args.max_wall_seconds <= 0:
        parser.error("--seed, --waves, --cycles and --max-retries must be 0 or more, --max-seconds between 0 and 86400, "
                     "--max-wall-seconds more than 0")
    if args.mode == "endless" and not args.waves:
        parser.error("--mode endless needs --waves N, 1 or more")
    os.makedirs(args.data_dir, exist_ok=True)

    game = Game(args.binary, args.data_dir, args.seed)
    campaign = Campaign(game, random.Random(args.seed), args.mode, args.waves if args.mode == "endless" else args.cycles,
                        args.max_seconds, args.max_retries, args.max_wall_seconds)
    error = None
    wall = time.monotonic()
    try:
        campaign.run()
        campaign.look_at_log()
    except ConsoleError as e:
        error = str(e)
    finally:
        game.close()
    report = {"seed": args.seed, "mode": args.mode, "outcome": campaign.outcome,
              "gameSeconds": round(game.frames * FRAME, 2), "wallSeconds": round(time.monotonic() - wall, 2),
              "cycles": campaign.cycles, "store": campaign.store_visits, "logErrors": campaign.log_errors, "error": error}
    with open(args.report, "w", encoding="utf-8") as out:
        json.dump(report, out, indent=2, ensure_ascii=False)
    with open(os.path.splitext(args.report)[0] + ".md", "w", encoding="utf-8") as out:
        out.write(markdown(report))
    if error:
        print(f"autoplay: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
