"""Generates data/templates/Chunk.json and data/scenes/MainScene.json (the 5 x 5 island)."""
import math
import os
import random
import sys

from fmt import dump

# The game's data folder, two levels up from this tool, unless another is named.
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data")

HALF = 2.5          # half a chunk
FENCE_IN = 0.15     # fence line inside the chunk's edge
GRASS = [0.42, 0.69, 0.31]
POST = [0.5, 0.32, 0.18]
RAIL = [0.8, 0.56, 0.31]
CAP = [0.42, 0.27, 0.15]


def part(shape, pos, scale, color, rot=None):
    p = {"shape": shape, "position": [round(c, 3) for c in pos], "scale": [round(c, 3) for c in scale]}
    if rot:
        p["rotation"] = [round(c, 1) for c in rot]
    p["color"] = [round(c, 3) for c in color]
    return p


def mesh(parts, **extra):
    m = {"class": "MeshRenderer"}
    m.update(extra)
    m["parts"] = parts
    return m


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

# The side detectors reach 1.5 out past the edge and 0.5 in: a hero held by the neighbour's
# fence (0.15 + 0.15 + radius 0.35 from the edge) stands well inside.
DETECTORS = [
    ([0, 1, -3.0], [4.4, 2, 2.0]),
    ([-3.0, 1, 0], [2.0, 2, 4.4]),
    ([0, 1, 3.0], [4.4, 2, 2.0]),
    ([3.0, 1, 0], [2.0, 2, 4.4]),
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
        {"class": "Canvas", "renderMode": "WorldSpace", "worldOffset": [0, 0.6, 0]},
        {"class": "RectTransform", "sizeDelta": [156, 46]},
        {"class": "Image", "color": [0.16, 0.12, 0.08, 0.82], "sprite": "rounded"},
        {"class": "ExtendCanvasController", "textGo": f"./BuyCanvas/Side{i}/Label", "chunkGo": "."}],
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
    return [part("box", [0, -0.28, 0], [4.94, 0.32, 4.94], [0.33, 0.45, 0.44]),
            part("box", [0, -0.115, 0], [4.3, 0.02, 4.3], [0.38, 0.51, 0.49])]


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
    detect = {"name": "DetectPart", "children": [
        {"name": "Mist", "components": [mesh(mist_parts())]},
        {"name": "Clouds", "components": [mesh(cloud_parts(rng), castShadows=False)]}]
        + [detector(i) for i in range(4)]}
    walls = {"name": "Walls", "children": [wall(i) for i in range(4)]}
    canvas = {"name": "BuyCanvas", "children": [buy_label(i) for i in range(4)]}
    return {
        "name": "Chunk",
        "components": [
            {"class": "ChunkController", "realPart": "./RealPart", "extendPart": "./ExtendPart",
             "detectPart": "./DetectPart", "walls": [f"./Walls/Wall{i}" for i in range(4)],
             "buyCanvas": [f"./BuyCanvas/Side{i}" for i in range(4)]},
            {"class": "FadeAppearAnimator"},
            {"class": "EmphasizeAnimator"}],
        "children": [real, extend, detect, walls, canvas]}


# ---- Reserved places -------------------------------------------------------------------------

def stake_corners(hx, hz, color):
    parts = []
    for sx in (-1, 1):
        for sz in (-1, 1):
            parts.append(part("box", [sx * hx, 0.14, sz * hz], [0.07, 0.28, 0.07], [0.62, 0.45, 0.28]))
            parts.append(part("box", [sx * hx, 0.3, sz * hz], [0.09, 0.05, 0.09], color))
    return parts


def pad_site(name, pos, hx, hz, pad, edge):
    parts = [part("box", [0, 0.012, 0], [2 * hx, 0.024, 2 * hz], edge),
             part("box", [0, 0.018, 0], [2 * hx - 0.16, 0.024, 2 * hz - 0.16], pad)]
    parts += stake_corners(hx - 0.04, hz - 0.04, edge)
    return {"name": name, "position": pos, "components": [mesh(parts)]}, (pos[0], pos[2], hx, hz)


def sell_site(name, pos, color):
    obj, clear = pad_site(name, pos, 0.7, 0.7, [0.86, 0.8, 0.66], color)
    parts = obj["components"][0]["parts"]
    parts.append(part("cylinder", [0.55, 0.3, -0.55], [0.06, 0.6, 0.06], [0.55, 0.38, 0.22]))
    parts.append(part("box", [0.55, 0.58, -0.55], [0.34, 0.2, 0.05], color, [0, 45, 0]))
    return obj, clear


def generator_site(name):
    parts = [part("cylinder", [0, 0.012, 0], [2.2, 0.024, 2.2], [0.32, 0.24, 0.38]),
             part("cylinder", [0, 0.02, 0], [1.7, 0.024, 1.7], [0.44, 0.34, 0.5])]
    for k in range(6):
        a = math.radians(k * 60 + 15)
        parts.append(part("box", [math.cos(a) * 0.98, 0.16, math.sin(a) * 0.98], [0.16, 0.32, 0.12],
                          [0.36, 0.33, 0.42], [0, -k * 60 - 15, 0]))
    parts.append(part("sphere", [0, 0.05, 0], [0.45, 0.08, 0.45], [0.7, 0.45, 0.85]))
    return {"name": name, "position": [0, 0, 0], "components": [mesh(parts)]}, (0, 0, 1.1, 1.1)


def plot_site(name, pos, tower):
    if tower:
        obj, clear = pad_site(name, pos, 0.65, 0.65, [0.72, 0.72, 0.7], [0.5, 0.55, 0.75])
    else:
        obj, clear = pad_site(name, pos, 1.0, 1.0, [0.8, 0.7, 0.52], [0.85, 0.62, 0.3])
    return obj, clear


def sites_for(x, z):
    """Named empty places later work fills, by chunk."""
    s = []
    if (x, z) == (0, 0):
        s.append(pad_site("WarehouseSite", [1.05, 0, -1.05], 0.95, 0.95, [0.8, 0.74, 0.6], [0.62, 0.44, 0.26]))
    sells = {(1, 0): ("SellPostSite_Wood_1", [-1.2, 0, -1.2], [0.72, 0.46, 0.24]),
             (-1, 0): ("SellPostSite_Wood_2", [1.2, 0, 1.2], [0.72, 0.46, 0.24]),
             (0, 1): ("SellPostSite_Stone", [1.2, 0, -1.2], [0.6, 0.62, 0.68]),
             (0, -1): ("SellPostSite_Crystal", [-1.2, 0, 1.2], [0.62, 0.42, 0.92])}
    if (x, z) in sells:
        s.append(sell_site(*sells[(x, z)]))
    plots = {(1, 1): ("FacilitySite_1", False), (-1, 1): ("FacilitySite_2", False),
             (-1, -1): ("FacilitySite_3", False), (1, -1): ("FacilitySite_4", False),
             (2, 0): ("TowerSite_1", True), (0, 2): ("TowerSite_2", True),
             (-2, 0): ("TowerSite_3", True), (0, -2): ("TowerSite_4", True)}
    if (x, z) in plots:
        name, tower = plots[(x, z)]
        s.append(plot_site(name, [0, 0, 0], tower))
    if abs(x) == 2 and abs(z) == 2:
        s.append(generator_site("GeneratorSite"))
    return s


def camp_parts():
    """The main chunk's spawn spot: a worn sandy patch with stepping stones."""
    parts = [part("cylinder", [0, 0.008, 0], [1.5, 0.016, 1.5], [0.83, 0.76, 0.55])]
    for k, (sx, sz) in enumerate([(-0.95, 0.55), (-1.4, 1.05), (-1.85, 1.5), (0.6, 0.95), (0.95, 1.5)]):
        parts.append(part("cylinder", [sx, 0.02, sz], [0.36, 0.04, 0.3], [0.7, 0.68, 0.64], [0, k * 37, 0]))
    return parts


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
    decor = decor_parts(rng, keep, rng.randint(5, 8))
    if (x, z) == (0, 0):
        keep.append((0, 0, 0.8, 0.8))
        decor = camp_parts() + decor_parts(rng, keep, 6)
    edit["RealPart/Decor"] = {"components": [{"class": "MeshRenderer", "parts": decor}]}
    if sites:
        edit["RealPart"] = {"children": [o for o, _ in sites]}
    if (x, z) == (0, 0):
        inst["components"] = [{"class": "ChunkController", "isMainChunk": True}]
        edit["DetectPart"] = {"active": False}
        edit["ExtendPart"] = {"active": False}
        for i in range(4):
            edit[f"BuyCanvas/Side{i}"] = {"active": False}
    else:
        edit["DetectPart/Clouds"] = {"components": [{"class": "MeshRenderer", "parts": cloud_parts(rng, rng.randint(2, 3))}]}
    inst["edit"] = edit
    return inst


def rock(rng, x, z, s, y=0.0):
    g = rng.uniform(0.55, 0.68)
    return part("sphere", [x, y + s * 0.2, z], [s, s * 0.6, s * 0.8], [g, g * 0.97, g * 0.92],
                [rng.uniform(-10, 10), rng.uniform(0, 180), rng.uniform(-10, 10)])


def palm(x, z, yaw):
    parts = []
    trunk = [0.55, 0.4, 0.26]
    lean = 0.12
    for k in range(4):
        parts.append(part("cylinder", [x + lean * k * math.sin(math.radians(yaw)), -0.15 + 0.4 * k + 0.2,
                                        z + lean * k * math.cos(math.radians(yaw))],
                          [0.2 - 0.02 * k, 0.42, 0.2 - 0.02 * k], [trunk[0] * (1 - 0.05 * k), trunk[1], trunk[2]]))
    tx = x + lean * 4 * math.sin(math.radians(yaw))
    tz = z + lean * 4 * math.cos(math.radians(yaw))
    ty = 1.45
    for k in range(6):
        a = yaw + k * 60
        parts.append(part("sphere", [tx + 0.45 * math.sin(math.radians(a)), ty - 0.06, tz + 0.45 * math.cos(math.radians(a))],
                          [0.28, 0.06, 1.0], [0.25, 0.6, 0.28] if k % 2 else [0.3, 0.68, 0.3], [18, a, 0]))
    parts.append(part("sphere", [tx, ty + 0.02, tz], [0.2, 0.16, 0.2], [0.45, 0.32, 0.18]))
    return parts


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
    skin = [0.98, 0.82, 0.66]
    return {"name": "MainPlayer", "tag": "Player", "position": [0, 0, 0], "rotation": [0, -45, 0], "components": [
        {"class": "CapsuleCollider", "center": [0, 0.8, 0], "radius": 0.35, "height": 1.6},
        {"class": "CharacterMover", "center": [0, 0.8, 0], "radius": 0.35, "height": 1.6},
        mesh([
            {"shape": "capsule", "position": [0, 0.95, 0], "scale": [0.5, 0.3, 0.35], "color": [0.22, 0.5, 0.86], "pose": "body"},
            {"shape": "sphere", "position": [0, 1.45, 0], "scale": [0.4, 0.4, 0.4], "color": skin},
            {"shape": "sphere", "position": [0, 1.55, -0.03], "scale": [0.42, 0.26, 0.42], "color": [0.42, 0.26, 0.14]},
            {"shape": "box", "position": [-0.33, 0.95, 0], "scale": [0.14, 0.5, 0.14], "color": skin, "pose": "leftArm"},
            {"shape": "box", "position": [0.33, 0.95, 0], "scale": [0.14, 0.5, 0.14], "color": skin, "pose": "rightArm"},
            {"shape": "box", "position": [-0.12, 0.35, 0], "scale": [0.17, 0.6, 0.17], "color": [0.3, 0.25, 0.22], "pose": "leftLeg"},
            {"shape": "box", "position": [0.12, 0.35, 0], "scale": [0.17, 0.6, 0.17], "color": [0.3, 0.25, 0.22], "pose": "rightLeg"},
            {"shape": "box", "position": [0, 0.78, 0], "scale": [0.52, 0.08, 0.37], "color": [0.55, 0.36, 0.2], "pose": "body"},
            {"shape": "cylinder", "position": [0.33, 0.72, 0.22], "rotation": [90, 0, 0], "scale": [0.06, 0.5, 0.06],
             "color": [0.55, 0.4, 0.25], "pose": "tool"}])]}


def camera():
    yaw, pitch, dist = 135.0, 50.0, 14.0
    f = [math.sin(math.radians(yaw)) * math.cos(math.radians(pitch)), -math.sin(math.radians(pitch)),
         math.cos(math.radians(yaw)) * math.cos(math.radians(pitch))]
    target = [0.0, 0.0, 0.0]
    pos = [round(target[i] - f[i] * dist, 2) for i in range(3)]
    return {"name": "Main Camera", "tag": "MainCamera", "position": pos, "rotation": [pitch, yaw, 0], "components": [
        {"class": "Camera", "fieldOfView": 50, "backgroundColor": [0.56, 0.8, 0.95, 1]}]}


def sun():
    return {"name": "Sun", "rotation": [52, 110, 0], "components": [
        {"class": "Light", "color": [1, 0.96, 0.86, 1], "intensity": 1.05, "ambientColor": [0.56, 0.6, 0.68, 1],
         "shadows": True, "shadowStrength": 0.6}]}


def rect(amin, amax, pivot, pos, size):
    return {"class": "RectTransform", "anchorMin": amin, "anchorMax": amax, "pivot": pivot,
            "anchoredPosition": pos, "sizeDelta": size}


def stretch(pos=(0, 0), size=(0, 0)):
    return {"class": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": list(pos),
            "sizeDelta": list(size)}


def counter(name, i, color, text):
    return {"name": name, "components": [
        rect([0, 1], [0, 1], [0, 1], [i * 176, 0], [164, 48]),
        {"class": "Image", "color": [0.1, 0.12, 0.18, 0.72], "sprite": "rounded"}],
        "children": [
            {"name": "Icon", "components": [
                rect([0, 0.5], [0, 0.5], [0, 0.5], [8, 0], [34, 34]),
                {"class": "Image", "color": color, "sprite": "rounded"}],
             "children": [{"name": "Shine", "components": [
                 rect([0, 1], [0, 1], [0, 1], [5, -5], [11, 11]),
                 {"class": "Image", "color": [1, 1, 1, 0.45], "sprite": "rounded"}]}]},
            {"name": "Label", "components": [
                stretch((24, 0), (-60, 0)),
                {"class": "Text", "text": text, "fontSize": 28, "alignment": "MiddleLeft", "color": [1, 1, 1, 1]}]}]}


def button_label(text, size):
    return {"name": "Label", "components": [
        stretch(),
        {"class": "Text", "text": text, "fontSize": size, "alignment": "MiddleCenter", "color": [1, 1, 1, 1]}]}


def hud():
    bar = {"name": "ResourceBar", "components": [rect([0, 1], [0, 1], [0, 1], [18, -16], [876, 48])], "children": [
        counter("Money", 0, [1, 0.8, 0.2, 1], "5"),
        counter("Wood", 1, [0.74, 0.5, 0.26, 1], "0"),
        counter("Stone", 2, [0.66, 0.68, 0.74, 1], "0"),
        counter("Crystal", 3, [0.7, 0.48, 0.98, 1], "0"),
        counter("Glory", 4, [1, 0.56, 0.26, 1], "0")]}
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
        {"class": "Image", "color": [0.12, 0.15, 0.22, 0.93], "sprite": "rounded", "raycastTarget": True}],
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
            "children": [bar, buy, menu]}


def game_manager():
    return {"name": "GameManager", "components": [
        {"class": "UiManager", "BuyChunkButton": "Hud/BuyChunkButton", "exploreMenuGo": "Hud/ExploreMenu"},
        {"class": "ResourceManager", "moneyGo": "Hud/ResourceBar/Money", "woodGo": "Hud/ResourceBar/Wood",
         "stoneGo": "Hud/ResourceBar/Stone", "crystalGo": "Hud/ResourceBar/Crystal",
         "gloryGo": "Hud/ResourceBar/Glory"}]}


def scene():
    island = {"name": "Island", "children": [chunk_instance(x, z) for z in range(-2, 3) for x in range(-2, 3)]}
    return {"objects": [game_manager(), camera(), sun(), water(), shore(), island, hero(), hud()]}


def write(path, data):
    with open(path, "w", encoding="utf-8") as f:
        f.write(dump(data) + "\n")


write(f"{OUT}/templates/Chunk.json", chunk_template())
write(f"{OUT}/scenes/MainScene.json", scene())
