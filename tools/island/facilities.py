"""The facility buildings on their plots: the three worker houses (WoodWorkerHouse,
StoneWorkerHouse, CrystalWorkerHouse), the WorkerUpgradeHouse, the Blacksmith and the HeroHouse,
with where they stand on the island.

Each is a foundation until the hero buys it: a pad with stakes and a post showing what it costs,
and a small sign of what will stand there. Each building faces +Z (its door); the scene turns it
toward the camera. Its solid body keeps within BODY_HALF of its centre, so robots and the hero walk
round it inside the plot; the hero stepping into the plot volume buys or opens its menu. Only the
worker houses can be harmed, so only they carry health and a life bar."""
import math

from audio import SFX
from hero import CRYSTAL, LIFE_GREEN, SHIRT, STONE, WOOD, life_bar
from points import FOOTPRINT
from robot import EYES, FRAME, JOINT, PAINT, VISOR
from shapes import mesh, part, shade

BODY_HALF = 0.45     # half the solid body's width and depth
PLOT_HALF = 1.0      # half the plot's width: its pad and its purchase volume
BODY_HEIGHT = 1.2
# The buildings are drawn about 1.0 wide and shown at this scale, inside the body.
LOOK_SCALE = 0.9
ROBOT_RADIUS = 0.3   # the robot's agent, as its template has it
# The lane kept round a body, about as wide as the paths between a chunk's points, so robots and
# monsters pass it on every side.
WAY_ROUND = 0.98
POINT_SCALE = 1.08   # the largest a point's instance is scaled
GEN_POINT = [0, 0, 0.95]  # in front of a facility's door, where its menu's robots or gunners come out

PLINTH = [0.6, 0.6, 0.58]
TIMBER = [0.45, 0.29, 0.16]
IRON = [0.24, 0.24, 0.27]
STEEL = [0.62, 0.64, 0.68]
GOLD = [0.98, 0.8, 0.25]
EMBER = [1.0, 0.55, 0.15]
GLOW = [1.0, 0.85, 0.4]

# resource -> wall colour; the roof and trim take the resource's robot paint, the light and the
# stock by the wall its pieces' colour.
WALLS = {"Wood": [0.86, 0.66, 0.44], "Stone": [0.76, 0.77, 0.8], "Crystal": [0.82, 0.78, 0.92]}
PIECE = {"Wood": WOOD[:3], "Stone": STONE[:3], "Crystal": CRYSTAL[:3]}


# ---- Shared shapes ------------------------------------------------------------------------------

def gable_roof(w, d, top, roof, gable):
    """A 45-degree roof over walls `w` wide (X) and `d` deep (Z) whose tops are at `top`."""
    rise = w / 2
    parts = [part("box", [0, top, 0], [w / math.sqrt(2)] * 2 + [d], gable, [0, 0, 45])]
    eave, thick = 0.12, 0.07
    length = rise * math.sqrt(2) + eave
    for side in (-1, 1):
        ex, ey = side * (rise + eave / math.sqrt(2)), top - eave / math.sqrt(2)
        mx, my = ex / 2, (ey + top + rise) / 2
        n = thick / 2 / math.sqrt(2)
        parts.append(part("box", [mx + side * n, my + n, 0], [length, thick, d + 0.16], roof, [0, 0, -side * 45]))
    parts.append(part("cylinder", [0, top + rise + 0.03, 0], [0.09, d + 0.2, 0.09], shade(roof, 0.75), [90, 0, 0]))
    return parts


def walls(w, d, h, color, post):
    """Walls on a plinth, with posts at the corners."""
    parts = [part("box", [0, 0.06, 0], [w + 0.08, 0.12, d + 0.08], PLINTH),
             part("box", [0, 0.12 + h / 2, 0], [w, h, d], color)]
    for sx in (-1, 1):
        for sz in (-1, 1):
            parts.append(part("box", [sx * w / 2, 0.12 + h / 2, sz * d / 2], [0.08, h + 0.02, 0.08], post))
    return parts


def piece_stack(kind, x, z):
    """A little stock of the resource at (x, z): logs, stones or crystals."""
    color = PIECE[kind]
    if kind == "Wood":
        logs = [(-0.1, 0.07), (0.06, 0.07), (-0.02, 0.19)]
        return [part("cylinder", [x, y, z + u], [0.12, 0.34, 0.12], shade(color, 0.9 + 0.1 * k), [90, 0, 0])
                for k, (u, y) in enumerate(logs)]
    if kind == "Stone":
        return [part("sphere", [x, y, z + u], [s, s * 0.8, s], shade(color, k))
                for u, y, s, k in ((-0.08, 0.07, 0.16, 1.0), (0.08, 0.07, 0.14, 0.88), (0.0, 0.17, 0.12, 1.08))]
    return [part("cone", [x, 0.12 + s / 2, z + u], [0.1, s, 0.1], shade(color, k))
            for u, s, k in ((-0.08, 0.26, 1.0), (0.06, 0.2, 0.85), (0.0, 0.32, 1.1))]


def robot_badge(z, y, paint):
    """A robot's head on a round plate: what a worker house makes."""
    return [part("cylinder", [0, y, z], [0.36, 0.03, 0.36], paint, [90, 0, 0]),
            part("box", [0, y, z + 0.03], [0.2, 0.15, 0.04], FRAME),
            part("box", [0, y - 0.005, z + 0.055], [0.15, 0.07, 0.01], VISOR),
            part("sphere", [0.04, y, z + 0.06], [0.035, 0.035, 0.01], EYES),
            part("sphere", [-0.04, y, z + 0.06], [0.035, 0.035, 0.01], EYES),
            part("cylinder", [0, y + 0.11, z + 0.03], [0.015, 0.07, 0.015], JOINT)]


def cog(z, y, size, color, face=True):
    """A cog wheel standing up facing +Z (or lying flat when `face` is false)."""
    rot = [90, 0, 0] if face else None
    parts = [part("cylinder", [0, y, z], [size, 0.04, size], color, rot),
             part("cylinder", [0, y, z + (0.025 if face else 0)], [size * 0.4, 0.05, size * 0.4], shade(color, 0.7), rot)]
    for k in range(8):
        a = math.radians(k * 45)
        r = size / 2 + 0.02
        if face:
            parts.append(part("box", [math.sin(a) * r, y + math.cos(a) * r, z], [0.06, 0.06, 0.04], color, [0, 0, k * 45]))
        else:
            parts.append(part("box", [math.sin(a) * r, y, z + math.cos(a) * r], [0.06, 0.04, 0.06], color, [0, k * 45, 0]))
    return parts


def anvil(x, z, y=0.0):
    """An anvil on a stump."""
    return [part("cylinder", [x, y + 0.14, z], [0.26, 0.28, 0.26], TIMBER),
            part("box", [x, y + 0.32, z], [0.14, 0.08, 0.1], IRON),
            part("box", [x, y + 0.4, z], [0.26, 0.08, 0.13], shade(IRON, 1.3)),
            part("cone", [x + 0.17, y + 0.41, z], [0.08, 0.12, 0.08], shade(IRON, 1.3), [0, 0, -90])]


def shield(z, y, scale=1.0):
    """The gunners' shield: a gold rim, a blue field, a white star."""
    s = scale
    return [part("cylinder", [0, y, z], [0.36 * s, 0.03, 0.4 * s], GOLD, [90, 0, 0]),
            part("cylinder", [0, y, z + 0.02], [0.3 * s, 0.03, 0.34 * s], SHIRT, [90, 0, 0]),
            part("box", [0, y, z + 0.04], [0.12 * s, 0.12 * s, 0.01], [1, 1, 1], [0, 0, 45]),
            part("box", [0, y, z + 0.045], [0.12 * s, 0.12 * s, 0.01], [1, 1, 1])]


# ---- The foundation -----------------------------------------------------------------------------

def price_post(kind):
    """A post carrying what the building costs: a log, a stone or a crystal."""
    x, z = 0.62, 0.62
    parts = [part("cylinder", [x, 0.25, z], [0.05, 0.5, 0.05], TIMBER)]
    color = PIECE[kind]
    if kind == "Wood":
        parts.append(part("cylinder", [x, 0.56, z], [0.13, 0.26, 0.13], color, [0, 0, 90]))
    elif kind == "Stone":
        parts.append(part("sphere", [x, 0.58, z], [0.22, 0.18, 0.22], color))
    else:
        parts += [part("cone", [x, 0.64, z], [0.18, 0.24, 0.18], color),
                  part("cone", [x, 0.46, z], [0.18, 0.12, 0.18], shade(color, 0.75), [180, 0, 0])]
    return parts


def basement_parts(edge, price, sign):
    """An empty plot: a pad in the building's colour between four stakes, a heap of planks and
    stones, the price on its post, and a small sign of what will stand there."""
    parts = [part("box", [0, 0.012, 0], [2.0, 0.024, 2.0], edge),
             part("box", [0, 0.018, 0], [1.84, 0.024, 1.84], [0.8, 0.72, 0.56]),
             part("box", [0, 0.03, 0], [1.2, 0.02, 1.2], shade(PLINTH, 1.1))]
    for sx in (-1, 1):
        for sz in (-1, 1):
            parts.append(part("box", [sx * 0.92, 0.14, sz * 0.92], [0.07, 0.28, 0.07], [0.62, 0.45, 0.28]))
            parts.append(part("box", [sx * 0.92, 0.3, sz * 0.92], [0.09, 0.05, 0.09], edge))
    for k in range(3):
        parts.append(part("box", [-0.45, 0.06 + 0.045 * k, -0.4 + 0.02 * k], [0.55, 0.04, 0.1],
                          shade([0.66, 0.45, 0.26], 1 - 0.06 * k), [0, 15 + 8 * k, 0]))
    for k, (u, v, s) in enumerate(((0.3, -0.45, 0.18), (0.45, -0.3, 0.14), (0.38, -0.2, 0.12))):
        parts.append(part("box", [u, 0.05 + s * 0.3, v], [s, s * 0.6, s * 0.8], shade(PLINTH, 0.9 + 0.08 * k),
                          [0, 20 * k, 0]))
    return parts + price_post(price) + sign


def flat_badge(color):
    """A round plate lying on the pad, for the sign of what will stand there."""
    return [part("cylinder", [0, 0.045, 0.1], [0.5, 0.02, 0.5], color)]


# ---- The buildings ------------------------------------------------------------------------------

def worker_house_parts(kind):
    """A robots' workshop: walls of the resource's hue, a roof in its robots' paint, a roller door
    with a robot's head over it, a stock of the resource by the wall and a lamp of its colour on
    the ridge."""
    paint, light = PAINT[kind]
    w, d, h = 1.0, 0.9, 0.95
    top = 0.12 + h
    parts = walls(w, d, h, WALLS[kind], shade(paint, 0.7)) + gable_roof(w, d, top, paint, shade(WALLS[kind], 1.06))
    front = d / 2
    # The roller door, its slats and a frame in the paint.
    parts += [part("box", [0, 0.12 + 0.3, front + 0.01], [0.6, 0.6, 0.03], shade(paint, 0.6)),
              part("box", [0, 0.12 + 0.3, front + 0.02], [0.52, 0.54, 0.02], shade(JOINT, 1.4))]
    for k in range(5):
        parts.append(part("box", [0, 0.2 + 0.1 * k, front + 0.035], [0.52, 0.02, 0.01], JOINT))
    parts += robot_badge(front + 0.02, top + 0.2, paint)
    # A window on each side, lit in the resource's colour.
    for sx in (-1, 1):
        parts.append(part("box", [sx * (w / 2 + 0.01), 0.7, 0], [0.03, 0.24, 0.3], shade(paint, 0.6)))
        parts.append(part("box", [sx * (w / 2 + 0.02), 0.7, 0], [0.02, 0.18, 0.24], shade(light, 1.15)))
    parts += piece_stack(kind, -0.34, front + 0.06)
    # The lamp on the ridge.
    parts += [part("cylinder", [0.3, top + 0.5, 0], [0.05, 0.2, 0.05], JOINT),
              part("sphere", [0.3, top + 0.66, 0], [0.14, 0.14, 0.14], light)]
    return parts


def worker_upgrade_parts():
    """The robots' workshop for upgrades: steel walls, an amber roof, a great cog over the wide
    door, a workbench with a spare robot arm beside it and an antenna with a light."""
    amber, walls_color = [0.95, 0.66, 0.18], [0.64, 0.67, 0.72]
    w, d, h = 1.0, 0.9, 0.95
    top = 0.12 + h
    parts = walls(w, d, h, walls_color, IRON) + gable_roof(w, d, top, amber, shade(walls_color, 1.12))
    front = d / 2
    parts += [part("box", [0, 0.12 + 0.31, front + 0.01], [0.66, 0.62, 0.03], IRON),
              part("box", [0, 0.12 + 0.31, front + 0.02], [0.58, 0.56, 0.02], [0.2, 0.22, 0.27]),
              part("box", [0, 0.12 + 0.1, front + 0.03], [0.58, 0.03, 0.01], amber)]
    parts += cog(front + 0.03, top + 0.2, 0.3, GOLD)
    # The bench by the door, a spanner and a robot's arm on it.
    parts += [part("box", [0.34, 0.3, front + 0.1], [0.34, 0.04, 0.16], TIMBER),
              part("box", [0.22, 0.16, front + 0.1], [0.04, 0.28, 0.14], shade(TIMBER, 0.8)),
              part("box", [0.46, 0.16, front + 0.1], [0.04, 0.28, 0.14], shade(TIMBER, 0.8)),
              part("box", [0.3, 0.33, front + 0.1], [0.16, 0.02, 0.03], STEEL, [0, 30, 0]),
              part("box", [0.42, 0.36, front + 0.08], [0.07, 0.07, 0.14], JOINT),
              part("sphere", [0.42, 0.36, front + 0.16], [0.08, 0.08, 0.08], PAINT["Wood"][0])]
    # Pockets upgraded: a crate of bags by the other side.
    parts += [part("box", [-0.4, 0.22, front + 0.08], [0.22, 0.2, 0.16], [0.7, 0.5, 0.28]),
              part("sphere", [-0.4, 0.36, front + 0.08], [0.18, 0.12, 0.12], [0.55, 0.38, 0.22])]
    parts += [part("cylinder", [-0.3, top + 0.45, 0], [0.03, 0.5, 0.03], JOINT),
              part("sphere", [-0.3, top + 0.72, 0], [0.09, 0.09, 0.09], [0.4, 1.0, 0.5])]
    return parts


def blacksmith_parts():
    """An open forge: a roof on four posts over a stone hearth of glowing coals with a brick
    chimney at the back, an anvil with its hammer in front, a quenching barrel and a rack of
    blades at the side."""
    stone, roof = [0.5, 0.48, 0.5], [0.62, 0.3, 0.22]
    parts = [part("box", [0, 0.05, 0], [1.16, 0.1, 1.16], shade(PLINTH, 0.85))]
    # The hearth along the back, its coals and the chimney over one end.
    parts += [part("box", [0, 0.36, -0.28], [0.9, 0.52, 0.46], stone),
              part("box", [0, 0.63, -0.28], [0.94, 0.04, 0.5], shade(stone, 0.8)),
              part("box", [0, 0.66, -0.28], [0.6, 0.04, 0.32], EMBER),
              part("sphere", [-0.1, 0.68, -0.3], [0.16, 0.06, 0.14], GLOW),
              part("sphere", [0.14, 0.68, -0.25], [0.12, 0.05, 0.12], [1, 0.4, 0.1]),
              part("box", [0, 0.32, -0.04], [0.3, 0.2, 0.02], [0.2, 0.1, 0.06]),
              part("box", [0, 0.3, -0.03], [0.22, 0.12, 0.02], EMBER)]
    parts += [part("box", [-0.36, 1.1, -0.4], [0.3, 1.6, 0.3], [0.66, 0.36, 0.28]),
              part("box", [-0.36, 1.92, -0.4], [0.34, 0.06, 0.34], shade([0.66, 0.36, 0.28], 0.8)),
              part("sphere", [-0.33, 2.12, -0.42], [0.22, 0.18, 0.22], [0.7, 0.7, 0.72, 0.8]),
              part("sphere", [-0.25, 2.34, -0.46], [0.18, 0.15, 0.18], [0.8, 0.8, 0.82, 0.6])]
    # Four posts and a sloping roof, low at the front.
    for sx in (-1, 1):
        for z, h in ((0.46, 1.1), (-0.46, 1.4)):
            parts.append(part("box", [sx * 0.48, 0.1 + h / 2, z], [0.08, h, 0.08], TIMBER))
    slope = math.degrees(math.atan2(0.3, 0.92))
    parts += [part("box", [0, 1.38, 0], [1.22, 0.07, 1.1], roof, [-slope, 0, 0]),
              part("box", [0, 1.2, 0.54], [1.22, 0.1, 0.05], shade(roof, 0.7))]
    # The anvil with its hammer; a barrel of water; blades on a rack.
    parts += anvil(0.08, 0.25, 0.1)
    parts += [part("box", [0.12, 0.55, 0.25], [0.04, 0.04, 0.2], TIMBER, [0, 30, 0]),
              part("box", [0.17, 0.56, 0.33], [0.08, 0.07, 0.1], IRON, [0, 30, 0])]
    parts += [part("cylinder", [-0.34, 0.28, 0.26], [0.26, 0.36, 0.26], [0.56, 0.36, 0.2]),
              part("cylinder", [-0.34, 0.44, 0.26], [0.22, 0.02, 0.22], [0.3, 0.55, 0.75])]
    parts.append(part("box", [0.46, 0.5, -0.05], [0.04, 0.04, 0.5], TIMBER))
    for k in range(3):
        z = -0.2 + 0.15 * k
        parts += [part("box", [0.46, 0.36, z], [0.02, 0.36, 0.05], STEEL),
                  part("box", [0.46, 0.56, z], [0.03, 0.04, 0.1], GOLD)]
    return parts


def hero_house_parts():
    """The gunners' hall: cream walls framed in timber under a blue roof, a shield over the door,
    a flag on the ridge, sandbags by the door and a target at the side."""
    cream = [0.94, 0.88, 0.74]
    w, d, h = 1.0, 0.9, 1.0
    top = 0.12 + h
    parts = walls(w, d, h, cream, TIMBER) + gable_roof(w, d, top, SHIRT, shade(cream, 0.95))
    front = d / 2
    for y in (0.45, 0.8):
        parts.append(part("box", [0, y, 0], [w + 0.012, 0.03, d + 0.012], TIMBER))
    parts += [part("box", [0, 0.12 + 0.3, front + 0.01], [0.42, 0.6, 0.03], TIMBER),
              part("box", [0, 0.12 + 0.29, front + 0.02], [0.34, 0.54, 0.02], [0.52, 0.32, 0.18]),
              part("sphere", [0.1, 0.4, front + 0.04], [0.04, 0.04, 0.03], GOLD)]
    parts += shield(front + 0.02, top + 0.22)
    # The flag on the ridge.
    ridge = top + w / 2
    parts += [part("cylinder", [0, ridge + 0.35, 0], [0.03, 0.7, 0.03], TIMBER),
              part("box", [0.16, ridge + 0.58, 0], [0.3, 0.18, 0.015], SHIRT),
              part("box", [0.16, ridge + 0.58, 0.01], [0.07, 0.07, 0.02], GOLD, [0, 0, 45])]
    # Sandbags either side of the door.
    for sx in (-1, 1):
        for k, (u, y) in enumerate(((0.0, 0.07), (0.14, 0.07), (0.07, 0.18))):
            parts.append(part("capsule", [sx * (0.32 + u), y, front + 0.12], [0.14, 0.1, 0.1],
                              shade([0.76, 0.68, 0.5], 0.95 + 0.05 * k), [0, 0, 90]))
    # The target on the side wall.
    for k, (r, c) in enumerate(((0.34, [0.95, 0.95, 0.92]), (0.24, [0.85, 0.2, 0.18]), (0.1, [0.95, 0.95, 0.92]))):
        parts.append(part("cylinder", [w / 2 + 0.02 + 0.005 * k, 0.62, -0.1], [r, 0.02, r], c, [0, 0, 90]))
    return parts


# ---- The templates ------------------------------------------------------------------------------

# A worker house's health, like a tower's.
HOUSE_HP = 800


def facility_template(name, controller, parts, basement, harmed, gen_point=None):
    """A building on its plot: solid only once it stands; harmed ones carry health and a bar;
    `gen_point` names the spot in front of its door where its menu brings people out."""
    solid = {"center": [0, BODY_HEIGHT / 2, 0], "size": [2 * BODY_HALF, BODY_HEIGHT, 2 * BODY_HALF]}
    controller = dict(controller, realPart="./RealPart", basementPart="./Basement")
    # The hero stepping on the plot buys the building, or opens the menu of a standing one.
    plot = {"class": "BoxCollider", "isTrigger": True, "center": [0, 0.5, 0], "size": [2 * PLOT_HALF, 1, 2 * PLOT_HALF]}
    components = [controller]
    children = [
        {"name": "RealPart", "components": [
            dict({"class": "BoxCollider"}, **solid),
            dict({"class": "NavObstacle"}, **solid),
            {"class": "EmphasizeAnimator"}],
         "children": [{"name": "Model", "scale": [LOOK_SCALE] * 3, "components": [mesh(parts)]}]},
        {"name": "Basement", "components": [mesh(basement, castShadows=False)]}]
    if harmed:
        bar, bar_controller = life_bar(".", 2.1, (100, 14), LIFE_GREEN)
        # A plot starts empty, and monsters choose only what stands.
        components += [{"class": "BuildingFunction", "defaultState": "Dead", "maxHp": HOUSE_HP, "defRate": 0},
                       bar_controller, SFX]
        children.append(bar)
    if gen_point:
        children.append({"name": gen_point, "position": GEN_POINT})
    return {"name": name, "components": components + [plot], "children": children}


def robot_head(kind):
    """A robot's head on a plate in its paint, standing on the pad."""
    paint, light = PAINT[kind]
    return flat_badge(paint) + [
        part("box", [0, 0.16, 0.1], [0.24, 0.18, 0.2], FRAME),
        part("box", [0, 0.26, 0.1], [0.2, 0.03, 0.16], paint),
        part("box", [0, 0.16, 0.205], [0.19, 0.09, 0.01], VISOR),
        part("sphere", [0.05, 0.165, 0.212], [0.04, 0.04, 0.01], EYES),
        part("sphere", [-0.05, 0.165, 0.212], [0.04, 0.04, 0.01], EYES),
        part("cylinder", [0, 0.32, 0.1], [0.015, 0.08, 0.015], JOINT),
        part("sphere", [0, 0.37, 0.1], [0.05, 0.05, 0.05], light)]


def worker_house(kind):
    paint = PAINT[kind][0]
    return facility_template(f"{kind}WorkerHouse", {"class": "WorkerHouseController", "thisType": kind},
                             worker_house_parts(kind), basement_parts(paint, kind, robot_head(kind)), True, "RobotGenPoint")


def worker_upgrade_house():
    amber = [0.95, 0.66, 0.18]
    return facility_template("WorkerUpgradeHouse", {"class": "WorkerUpgradeHouseController"}, worker_upgrade_parts(),
                             basement_parts(amber, "Wood", cog(0.1, 0.06, 0.3, GOLD, face=False)), False)


def blacksmith():
    return facility_template("Blacksmith", {"class": "BlacksmithController"}, blacksmith_parts(),
                             basement_parts([0.62, 0.3, 0.22], "Crystal", flat_badge([0.62, 0.3, 0.22]) + anvil(0, 0.1, 0.04)),
                             False)


def hero_house():
    badge = [part("cylinder", [0, 0.045, 0.1], [0.36, 0.02, 0.4], GOLD),
             part("cylinder", [0, 0.055, 0.1], [0.3, 0.02, 0.34], SHIRT),
             part("box", [0, 0.07, 0.1], [0.12, 0.01, 0.12], [1, 1, 1], [0, 45, 0]),
             part("box", [0, 0.072, 0.1], [0.12, 0.01, 0.12], [1, 1, 1])]
    return facility_template("HeroHouse", {"class": "HeroHouseController"}, hero_house_parts(),
                             basement_parts(SHIRT, "Crystal", badge), False, "GunnerGenPoint")


TEMPLATES = {
    "WoodWorkerHouse": lambda: worker_house("Wood"),
    "StoneWorkerHouse": lambda: worker_house("Stone"),
    "CrystalWorkerHouse": lambda: worker_house("Crystal"),
    "WorkerUpgradeHouse": worker_upgrade_house,
    "Blacksmith": blacksmith,
    "HeroHouse": hero_house,
}


# ---- On the island ------------------------------------------------------------------------------

# Chunk -> facility, at the chunk's centre. The worker houses and the worker-upgrade house take the
# four corners round the main chunk, the first near the camera; the dearer blacksmith and hero
# house stand out in the ring where crystal is found.
SITES = {(-1, 1): "WoodWorkerHouse", (1, 1): "StoneWorkerHouse", (-1, -1): "CrystalWorkerHouse",
         (1, -1): "WorkerUpgradeHouse", (2, -1): "Blacksmith", (-1, -2): "HeroHouse"}


def facility_site(name):
    """The facility's instance, turned toward the camera, and the room its plot keeps clear."""
    return ({"template": name, "name": name, "position": [0, 0, 0], "rotation": [0, -45, 0]},
            (0, 0, PLOT_HALF, PLOT_HALF))


def way_round():
    """The room a facility at a chunk's centre keeps from the chunk's points beyond its plot: a
    lane of WAY_ROUND round its body (turned by 45 degrees), as circles along the body's edges."""
    a = BODY_HALF * math.sqrt(2)  # the body's corners, on the axes
    corners = [(a, 0), (0, a), (-a, 0), (0, -a)]
    keep = []
    for (x0, z0), (x1, z1) in zip(corners, corners[1:] + corners[:1]):
        keep += [(x0 + (x1 - x0) * k / 8, z0 + (z1 - z0) * k / 8, WAY_ROUND) for k in range(8)]
    return keep


def check_way_round(chunk, points):
    """Robots and monsters walk round a facility on every side: between its body and each point
    of its chunk lies a lane of WAY_ROUND. A worker house's robots come out off its body, inside
    its plot."""
    name = SITES[chunk]
    for px, pz, kind in points:
        # In the body's own frame, turned by 45 degrees.
        u, v = abs(px + pz) / math.sqrt(2), abs(pz - px) / math.sqrt(2)
        gap = math.hypot(max(0.0, u - BODY_HALF), max(0.0, v - BODY_HALF)) - FOOTPRINT[kind] * POINT_SCALE
        if gap < WAY_ROUND:
            raise SystemExit(f"{name} in chunk {chunk} leaves {gap:.2f} by the point at ({px:.2f}, {pz:.2f})")
    out = math.hypot(GEN_POINT[0], GEN_POINT[2])
    if not BODY_HALF + ROBOT_RADIUS <= out <= PLOT_HALF:
        raise SystemExit(f"{name}'s robots would come out at {out}, not between its body and its plot's edge")
