"""The tower templates (Tower, the buildable one on its plot, and TownCenter), their projectiles
(Arrow, BallistaBolt, CannonShell) and the shell's burst (Explosion).

A tower is built facing +Z (its door, the open front of its platform); the scene turns it toward
the camera. The heavy weapons stand on the platform's front half, each with its pivot at its
mount and its muzzle toward +Z, since the tower turns them about the upright axis toward their
target; the watch room with the archer's window stands behind them."""
import math
import random

from audio import SFX
from hero import LIFE_GREEN, kinematic, life_bar
from shapes import mesh, part, shade

STONE = [0.7, 0.69, 0.66]
STONE_DARK = [0.5, 0.5, 0.49]
WOOD = [0.66, 0.45, 0.26]
WOOD_DARK = [0.45, 0.29, 0.16]
IRON = [0.24, 0.24, 0.27]
STEEL = [0.62, 0.64, 0.68]
SLOT = [0.12, 0.1, 0.1]
ROPE = [0.86, 0.8, 0.62]
CRYSTAL = [0.7, 0.48, 0.98]

REACH = 4.0         # the range volume's radius at range 100, and the ring's
BODY_HALF = 0.6     # half the solid base's width
PLOT_HALF = 1.15    # half the purchase volume's width: the hero meets it well clear of the base


class Style:
    """What sets the town centre apart from a buildable tower."""

    def __init__(self, size, roof, flag, stone, banners, reach):
        self.size, self.roof, self.flag, self.stone, self.banners, self.reach = size, roof, flag, stone, banners, reach


TOWER = Style(1.0, [0.3, 0.48, 0.78], [0.95, 0.85, 0.3], STONE, None, REACH)
# Red-roofed like the warehouse, the town's other old building, and hung with banners.
TOWN_CENTER = Style(1.05, [0.8, 0.3, 0.24], [0.98, 0.8, 0.25], [0.84, 0.8, 0.72], [0.25, 0.36, 0.78], REACH + 0.5)

BASE_R = 0.58       # the round base's radius
BASE_TOP = 1.46     # the stone base's top, where the wooden storey starts
DECK = 1.58         # the platform's floor


# ---- The standing tower -----------------------------------------------------------------------

def base_parts(style):
    """A round stone base on a square plinth, banded, with a door toward +Z and arrow slits."""
    rng = random.Random(int(style.size * 10))
    r = BASE_R
    stone = style.stone
    parts = [part("box", [0, 0.08, 0], [1.3, 0.16, 1.3], shade(stone, 0.78)),
             part("cylinder", [0, 0.16 + (BASE_TOP - 0.16) / 2, 0], [2 * r, BASE_TOP - 0.16, 2 * r], stone)]
    for y in (0.55, 1.0):
        parts.append(part("cylinder", [0, y, 0], [2 * r + 0.04, 0.05, 2 * r + 0.04], shade(stone, 0.86)))
    # Odd stones set in the wall, lighter and darker.
    for _ in range(14):
        a = rng.uniform(0, 2 * math.pi)
        y = rng.uniform(0.25, 1.35)
        k = rng.choice([0.88, 1.1])
        parts.append(part("box", [math.sin(a) * r, y, math.cos(a) * r], [0.16, 0.1, 0.04], shade(stone, k),
                          [0, math.degrees(a), 0]))
    # The door, its frame and a step.
    parts += [part("box", [0, 0.5, r - 0.01], [0.38, 0.64, 0.06], shade(stone, 0.7)),
              part("box", [0, 0.48, r + 0.01], [0.3, 0.58, 0.04], WOOD_DARK),
              part("box", [0, 0.48, r + 0.035], [0.3, 0.04, 0.02], IRON),
              part("box", [0, 0.3, r + 0.035], [0.3, 0.04, 0.02], IRON),
              part("sphere", [0.09, 0.5, r + 0.045], [0.04, 0.04, 0.03], [0.9, 0.75, 0.3]),
              part("box", [0, 0.2, r + 0.12], [0.44, 0.08, 0.18], shade(stone, 0.9))]
    for a in (-90, 90, 180):
        s = math.radians(a)
        parts.append(part("box", [math.sin(s) * (r - 0.01), 1.1, math.cos(s) * (r - 0.01)], [0.07, 0.26, 0.04], SLOT,
                          [0, a, 0]))
    if style.banners:
        parts += banner_parts(r, style.banners)
    return parts


def banner_parts(r, color):
    """The town centre's banners, hung from the base's top either side of the door."""
    parts = []
    for a in (-40, 40):
        s = math.radians(a)
        x, z = math.sin(s) * (r + 0.02), math.cos(s) * (r + 0.02)
        parts += [part("box", [x, 1.05, z], [0.2, 0.6, 0.02], color, [0, a, 0]),
                  part("box", [x, 1.36, z], [0.26, 0.03, 0.04], WOOD_DARK, [0, a, 0]),
                  part("box", [x, 1.12, z * 1.01], [0.09, 0.09, 0.01], [0.95, 0.8, 0.3], [0, a, 45]),
                  part("cone", [x, 0.7, z], [0.2, 0.1, 0.02], color, [180, a, 0])]
    return parts


def deck_parts():
    """The wooden storey: brackets under the platform, the platform, and a palisade round it."""
    parts = []
    for k in range(8):
        a = math.radians(k * 45)
        parts.append(part("box", [math.sin(a) * BASE_R, BASE_TOP - 0.04, math.cos(a) * BASE_R], [0.1, 0.16, 0.22],
                          WOOD_DARK, [0, k * 45, 0]))
    parts.append(part("box", [0, DECK - 0.06, 0], [1.5, 0.12, 1.5], WOOD))
    for u in (-0.5, 0, 0.5):
        parts.append(part("box", [u, DECK - 0.06, 0], [0.02, 0.125, 1.5], shade(WOOD, 0.8)))
    # Pointed logs along each edge, and a rail holding them.
    edge = 0.72
    for side in range(4):
        yaw = side * 90
        for k in range(7):
            t = -0.63 + 0.21 * k
            h = 0.3 if k % 2 else 0.36
            x, z = rotate(t, edge, yaw)
            parts.append(part("cylinder", [x, DECK + h / 2, z], [0.1, h, 0.1], shade(WOOD, 0.92 + 0.04 * (k % 3))))
            parts.append(part("cone", [x, DECK + h + 0.05, z], [0.1, 0.1, 0.1], shade(WOOD, 1.12)))
        x, z = rotate(0, edge + 0.04, yaw)
        size = [1.5, 0.05, 0.03] if side % 2 == 0 else [0.03, 0.05, 1.5]
        parts.append(part("box", [x, DECK + 0.15, z], size, WOOD_DARK))
    return parts


def rotate(u, v, yaw):
    """(u, v) on the +Z side turned by `yaw` degrees about the upright axis: x, z."""
    a = math.radians(yaw)
    return u * math.cos(a) + v * math.sin(a), -u * math.sin(a) + v * math.cos(a)


WATCH_Z = -0.43     # the watch room's centre, behind the heavy weapon's sweep
WATCH_R = 0.28


def watch_parts(style):
    """A round watch room at the back of the platform, its window the archer's slot, under a
    pointed roof with a pennant."""
    h = 0.55
    top = DECK + h
    parts = [part("cylinder", [0, DECK + h / 2, WATCH_Z], [2 * WATCH_R, h, 2 * WATCH_R], shade(WOOD, 0.85)),
             part("cylinder", [0, DECK + 0.1, WATCH_Z], [2 * WATCH_R + 0.02, 0.04, 2 * WATCH_R + 0.02], WOOD_DARK),
             part("box", [0, DECK + 0.33, WATCH_Z + WATCH_R - 0.02], [0.3, 0.22, 0.06], SLOT)]
    # The archer at the window, bow in hand.
    parts += [part("sphere", [0.02, DECK + 0.36, WATCH_Z + WATCH_R - 0.01], [0.15, 0.15, 0.15], [0.98, 0.82, 0.66]),
              part("sphere", [0.02, DECK + 0.42, WATCH_Z + WATCH_R - 0.03], [0.17, 0.1, 0.16], [0.25, 0.55, 0.3]),
              part("box", [-0.1, DECK + 0.42, WATCH_Z + WATCH_R + 0.02], [0.025, 0.16, 0.025], WOOD_DARK, [0, 0, 22]),
              part("box", [-0.1, DECK + 0.27, WATCH_Z + WATCH_R + 0.02], [0.025, 0.16, 0.025], WOOD_DARK, [0, 0, -22]),
              part("box", [-0.13, DECK + 0.345, WATCH_Z + WATCH_R + 0.02], [0.006, 0.3, 0.006], ROPE)]
    roof = style.roof
    parts += [part("cylinder", [0, top + 0.02, WATCH_Z], [0.9, 0.05, 0.9], shade(roof, 0.75)),
              part("cone", [0, top + 0.3, WATCH_Z], [0.86, 0.55, 0.86], roof),
              part("cone", [0, top + 0.3, WATCH_Z], [0.87, 0.12, 0.87], shade(roof, 1.2)),
              part("cylinder", [0, top + 0.75, WATCH_Z], [0.035, 0.5, 0.035], WOOD_DARK),
              part("sphere", [0, top + 1.0, WATCH_Z], [0.07, 0.07, 0.07], [0.95, 0.8, 0.3]),
              part("box", [0.17, top + 0.88, WATCH_Z], [0.3, 0.17, 0.015], style.flag),
              part("box", [0.22, top + 0.88, WATCH_Z], [0.08, 0.08, 0.02], shade(style.flag, 0.6))]
    return parts


def tower_top(style):
    """How high the tower reaches, in its own units, for the life bar."""
    return (DECK + 0.55 + 1.1) * style.size


# Where the heavy weapons turn, side by side on the platform's front half: a tower may show both
# once the cannon has come after the ballista.
BALLISTA_MOUNT = [-0.3, DECK, 0.24]
CANNON_MOUNT = [0.3, DECK, 0.24]


def ballista_parts():
    """A great crossbow on a swivel post: the stock along +Z, the bow arms out at the front."""
    parts = [part("cylinder", [0, 0.06, 0], [0.16, 0.12, 0.16], WOOD_DARK),
             part("cylinder", [0, 0.13, 0], [0.22, 0.03, 0.22], IRON),
             part("box", [0, 0.2, 0.02], [0.11, 0.08, 0.62], WOOD),
             part("box", [0, 0.25, 0.02], [0.03, 0.02, 0.6], shade(WOOD, 0.75)),
             part("box", [0, 0.2, -0.26], [0.16, 0.1, 0.08], WOOD_DARK),
             part("cylinder", [0, 0.2, -0.32], [0.05, 0.24, 0.05], IRON, [0, 0, 90])]
    for side in (-1, 1):
        parts.append(part("box", [side * 0.17, 0.22, 0.26], [0.34, 0.05, 0.05], WOOD_DARK, [0, side * 18, 0]))
        parts.append(part("sphere", [side * 0.33, 0.22, 0.2], [0.06, 0.06, 0.06], IRON))
        parts.append(part("box", [side * 0.17, 0.24, 0.0], [0.008, 0.008, 0.42], ROPE, [0, -side * 38, 0]))
    parts += [part("cylinder", [0, 0.27, 0.06], [0.03, 0.56, 0.03], [0.85, 0.7, 0.45], [90, 0, 0]),
              part("cone", [0, 0.27, 0.37], [0.06, 0.08, 0.06], STEEL, [90, 0, 0])]
    return parts


def cannon_parts():
    """A short iron barrel on a wheeled carriage, muzzle toward +Z and a little raised."""
    parts = [part("cylinder", [0, 0.03, 0], [0.3, 0.06, 0.3], WOOD_DARK),
             part("box", [0, 0.12, -0.02], [0.26, 0.12, 0.44], WOOD)]
    for side in (-1, 1):
        parts.append(part("cylinder", [side * 0.16, 0.11, 0.02], [0.2, 0.04, 0.2], WOOD_DARK, [0, 0, 90]))
        parts.append(part("cylinder", [side * 0.18, 0.11, 0.02], [0.07, 0.02, 0.07], IRON, [0, 0, 90]))
    parts += [part("cylinder", [0, 0.25, 0.08], [0.17, 0.56, 0.17], IRON, [80, 0, 0]),
              part("cylinder", [0, 0.3, 0.35], [0.22, 0.07, 0.22], shade(IRON, 1.3), [80, 0, 0]),
              part("cylinder", [0, 0.305, 0.385], [0.12, 0.02, 0.12], [0.05, 0.05, 0.05], [80, 0, 0]),
              part("sphere", [0, 0.2, -0.2], [0.14, 0.14, 0.14], IRON),
              part("cylinder", [0, 0.23, 0.0], [0.2, 0.04, 0.2], [0.9, 0.75, 0.3], [80, 0, 0])]
    return parts


CANNON_MUZZLE = [0, 0.31, 0.42]
BALLISTA_TIP = [0, 0.27, 0.42]
ARROW_SLOT = [0, DECK + 0.36, WATCH_Z + WATCH_R + 0.12]


def weapon(name, mount, parts, tip, point):
    return {"name": name, "active": False, "position": mount, "components": [mesh(parts)],
            "children": [{"name": point, "position": tip}]}


def real_part(style):
    solid = {"center": [0, 0.8, 0], "size": [2 * BODY_HALF, 1.6, 2 * BODY_HALF]}
    return {"name": "RealPart", "scale": [style.size] * 3, "components": [
        mesh(base_parts(style) + deck_parts() + watch_parts(style)),
        dict({"class": "BoxCollider"}, **solid),
        dict({"class": "NavObstacle"}, **solid),
        {"class": "EmphasizeAnimator"}],
        "children": [
            weapon("Ballista", BALLISTA_MOUNT, ballista_parts(), BALLISTA_TIP, "BallistaGenPoint"),
            weapon("Cannon", CANNON_MOUNT, cannon_parts(), CANNON_MUZZLE, "CannonGenPoint"),
            {"name": "ArrowGenPoint", "position": ARROW_SLOT}]}


# ---- The foundation ---------------------------------------------------------------------------

def basement_parts():
    """An empty plot: a paved ring where the tower will stand, a heap of stones and planks, and a
    post with a crystal, the price of building."""
    parts = [part("box", [0, 0.012, 0], [1.5, 0.024, 1.5], [0.5, 0.55, 0.75]),
             part("box", [0, 0.018, 0], [1.34, 0.024, 1.34], [0.72, 0.72, 0.7]),
             part("cylinder", [0, 0.04, 0], [1.1, 0.04, 1.1], shade(STONE, 0.9)),
             part("cylinder", [0, 0.045, 0], [0.8, 0.04, 0.8], shade(STONE, 1.08))]
    for sx in (-1, 1):
        for sz in (-1, 1):
            parts.append(part("box", [sx * 0.7, 0.14, sz * 0.7], [0.07, 0.28, 0.07], [0.62, 0.45, 0.28]))
            parts.append(part("box", [sx * 0.7, 0.3, sz * 0.7], [0.09, 0.05, 0.09], [0.5, 0.55, 0.75]))
    rng = random.Random(3)
    for _ in range(5):
        s = rng.uniform(0.14, 0.22)
        parts.append(part("box", [rng.uniform(-0.45, -0.15), 0.06 + s * 0.3, rng.uniform(-0.4, -0.1)],
                          [s, s * 0.6, s * 0.8], shade(STONE, rng.uniform(0.85, 1.1)), [0, rng.uniform(0, 90), 0]))
    for k in range(3):
        parts.append(part("box", [0.25, 0.08 + 0.045 * k, -0.3 + 0.02 * k], [0.5, 0.04, 0.1], shade(WOOD, 1 - 0.06 * k),
                          [0, 20 + 8 * k, 0]))
    parts += [part("cylinder", [0.4, 0.25, 0.4], [0.05, 0.5, 0.05], WOOD_DARK),
              part("cone", [0.4, 0.62, 0.4], [0.18, 0.24, 0.18], CRYSTAL),
              part("cone", [0.4, 0.44, 0.4], [0.18, 0.12, 0.18], shade(CRYSTAL, 0.75), [180, 0, 0])]
    return parts


# ---- The range --------------------------------------------------------------------------------

def ring_parts(radius, segments=56):
    """The reach drawn flat on the ground: a faint disc inside a dashed rim."""
    parts = [part("cylinder", [0, 0.03, 0], [2 * radius, 0.005, 2 * radius], [1, 0.95, 0.6, 0.22])]
    length = 2 * math.pi * radius / segments * 0.62
    for k in range(segments):
        a = 2 * math.pi * k / segments
        parts.append(part("box", [math.sin(a) * radius, 0.035, math.cos(a) * radius], [length, 0.01, 0.14],
                          [1, 0.86, 0.3, 0.95], [0, math.degrees(a) + 90, 0]))
    return parts


def attack_range(reach):
    """Two levels under the tower, where its detector looks for it; standing at ground level, a
    capsule taller than it is wide, so the ground it covers is its radius whatever the range."""
    return {"name": "Range", "children": [{"name": "AttackRange", "components": [
        {"class": "CapsuleCollider", "isTrigger": True, "radius": reach, "height": 2 * reach + 2},
        kinematic(),
        {"class": "AttackAreaDetector", "AttackRangeImage": "./Range/AttackRange/AttackRangeImage"}],
        "children": [{"name": "AttackRangeImage", "active": False,
                      "components": [mesh(ring_parts(reach), castShadows=False)]}]}]}


# ---- The templates ----------------------------------------------------------------------------

def tower_template(name, style, town_center):
    bar, bar_controller = life_bar(".", tower_top(style) + 0.25, (int(100 * style.size), 14), LIFE_GREEN)
    controller = {"class": "TowerController", "isTownCenter": town_center,
                  "realPart": "./RealPart", "basementPart": "./Basement", "attackRange": "./Range/AttackRange",
                  "arrow": "Arrow", "ballistaBolt": "BallistaBolt", "cannonShell": "CannonShell",
                  "arrowGenPoint": "./RealPart/ArrowGenPoint",
                  "ballistaGenPoint": "./RealPart/Ballista/BallistaGenPoint",
                  "cannonGenPoint": "./RealPart/Cannon/CannonGenPoint",
                  "ballistaGo": "./RealPart/Ballista", "cannonGo": "./RealPart/Cannon"}
    components = [
        controller,
        # A plot starts empty, and monsters choose only what stands.
        {"class": "BuildingFunction", "defaultState": "Normal" if town_center else "Dead",
         "maxHp": 3000 if town_center else 1000, "defRate": 0},
        bar_controller,
        SFX]
    if not town_center:  # the town centre is never for sale and has no menu
        # The hero stepping on the plot buys the tower, or opens the menu of a standing one.
        components.append({"class": "BoxCollider", "isTrigger": True, "center": [0, 0.5, 0],
                           "size": [2 * PLOT_HALF, 1, 2 * PLOT_HALF]})
    return {
        "name": name,
        "components": components,
        "children": [
            real_part(style),
            {"name": "Basement", "components": [mesh(basement_parts(), castShadows=False)]},
            attack_range(style.reach),
            bar]}


# ---- Projectiles ------------------------------------------------------------------------------

def flight(speed):
    return {"class": "ParabolaFunction", "speed": speed, "min_distance": 0.5}


def arrow_parts(length, thick, head, fletch):
    """Pointing +Z: a shaft, a steel head ahead and feathers behind."""
    half = length / 2
    parts = [part("cylinder", [0, 0, 0], [thick, length, thick], [0.86, 0.7, 0.45], [90, 0, 0]),
             part("cone", [0, 0, half + head / 2], [thick * 2.4, head, thick * 2.4], STEEL, [90, 0, 0])]
    for roll in (0, 90):
        parts.append(part("box", [0, 0, -half + 0.08], [0.015, thick * 4, 0.18], fletch, [0, 0, roll]))
    return parts


def stick_projectile(name, parts, speed):
    """Sticks in its target: no volume of its own, so it never catches anything around it."""
    return {"name": name, "components": [
        mesh(parts),
        {"class": "ArrowController"},
        flight(speed)]}


# Drawn larger than life, as the guns are: at the game's distance a true-sized arrow is a speck.
def arrow_template():
    return stick_projectile("Arrow", arrow_parts(0.7, 0.055, 0.14, [0.98, 0.96, 0.92]), 12)


def bolt_template():
    return stick_projectile("BallistaBolt", arrow_parts(1.0, 0.085, 0.2, [0.85, 0.22, 0.2]), 14)


SHELL_BURST = 1.3   # the shell's volume: the monsters it hits where it lands


def shell_template():
    return {"name": "CannonShell", "components": [
        mesh([part("sphere", [0, 0, 0], [0.26, 0.26, 0.26], IRON),
              part("sphere", [-0.04, 0.05, 0.05], [0.08, 0.08, 0.08], shade(IRON, 2.2)),
              part("cylinder", [0, 0.14, 0], [0.03, 0.06, 0.03], WOOD_DARK),
              part("sphere", [0, 0.18, 0], [0.07, 0.07, 0.07], [1, 0.7, 0.2])]),
        {"class": "SphereCollider", "isTrigger": True, "radius": SHELL_BURST},
        kinematic(),
        {"class": "ArrowController", "explosionEffect": "Explosion"},
        flight(9)]}


def explosion_template():
    """The shell's burst over the ground where it lands: fire, smoke and flying bits, about as
    wide as the shell's reach."""
    rng = random.Random(11)
    # The fire rises above the monsters it catches (the tall ones stand a good 1 high), and the
    # ground flashes, so the burst reads over what stands in it.
    parts = [part("cylinder", [0, 0.02, 0], [2 * SHELL_BURST, 0.02, 2 * SHELL_BURST], [1, 0.55, 0.15, 0.45]),
             part("sphere", [0, 0.75, 0], [1.3, 1.1, 1.3], [1, 0.62, 0.15, 0.85]),
             part("sphere", [0, 0.85, 0], [0.8, 0.7, 0.8], [1, 0.92, 0.5, 0.95])]
    for k in range(7):
        a = 2 * math.pi * k / 7 + rng.uniform(-0.3, 0.3)
        d = rng.uniform(0.4, 0.8)
        s = rng.uniform(0.35, 0.6)
        g = rng.uniform(0.35, 0.55)
        parts.append(part("sphere", [math.sin(a) * d, rng.uniform(0.6, 1.3), math.cos(a) * d], [s, s * 0.85, s],
                          [g, g, g * 0.95, 0.7]))
    for k in range(8):
        a = 2 * math.pi * k / 8
        d = rng.uniform(0.7, 1.1)
        parts.append(part("box", [math.sin(a) * d, rng.uniform(0.4, 1.5), math.cos(a) * d], [0.07, 0.07, 0.07],
                          [1, 0.5, 0.1], [rng.uniform(0, 90), rng.uniform(0, 90), 0]))
    return {"name": "Explosion", "components": [mesh(parts, castShadows=False),
                                               {"class": "EffectLifetime", "lifetime": 0.6, "startScale": 0.5}]}


TEMPLATES = {
    "Tower": lambda: tower_template("Tower", TOWER, False),
    "TownCenter": lambda: tower_template("TownCenter", TOWN_CENTER, True),
    "Arrow": arrow_template,
    "BallistaBolt": bolt_template,
    "CannonShell": shell_template,
    "Explosion": explosion_template,
}
