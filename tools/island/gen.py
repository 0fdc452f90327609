"""Generates the scenes (data/scenes: the main scene with its 5 x 5 island, and the title, mode,
store, win and lose scenes around it) and the templates they are built from: GameManagerGO,
Chunk, Hero, Warehouse, Barrier and the resource points (TreePoint, RockPoint,
CrystalPoint), the worker robot, WorkerRobot, and the monsters (TestMonster and the eight kinds of
the waves)."""
import math
import os
import random
import sys

from audio import SFX, with_audio
from buildings import BARRIER_D, BARRIER_W, barrier_template, sell_post, warehouse_template
from facilities import SITES as FACILITY_SITES, TEMPLATES as FACILITIES, check_way_round, facility_site, way_round
from fighters import TEMPLATES as FIGHTERS
from fmt import dump
from hero import BODY_RADIUS, hero_template
from monsters import TEMPLATES as MONSTERS
from points import DROP, FOOTPRINT, LOOK_RADIUS, REACH, TEMPLATES, instance
from level_ui import (attack_markers, button_menu, dialogs, fight_button, hud_children, leave_menu, menu_fields,
                      ui_fields, upgrade_menus, wave_preview)
from robot import robot_template
from scenery import palm, rock
from scenes import SCENES, game_manager_go
from settings_ui import settings_canvas
from shapes import mesh, part, rect, shade, stretch
from towers import BODY_HALF, PLOT_HALF, TEMPLATES as TOWERS, TOWN_CENTER
from ui import button_label, fade_layer, ledger, resource_bar

# The game's data folder, two levels up from this tool, unless another is named.
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data")

HALF = 2.5          # half a chunk
FENCE_IN = 0.15     # fence line inside the chunk's edge
GRASS = [0.42, 0.69, 0.31]
POST = [0.5, 0.32, 0.18]
RAIL = [0.8, 0.56, 0.31]
CAP = [0.42, 0.27, 0.15]


# ---- Chunk template ------------------------------------------------------------------------

def fence_parts(along):
    """A low wooden fence 5 long on the object's line; `along` is "x" or "z"."""
    def at(a, y):
        return [a, y, 0] if along == "x" else [0, y, a]

    def size(length, h, thick):
        return [length, h, thick] if along == "x" else [thick, h, length]

    parts = []
    for a in (-2.35, -1.175, 0.0, 1.175, 2.35):
        parts.append(part("box", at(a, 0.27), [0.14, 1.14, 0.14], POST))
        parts.append(part("cone", at(a, 0.92), [0.2, 0.16, 0.2], CAP))
    for y in (0.34, 0.66):
        parts.append(part("box", at(0, y), size(4.8, 0.09, 0.06), RAIL))
    return parts


WALLS = [  # direction index -> (position of the fence line, the axis it runs along)
    ([0, 0, -(HALF - FENCE_IN)], "x"),
    ([-(HALF - FENCE_IN), 0, 0], "z"),
    ([0, 0, HALF - FENCE_IN], "x"),
    ([HALF - FENCE_IN, 0, 0], "z"),
]

# The side detectors reach 1.0 out past the edge and 0.5 in: a hero held by the neighbour's
# fence (0.15 + 0.15 + radius 0.35 from the edge) stands inside with all its body, and the
# corners where two of them meet leave room for resource points.
DETECT_OUT = 1.0
DETECT_IN = 0.5
DETECT_SPAN = 4.4  # along the side
_MID = HALF + (DETECT_OUT - DETECT_IN) / 2
_DEPTH = DETECT_OUT + DETECT_IN
DETECTORS = [
    ([0, 1, -_MID], [DETECT_SPAN, 2, _DEPTH]),
    ([-_MID, 1, 0], [_DEPTH, 2, DETECT_SPAN]),
    ([0, 1, _MID], [DETECT_SPAN, 2, _DEPTH]),
    ([_MID, 1, 0], [_DEPTH, 2, DETECT_SPAN]),
]

LABEL_AT = [[0, 0, -1.3], [-1.3, 0, 0], [0, 0, 1.3], [1.3, 0, 0]]


def wall(i):
    pos, along = WALLS[i]
    size = [5.0, 1.0, 0.3] if along == "x" else [0.3, 1.0, 5.0]
    return {"name": f"Wall{i}", "position": pos, "components": [
        mesh(fence_parts(along)),
        {"class": "BoxCollider", "center": [0, 0.5, 0], "size": size}]}


def detector(i):
    center, size = DETECTORS[i]
    return {"name": f"Detector{i}", "tag": "Detector", "components": [
        {"class": "BoxCollider", "isTrigger": True, "center": center, "size": size},
        {"class": "DetectorController", "detectorID": i}]}


def buy_label(i):
    return {"name": f"Side{i}", "position": LABEL_AT[i], "components": [
        {"class": "Canvas", "renderMode": "WorldSpace", "worldOffset": [0, 0.6, 0], "giveWay": True},
        {"class": "RectTransform", "sizeDelta": [156, 46]},
        {"class": "Image", "color": [0.16, 0.12, 0.08, 0.82], "sprite": "rounded"},
        {"class": "ExtendCanvasController", "textGo": f"./DetectPart/BuyCanvas/Side{i}/Label", "chunkGo": "."}],
        "children": [
            {"name": "Coin", "components": [
                {"class": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5],
                 "anchoredPosition": [10, 0], "sizeDelta": [24, 24]},
                {"class": "Image", "color": [1, 0.8, 0.2, 1], "sprite": "rounded"}]},
            {"name": "Label", "components": [
                {"class": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                 "anchoredPosition": [14, 0], "sizeDelta": [-28, 0]},
                {"class": "Text", "text": "$0 购买", "fontSize": 24, "alignment": "MiddleCenter",
                 "color": [1, 0.93, 0.6, 1]}]}]}


def preview_parts():
    top = [0.95, 1.0, 0.82, 0.9]
    parts = [part("box", [0, -0.25, 0], [4.9, 0.5, 4.9], [0.58, 0.9, 0.48, 0.62])]
    for x, z, sx, sz in ((0, -2.35, 4.9, 0.2), (0, 2.35, 4.9, 0.2), (-2.35, 0, 0.2, 4.5), (2.35, 0, 0.2, 4.5)):
        parts.append(part("box", [x, 0.02, z], [sx, 0.06, sz], top))
    return parts


def cloud_parts(rng, count=3):
    parts = []
    spots = [(-1.3, -1.1), (1.2, -1.3), (1.1, 1.2), (-1.2, 1.3), (0, 0)]
    rng.shuffle(spots)
    for (cx, cz) in spots[:count]:
        cx += rng.uniform(-0.3, 0.3)
        cz += rng.uniform(-0.3, 0.3)
        y = rng.uniform(0.15, 0.3)
        for k in range(3):
            dx, dz = rng.uniform(-0.5, 0.5), rng.uniform(-0.35, 0.35)
            w = rng.uniform(0.8, 1.3)
            parts.append(part("sphere", [cx + dx, y + rng.uniform(0, 0.1), cz + dz], [w, w * 0.3, w * 0.75],
                              [0.9, 0.95, 0.98, 0.5]))
    return parts


def mist_parts():
    """Closed land: the tiles meet edge to edge, so closed chunks read as one fogged area; each
    tile's darker rim leaves a faint line where two meet."""
    return [part("box", [0, -0.28, 0], [5.0, 0.32, 5.0], [0.33, 0.45, 0.44]),
            part("box", [0, -0.115, 0], [4.5, 0.02, 4.5], [0.38, 0.51, 0.49])]


# ---- Small decorations (kept near the edges so later content fits) --------------------------

FLOWERS = [[1.0, 0.55, 0.7], [1.0, 0.9, 0.35], [0.98, 0.98, 0.95], [0.7, 0.55, 0.95], [1.0, 0.5, 0.35]]


def flower_cluster(rng, x, z):
    col = rng.choice(FLOWERS)
    parts = []
    for _ in range(3):
        fx, fz = x + rng.uniform(-0.22, 0.22), z + rng.uniform(-0.22, 0.22)
        h = rng.uniform(0.16, 0.26)
        parts.append(part("cylinder", [fx, h / 2, fz], [0.03, h, 0.03], [0.3, 0.6, 0.25]))
        parts.append(part("sphere", [fx, h + 0.03, fz], [0.11, 0.08, 0.11], col))
    return parts


def pebbles(rng, x, z):
    parts = []
    for _ in range(rng.randint(2, 3)):
        g = rng.uniform(0.58, 0.72)
        s = rng.uniform(0.14, 0.26)
        parts.append(part("sphere", [x + rng.uniform(-0.25, 0.25), s * 0.18, z + rng.uniform(-0.25, 0.25)],
                          [s, s * 0.5, s * 0.8], [g, g * 0.98, g * 0.94], [0, rng.uniform(0, 180), 0]))
    return parts


def grass_tuft(rng, x, z):
    parts = []
    for k in range(3):
        h = rng.uniform(0.2, 0.32)
        shade = rng.uniform(0.85, 1.08)
        parts.append(part("cone", [x + 0.08 * math.cos(k * 2.1), h / 2, z + 0.08 * math.sin(k * 2.1)],
                          [0.1, h, 0.1], [0.36 * shade, 0.64 * shade, 0.26 * shade],
                          [rng.uniform(-12, 12), 0, rng.uniform(-12, 12)]))
    return parts


def mushroom(rng, x, z):
    return [part("cylinder", [x, 0.06, z], [0.05, 0.12, 0.05], [0.95, 0.92, 0.85]),
            part("sphere", [x, 0.13, z], [0.14, 0.08, 0.14], [0.9, 0.3, 0.25]),
            part("cylinder", [x + 0.09, 0.04, z + 0.05], [0.035, 0.08, 0.035], [0.95, 0.92, 0.85]),
            part("sphere", [x + 0.09, 0.085, z + 0.05], [0.1, 0.06, 0.1], [0.9, 0.3, 0.25])]


def bush(rng, x, z):
    g = rng.uniform(0.9, 1.05)
    c = [0.3 * g, 0.58 * g, 0.28 * g]
    return [part("sphere", [x, 0.16, z], [0.42, 0.34, 0.4], c),
            part("sphere", [x + 0.18, 0.12, z + 0.1], [0.3, 0.25, 0.3], [c[0] * 1.12, c[1] * 1.1, c[2] * 1.1])]


def grass_patch(rng, x, z):
    shade = rng.choice([0.93, 1.07])
    c = [GRASS[0] * shade, GRASS[1] * shade, GRASS[2] * shade]
    return [part("cylinder", [x, 0.006, z], [rng.uniform(0.6, 1.0), 0.012, rng.uniform(0.45, 0.75)], c,
                 [0, rng.uniform(0, 180), 0])]


DECOR_KINDS = [flower_cluster, flower_cluster, pebbles, grass_tuft, grass_tuft, mushroom, bush]


def decor_parts(rng, keep_clear, count):
    """A few small things around the edge ring of a chunk, away from the reserved places."""
    parts = []
    placed = []
    for _ in range(count * 10):
        if len(placed) >= count:
            break
        x, z = rng.uniform(-1.95, 1.95), rng.uniform(-1.95, 1.95)
        if max(abs(x), abs(z)) < 1.1:
            continue
        if any(abs(x - cx) < hx + 0.35 and abs(z - cz) < hz + 0.35 for cx, cz, hx, hz in keep_clear):
            continue
        if any((x - px) ** 2 + (z - pz) ** 2 < 0.6 ** 2 for px, pz in placed):
            continue
        placed.append((x, z))
        parts += rng.choice(DECOR_KINDS)(rng, x, z)
    for _ in range(2):
        x, z = rng.uniform(-1.6, 1.6), rng.uniform(-1.6, 1.6)
        parts += grass_patch(rng, x, z)
    return parts


# ---- The template ----------------------------------------------------------------------------

def chunk_template():
    rng = random.Random(7)
    real = {"name": "RealPart", "children": [
        {"name": "Ground", "components": [
            mesh([part("box", [0, -0.25, 0], [5, 0.5, 5], GRASS)]),
            {"class": "NavGround", "center": [0, -0.25, 0], "size": [5, 0.5, 5]},
            {"class": "BoxCollider", "center": [0, -0.25, 0], "size": [5, 0.5, 5]}]},
        {"name": "Decor", "components": [mesh(decor_parts(rng, [], 7), castShadows=False)]}]}
    extend = {"name": "ExtendPart", "children": [
        {"name": "PreviewTile", "components": [mesh(preview_parts(), castShadows=False)]}]}
    # The price labels belong to the closed land: they go with it when the chunk opens.
    canvas = {"name": "BuyCanvas", "children": [buy_label(i) for i in range(4)]}
    # Closed land is ground only monsters walk, at the mist's top: they march over it from the
    # generator corners to the base, while the robots and gunners keep to open land. It goes with
    # the rest of the closed land when the chunk opens.
    detect = {"name": "DetectPart", "children": [
        {"name": "Mist", "components": [
            mesh(mist_parts()),
            {"class": "NavGround", "area": "Restricted", "center": [0, -0.28, 0], "size": [5, 0.32, 5]}]},
        {"name": "Clouds", "components": [mesh(cloud_parts(rng), castShadows=False)]}]
        + [detector(i) for i in range(4)] + [canvas]}
    # The fences belong to the open land: a closed chunk shows none, so a fence stands only
    # where open land ends (the walls towards open neighbours drop).
    real["children"].append({"name": "Walls", "children": [wall(i) for i in range(4)]})
    return {
        "name": "Chunk",
        "components": [
            {"class": "ChunkController", "realPart": "./RealPart", "extendPart": "./ExtendPart",
             "detectPart": "./DetectPart", "walls": [f"./RealPart/Walls/Wall{i}" for i in range(4)],
             "buyCanvas": [f"./DetectPart/BuyCanvas/Side{i}" for i in range(4)]},
            {"class": "FadeAppearAnimator"},
            {"class": "EmphasizeAnimator"},
            SFX],
        "children": [real, extend, detect]}


# ---- Sites and buildings ---------------------------------------------------------------------

# The monster kinds a generator releases, by its template fields.
MONSTER_FIELDS = {"slime": "Slime", "turtle": "Turtle", "boxer": "Boxer", "chest": "Chest", "grunt": "Grunt",
                  "giantBoxer": "GiantBoxer", "wizard": "Wizard", "giantWizard": "GiantWizard"}
RUNE = [0.72, 0.4, 1.0]
DARK_STONE = [0.3, 0.28, 0.34]
PORTAL_BACK = 1.2  # the portal's arch stands this far behind the ring's centre, away from the island


def portal_parts():
    """A dark stone arch round a swirl of violet light, standing at the back of the ring (-Z)."""
    z = -PORTAL_BACK
    parts = []
    for x in (-0.52, 0.52):
        parts.append(part("box", [x, 0.62, z], [0.26, 1.24, 0.3], DARK_STONE))
        parts.append(part("box", [x, 0.08, z], [0.36, 0.16, 0.4], shade(DARK_STONE, 0.85)))
        parts.append(part("box", [x, 0.75, z + 0.16], [0.06, 0.4, 0.02], RUNE))
    parts += [part("box", [0, 1.3, z], [1.4, 0.24, 0.36], shade(DARK_STONE, 1.1)),
              part("cone", [0, 1.52, z], [0.24, 0.22, 0.24], RUNE),
              part("sphere", [0, 0.66, z], [0.8, 1.16, 0.1], [0.3, 0.08, 0.45]),
              part("sphere", [0, 0.66, z + 0.02], [0.62, 0.94, 0.1], [0.55, 0.2, 0.85, 0.9]),
              part("sphere", [0, 0.7, z + 0.04], [0.36, 0.56, 0.1], [0.86, 0.6, 1.0, 0.85])]
    return parts


def ring_parts():
    """The ring monsters come out on: a dark stone floor round a glowing violet pool, and rune
    stones with lit tips around it."""
    parts = [part("cylinder", [0, 0.012, 0], [2.3, 0.024, 2.3], [0.26, 0.22, 0.3]),
             part("cylinder", [0, 0.02, 0], [1.8, 0.024, 1.8], [0.36, 0.3, 0.42]),
             part("cylinder", [0, 0.028, 0], [1.0, 0.02, 1.0], [0.5, 0.26, 0.72]),
             part("cylinder", [0, 0.034, 0], [0.6, 0.02, 0.6], [0.78, 0.55, 1.0])]
    for k in range(5):
        a = math.radians(k * 60 + 30)  # the arch takes the sixth place, at the back
        h = 0.42 + 0.12 * (k % 2)
        x, z = math.sin(a) * 1.02, -math.cos(a) * 1.02
        parts.append(part("box", [x, h / 2, z], [0.18, h, 0.14], DARK_STONE, [0, -math.degrees(a), 0]))
        parts.append(part("box", [x, h + 0.04, z], [0.12, 0.08, 0.1], RUNE, [0, -math.degrees(a), 0]))
    return parts


def generator_site(name, x, z):
    """The corner's monster generator, its arch turned away from the island's centre. The corners
    the endless mode does not open leave it out there."""
    yaw = round(math.degrees(math.atan2(-sign(x), -sign(z))))
    gen = {"class": "MonsterGenController", "isDisableInEndless": (x, z) in ((2, -2), (-2, 2))}
    gen.update(MONSTER_FIELDS)
    return {"name": name, "position": [0, 0, 0], "rotation": [0, yaw, 0],
            "components": [gen, mesh(ring_parts() + portal_parts())]}, (0, 0, 1.1)


def portal_room(x, z):
    """The room the generator's arch keeps clear, out along the corner's diagonal."""
    d = PORTAL_BACK / math.sqrt(2)
    return (sign(x) * d, sign(z) * d, 0.6)


def tower_site(name, pos, template, index):
    """A tower's plot, turned toward the camera; `index` picks its upgrade menu (0: none)."""
    tower = {"template": template, "name": name, "position": pos, "rotation": [0, -45, 0],
             "components": [{"class": "TowerController", "towerIndex": index}]}
    return tower, (pos[0], pos[2], PLOT_HALF, PLOT_HALF)


HERO_START = [0, 0, 0.4]  # out of the side detectors' reach and every point's
WAREHOUSE_AT = [1.2, 0, -1.2]
SELL_POSTS = {(1, 0): ("SellPost_Wood_1", [-1.2, 0, -1.2], "Wood"),
              (-1, 0): ("SellPost_Wood_2", [1.2, 0, 1.2], "Wood"),
              (0, 1): ("SellPost_Stone", [1.2, 0, -1.2], "Stone"),
              (0, -1): ("SellPost_Crystal", [-1.2, 0, 1.2], "Crystal")}


# The chunks of the tower plots, by tower index from 1.
TOWER_CHUNKS = [(2, 0), (0, 2), (-2, 0), (0, -2)]


def tower_paths():
    return [f"Island/Chunk_{x}_{z}/RealPart/TowerSite_{i}" for i, (x, z) in enumerate(TOWER_CHUNKS, 1)]


def facility_paths():
    return {name: f"Island/Chunk_{x}_{z}/RealPart/{name}" for (x, z), name in FACILITY_SITES.items()}


def sites_for(x, z):
    """The buildings and named places of a chunk, with the room each keeps clear:
    (x, z, half width, half depth) boxes, or (x, z, radius) circles."""
    s = []
    if (x, z) == (0, 0):
        # Turned to face the spawn and the camera; the delivery mat lies towards the centre.
        s.append(({"template": "Warehouse", "name": "Warehouse", "position": WAREHOUSE_AT, "rotation": [0, -45, 0]},
                  (WAREHOUSE_AT[0], WAREHOUSE_AT[2], 0.95, 0.95)))
    if (x, z) in SELL_POSTS:
        name, pos, kind = SELL_POSTS[(x, z)]
        s.append((sell_post(name, pos, kind), (pos[0], pos[2], 0.7, 0.7)))
    for i, (cx, cz) in enumerate(TOWER_CHUNKS, 1):
        if (x, z) == (cx, cz):
            s.append(tower_site(f"TowerSite_{i}", [0, 0, 0], "Tower", i))
    if (x, z) in FACILITY_SITES:
        s.append(facility_site(FACILITY_SITES[(x, z)]))
    if abs(x) == 2 and abs(z) == 2:
        s.append(generator_site("GeneratorSite", x, z))
    if (x, z) == (0, 0):
        s += [barrier_site(n, bx, bz, yaw) for n, (bx, bz, yaw) in enumerate(MAIN_BARRIERS)]
        s.append(town_center_site())
    return s


# The town centre stands in the main chunk's corner away from the warehouse, to the left of the
# view, where it hides nothing; square to the island, so its base keeps off the barrier beside it.
TOWN_CENTER_AT = [1.65, 0, 1.65]


def town_center_site():
    """Built from the start and never for sale: no plot volume, no menu."""
    return ({"template": "TownCenter", "name": "TownCenter", "position": TOWN_CENTER_AT},
            (TOWN_CENTER_AT[0], TOWN_CENTER_AT[2], TOWN_CENTER.size * BODY_HALF, TOWN_CENTER.size * BODY_HALF))


# The main chunk's barriers (standing only in the endless mode): beside the ways in from the
# four sides, between them and the trees, clear of the lanes robots take to the warehouse.
# (x, z, yaw): a yaw of 0 runs the barrier along X, 90 along Z.
MAIN_BARRIERS = [(1.5, 0.6, 0), (-0.6, -1.45, 90), (-0.7, 1.6, 90), (-1.45, 0.5, 0)]


def barrier_site(n, x, z, yaw):
    hx, hz = (BARRIER_W / 2, BARRIER_D / 2) if yaw == 0 else (BARRIER_D / 2, BARRIER_W / 2)
    return ({"template": "Barrier", "name": f"Barrier_{n + 1}", "position": [x, 0, z], "rotation": [0, yaw, 0]},
            (x, z, hx, hz))


def camp_parts():
    """The main chunk's spawn spot: a worn sandy patch, and stepping stones out to each side,
    along the ways the barriers leave free."""
    parts = [part("cylinder", [0, 0.008, 0.3], [1.6, 0.016, 1.7], [0.83, 0.76, 0.55])]
    stones = [(1.25, 0.05), (1.8, 0.0), (-1.2, 0.0), (-1.75, -0.1), (0.05, 1.55), (-0.1, 2.0), (0.0, -1.3),
              (0.15, -1.85)]
    for k, (sx, sz) in enumerate(stones):
        parts.append(part("cylinder", [sx, 0.02, sz], [0.34, 0.04, 0.28], [0.7, 0.68, 0.64], [0, k * 37, 0]))
    return parts


# ---- Resource points -------------------------------------------------------------------------

def sign(v):
    return (v > 0) - (v < 0)


# Near a corner of an open chunk whose two neighbours there are closed, the hero stands in both
# neighbours' side detectors: two previews rise and a purchase may take the one not meant. The
# detectors cover what lies this far from the chunk's centre on both axes, the hero's body from
# a radius nearer; a little is kept to spare.
DETECTED_FROM = HALF - DETECT_OUT - 0.05
TWO_DETECTORS_FROM = DETECTED_FROM - BODY_RADIUS


def corner_between_closed(x, z, qx, qz):
    """Whether chunk (x, z)'s corner towards (qx, qz) lies between two neighbours that can be closed."""
    return all(max(abs(a), abs(c)) <= 2 and (a, c) != (0, 0) for a, c in ((x + qx, z), (x, z + qz)))


def in_two_detectors(x, z, hx, hz):
    if not corner_between_closed(x, z, sign(hx), sign(hz)):
        return False
    return min(abs(hx), abs(hz)) > TWO_DETECTORS_FROM


def walk_in_one_detector_at_most(x, z, start, px, pz, kind):
    """The point stands in one side detector at most, and walking straight from `start` to it
    until its body touches it, the hero never stands in two at once."""
    if corner_between_closed(x, z, sign(px), sign(pz)) and min(abs(px), abs(pz)) > DETECTED_FROM:
        return False
    dx, dz = px - start[0], pz - start[1]
    d = math.hypot(dx, dz)
    walk = d - FOOTPRINT[kind] - BODY_RADIUS
    steps = max(1, math.ceil(walk / 0.05))
    return not any(in_two_detectors(x, z, start[0] + dx * walk * k / steps / d, start[1] + dz * walk * k / steps / d)
                   for k in range(steps + 1))


# The main chunk's trees, each just out of the hero's reach at the start, reached from there
# without standing between two closed chunks (the warehouse holds the fourth quadrant).
MAIN_TREES = [(0.4, 2.0, "TreePoint"), (-1.55, 1.3, "TreePoint"), (-1.45, -1.4, "TreePoint")]


def point_kinds(x, z):
    """Which kind of point goes in each quadrant of a chunk (None: none). Wood near the centre and
    plentiful, stone further out, crystal at the outer edge and the corners."""
    quads = [(1, 1), (1, -1), (-1, -1), (-1, 1)]
    # Quadrants facing out of the island first.
    order = sorted(quads, key=lambda q: (-(q[0] * sign(x) + q[1] * sign(z)), quads.index(q)))
    ring = max(abs(x), abs(z))
    corner = abs(x) == abs(z) and ring > 0
    if ring == 0:
        kinds = ["TreePoint"] * 4
    elif ring == 1 and not corner:
        kinds = ["TreePoint"] * 4
    elif ring == 1:
        kinds = ["RockPoint", "RockPoint", "TreePoint", "TreePoint"]
    elif corner:
        kinds = [None, "CrystalPoint", "CrystalPoint", "RockPoint"]  # the generator's arch holds the outer one
    elif x == 0 or z == 0:
        kinds = ["RockPoint", "RockPoint", "TreePoint", "TreePoint"]
    else:
        crystal = (abs(x) == 2) == (x * z > 0)  # four of the eight, turning round the island
        kinds = ["CrystalPoint" if crystal else "RockPoint", "RockPoint", "TreePoint", "TreePoint"]
    return dict(zip(order, kinds))


def clear_of(px, pz, room, keep):
    for k in keep:
        if len(k) == 3:
            cx, cz, r = k
            if math.hypot(px - cx, pz - cz) < r + room:
                return False
        else:
            cx, cz, hx, hz = k
            dx, dz = max(0.0, abs(px - cx) - hx), max(0.0, abs(pz - cz) - hz)
            if math.hypot(dx, dz) < room:
                return False
    return True


def scatter(x, z, rng, keep):
    """One point in each quadrant that has room: off the cross of paths through the chunk's
    centre, off the fences and the side detectors' inner half-metre, off the sites, and reached
    from the centre in one side detector at most."""
    placed = []
    for (qx, qz), kind in point_kinds(x, z).items():
        if kind is None:
            continue
        fp = FOOTPRINT[kind]
        lo, hi = fp + 0.5, min(1.55, 1.95 - fp)
        for _ in range(200):
            px, pz = qx * rng.uniform(lo, hi), qz * rng.uniform(lo, hi)
            if clear_of(px, pz, fp + 0.05, keep) and all(math.hypot(px - ox, pz - oz) >= 1.15 for ox, oz, _ in placed) \
                    and walk_in_one_detector_at_most(x, z, (0, 0), px, pz, kind):
                placed.append((px, pz, kind))
                break
    return placed


def toward_centre(point):
    """Pieces drop on the side facing the chunk's centre, where the paths run and the hero comes from."""
    px, _, pz = point["position"]
    d = math.hypot(px, pz)
    drop = DROP[point["template"]]
    point["edit"]["Drop"] = {"position": [round(-px / d * drop[0], 2), drop[1], round(-pz / d * drop[0], 2)]}


def warehouse_entry():
    yaw = math.radians(-45)  # the warehouse's turn; its entry lies 1.15 before its door
    return WAREHOUSE_AT[0] + 1.15 * math.sin(yaw), WAREHOUSE_AT[2] + 1.15 * math.cos(yaw)


def box_distance(px, pz, box):
    cx, cz, hx, hz = box
    return math.hypot(max(0.0, abs(px - cx) - hx), max(0.0, abs(pz - cz) - hz))


def check_main_barriers():
    """A standing barrier keeps off the straight lanes from each side's middle to the warehouse
    entry by a robot's width, and off the main trees by the hero's body."""
    for n, (bx, bz, yaw) in enumerate(MAIN_BARRIERS):
        check_off_lanes_and_trees(f"the barrier at ({bx}, {bz})", barrier_site(n, bx, bz, yaw)[1])


def check_town_center():
    """The town centre too, and off the barriers."""
    box = town_center_site()[1]
    check_off_lanes_and_trees("the town centre", box)
    for n, (bx, bz, yaw) in enumerate(MAIN_BARRIERS):
        cx, cz, hx, hz = barrier_site(n, bx, bz, yaw)[1]
        if abs(cx - box[0]) < hx + box[2] and abs(cz - box[1]) < hz + box[3]:
            sys.exit(f"the town centre stands on the barrier at ({bx}, {bz})")


def check_off_lanes_and_trees(what, box):
    ex, ez = warehouse_entry()
    for sx, sz in ((HALF, 0), (0, HALF), (-HALF, 0), (0, -HALF)):
        if any(box_distance(sx + (ex - sx) * k / 50, sz + (ez - sz) * k / 50, box) < 0.35 for k in range(51)):
            sys.exit(f"{what} stands in the way from ({sx}, {sz}) to the warehouse")
    for px, pz, kind in MAIN_TREES:
        if box_distance(px, pz, box) < FOOTPRINT[kind] + BODY_RADIUS:
            sys.exit(f"{what} leaves no room by the main tree at ({px}, {pz})")


def check_main_trees():
    start = (HERO_START[0], HERO_START[2])
    for px, pz, kind in MAIN_TREES:
        # The largest a point is scaled, the hero's body against its reach.
        if math.hypot(px - start[0], pz - start[1]) < REACH * 1.08 + BODY_RADIUS + 0.1:
            sys.exit(f"main tree at ({px}, {pz}) is within the hero's reach at the start")
        if not walk_in_one_detector_at_most(0, 0, start, px, pz, kind):
            sys.exit(f"the way to the main tree at ({px}, {pz}) stands in two side detectors")


def place_points(x, z, rng, keep):
    placed = MAIN_TREES if (x, z) == (0, 0) else scatter(x, z, rng, keep)
    objs = [instance(kind, f"{kind[:-5]}_{n + 1}", px, pz, rng) for n, (px, pz, kind) in enumerate(placed)]
    for o in objs:
        toward_centre(o)
    return objs, [(px, pz, LOOK_RADIUS[kind], LOOK_RADIUS[kind]) for px, pz, kind in placed]


# ---- The scene -------------------------------------------------------------------------------

def chunk_instance(x, z):
    rng = random.Random(1000 + (x + 2) * 5 + (z + 2))
    name = f"Chunk_{x}_{z}"
    inst = {"template": "Chunk", "name": name, "position": [5 * x, 0, 5 * z]}
    edit = {}
    checker = 1.0 if (x + z) % 2 == 0 else 0.94
    tint = [checker * rng.uniform(0.97, 1.0), checker * rng.uniform(0.98, 1.0), checker * rng.uniform(0.93, 1.0), 1]
    edit["RealPart/Ground"] = {"components": [{"class": "MeshRenderer", "tint": [round(c, 3) for c in tint]}]}
    sites = sites_for(x, z)
    keep = [c for _, c in sites]
    if (x, z) == (0, 0):
        keep.append((0, 0.3, 0.8, 0.8))
    if abs(x) == 2 and abs(z) == 2:
        keep.append(portal_room(x, z))
    if (x, z) in FACILITY_SITES:
        keep += way_round()
    points, taken = place_points(x, z, rng, keep)
    if (x, z) in FACILITY_SITES:
        check_way_round((x, z), [(p["position"][0], p["position"][2], p["template"]) for p in points])
    decor_keep = [k if len(k) == 4 else (k[0], k[1], k[2], k[2]) for k in keep] + taken
    decor = decor_parts(rng, decor_keep, rng.randint(5, 8))
    if (x, z) == (0, 0):
        decor = camp_parts() + decor_parts(rng, decor_keep, 6)
    edit["RealPart/Decor"] = {"components": [{"class": "MeshRenderer", "parts": decor}]}
    children = [o for o, _ in sites] + points
    if children:
        edit["RealPart"] = {"children": children}
    if (x, z) == (0, 0):
        inst["components"] = [{"class": "ChunkController", "isMainChunk": True}]
        edit["DetectPart"] = {"active": False}
        edit["ExtendPart"] = {"active": False}
    else:
        edit["DetectPart/Clouds"] = {"components": [{"class": "MeshRenderer", "parts": cloud_parts(rng, rng.randint(2, 3))}]}
    inst["edit"] = edit
    return inst


def shore():
    rng = random.Random(42)
    E = 12.5
    sand = [0.93, 0.84, 0.6]
    wet = [0.82, 0.72, 0.5]
    parts = []
    # Dry sand right around the land, then a lower wet step into the water.
    for w, top, col, h in ((1.6, -0.14, sand, 0.5), (2.7, -0.26, wet, 0.5)):
        o = E + w
        parts.append(part("box", [0, top - h / 2, E + w / 2], [2 * o, h, w], col))
        parts.append(part("box", [0, top - h / 2, -E - w / 2], [2 * o, h, w], col))
        parts.append(part("box", [E + w / 2, top - h / 2, 0], [w, h, 2 * E], col))
        parts.append(part("box", [-E - w / 2, top - h / 2, 0], [w, h, 2 * E], col))
    # Rocks along the beach, shells, beach grass.
    props = []
    for side in range(4):
        for k in range(7):
            t = rng.uniform(-13.2, 13.2)
            d = rng.uniform(12.9, 13.9)
            x, z = [(t, d), (t, -d), (d, t), (-d, t)][side]
            props.append(rock(rng, x, z, rng.uniform(0.3, 0.7), -0.14))
        for k in range(4):
            t = rng.uniform(-12, 12)
            d = rng.uniform(13.0, 13.8)
            x, z = [(t, d), (t, -d), (d, t), (-d, t)][side]
            for p in grass_tuft(rng, x, z):
                p["position"][1] -= 0.14
                p["color"] = [round(c * 1.15, 3) for c in [0.45, 0.62, 0.3]]
                props.append(p)
    # Cliff stones where the beach turns.
    for cx in (-1, 1):
        for cz in (-1, 1):
            for k in range(3):
                props.append(rock(rng, cx * (13.6 + rng.uniform(-0.3, 0.5)), cz * (13.6 + rng.uniform(-0.3, 0.5)),
                                  rng.uniform(0.8, 1.2), -0.2))
    palms = palm(-13.4, 9.6, -60) + palm(13.3, -10.2, 120) + palm(9.0, 13.4, 20) + palm(-9.8, -13.3, 200)
    return {"name": "Shore", "children": [
        {"name": "Sand", "components": [mesh(parts)]},
        {"name": "Rocks", "components": [mesh(props)]},
        {"name": "Palms", "components": [mesh(palms)]}]}


def water():
    rng = random.Random(5)
    sea_rocks = [rock(rng, x, z, s, -0.4) for x, z, s in
                 ((-17.5, 4, 0.9), (-18.2, 4.8, 0.5), (18.0, -6.5, 1.0), (6, -18.5, 0.8), (-8, 18, 0.7), (18.5, 11, 0.6))]
    return {"name": "Water", "components": [mesh([
        part("plane", [0, -0.34, 0], [400, 1, 400], [0.16, 0.45, 0.74]),
        part("plane", [0, -0.33, 0], [40, 1, 40], [0.22, 0.58, 0.8]),
        part("plane", [0, -0.32, 0], [33, 1, 33], [0.36, 0.74, 0.84]),
        part("plane", [0, -0.315, 0], [30.8, 1, 30.8], [0.86, 0.95, 0.96])] + sea_rocks, castShadows=False)]}


def hero():
    return {"template": "Hero", "name": "MainPlayer", "position": HERO_START, "rotation": [0, -45, 0],
            "components": [{"class": "PlayerController", "joystickGo": "Hud/Joystick"}]}


def camera():
    """The rig follows the hero; the camera hangs off it, looking down along yaw 135 at the hero."""
    yaw, pitch, dist = 135.0, 50.0, 14.0
    f = [math.sin(math.radians(yaw)) * math.cos(math.radians(pitch)), -math.sin(math.radians(pitch)),
         math.cos(math.radians(yaw)) * math.cos(math.radians(pitch))]
    local = [round(-f[i] * dist, 2) for i in range(3)]
    cam = {"name": "Main Camera", "tag": "MainCamera", "position": local, "rotation": [pitch, yaw, 0], "components": [
        {"class": "Camera", "fieldOfView": 50, "backgroundColor": [0.56, 0.8, 0.95, 1]},
        {"class": "TopDownCamera", "viewMode": "LIMIT", "_resetTrans": local, "_resetAngles": [pitch, yaw, 0]}]}
    return {"name": "CameraRig", "position": HERO_START, "components": [
        {"class": "CameraFollow", "target": "MainPlayer"}], "children": [cam]}


def sun():
    return {"name": "Sun", "rotation": [52, 110, 0], "components": [
        {"class": "Light", "color": [1, 0.96, 0.86, 1], "intensity": 1.05, "ambientColor": [0.56, 0.6, 0.68, 1],
         "shadows": True, "shadowStrength": 0.6}]}


def joystick():
    """Bottom left, clear of the buy button at the bottom centre: a round base with a ring inside
    its rim and a round knob; faint until touched."""
    return {"name": "Joystick", "components": [
        rect([0, 0], [0, 0], [0.5, 0.5], [170, 160], [220, 220]),
        {"class": "Image", "color": [0.1, 0.12, 0.18, 0.34], "sprite": "circle", "raycastTarget": True},
        {"class": "VirtualJoystick", "radius": 90, "knob": "Hud/Joystick/Knob", "idleAlpha": 0.5}],
        "children": [
            {"name": "Ring", "components": [
                rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [196, 196]),
                {"class": "Image", "color": [1, 1, 1, 0.16], "sprite": "circle"}],
             "children": [{"name": "Inner", "components": [
                 rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [188, 188]),
                 {"class": "Image", "color": [0.1, 0.12, 0.18, 0.3], "sprite": "circle"}]}]},
            {"name": "Knob", "components": [
                rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [92, 92]),
                {"class": "Image", "color": [1, 1, 1, 0.7], "sprite": "circle"}],
             "children": [{"name": "Shine", "components": [
                 rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [-14, 14], [30, 30]),
                 {"class": "Image", "color": [1, 1, 1, 0.6], "sprite": "circle"}]}]}]}


def hud():
    bar = resource_bar()
    buy = {"name": "BuyChunkButton", "components": [
        rect([0.5, 0], [0.5, 0], [0.5, 0], [0, 56], [300, 92]),
        {"class": "Image", "color": [0.36, 0.72, 0.28, 1], "sprite": "rounded", "raycastTarget": True},
        {"class": "Button", "onClick": [{"target": "GameManager", "type": "UiManager", "op": "BuyChunk"}]},
        {"class": "EmphasizeAnimator"}],
        "children": [
            {"name": "Shine", "components": [
                rect([0, 0.5], [1, 1], [0.5, 1], [0, -6], [-16, -8]),
                {"class": "Image", "color": [1, 1, 1, 0.18], "sprite": "rounded"}]},
            button_label("购买土地", 38)]}
    menu = {"name": "ExploreMenu", "active": False, "components": [
        rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 30], [560, 250]),
        {"class": "Image", "color": [0.12, 0.15, 0.22, 0.93], "sprite": "rounded", "raycastTarget": True},
        {"class": "PadMenu", "closeButton": "CloseButton"}],
        "children": [
            {"name": "Title", "components": [
                rect([0, 1], [1, 1], [0.5, 1], [0, -18], [0, 44]),
                {"class": "Text", "text": "探索提示", "fontSize": 30, "alignment": "MiddleCenter", "color": [1, 0.85, 0.35, 1]}]},
            {"name": "Message", "components": [
                rect([0, 0.5], [1, 0.5], [0.5, 0.5], [0, 10], [-40, 60]),
                {"class": "Text", "text": "先开拓主城旁边的土地吧！", "fontSize": 30, "alignment": "MiddleCenter",
                 "color": [1, 1, 1, 1]}]},
            {"name": "CloseButton", "components": [
                rect([0.5, 0], [0.5, 0], [0.5, 0], [0, 22], [200, 60]),
                {"class": "Image", "color": [0.95, 0.6, 0.15, 1], "sprite": "rounded", "raycastTarget": True},
                {"class": "Button", "onClick": [{"target": "GameManager", "type": "UiManager", "op": "HideExploreMenu"}]}],
             "children": [button_label("知道了", 30)]}]}
    return {"name": "Hud", "components": [{"class": "Canvas", "renderMode": "ScreenSpace", "sortingOrder": 10}],
            "children": [bar, buy, menu, joystick()] + hud_children()}


def wave_info():
    """The wave window, top right beside the counters: the wave's name over the countdown to it,
    a violet edge in the generators' colour, the fight-at-once button and the next wave's preview
    below. Its own canvas, as the game finds it by name among
    the scene's top objects; the window hides until the first generator comes into play."""
    at = "WaveInfo/Window"
    preview, preview_component = wave_preview(at)
    window = {"name": "Window", "components": [
        rect([1, 1], [1, 1], [1, 1], [-18, -16], [250, 96]),
        {"class": "Image", "color": [0.1, 0.12, 0.18, 0.8], "sprite": "rounded"}, preview_component],
        "children": [
            {"name": "Edge", "components": [
                rect([0, 0], [0, 1], [0, 0.5], [6, 0], [8, -20]),
                {"class": "Image", "color": RUNE + [1], "sprite": "rounded"}]},
            {"name": "Name", "components": [
                rect([0, 1], [1, 1], [0.5, 1], [6, -6], [-24, 40]),
                {"class": "Text", "text": "第1/4波", "fontSize": 30, "alignment": "MiddleCenter",
                 "color": [1, 0.85, 0.35, 1]}]},
            {"name": "Time", "components": [
                rect([0, 0], [1, 0], [0.5, 0], [6, 6], [-24, 46]),
                {"class": "Text", "text": "02:01", "fontSize": 38, "alignment": "MiddleCenter",
                 "color": [1, 1, 1, 1]}]},
            fight_button(), preview]}
    return {"name": "WaveInfo", "components": [
        {"class": "Canvas", "renderMode": "ScreenSpace", "sortingOrder": 10},
        {"class": "WaveManager", "realPart": at, "waveName": at + "/Name", "waveTime": at + "/Time"}],
        "children": [window]}


def game_manager():
    ui = {"class": "UiManager", "BuyChunkButton": "Hud/BuyChunkButton", "exploreMenuGo": "Hud/ExploreMenu"}
    ui.update(ui_fields())
    ui.update(menu_fields(len(TOWER_CHUNKS)))
    return {"name": "GameManager", "components": [ui, {"class": "SfxController"}, ledger("Hud/ResourceBar")]}


def scene():
    island = {"name": "Island", "children": [chunk_instance(x, z) for z in range(-2, 3) for x in range(-2, 3)]}
    return {"objects": [game_manager(), sun(), water(), shore(), island, hero(), camera(), attack_markers(), hud(),
                        wave_info(), upgrade_menus(tower_paths(), facility_paths()), button_menu(), dialogs(), leave_menu(),
                        settings_canvas(), fade_layer()]}


def write(path, data):
    with open(path, "w", encoding="utf-8") as f:
        f.write(dump(data) + "\n")


check_main_trees()
check_main_barriers()
check_town_center()
write(f"{OUT}/templates/Chunk.json", chunk_template())
write(f"{OUT}/templates/Hero.json", hero_template())
write(f"{OUT}/templates/WorkerRobot.json", robot_template())
write(f"{OUT}/templates/Warehouse.json", warehouse_template())
write(f"{OUT}/templates/Barrier.json", barrier_template())
for name, make in list(TEMPLATES.items()) + list(MONSTERS.items()) + list(TOWERS.items()) + list(FIGHTERS.items()) \
        + list(FACILITIES.items()):
    write(f"{OUT}/templates/{name}.json", make())
write(f"{OUT}/scenes/MainScene.json", with_audio(scene()))
write(f"{OUT}/templates/GameManagerGO.json", game_manager_go())
for name, make in SCENES.items():
    write(f"{OUT}/scenes/{name}.json", with_audio(make()))
