"""The hired fighters: Gunner, a soldier with a rifle, and McGunner, a big man with a many-barrelled
gun. Both follow the hero and shoot the monsters within their reach; their animators' shooting
clips call HitTarget and the shot sound at the shot.

The gun is held low in the right hand, pointing ahead and down; the shooting pose swings the
arms forward until it is level (host/desktop/Pose.h), so it is built along GUN_DOWN from the hand."""
import math

from audio import SFX
from hero import kinematic
from shapes import mesh, part, shade

SKIN = [0.98, 0.8, 0.64]
BOOT = [0.18, 0.15, 0.13]
GUN_METAL = [0.36, 0.38, 0.43]
GUN_STEEL = [0.62, 0.64, 0.7]
GUN_WOOD = [0.52, 0.33, 0.18]
BRASS = [0.9, 0.72, 0.3]

GUN_DOWN = 45.0   # degrees below level the gun points at rest; the shooting pose's arm swing


class Look:
    def __init__(self, k, cloth, trousers, trim, girth):
        self.k, self.cloth, self.trousers, self.trim, self.girth = k, cloth, trousers, trim, girth


GUNNER = Look(1.0, [0.36, 0.52, 0.3], [0.3, 0.34, 0.24], [0.55, 0.38, 0.2], 1.0)
MC_GUNNER = Look(1.2, [0.74, 0.32, 0.2], [0.26, 0.26, 0.3], [0.2, 0.2, 0.22], 1.25)


def scaled(p, k):
    p["position"] = [round(c * k, 3) for c in p["position"]]
    p["scale"] = [round(c * k, 3) for c in p["scale"]]
    return p


def body_parts(look):
    g = look.girth
    c = look.cloth
    return [
        part("capsule", [0, 0.95, 0], [0.5 * g, 0.3, 0.36 * g], c, pose="body"),
        part("box", [0, 0.78, 0], [0.52 * g, 0.08, 0.38 * g], look.trim, pose="body"),
        part("box", [0, 0.79, 0.19 * g], [0.1, 0.07, 0.02], BRASS, pose="body"),
        # A strap across the chest and a pack on the back.
        part("box", [0, 1.0, 0.17 * g], [0.07, 0.5, 0.03], look.trim, [0, 0, 38], pose="body"),
        part("box", [0, 1.0, -0.22 * g], [0.32, 0.36, 0.14], shade(c, 0.75), pose="body"),
        part("sphere", [0, 1.45, 0], [0.4, 0.4, 0.4], SKIN),
        part("sphere", [0.08, 1.45, 0.185], [0.055, 0.07, 0.04], [0.15, 0.12, 0.12]),
        part("sphere", [-0.08, 1.45, 0.185], [0.055, 0.07, 0.04], [0.15, 0.12, 0.12]),
        part("box", [-0.33 * g, 0.95, 0], [0.14, 0.5, 0.14], SKIN, pose="leftArm"),
        part("box", [0.33 * g, 0.95, 0], [0.14, 0.5, 0.14], SKIN, pose="rightArm"),
        part("box", [-0.33 * g, 1.08, 0], [0.16, 0.26, 0.16], c, pose="leftArm"),
        part("box", [0.33 * g, 1.08, 0], [0.16, 0.26, 0.16], c, pose="rightArm"),
        part("box", [-0.12 * g, 0.35, 0], [0.17, 0.6, 0.17], look.trousers, pose="leftLeg"),
        part("box", [0.12 * g, 0.35, 0], [0.17, 0.6, 0.17], look.trousers, pose="rightLeg"),
        part("box", [-0.12 * g, 0.07, 0.03], [0.19, 0.14, 0.25], BOOT, pose="leftLeg"),
        part("box", [0.12 * g, 0.07, 0.03], [0.19, 0.14, 0.25], BOOT, pose="rightLeg"),
    ]


def gunner_head():
    """A peaked field cap."""
    cap = [0.3, 0.42, 0.25]
    return [part("sphere", [0, 1.56, -0.01], [0.42, 0.22, 0.42], cap),
            part("box", [0, 1.55, 0.19], [0.3, 0.03, 0.14], shade(cap, 0.8)),
            part("box", [0, 1.6, 0.205], [0.07, 0.05, 0.01], BRASS)]


def mc_gunner_head():
    """A steel helmet, dark glasses and a big beard."""
    helmet = [0.42, 0.45, 0.4]
    return [part("sphere", [0, 1.55, -0.01], [0.46, 0.3, 0.46], helmet),
            part("cylinder", [0, 1.5, -0.01], [0.5, 0.03, 0.5], shade(helmet, 0.8)),
            part("box", [0, 1.45, 0.19], [0.3, 0.07, 0.03], [0.08, 0.08, 0.1]),
            part("sphere", [0, 1.33, 0.12], [0.32, 0.24, 0.22], [0.45, 0.24, 0.12]),
            part("box", [0, 1.37, 0.205], [0.12, 0.03, 0.02], [0.6, 0.3, 0.25])]


def along_gun(hand, s, h=0.0, x=0.0):
    """A point `s` along the gun from the hand (ahead and down) and `h` above its line."""
    a = math.radians(GUN_DOWN)
    return [hand[0] + x, hand[1] - s * math.sin(a) + h * math.cos(a), hand[2] + s * math.cos(a) + h * math.sin(a)]


GUN_SIZE = 1.3    # guns drawn larger than life, to read at the game's distance


def gun_part(shape, hand, s, h, size, color, x=0.0, lengthwise_y=False):
    """A gun part centred `s` along the gun; boxes run along the gun in Z, cylinders in Y."""
    rot = [GUN_DOWN + (90 if lengthwise_y else 0), 0, 0]
    k = GUN_SIZE
    return part(shape, along_gun(hand, s * k, h * k, x * k), [c * k for c in size], color, rot, "tool")


def rifle_parts(hand):
    return [gun_part("box", hand, -0.12, 0.0, [0.06, 0.1, 0.24], GUN_WOOD),
            gun_part("box", hand, 0.12, 0.01, [0.07, 0.08, 0.3], GUN_METAL),
            gun_part("box", hand, 0.1, -0.08, [0.04, 0.1, 0.05], GUN_METAL),
            gun_part("box", hand, 0.18, -0.02, [0.065, 0.05, 0.2], GUN_WOOD),
            gun_part("cylinder", hand, 0.5, 0.02, [0.045, 0.46, 0.045], GUN_STEEL, lengthwise_y=True),
            gun_part("box", hand, 0.12, 0.07, [0.03, 0.03, 0.1], [0.1, 0.1, 0.1])]


def gatling_parts(hand):
    """A heavy gun of six barrels round a spindle, a drum of rounds and a belt."""
    parts = [gun_part("box", hand, 0.02, 0.0, [0.16, 0.16, 0.34], GUN_METAL),
             gun_part("box", hand, -0.17, 0.05, [0.05, 0.12, 0.08], shade(GUN_METAL, 1.3)),
             gun_part("cylinder", hand, 0.15, -0.14, [0.2, 0.12, 0.2], BRASS, x=-0.02),
             gun_part("cylinder", hand, 0.22, 0.0, [0.16, 0.05, 0.16], shade(GUN_METAL, 1.4), lengthwise_y=True),
             gun_part("cylinder", hand, 0.56, 0.0, [0.16, 0.05, 0.16], shade(GUN_METAL, 1.4), lengthwise_y=True)]
    for k in range(6):
        a = 2 * math.pi * k / 6
        parts.append(gun_part("cylinder", hand, 0.42, 0.055 * math.cos(a), [0.04, 0.46, 0.04], GUN_STEEL,
                              x=0.055 * math.sin(a), lengthwise_y=True))
    for k in range(5):
        parts.append(gun_part("box", hand, 0.0 - 0.05 * k, -0.12 - 0.03 * k, [0.04, 0.03, 0.03], BRASS, x=-0.1))
    return parts


def figure(look, head, gun):
    k = look.k
    hand = [0.33 * look.girth, 0.72, 0.02]
    return [scaled(p, k) for p in body_parts(look) + head() + gun(hand)]


def fighter_template(name, char_type, look, head, gun, reach, speed):
    k = look.k
    return {
        "name": name,
        "components": [
            # It follows the hero and stops a little off, so it neither crowds nor pushes.
            {"class": "NavAgent", "speed": speed, "angularSpeed": 540, "acceleration": 12, "stoppingDistance": 1.3,
             "radius": 0.3 * k, "height": 1.6 * k},
            {"class": "Animator", "controller": name},
            {"class": "FightFunction", "charType": char_type, "charGenre": "Fighter", "cannonShell": "CannonShell"},
            {"class": "FighterController"},
            SFX,
            mesh(figure(look, head, gun))],
        "children": [
            # The monsters within its reach; a child with a body of its own, like the hero's.
            {"name": "AttackRange", "components": [
                {"class": "SphereCollider", "isTrigger": True, "center": [0, 0.8, 0], "radius": reach},
                kinematic(),
                {"class": "AttackRangeDetector", "fight": "."}]}]}


TEMPLATES = {
    "Gunner": lambda: fighter_template("Gunner", "Gunner", GUNNER, gunner_head, rifle_parts, 3.5, 4.5),
    "McGunner": lambda: fighter_template("McGunner", "McGunner", MC_GUNNER, mc_gunner_head, gatling_parts, 3.5, 4.0),
}
