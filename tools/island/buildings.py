"""The warehouse template, the selling posts and the barrier template."""
import math

from audio import SFX
from hero import LIFE_GREEN, life_bar
from shapes import mesh, part, shade

PLANK = [0.8, 0.57, 0.34]
TIMBER = [0.45, 0.29, 0.16]
FOUNDATION = [0.62, 0.62, 0.6]
ROOF = [0.8, 0.34, 0.26]
GOLD = [0.98, 0.8, 0.25]
DOOR = [0.55, 0.35, 0.2]

# The storehouse's walls, in its own frame (the door faces +Z).
WALL_W, WALL_D, WALL_H, BASE_H = 1.1, 0.9, 1.0, 0.14


def roof_parts():
    top = BASE_H + WALL_H
    rise = WALL_W / 2
    s = WALL_W / math.sqrt(2)
    parts = [part("box", [0, top, 0], [s, s, WALL_D], shade(PLANK, 1.06), [0, 0, 45])]  # the gables
    slope, eave, thick = rise * math.sqrt(2), 0.13, 0.07
    length = slope + eave
    for side in (-1, 1):
        # From the eave, past the wall, up to the ridge; lifted by half its thickness.
        ex, ey = side * (rise + eave / math.sqrt(2)), top - eave / math.sqrt(2)
        mx, my = ex / 2, (ey + top + rise) / 2
        nx, ny = side * thick / 2 / math.sqrt(2), thick / 2 / math.sqrt(2)
        parts.append(part("box", [mx + nx, my + ny, 0], [length, thick, WALL_D + 0.24], ROOF, [0, 0, -side * 45]))
        for t in (0.33, 0.66):
            sx, sy = ex + (0 - ex) * t, ey + (top + rise - ey) * t
            parts.append(part("box", [sx + 2 * nx, sy + 2 * ny, 0], [0.03, 0.012, WALL_D + 0.25], shade(ROOF, 0.82),
                              [0, 0, -side * 45]))
    parts.append(part("cylinder", [0, top + rise + 0.04, 0], [0.11, WALL_D + 0.28, 0.11], shade(ROOF, 0.75), [90, 0, 0]))
    return parts


def door_parts():
    z = WALL_D / 2
    parts = [part("box", [0, BASE_H + 0.37, z + 0.005], [0.54, 0.74, 0.03], TIMBER)]
    for side in (-1, 1):
        parts.append(part("box", [side * 0.12, BASE_H + 0.34, z + 0.02], [0.22, 0.66, 0.03], DOOR))
        parts.append(part("box", [side * 0.12, BASE_H + 0.34, z + 0.037], [0.03, 0.68, 0.012], shade(DOOR, 1.25),
                          [0, 0, side * 33]))
        parts.append(part("sphere", [side * 0.035, BASE_H + 0.34, z + 0.045], [0.035, 0.035, 0.035], GOLD))
    # A round sign with a crate on it, under the gable.
    parts.append(part("cylinder", [0, BASE_H + WALL_H + 0.2, z + 0.02], [0.3, 0.03, 0.3], GOLD, [90, 0, 0]))
    parts.append(part("box", [0, BASE_H + WALL_H + 0.2, z + 0.04], [0.13, 0.11, 0.02], [0.62, 0.4, 0.2]))
    parts.append(part("box", [0, BASE_H + WALL_H + 0.2, z + 0.052], [0.13, 0.015, 0.01], [0.42, 0.26, 0.12]))
    # A step up to the door.
    parts.append(part("box", [0, 0.05, z + 0.12], [0.6, 0.1, 0.2], shade(FOUNDATION, 1.08)))
    return parts


def body_parts():
    h = BASE_H + WALL_H / 2
    parts = [part("box", [0, BASE_H / 2, 0], [WALL_W + 0.14, BASE_H, WALL_D + 0.14], FOUNDATION),
             part("box", [0, h, 0], [WALL_W, WALL_H, WALL_D], PLANK)]
    for y in (0.4, 0.67, 0.94):
        parts.append(part("box", [0, y, 0], [WALL_W + 0.012, 0.018, WALL_D + 0.012], shade(PLANK, 0.82)))
    for sx in (-1, 1):
        for sz in (-1, 1):
            parts.append(part("box", [sx * WALL_W / 2, h + 0.02, sz * WALL_D / 2], [0.1, WALL_H + 0.04, 0.1], TIMBER))
        # A window on each side.
        parts.append(part("box", [sx * (WALL_W / 2 + 0.01), 0.72, 0], [0.03, 0.26, 0.3], TIMBER))
        parts.append(part("box", [sx * (WALL_W / 2 + 0.02), 0.72, 0], [0.02, 0.2, 0.24], [0.45, 0.62, 0.72]))
        parts.append(part("box", [sx * (WALL_W / 2 + 0.03), 0.72, 0], [0.012, 0.2, 0.025], TIMBER))
    # Stores against the walls: a crate and a barrel.
    parts.append(part("box", [0.64, BASE_H + 0.1, -0.22], [0.2, 0.2, 0.2], [0.7, 0.5, 0.28], [0, 12, 0]))
    parts.append(part("box", [0.64, BASE_H + 0.1, -0.22], [0.21, 0.03, 0.21], TIMBER, [0, 12, 0]))
    parts.append(part("cylinder", [-0.63, BASE_H + 0.12, -0.26], [0.17, 0.24, 0.17], [0.56, 0.36, 0.2]))
    parts.append(part("cylinder", [-0.63, BASE_H + 0.12, -0.26], [0.18, 0.025, 0.18], [0.4, 0.4, 0.42]))
    return parts + roof_parts() + door_parts()


def mat_parts():
    """The delivery mat before the door: planks with arrows pointing in."""
    parts = [part("box", [0, 0.015, 0], [0.84, 0.03, 0.62], [0.72, 0.52, 0.3])]
    for k in (-1, 1):
        parts.append(part("box", [0, 0.032, k * 0.16], [0.84, 0.005, 0.02], [0.55, 0.38, 0.2]))
    for dz in (0.14, -0.06):
        for side in (-1, 1):
            parts.append(part("box", [side * 0.07, 0.036, dz], [0.22, 0.008, 0.06], [1, 0.85, 0.3], [0, side * 45, 0]))
    return parts


# Over the roof's ridge, wider than a character's bar, so the top-down view reads it at once.
WAREHOUSE_BAR = (130, 16)


def warehouse_template():
    bar, bar_controller = life_bar(".", BASE_H + WALL_H + WALL_W / 2 + 0.4, WAREHOUSE_BAR, LIFE_GREEN)
    return {
        "name": "Warehouse",
        "components": [
            {"class": "WarehouseController", "nameGo": "./Name", "entryGo": "./Entry",
             "stockDetectorGo": "./StockDetector"},
            {"class": "BuildingFunction", "defaultState": "Normal", "maxHp": 2000, "defRate": 0},
            bar_controller,
            SFX,
            # Near enough to read its name.
            {"class": "BoxCollider", "isTrigger": True, "center": [0, 1, 0.3], "size": [2.8, 2, 2.4]}],
        "children": [
            {"name": "Model", "components": [
                mesh(body_parts()),
                {"class": "BoxCollider", "center": [0, 0.65, 0], "size": [WALL_W + 0.1, 1.3, WALL_D + 0.1]},
                {"class": "NavObstacle", "center": [0, 0.65, 0], "size": [WALL_W + 0.1, 1.3, WALL_D + 0.1]},
                {"class": "EmphasizeAnimator"}]},
            {"name": "Entry", "position": [0, 0, 1.15]},
            {"name": "StockDetector", "position": [0, 0, 0.95], "components": [
                mesh(mat_parts(), castShadows=False),
                {"class": "BoxCollider", "isTrigger": True, "center": [0, 0.5, 0], "size": [0.9, 1, 0.7]},
                {"class": "StockDetector", "warehouseGo": "./Model"}]},
            {"name": "Name", "active": False, "components": [
                {"class": "Canvas", "renderMode": "WorldSpace", "worldOffset": [0, 2.45, 0], "giveWay": True},
                {"class": "RectTransform", "sizeDelta": [112, 46]},
                {"class": "Image", "color": [0.16, 0.12, 0.08, 0.82], "sprite": "rounded"}],
             "children": [{"name": "Label", "components": [
                 {"class": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                 {"class": "Text", "text": "仓库", "fontSize": 28, "alignment": "MiddleCenter",
                  "color": [1, 0.93, 0.6, 1]}]}]},
            bar]}


# ---- Selling posts ------------------------------------------------------------------------------

POSTS = {  # kind -> (pad colour, goods colour)
    "Wood": ([0.72, 0.46, 0.24], [0.6, 0.4, 0.22]),
    "Stone": ([0.6, 0.62, 0.68], [0.62, 0.63, 0.66]),
    "Crystal": ([0.35, 0.82, 0.9], [0.35, 0.9, 0.95]),
}


def goods_parts(kind, color):
    y = 0.47
    if kind == "Wood":
        logs = [(-0.25, 0.05, 1.0), (-0.12, 0.05, 0.92), (-0.185, 0.15, 1.08), (0.16, 0.05, 1.0)]
        parts = [part("cylinder", [u, y + dy, 0.02], [0.12, 0.28, 0.12], shade(color, k), [90, 0, 0]) for u, dy, k in logs]
        parts += [part("cylinder", [u, y + dy, 0.162], [0.09, 0.005, 0.09], [0.86, 0.7, 0.47], [90, 0, 0])
                  for u, dy, _ in logs]
        return parts
    if kind == "Stone":
        return [part("sphere", [u, y + 0.06, v], [s, s * 0.8, s], shade(color, k), [0, 30, 0])
                for u, v, s, k in ((-0.2, 0, 0.16, 1.0), (-0.05, 0.03, 0.13, 0.9), (0.16, -0.02, 0.18, 1.08))]
    return [part("cone", [u, y + 0.1, 0], [0.1, s, 0.1], shade(color, k))
            for u, s, k in ((-0.2, 0.22, 1.0), (-0.08, 0.16, 0.85), (0.15, 0.26, 1.1))]


def stall_parts(kind):
    pad, goods = POSTS[kind]
    wood = [0.66, 0.45, 0.26]
    parts = [part("box", [0, 0.2, 0], [0.8, 0.4, 0.28], wood),
             part("box", [0, 0.42, 0.01], [0.88, 0.05, 0.34], shade(wood, 1.15)),
             part("box", [0, 0.22, 0.145], [0.8, 0.06, 0.01], pad)]
    for u in (-0.41, 0.41):
        parts.append(part("cylinder", [u, 0.58, -0.1], [0.05, 1.16, 0.05], shade(wood, 0.8)))
    for k in range(4):
        color = pad if k % 2 == 0 else [0.98, 0.96, 0.9]
        parts.append(part("box", [-0.33 + 0.22 * k, 1.08, 0.06], [0.22, 0.035, 0.5], color, [16, 0, 0]))
    parts.append(part("box", [0, 1.31, -0.1], [0.54, 0.24, 0.04], shade(pad, 0.7)))
    parts.append(part("cylinder", [0.13, 1.31, -0.075], [0.15, 0.02, 0.15], GOLD, [90, 0, 0]))
    parts.append(part("box", [-0.12, 1.31, -0.075], [0.14, 0.14, 0.015], goods))
    return parts + goods_parts(kind, goods)


def pad_parts(kind):
    pad = POSTS[kind][0]
    return [part("box", [0, 0.012, 0], [1.36, 0.024, 1.36], pad),
            part("box", [0, 0.018, 0], [1.2, 0.024, 1.2], [0.9, 0.85, 0.72]),
            part("cylinder", [-0.1, 0.032, 0.1], [0.5, 0.01, 0.5], shade(GOLD, 0.92)),
            part("cylinder", [-0.1, 0.036, 0.1], [0.36, 0.01, 0.36], [1, 0.88, 0.42])]


def sell_post(name, pos, kind):
    """A stall on a mat: stepping on the mat sells."""
    components = [mesh(pad_parts(kind), castShadows=False),
                  {"class": "BoxCollider", "isTrigger": True, "center": [0, 0.5, 0], "size": [1.3, 1, 1.3]},
                  {"class": "StoreController", "thisType": kind},
                  {"class": "EmphasizeAnimator"},
                  SFX]
    if kind == "Wood":
        components[2]["treeTemplate"] = "TreePoint"
    stall = {"name": "Stall", "position": [0.42, 0, -0.42], "rotation": [0, -45, 0], "components": [
        mesh(stall_parts(kind)),
        {"class": "BoxCollider", "center": [0, 0.3, 0], "size": [0.88, 0.6, 0.34]}]}
    return {"name": name, "position": pos, "components": components, "children": [stall]}


# ---- Barriers -----------------------------------------------------------------------------------

STAKE = [0.6, 0.4, 0.22]
SHARP = [0.88, 0.76, 0.55]
ROPE = [0.32, 0.24, 0.16]
BARRIER_W, BARRIER_D = 1.0, 0.4  # the standing barrier's footprint, along its X and Z


def stake(x, tilt, length=0.8, y=0.34):
    """A sharpened stake through the beam at `x`, leaning `tilt` degrees toward +Z (or -Z)."""
    a = math.radians(tilt)
    tip = 0.16
    reach = length / 2 + tip / 2 - 0.01
    return [part("cylinder", [x, y, 0], [0.07, length, 0.07], STAKE, [tilt, 0, 0]),
            part("cone", [x, y + reach * math.cos(a), reach * math.sin(a)], [0.07, tip, 0.07], SHARP, [tilt, 0, 0])]


def barrier_parts():
    """A log beam on two trestles, bristling with crossed stakes that point out to both sides."""
    parts = [part("cylinder", [0, 0.34, 0], [0.16, BARRIER_W, 0.16], shade(STAKE, 0.85), [0, 0, 90])]
    for k in range(4):
        x = -0.36 + 0.24 * k
        parts += stake(x, 42 if k % 2 == 0 else -42)
        parts.append(part("cylinder", [x, 0.34, 0], [0.18, 0.05, 0.18], ROPE, [0, 0, 90]))
    for x in (-0.47, 0.47):
        for tilt in (28, -28):
            parts.append(part("box", [x, 0.2, 0.09 * (1 if tilt > 0 else -1)], [0.08, 0.45, 0.08], shade(STAKE, 0.75),
                              [-tilt, 0, 0]))
    return parts


def foundation_parts():
    """Where a barrier can stand again: trodden earth between four pegs."""
    parts = [part("box", [0, 0.012, 0], [BARRIER_W + 0.1, 0.024, BARRIER_D + 0.1], [0.6, 0.47, 0.32]),
             part("box", [0, 0.018, 0], [BARRIER_W - 0.1, 0.024, BARRIER_D - 0.1], [0.68, 0.55, 0.38])]
    for sx in (-1, 1):
        for sz in (-1, 1):
            parts.append(part("box", [sx * BARRIER_W / 2, 0.1, sz * BARRIER_D / 2], [0.06, 0.2, 0.06], STAKE))
    return parts


def barrier_template():
    """Stands only in the endless mode with its upgrade; the hero walking in buys it again."""
    bar, bar_controller = life_bar(".", 1.1, (90, 12), LIFE_GREEN)
    solid = {"center": [0, 0.4, 0], "size": [BARRIER_W, 0.8, BARRIER_D]}
    return {
        "name": "Barrier",
        "components": [
            {"class": "BarrierController", "realPart": "./RealPart", "basementPart": "./Basement"},
            {"class": "BuildingFunction", "defaultState": "Dead", "maxHp": 500, "defRate": 0},
            bar_controller,
            SFX,
            # The hero stepping in buys a fallen barrier, or opens the menu of a standing one.
            {"class": "BoxCollider", "isTrigger": True, "center": [0, 0.5, 0], "size": [BARRIER_W + 0.5, 1, 1.2]}],
        "children": [
            {"name": "RealPart", "components": [
                mesh(barrier_parts()),
                dict({"class": "BoxCollider"}, **solid),
                dict({"class": "NavObstacle"}, **solid),
                {"class": "EmphasizeAnimator"}]},
            {"name": "Basement", "components": [mesh(foundation_parts(), castShadows=False)]},
            bar]}
