"""Monster templates. A generator makes a monster's top object its child, and a dead monster's
appear animator removes the parent of the object it sits on, so every monster's components sit
on the one child of its top object. TestMonster is a plain green blob for trying fights out; the
eight kinds of the waves each read at a glance by shape, size and colour, and the elites (Chest,
Grunt, GiantBoxer, GiantWizard) stand plainly bigger than the rest."""
from hero import LIFE_RED, kinematic, life_bar
from shapes import mesh, part, shade

SLIME = [0.6, 0.9, 0.22]
EYE_WHITE = [0.97, 0.97, 0.95]
PUPIL = [0.1, 0.1, 0.12]
GLORY = [1, 0.56, 0.26]
GOLD = [1.0, 0.78, 0.22]
GLOVE = [0.9, 0.14, 0.12]


def eye(x, y=0.42, z=0.27, size=1.0):
    s = size
    return [part("sphere", [x, y, z], [0.16 * s, 0.18 * s, 0.1 * s], EYE_WHITE),
            part("sphere", [x, y, z + 0.045 * s], [0.08 * s, 0.1 * s, 0.04 * s], PUPIL),
            part("sphere", [x + 0.02 * s, y + 0.03 * s, z + 0.06 * s], [0.03 * s, 0.03 * s, 0.015 * s], [1, 1, 1])]


def blob_parts(color):
    """A round blob facing +Z with two big eyes and little nubs for hands, which strike."""
    parts = [part("sphere", [0, 0.3, 0], [0.7, 0.58, 0.66], color, pose="body"),
             part("sphere", [0, 0.1, 0], [0.8, 0.18, 0.76], shade(color, 0.8)),
             part("sphere", [-0.1, 0.47, 0.1], [0.22, 0.12, 0.18], shade(color, 1.3)),
             part("box", [0, 0.27, 0.32], [0.12, 0.03, 0.02], shade(color, 0.4))]
    parts += eye(0.13) + eye(-0.13)
    for side, arm in ((-1, "leftArm"), (1, "rightArm")):
        parts.append(part("sphere", [side * 0.34, 0.26, 0.04], [0.15, 0.2, 0.15], shade(color, 0.92), pose=arm))
    return parts


def scaled(parts, k):
    """The same figure `k` times as big, standing on the same ground."""
    out = []
    for p in parts:
        q = dict(p)
        q["position"] = [round(c * k, 3) for c in p["position"]]
        q["scale"] = [round(c * k, 3) for c in p["scale"]]
        out.append(q)
    return out


# ---- The kinds -------------------------------------------------------------------------------

SLIME_BLUE = [0.3, 0.72, 0.98]


def slime_parts():
    """A small sky-blue droplet of jelly, its tip curled up, with a wide grin."""
    c = SLIME_BLUE
    parts = [part("sphere", [0, 0.22, 0], [0.56, 0.44, 0.52], c, pose="body"),
             part("cone", [0, 0.5, -0.02], [0.26, 0.26, 0.26], c, [-14, 0, 0]),
             part("sphere", [0, 0.06, 0], [0.64, 0.12, 0.6], shade(c, 0.78)),
             part("sphere", [-0.11, 0.36, 0.1], [0.14, 0.09, 0.12], [0.85, 0.96, 1.0]),
             part("sphere", [0, 0.16, 0.25], [0.16, 0.06, 0.03], [0.08, 0.22, 0.4])]
    parts += eye(0.1, 0.3, 0.21, 0.8) + eye(-0.1, 0.3, 0.21, 0.8)
    for side, arm in ((-1, "leftArm"), (1, "rightArm")):
        parts.append(part("sphere", [side * 0.27, 0.18, 0.04], [0.12, 0.15, 0.12], shade(c, 0.9), pose=arm))
    return parts


SHELL = [0.2, 0.5, 0.24]
TURTLE_SKIN = [0.66, 0.84, 0.42]


def turtle_parts():
    """A domed green shell with a pale rim and plates, the head poking out in front and four
    stubby legs that walk in pairs across; the front right one stamps."""
    parts = [part("sphere", [0, 0.36, 0], [0.8, 0.5, 0.9], SHELL, pose="body"),
             part("cylinder", [0, 0.2, 0], [0.88, 0.08, 0.98], [0.86, 0.76, 0.46]),
             part("sphere", [0, 0.56, 0], [0.3, 0.1, 0.32], shade(SHELL, 1.35)),
             part("sphere", [0.2, 0.5, 0.16], [0.2, 0.1, 0.22], shade(SHELL, 1.3), [0, 0, -25]),
             part("sphere", [-0.2, 0.5, 0.16], [0.2, 0.1, 0.22], shade(SHELL, 1.3), [0, 0, 25]),
             part("sphere", [0.2, 0.5, -0.18], [0.2, 0.1, 0.22], shade(SHELL, 1.3), [0, 0, -25]),
             part("sphere", [-0.2, 0.5, -0.18], [0.2, 0.1, 0.22], shade(SHELL, 1.3), [0, 0, 25]),
             part("sphere", [0, 0.34, 0.56], [0.3, 0.28, 0.32], TURTLE_SKIN),
             part("box", [0, 0.26, 0.71], [0.14, 0.02, 0.02], [0.2, 0.3, 0.12]),
             part("cone", [0, 0.2, -0.5], [0.12, 0.18, 0.12], TURTLE_SKIN, [-100, 0, 0])]
    parts += eye(0.08, 0.4, 0.66, 0.5) + eye(-0.08, 0.4, 0.66, 0.5)
    legs = (("rightArm", 0.28, 0.26), ("leftArm", -0.28, 0.26), ("rightLeg", 0.28, -0.26), ("leftLeg", -0.28, -0.26))
    for pose, x, z in legs:
        parts.append(part("cylinder", [x, 0.11, z], [0.17, 0.22, 0.17], TURTLE_SKIN, pose=pose))
    return parts


BOXER_SKIN = [0.66, 0.6, 0.86]
SHORTS = [1.0, 0.82, 0.2]


def boxer_parts(belt=False):
    """A lilac imp with pointed ears, a red headband, yellow shorts and big red gloves, the right
    one for the punch. The champion of the kind wears a gold belt."""
    skin = BOXER_SKIN if not belt else shade(BOXER_SKIN, 0.8)
    parts = [part("capsule", [0, 0.6, 0], [0.4, 0.22, 0.3], skin, pose="body"),
             part("box", [0, 0.42, 0], [0.42, 0.18, 0.32], SHORTS, pose="body"),
             part("sphere", [0, 0.98, 0.02], [0.36, 0.34, 0.34], skin),
             part("cone", [0.2, 1.06, 0], [0.1, 0.2, 0.08], skin, [0, 0, -60]),
             part("cone", [-0.2, 1.06, 0], [0.1, 0.2, 0.08], skin, [0, 0, 60]),
             part("cylinder", [0, 1.0, 0.02], [0.37, 0.05, 0.35], GLOVE),
             part("box", [0, 0.92, 0.17], [0.1, 0.025, 0.02], [0.25, 0.12, 0.2])]
    parts += eye(0.07, 1.0, 0.15, 0.45) + eye(-0.07, 1.0, 0.15, 0.45)
    if belt:
        parts += [part("box", [0, 0.52, 0], [0.44, 0.07, 0.34], GOLD, pose="body"),
                  part("box", [0, 0.52, 0.17], [0.16, 0.11, 0.03], [1.0, 0.92, 0.55], pose="body")]
    for side, arm in ((-1, "leftArm"), (1, "rightArm")):
        x = side * 0.27
        parts.append(part("box", [x, 0.66, 0.02], [0.1, 0.3, 0.1], skin, pose=arm))
        parts.append(part("sphere", [x, 0.5, 0.08], [0.24, 0.24, 0.26], GLOVE, pose=arm))
        parts.append(part("cylinder", [x, 0.6, 0.06], [0.16, 0.05, 0.16], [0.98, 0.95, 0.9], pose=arm))
    for side, leg in ((-1, "leftLeg"), (1, "rightLeg")):
        parts.append(part("box", [side * 0.1, 0.17, 0], [0.12, 0.32, 0.12], skin, pose=leg))
        parts.append(part("box", [side * 0.1, 0.03, 0.03], [0.14, 0.06, 0.2], [0.2, 0.2, 0.26], pose=leg))
    return parts


WOOD = [0.6, 0.37, 0.18]


def chest_parts():
    """A treasure chest that walks: planked wood in gold bands, its lid ajar on a row of teeth and
    a tongue, yellow eyes glinting in the gap, stubby legs and little arms."""
    parts = [part("box", [0, 0.5, 0], [0.9, 0.56, 0.64], WOOD, pose="body"),
             part("box", [0, 0.89, -0.06], [0.92, 0.22, 0.66], shade(WOOD, 1.12), [-16, 0, 0]),
             part("cylinder", [0, 0.99, -0.1], [0.92, 0.2, 0.3], shade(WOOD, 1.2), [-16, 0, 90]),
             part("box", [0, 0.8, 0.02], [0.86, 0.1, 0.58], [0.42, 0.08, 0.1]),
             part("box", [0, 0.77, 0.12], [0.4, 0.04, 0.3], [0.85, 0.25, 0.35])]
    for x in (-0.3, 0.3):
        parts.append(part("box", [x, 0.5, 0], [0.08, 0.58, 0.66], GOLD, pose="body"))
        parts.append(part("box", [x, 0.9, -0.06], [0.08, 0.24, 0.68], GOLD, [-16, 0, 0]))
    for k in range(7):
        x = -0.36 + 0.12 * k
        parts.append(part("cone", [x, 0.74, 0.31], [0.07, 0.1, 0.05], EYE_WHITE, [180, 0, 0]))
    parts += [part("sphere", [0.16, 0.83, 0.24], [0.1, 0.07, 0.05], [1.0, 0.9, 0.2]),
              part("sphere", [-0.16, 0.83, 0.24], [0.1, 0.07, 0.05], [1.0, 0.9, 0.2]),
              part("box", [0, 0.6, 0.33], [0.14, 0.16, 0.04], GOLD),
              part("box", [0, 0.58, 0.355], [0.04, 0.06, 0.02], [0.2, 0.12, 0.05])]
    for side, arm in ((-1, "leftArm"), (1, "rightArm")):
        parts.append(part("box", [side * 0.5, 0.55, 0.05], [0.1, 0.3, 0.1], shade(WOOD, 0.8), pose=arm))
        parts.append(part("sphere", [side * 0.5, 0.4, 0.07], [0.15, 0.15, 0.15], GOLD, pose=arm))
    for side, leg in ((-1, "leftLeg"), (1, "rightLeg")):
        parts.append(part("box", [side * 0.24, 0.12, 0], [0.14, 0.24, 0.14], shade(WOOD, 0.7), pose=leg))
    return parts


GRUNT_SKIN = [0.46, 0.54, 0.38]
HIDE = [0.45, 0.3, 0.18]


def grunt_parts():
    """A hulking brute: barrel chest, small horned head with tusks, a fur loincloth, an iron
    shoulder plate and a spiked club in the right hand."""
    s = GRUNT_SKIN
    parts = [part("sphere", [0, 1.5, 0], [1.3, 1.15, 0.95], s, pose="body"),
             part("sphere", [0, 1.05, 0.02], [1.05, 0.7, 0.8], shade(s, 0.9), pose="body"),
             part("box", [0, 0.82, 0], [1.0, 0.36, 0.78], HIDE, pose="body"),
             part("sphere", [-0.52, 2.0, 0], [0.5, 0.3, 0.55], [0.5, 0.52, 0.58], pose="body"),
             part("sphere", [0, 2.2, 0.2], [0.52, 0.5, 0.5], s),
             part("box", [0, 2.3, 0.43], [0.4, 0.06, 0.06], shade(s, 0.6)),
             part("cone", [0.22, 2.5, 0.12], [0.12, 0.34, 0.12], [0.92, 0.88, 0.78], [0, 0, -35]),
             part("cone", [-0.22, 2.5, 0.12], [0.12, 0.34, 0.12], [0.92, 0.88, 0.78], [0, 0, 35]),
             part("cone", [0.1, 2.08, 0.44], [0.06, 0.14, 0.06], EYE_WHITE, [-20, 0, 0]),
             part("cone", [-0.1, 2.08, 0.44], [0.06, 0.14, 0.06], EYE_WHITE, [-20, 0, 0]),
             part("sphere", [0.1, 2.26, 0.43], [0.08, 0.06, 0.04], [1.0, 0.3, 0.15]),
             part("sphere", [-0.1, 2.26, 0.43], [0.08, 0.06, 0.04], [1.0, 0.3, 0.15])]
    for side, arm in ((-1, "leftArm"), (1, "rightArm")):
        x = side * 0.78
        parts.append(part("box", [x, 1.5, 0.05], [0.34, 0.85, 0.36], s, pose=arm))
        parts.append(part("sphere", [x, 1.02, 0.08], [0.4, 0.36, 0.4], shade(s, 0.92), pose=arm))
    club = [0.42, 0.27, 0.14]
    parts += [part("cylinder", [0.78, 1.0, 0.55], [0.14, 0.8, 0.14], club, [90, 0, 0], "tool"),
              part("capsule", [0.78, 1.0, 1.05], [0.34, 0.24, 0.34], shade(club, 1.2), [90, 0, 0], "tool")]
    for k in range(4):
        dx, dy = ((0.17, 0), (-0.17, 0), (0, 0.17), (0, -0.17))[k]
        parts.append(part("cone", [0.78 + dx, 1.0 + dy, 1.1], [0.08, 0.14, 0.08], [0.75, 0.75, 0.78], [0, 0, [-90, 90, 0, 180][k]], "tool"))
    for side, leg in ((-1, "leftLeg"), (1, "rightLeg")):
        parts.append(part("box", [side * 0.3, 0.35, 0], [0.36, 0.7, 0.4], shade(s, 0.85), pose=leg))
        parts.append(part("box", [side * 0.3, 0.06, 0.06], [0.4, 0.12, 0.52], HIDE, pose=leg))
    return parts


def wizard_parts(robe, hat, orb, trim=None):
    """A little mage in a long robe, a white beard under a tall pointed hat with a brim, and a
    staff crowned with a glowing orb, which it swings."""
    parts = [part("cone", [0, 0.36, 0], [0.5, 0.72, 0.46], robe, pose="body"),
             part("sphere", [0, 0.7, 0.02], [0.3, 0.28, 0.28], [0.98, 0.84, 0.7]),
             part("cone", [0, 0.6, 0.1], [0.24, 0.26, 0.14], [0.96, 0.96, 0.96], [180, 0, 0]),
             part("cylinder", [0, 0.84, 0.0], [0.5, 0.03, 0.5], hat),
             part("cone", [0, 1.08, -0.04], [0.3, 0.5, 0.3], hat, [-12, 0, 0]),
             part("sphere", [0.1, 1.0, 0.1], [0.06, 0.06, 0.02], GOLD),
             part("sphere", [-0.06, 1.16, 0.04], [0.045, 0.045, 0.02], GOLD)]
    parts += eye(0.06, 0.74, 0.13, 0.35) + eye(-0.06, 0.74, 0.13, 0.35)
    if trim:
        parts += [part("cylinder", [0, 0.04, 0], [0.52, 0.06, 0.48], trim, pose="body"),
                  part("cylinder", [0, 0.86, 0.0], [0.52, 0.025, 0.52], trim)]
    for side, arm in ((-1, "leftArm"), (1, "rightArm")):
        parts.append(part("box", [side * 0.22, 0.5, 0.02], [0.1, 0.26, 0.1], shade(robe, 0.85), pose=arm))
    staff = [0.5, 0.34, 0.18]
    parts += [part("cylinder", [0.24, 0.52, 0.14], [0.045, 0.8, 0.045], staff, pose="tool"),
              part("sphere", [0.24, 0.96, 0.14], [0.15, 0.15, 0.15], orb, pose="tool"),
              part("sphere", [0.24, 0.96, 0.14], [0.24, 0.24, 0.24], orb[:3] + [0.35], pose="tool")]
    return parts


WIZARD_ROBE = [0.42, 0.28, 0.82]
WIZARD_HAT = [0.2, 0.24, 0.62]
WIZARD_ORB = [0.5, 0.95, 1.0]
ARCHMAGE_ROBE = [0.62, 0.12, 0.2]
ARCHMAGE_HAT = [0.18, 0.08, 0.22]
ARCHMAGE_ORB = [1.0, 0.55, 0.15]


# ---- The template ----------------------------------------------------------------------------

def glory_marker(height):
    """Shown over a monster whose kill paid glory."""
    return {"name": "Glory", "active": False, "position": [0, height, 0], "components": [mesh([
        part("cone", [0, 0.09, 0], [0.18, 0.18, 0.18], GLORY),
        part("cone", [0, -0.09, 0], [0.18, 0.18, 0.18], shade(GLORY, 0.8), [180, 0, 0])], castShadows=False)]}


# The crowd keeps an agent off the walkable mesh's edges by its whole radius, so a wider one than
# this sticks in the narrow ways (as between the warehouse and the selling post beside it); the
# big kinds walk as this wide and crowd a little into each other.
NAV_RADIUS = 0.4
# Monsters walk closed land as well as open (the navigation's restricted and open areas, one bit
# each): they march from the generator corners to the base over land not yet bought.
ALL_LAND = 0b11


def monster_template(name, char_type, look, size=0.35, height=0.8, speed=1.6, stop=0.9, controller="Monster",
                     bar_width=64):
    """A monster of `char_type` with the mesh parts `look`, about `size` in radius and `height`
    tall. It stops `stop` short of a building's edge, near enough to strike it; `controller` is
    its animator, whose attack clip fits the kind's attack cooldown."""
    bar, bar_controller = life_bar("./Monster", height + 0.1, (bar_width, 10), LIFE_RED)
    body = {
        "name": "Monster",
        "components": [
            {"class": "NavAgent", "speed": speed, "angularSpeed": 360, "acceleration": 8, "stoppingDistance": stop,
             "radius": min(size, NAV_RADIUS), "height": height, "areaMask": ALL_LAND},
            {"class": "Animator", "controller": controller},
            # Solid, so the hero's attack reach (a trigger) notices it.
            {"class": "CapsuleCollider", "center": [0, height / 2, 0], "radius": size, "height": height},
            kinematic(),
            {"class": "EnemyController", "gloryBenefitGo": "./Monster/Glory"},
            {"class": "FightFunction", "charType": char_type, "charGenre": "Enemy"},
            {"class": "AppearAnimator"},
            bar_controller,
            mesh(look)],
        "children": [glory_marker(height + 0.5), bar]}
    return {"name": name, "children": [body]}


def test_monster_template():
    return monster_template("TestMonster", "Slime", blob_parts(SLIME))


# Per kind: the look, radius, height, speed, stopping distance and animator. The animators'
# attack clips are no longer than the kind's attack cooldown (1.5 s, 0.7 s or 2 s), so a strike
# comes every cooldown; the big ones stop further out, their bodies being wider.
KINDS = {
    "Slime": (slime_parts, 0.3, 0.6, 1.5, 0.8, "Monster"),
    "Turtle": (turtle_parts, 0.42, 0.84, 1.2, 0.9, "Monster"),
    "Boxer": (lambda: boxer_parts(), 0.32, 1.2, 2.0, 0.8, "MonsterQuick"),
    "Chest": (chest_parts, 0.55, 1.1, 1.3, 1.0, "MonsterQuick"),
    "Grunt": (grunt_parts, 0.85, 2.7, 1.1, 1.3, "MonsterHeavy"),
    "GiantBoxer": (lambda: scaled(boxer_parts(belt=True), 1.75), 0.55, 2.1, 1.7, 1.0, "MonsterQuick"),
    "Wizard": (lambda: wizard_parts(WIZARD_ROBE, WIZARD_HAT, WIZARD_ORB), 0.3, 1.3, 1.5, 0.8, "MonsterQuick"),
    "GiantWizard": (lambda: scaled(wizard_parts(ARCHMAGE_ROBE, ARCHMAGE_HAT, ARCHMAGE_ORB, GOLD), 1.8), 0.5, 2.3, 1.2,
                    1.0, "MonsterHeavy"),
}

ELITES = ("Chest", "Grunt", "GiantBoxer", "GiantWizard")


def kind_template(name):
    look, size, height, speed, stop, controller = KINDS[name]
    return monster_template(name, name, look(), size, height, speed, stop, controller,
                            bar_width=96 if name in ELITES else 64)


TEMPLATES = {"TestMonster": test_monster_template}
TEMPLATES.update({name: (lambda n=name: kind_template(n)) for name in KINDS})
