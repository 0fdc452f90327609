"""The heaviest standard wave as a console script: cycle 5 (set before the level starts), every
chunk bought, robots on every resource, every tower standing with its cannon and five arrows,
the hero house's gunners hired; then wave 20 from the four corner generators, 288 monsters.
The no-damage cheat keeps every building standing, so the whole crowd stays on the island and
strikes. Developer calls only: what a player would buy over a long game, given at once."""
import os

CHUNKS = [(x, z) for z in range(-2, 3) for x in range(-2, 3) if (x, z) != (0, 0)]
TOWERS = [(1, (2, 0)), (2, (0, 2)), (3, (-2, 0)), (4, (0, -2))]
WORKERS = [("Wood", (-1, 1)), ("Stone", (1, 1)), ("Crystal", (-1, -1))]
HERO_HOUSE = (-1, -2)
ROBOTS_EACH = 10
GUNNERS_EACH = 3  # the hero house's cap with its two global upgrades
WORK_SECONDS = 30  # the robots spread out to their resources before the wave
HEIGHT_AFTER = 30  # seconds into the wave: the releases near their end (the last at 35.5 s)


def chunk(x, z):
    return f"Island/Chunk_{x}_{z}"


def setup():
    """The lines up to the wave's start."""
    lines = ["# cycle 5: set before the level, which is then entered as the flow enters it",
             "set GameManagerGO GameManager.gameCycleNum 5",
             "call GameManagerGO GameManager.LoadMainScene",
             "seconds 2",
             "set GameManagerGO GameManager.isCheat true"]
    lines += [f"call {chunk(x, z)} ChunkController.BuyChunk true" for x, z in CHUNKS]
    lines += ["frames 120", "# the explore tip the purchases opened", "click Hud/ExploreMenu/CloseButton"]
    for index, (x, z) in TOWERS:
        tower, menu = f"{chunk(x, z)}/RealPart/TowerSite_{index}", f"UpgradeMenus/TowerMenu_{index}"
        lines += [f"call {tower} TowerController.BuildTower",
                  f"call {menu} TowerUpgradeMenuManager.BuyUpgrade 3 true",
                  f"call {menu} TowerUpgradeMenuManager.BuyUpgrade 4 true",
                  f"set {tower} TowerController.arrowNum 5"]
    for kind, (x, z) in WORKERS:
        lines.append(f"call {chunk(x, z)}/RealPart/{kind}WorkerHouse WorkerHouseController.Build")
        lines += [f"call UpgradeMenus/{kind}WorkerMenu WorkerMenuManager.BuyUpgrade 1 true"] * ROBOTS_EACH
    lines.append(f"call {chunk(*HERO_HOUSE)}/RealPart/HeroHouse HeroHouseController.Build")
    for slot in (1, 2):
        lines += [f"call UpgradeMenus/HeroHouseMenu HeroUpgradeMenuManager.BuyUpgrade {slot} true"] * GUNNERS_EACH
    lines += ["# no wave while the robots go to work",
              "set WaveInfo WaveManager.waveTimeDown 100000",
              f"seconds {WORK_SECONDS}",
              "count RobotController", "count FighterController", "count TowerController",
              "# the wave: the countdown runs out on wave 20, every generator is told its number",
              "set WaveInfo WaveManager.waveCnt 20",
              "set WaveInfo WaveManager.waveTimeDown 0",
              "frames 1"]
    return lines


SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "heavy-wave.qvs")


def write():
    """Writes the script the benchmark and the window's frame-rate check run."""
    with open(SCRIPT, "w", encoding="utf-8") as f:
        f.write("# Written by tools/load/heavy_wave.py: change the generator, not this file.\n")
        f.write("\n".join(setup()) + "\n")


if __name__ == "__main__":
    write()
