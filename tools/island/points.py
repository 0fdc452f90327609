"""Resource point templates (trees, rocks, crystal deposits) and the looks their instances vary by."""
import math

from audio import SFX
from shapes import mesh, part, shade

BARK = [0.5, 0.33, 0.2]
CUT_WOOD = [0.86, 0.7, 0.47]
PINE = [[0.2, 0.52, 0.27], [0.24, 0.59, 0.3], [0.3, 0.67, 0.33]]
LEAF = [0.36, 0.66, 0.3]
ROCK = [0.56, 0.55, 0.56]
MOSS = [0.45, 0.62, 0.32]
CRYSTAL = [0.35, 0.9, 0.95]
CRYSTAL_DEEP = [0.22, 0.72, 0.86]
CRYSTAL_LILAC = [0.72, 0.6, 0.98]
BEDROCK = [0.44, 0.42, 0.5]

# The reach in which the hero starts cutting, around the point's foot: an upright capsule whose
# straight part spans the heights of the hero's body and of its resource detector (held above
# where any piece can fall or lie), so both meet it at the same distance, and the point's pulse
# (which stretches it upwards) never takes it away from either.
REACH = 1.1
REACH_HEIGHT = 3.2
# Where pieces drop: this far out from the foot, towards the chunk's centre, at this height.
# Kept low enough that a piece, its spread and its tumble stay below the hero's detector.
DROP = {"TreePoint": (0.6, 0.6), "RockPoint": (0.75, 0.75), "CrystalPoint": (0.7, 0.75)}
# Footprint radius of each kind's solid part, for placing them on the island.
FOOTPRINT = {"TreePoint": 0.25, "RockPoint": 0.5, "CrystalPoint": 0.45}
# How far the look spreads, so decorations keep off.
LOOK_RADIUS = {"TreePoint": 0.65, "RockPoint": 0.6, "CrystalPoint": 0.55}


def point_template(name, kind, piece, real, dead, drop):
    # Its footprint in the walkable mesh stays while it regrows, so spending a point does not
    # rebuild the mesh.
    real = dict(real)
    obstacle = [c for c in real["components"] if c["class"] == "NavObstacle"]
    real["components"] = [c for c in real["components"] if c["class"] != "NavObstacle"]
    footprint = {"name": "Footprint", "components": obstacle}
    return {
        "name": name,
        "components": [
            {"class": "ResPointController", "thisType": kind, "realPart": "./Real", "deadPart": "./Dead",
             "GeneratePoint": "./Drop", "resPieceTemplate": piece},
            {"class": "EmphasizeAnimator"},
            SFX,
            {"class": "CapsuleCollider", "isTrigger": True, "center": [0, REACH_HEIGHT / 2, 0], "radius": REACH,
             "height": REACH_HEIGHT}],
        "children": [real, dict(dead, active=False), {"name": "Drop", "position": drop}, footprint]}


# ---- Trees -------------------------------------------------------------------------------------

def pine_parts():
    parts = [part("cylinder", [0, 0.35, 0], [0.22, 0.7, 0.22], BARK),
             part("cylinder", [0, 0.04, 0], [0.3, 0.08, 0.3], shade(BARK, 0.85))]
    for k, (y, w, h) in enumerate(((0.95, 1.25, 0.9), (1.42, 1.0, 0.8), (1.85, 0.7, 0.66))):
        parts.append(part("cone", [0, y, 0], [w, h, w], PINE[k], [0, k * 20, 0]))
    return parts


def round_tree_parts():
    """The other kind of tree: a round crown with a few apples."""
    parts = [part("cylinder", [0, 0.45, 0], [0.2, 0.9, 0.2], shade(BARK, 1.05)),
             part("cylinder", [0.12, 0.82, 0], [0.08, 0.35, 0.08], BARK, [0, 0, -40]),
             part("sphere", [0, 1.3, 0], [1.05, 0.9, 1.05], LEAF),
             part("sphere", [0.3, 1.1, 0.2], [0.7, 0.6, 0.7], shade(LEAF, 0.9)),
             part("sphere", [-0.28, 1.18, -0.18], [0.66, 0.6, 0.66], shade(LEAF, 1.08)),
             part("sphere", [0.04, 1.66, 0.04], [0.6, 0.5, 0.6], shade(LEAF, 1.15))]
    for a, y in ((20, 1.15), (140, 1.35), (250, 1.05), (320, 1.45)):
        r = math.radians(a)
        parts.append(part("sphere", [0.5 * math.cos(r), y, 0.5 * math.sin(r)], [0.11, 0.11, 0.11], [0.9, 0.22, 0.2]))
    return parts


def stump_parts():
    parts = [part("cylinder", [0, 0.11, 0], [0.26, 0.22, 0.26], BARK),
             part("cylinder", [0, 0.222, 0], [0.21, 0.01, 0.21], CUT_WOOD),
             part("cylinder", [0, 0.226, 0], [0.09, 0.01, 0.09], shade(CUT_WOOD, 0.85))]
    for k in range(3):
        a = math.radians(k * 120 + 30)
        parts.append(part("box", [0.16 * math.cos(a), 0.04, 0.16 * math.sin(a)], [0.16, 0.07, 0.07], BARK, [0, -k * 120 - 30, 0]))
    # A sprout: the tree is growing back.
    parts.append(part("cylinder", [0.2, 0.06, 0.16], [0.02, 0.12, 0.02], [0.3, 0.55, 0.25]))
    parts.append(part("sphere", [0.22, 0.13, 0.16], [0.08, 0.04, 0.06], [0.4, 0.72, 0.32], [0, 30, 20]))
    parts.append(part("sphere", [0.18, 0.12, 0.17], [0.07, 0.035, 0.05], [0.4, 0.72, 0.32], [0, -30, -20]))
    for x, z, yaw in ((-0.3, 0.2, 30), (0.25, -0.28, 80), (-0.12, -0.33, 150)):
        parts.append(part("box", [x, 0.01, z], [0.1, 0.02, 0.05], CUT_WOOD, [0, yaw, 0]))
    return parts


def tree_template():
    real = {"name": "Real", "components": [
        mesh(pine_parts()),
        {"class": "CapsuleCollider", "center": [0, 0.8, 0], "radius": 0.22, "height": 1.6},
        {"class": "NavObstacle", "center": [0, 0.5, 0], "size": [0.5, 1, 0.5]}]}
    # No collider on the stump: the hero's mover would climb such a low thing and stay up.
    dead = {"name": "Dead", "components": [mesh(stump_parts())]}
    return point_template("TreePoint", "Wood", "WoodPiece", real, dead, [-0.42, 0.6, 0.42])


# ---- Rocks ---------------------------------------------------------------------------------------

def boulder_parts():
    g = ROCK
    return [
        part("sphere", [0, 0.3, 0], [0.86, 0.66, 0.76], g, [8, 20, -6]),
        part("sphere", [0.08, 0.5, -0.04], [0.5, 0.42, 0.46], shade(g, 1.08), [12, 35, 18]),
        part("sphere", [0.34, 0.2, 0.24], [0.5, 0.4, 0.46], shade(g, 0.86), [0, 60, 10]),
        part("sphere", [-0.32, 0.16, -0.22], [0.44, 0.32, 0.4], shade(g, 0.93), [-10, 10, 0]),
        part("sphere", [-0.24, 0.08, 0.3], [0.24, 0.16, 0.22], shade(g, 0.8), [10, 40, 12]),
        part("sphere", [0.06, 0.7, -0.04], [0.34, 0.08, 0.3], MOSS, [6, 20, -4]),
        part("sphere", [0.36, 0.38, 0.26], [0.2, 0.05, 0.18], shade(MOSS, 1.1), [0, 60, 10]),
        part("sphere", [-0.34, 0.3, -0.22], [0.18, 0.04, 0.16], shade(MOSS, 0.95), [-10, 10, 0]),
    ]


def rubble_parts():
    parts = []
    for k, (x, z, s) in enumerate(((0.2, 0.1, 0.3), (-0.2, 0.18, 0.24), (0.02, -0.24, 0.28), (-0.28, -0.14, 0.18),
                                   (0.3, -0.22, 0.16))):
        parts.append(part("sphere", [x, s * 0.2, z], [s, s * 0.45, s * 0.85], shade(ROCK, 0.85 + 0.05 * k),
                          [0, k * 50, 0]))
    parts.append(part("cylinder", [0, 0.008, 0], [0.9, 0.016, 0.8], [0.55, 0.5, 0.42]))
    return parts


def rock_template():
    real = {"name": "Real", "components": [
        mesh(boulder_parts()),
        {"class": "BoxCollider", "center": [0, 0.35, 0], "size": [0.9, 0.7, 0.8]},
        {"class": "NavObstacle", "center": [0, 0.35, 0], "size": [0.9, 0.7, 0.8]}]}
    dead = {"name": "Dead", "components": [mesh(rubble_parts())]}
    return point_template("RockPoint", "Stone", "StonePiece", real, dead, [-0.55, 0.75, 0.55])


# ---- Crystal deposits --------------------------------------------------------------------------

def crystal(x, z, h, w, tilt, yaw, color):
    """One crystal: a prism with a pointed tip, leaning out of the rock."""
    t, y = math.radians(tilt), math.radians(yaw)
    lean = [math.sin(t) * math.sin(y), math.cos(t), math.sin(t) * math.cos(y)]
    base = [x, 0.12, z]
    body = [base[i] + lean[i] * h * 0.4 for i in range(3)]
    tip = [base[i] + lean[i] * (h * 0.8 + w * 0.35) for i in range(3)]
    rot = [tilt, yaw, 0]
    return [part("box", body, [w, h * 0.8, w], color, rot),
            part("cone", tip, [w * 1.38, w * 0.7, w * 1.38], shade(color, 1.15), rot)]


def cluster_parts():
    parts = [part("sphere", [0, 0.08, 0], [0.95, 0.3, 0.85], BEDROCK, [0, 15, 0]),
             part("sphere", [0.25, 0.1, -0.2], [0.45, 0.25, 0.4], shade(BEDROCK, 0.9)),
             part("cylinder", [0, 0.006, 0], [1.2, 0.012, 1.1], [0.62, 0.85, 0.86, 0.55])]
    parts += crystal(0, 0, 0.95, 0.22, 0, 45, CRYSTAL)
    parts += crystal(0.2, 0.12, 0.6, 0.16, 28, 60, CRYSTAL_DEEP)
    parts += crystal(-0.18, 0.14, 0.55, 0.15, 30, -50, CRYSTAL)
    parts += crystal(0.05, -0.22, 0.5, 0.15, 30, 170, CRYSTAL_LILAC)
    parts += crystal(-0.22, -0.1, 0.36, 0.12, 40, -110, CRYSTAL_DEEP)
    parts += crystal(0.28, -0.12, 0.32, 0.11, 42, 110, CRYSTAL)
    return parts


def shards_parts():
    parts = [part("sphere", [0, 0.06, 0], [0.9, 0.22, 0.8], BEDROCK, [0, 15, 0])]
    for x, z, yaw in ((0.08, 0.05, 45), (-0.15, 0.12, 10), (0.18, -0.12, 70), (-0.06, -0.2, 120)):
        parts.append(part("cone", [x, 0.2, z], [0.12, 0.14, 0.12], CRYSTAL_DEEP, [0, yaw, 0]))
    return parts


def crystal_template():
    real = {"name": "Real", "components": [
        mesh(cluster_parts()),
        {"class": "BoxCollider", "center": [0, 0.4, 0], "size": [0.8, 0.8, 0.75]},
        {"class": "NavObstacle", "center": [0, 0.4, 0], "size": [0.8, 0.8, 0.75]}]}
    dead = {"name": "Dead", "components": [mesh(shards_parts())]}
    return point_template("CrystalPoint", "Crystal", "CrystalPiece", real, dead, [-0.5, 0.9, 0.5])


TEMPLATES = {"TreePoint": tree_template, "RockPoint": rock_template, "CrystalPoint": crystal_template}


def instance(kind, name, x, z, rng):
    """A point on a chunk, turned and tinted a little so no two look the same."""
    inst = {"template": kind, "name": name, "position": [round(x, 2), 0, round(z, 2)]}
    s = round(rng.uniform(0.92, 1.08), 2)
    inst["scale"] = [s, s, s]
    tint = [round(rng.uniform(0.94, 1.04), 3) for _ in range(3)] + [1]
    real = {"rotation": [0, round(rng.uniform(0, 360), 1), 0],
            "components": [{"class": "MeshRenderer", "tint": tint}]}
    if kind == "TreePoint" and rng.random() < 0.4:
        real["components"][0]["parts"] = round_tree_parts()
    inst["edit"] = {"Real": real}
    return inst
