"""The scenery the scenes share: rocks and palms of the island's shore, and the small islet the
title, mode, store, win and lose scenes show behind their menus."""
import math
import random

from shapes import mesh, part, shade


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


SAND = [0.93, 0.84, 0.6]
GRASS = [0.42, 0.69, 0.31]
STONE = [0.62, 0.62, 0.66]
WOOD = [0.6, 0.42, 0.26]
ROOF = [0.78, 0.3, 0.24]


def pine(x, z, h):
    return [part("cylinder", [x, h * 0.15, z], [0.16, h * 0.3, 0.16], [0.5, 0.35, 0.22]),
            part("cone", [x, h * 0.45, z], [h * 0.55, h * 0.45, h * 0.55], [0.24, 0.52, 0.3]),
            part("cone", [x, h * 0.7, z], [h * 0.4, h * 0.36, h * 0.4], [0.3, 0.6, 0.34])]


def watch_tower(x, z):
    """A round stone tower with a red roof and a pennant: the islet's keep."""
    return [part("cylinder", [x, 0.9, z], [1.1, 1.8, 1.1], STONE),
            part("cylinder", [x, 1.95, z], [1.35, 0.3, 1.35], shade(STONE, 1.1)),
            part("box", [x, 1.0, z - 0.56], [0.3, 0.45, 0.04], [0.2, 0.18, 0.22]),
            part("cone", [x, 2.6, z], [1.5, 1.0, 1.5], ROOF),
            part("cylinder", [x, 3.35, z], [0.05, 0.6, 0.05], [0.35, 0.3, 0.28]),
            part("box", [x + 0.2, 3.5, z], [0.36, 0.22, 0.03], [1, 0.85, 0.35])]


def hut(x, z, yaw):
    return [part("box", [x, 0.45, z], [1.6, 0.9, 1.2], WOOD, [0, yaw, 0]),
            part("box", [x, 1.05, z], [1.8, 0.14, 1.4], shade(ROOF, 0.9), [0, yaw, 0]),
            part("box", [x, 0.35, z - 0.61], [0.36, 0.7, 0.03], [0.32, 0.22, 0.14], [0, yaw, 0])]


def islet_parts():
    rng = random.Random(11)
    parts = [part("cylinder", [0, -0.3, 0], [10.4, 0.5, 10.4], SAND),
             part("cylinder", [0, -0.15, 0.3], [8.2, 0.4, 7.6], GRASS),
             part("cylinder", [1.4, 0.06, -1.2], [2.2, 0.02, 1.6], shade(GRASS, 1.08))]
    parts += watch_tower(-1.6, 0.8)
    parts += hut(1.9, 1.1, -20)
    for x, z, h in ((0.6, 2.6, 1.7), (-3.0, 2.2, 1.4), (3.3, -0.6, 1.2), (-3.4, -0.4, 1.1), (0.2, 0.4, 1.0)):
        parts += pine(x, z, h)
    for x, z, s in ((-4.3, -2.2, 0.7), (4.1, -2.4, 0.6), (-2.2, -4.1, 0.5), (4.6, 1.2, 0.8), (2.8, -3.9, 0.4)):
        parts.append(rock(rng, x, z, s, -0.1))
    return parts + palm(-4.4, -1.2, 60) + palm(3.8, -3.0, -120) + palm(4.4, 2.6, 200)


def water_parts(deep, shallow):
    return [part("plane", [0, -0.34, 0], [400, 1, 400], deep),
            part("cylinder", [0, -0.345, 0], [16, 0.02, 16], shallow),
            part("cylinder", [0, -0.34, 0], [11.4, 0.02, 11.4], [0.86, 0.95, 0.96]),
            part("cylinder", [9, -0.4, 7], [3.0, 0.3, 2.2], SAND),
            part("cylinder", [-10, -0.4, 9], [2.2, 0.3, 1.8], SAND)]


# The light of a scene's islet: sky, sun colour and strength, ambient light, water.
DAY = {"sky": [0.56, 0.8, 0.95, 1], "sun": [1, 0.96, 0.86, 1], "power": 1.05, "ambient": [0.56, 0.6, 0.68, 1],
       "deep": [0.16, 0.45, 0.74], "shallow": [0.3, 0.66, 0.82]}
MORNING = {"sky": [0.66, 0.82, 0.9, 1], "sun": [1, 0.92, 0.8, 1], "power": 1.0, "ambient": [0.6, 0.6, 0.66, 1],
           "deep": [0.18, 0.47, 0.72], "shallow": [0.34, 0.68, 0.8]}
NIGHT = {"sky": [0.2, 0.18, 0.36, 1], "sun": [0.7, 0.7, 1, 1], "power": 0.7, "ambient": [0.36, 0.34, 0.5, 1],
         "deep": [0.1, 0.2, 0.4], "shallow": [0.16, 0.3, 0.5]}
GOLDEN = {"sky": [0.98, 0.8, 0.55, 1], "sun": [1, 0.88, 0.66, 1], "power": 1.1, "ambient": [0.66, 0.56, 0.5, 1],
          "deep": [0.2, 0.44, 0.66], "shallow": [0.4, 0.66, 0.76]}
DUSK = {"sky": [0.42, 0.4, 0.58, 1], "sun": [1, 0.7, 0.55, 1], "power": 0.8, "ambient": [0.42, 0.4, 0.52, 1],
        "deep": [0.13, 0.27, 0.46], "shallow": [0.22, 0.4, 0.56]}


def backdrop(light, yaw=0.0, aside=0.0):
    """Camera, sun, sea and islet: what a menu scene shows behind its UI. The camera looks down a
    little at the islet from `yaw`, the islet in the lower half of the view; `aside` moves the
    islet that far to the right of the view (world units), clear of a menu on the left."""
    pitch, dist = 16.0, 16.0
    right = [math.cos(math.radians(yaw)), 0, -math.sin(math.radians(yaw))]  # the view's right
    target = [right[0] * -aside, 2.6, right[2] * -aside]
    f = [math.sin(math.radians(yaw)) * math.cos(math.radians(pitch)), -math.sin(math.radians(pitch)),
         math.cos(math.radians(yaw)) * math.cos(math.radians(pitch))]
    eye = [round(target[i] - f[i] * dist, 2) for i in range(3)]
    return [
        {"name": "Main Camera", "tag": "MainCamera", "position": eye, "rotation": [pitch, yaw, 0], "components": [
            {"class": "Camera", "fieldOfView": 50, "backgroundColor": light["sky"]}]},
        {"name": "Sun", "rotation": [48, 140, 0], "components": [
            {"class": "Light", "color": light["sun"], "intensity": light["power"], "ambientColor": light["ambient"],
             "shadows": True, "shadowStrength": 0.55}]},
        {"name": "Sea", "components": [mesh(water_parts(light["deep"], light["shallow"]), castShadows=False)]},
        {"name": "Islet", "components": [mesh(islet_parts())]}]
