"""Monster templates. A generator makes a monster's top object its child, and a dead monster's
appear animator removes the parent of the object it sits on, so every monster's components sit
on the one child of its top object. TestMonster is a plain green blob for trying fights out."""
from hero import LIFE_RED, kinematic, life_bar
from shapes import mesh, part, shade

SLIME = [0.6, 0.9, 0.22]
EYE_WHITE = [0.97, 0.97, 0.95]
PUPIL = [0.1, 0.1, 0.12]
GLORY = [1, 0.56, 0.26]


def eye(x):
    return [part("sphere", [x, 0.42, 0.27], [0.16, 0.18, 0.1], EYE_WHITE),
            part("sphere", [x, 0.42, 0.315], [0.08, 0.1, 0.04], PUPIL),
            part("sphere", [x + 0.02, 0.45, 0.33], [0.03, 0.03, 0.015], [1, 1, 1])]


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


def glory_marker(height):
    """Shown over a monster whose kill paid glory."""
    return {"name": "Glory", "active": False, "position": [0, height, 0], "components": [mesh([
        part("cone", [0, 0.09, 0], [0.18, 0.18, 0.18], GLORY),
        part("cone", [0, -0.09, 0], [0.18, 0.18, 0.18], shade(GLORY, 0.8), [180, 0, 0])], castShadows=False)]}


def monster_template(name, char_type, look, size=0.35, height=0.8, speed=1.6):
    """A monster of `char_type` with the mesh parts `look`, about `size` in radius and `height`
    tall. It stops a little short of a building's edge, near enough to strike it."""
    bar, bar_controller = life_bar("./Monster", height + 0.1, (64, 10), LIFE_RED)
    body = {
        "name": "Monster",
        "components": [
            {"class": "NavAgent", "speed": speed, "angularSpeed": 360, "acceleration": 8, "stoppingDistance": 0.9,
             "radius": size, "height": height},
            {"class": "Animator", "controller": "Monster"},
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


TEMPLATES = {"TestMonster": test_monster_template}
