"""The hero template: the posed figure with its axe, its pick-up, resource and attack reach, the
pocket display that hangs over its head and the life bar over that."""
from audio import SFX
from shapes import area, mesh, part, stretch

SKIN = [0.98, 0.82, 0.66]
SHIRT = [0.22, 0.5, 0.86]
HAIR = [0.42, 0.26, 0.14]
TROUSERS = [0.3, 0.25, 0.22]
HANDLE = [0.55, 0.4, 0.25]
STEEL = [0.62, 0.64, 0.68]
EDGE = [0.9, 0.92, 0.95]

WOOD = [0.74, 0.5, 0.26, 1]
STONE = [0.66, 0.68, 0.74, 1]
CRYSTAL = [0.35, 0.9, 0.95, 1]

BODY_RADIUS = 0.35  # the character mover's
ATTACK_REACH = 1.6  # monsters this near (to their colliders) are fought

LIFE_FRAME = [0.08, 0.07, 0.07, 0.85]
LIFE_GREEN = [0.36, 0.86, 0.3, 1]
LIFE_RED = [0.92, 0.24, 0.2, 1]


def axe_parts():
    """Held in the right hand, the handle pointing ahead; the blade hangs under its far end, so it
    leads when the arm swings the axe down."""
    x, y = 0.33, 0.72
    return [
        part("cylinder", [x, y, 0.22], [0.06, 0.52, 0.06], HANDLE, [90, 0, 0], "tool"),
        part("box", [x, y - 0.05, 0.42], [0.05, 0.2, 0.12], STEEL, pose="tool"),
        part("box", [x, y - 0.16, 0.42], [0.055, 0.05, 0.16], EDGE, pose="tool"),
        part("box", [x, y + 0.04, 0.42], [0.07, 0.05, 0.07], [0.4, 0.3, 0.2], pose="tool"),
    ]


def figure_parts():
    return [
        part("capsule", [0, 0.95, 0], [0.5, 0.3, 0.35], SHIRT, pose="body"),
        part("box", [0, 0.78, 0], [0.52, 0.08, 0.37], [0.55, 0.36, 0.2], pose="body"),
        part("box", [0.0, 0.79, 0.185], [0.1, 0.07, 0.02], [0.95, 0.8, 0.3], pose="body"),
        part("box", [0, 1.0, -0.21], [0.34, 0.36, 0.14], [0.58, 0.4, 0.24], pose="body"),
        part("box", [0, 1.2, -0.21], [0.36, 0.06, 0.16], [0.46, 0.31, 0.18], pose="body"),
        part("sphere", [0, 1.45, 0], [0.4, 0.4, 0.4], SKIN),
        part("sphere", [0, 1.55, -0.03], [0.42, 0.26, 0.42], HAIR),
        part("sphere", [0.08, 1.46, 0.185], [0.055, 0.07, 0.04], [0.15, 0.12, 0.12]),
        part("sphere", [-0.08, 1.46, 0.185], [0.055, 0.07, 0.04], [0.15, 0.12, 0.12]),
        part("sphere", [0.13, 1.4, 0.16], [0.06, 0.04, 0.03], [1.0, 0.62, 0.58]),
        part("sphere", [-0.13, 1.4, 0.16], [0.06, 0.04, 0.03], [1.0, 0.62, 0.58]),
        part("box", [-0.33, 0.95, 0], [0.14, 0.5, 0.14], SKIN, pose="leftArm"),
        part("box", [0.33, 0.95, 0], [0.14, 0.5, 0.14], SKIN, pose="rightArm"),
        part("box", [-0.33, 1.1, 0], [0.16, 0.2, 0.16], SHIRT, pose="leftArm"),
        part("box", [0.33, 1.1, 0], [0.16, 0.2, 0.16], SHIRT, pose="rightArm"),
        part("box", [-0.12, 0.35, 0], [0.17, 0.6, 0.17], TROUSERS, pose="leftLeg"),
        part("box", [0.12, 0.35, 0], [0.17, 0.6, 0.17], TROUSERS, pose="rightLeg"),
        part("box", [-0.12, 0.06, 0.03], [0.19, 0.12, 0.24], [0.36, 0.22, 0.12], pose="leftLeg"),
        part("box", [0.12, 0.06, 0.03], [0.19, 0.12, 0.24], [0.36, 0.22, 0.12], pose="rightLeg"),
    ] + axe_parts()


def icon(name, color):
    """One resource's badge on the pocket display; the game shows the one being carried."""
    return {"name": name, "active": False, "components": [
        area([0.06, 0.14], [0.34, 0.86]),
        {"class": "Image", "color": color, "sprite": "rounded"}],
        "children": [{"name": "Shine", "components": [
            area([0.14, 0.56], [0.44, 0.86]),
            {"class": "Image", "color": [1, 1, 1, 0.45], "sprite": "rounded"}]}]}


def pocket_canvas(tag="Player", carrier=".", height=2.3, size=(120, 40), text="0/5", font=26):
    """The carrier's pocket display, `height` over its feet; `carrier` is its path in the template."""
    at = "./PocketCanvas" if carrier == "." else carrier + "/PocketCanvas"
    return {"name": "PocketCanvas", "tag": tag, "components": [
        {"class": "Canvas", "renderMode": "WorldSpace", "worldOffset": [0, height, 0], "sortingOrder": 2},
        {"class": "RectTransform", "sizeDelta": list(size)},
        {"class": "Image", "color": [0.1, 0.12, 0.18, 0.8], "sprite": "rounded"},
        {"class": "PocketController", "followTarget": carrier, "textGo": at + "/Count",
         "woodGo": at + "/Wood", "stoneGo": at + "/Stone", "crystalGo": at + "/Crystal"}],
        "children": [
            icon("Wood", WOOD),
            icon("Stone", STONE),
            icon("Crystal", CRYSTAL),
            {"name": "Count", "components": [
                area([0.36, 0], [0.98, 1]),
                {"class": "Text", "text": text, "fontSize": font, "alignment": "MiddleCenter", "color": [1, 1, 1, 1]}]}]}


def life_bar(carrier, height, size, fill, order=1, give_way=False):
    """A world-space health bar `height` over its carrier's feet: a dark frame and the fill the
    carrier's LifeBarController shortens. Hidden until the first hit; `carrier` is the carrier's
    path in the template. Returns the bar's object and its LifeBarController."""
    at = "./LifeBar" if carrier == "." else carrier + "/LifeBar"
    canvas = {"class": "Canvas", "renderMode": "WorldSpace", "worldOffset": [0, height, 0], "sortingOrder": order}
    if give_way:
        canvas["giveWay"] = True
    bar = {"name": "LifeBar", "active": False, "components": [
        canvas,
        {"class": "RectTransform", "sizeDelta": list(size)},
        {"class": "Image", "color": LIFE_FRAME}],
        "children": [{"name": "Fill", "components": [
            stretch(size=(-4, -4)),
            {"class": "Image", "color": fill, "fillMethod": "Horizontal"}]}]}
    return bar, {"class": "LifeBarController", "lifeBar": at, "bar": at + "/Fill"}


def kinematic():
    return {"class": "Rigidbody", "isKinematic": True, "useGravity": False}


def hero_template():
    # Over the pocket display: it gives way upward to the display (of a higher order).
    bar, bar_controller = life_bar(".", 2.3, (96, 14), LIFE_GREEN, order=1, give_way=True)
    return {
        "name": "Hero",
        "tag": "Player",
        "components": [
            {"class": "CharacterMover", "center": [0, 0.8, 0], "radius": BODY_RADIUS, "height": 1.6},
            {"class": "Animator", "controller": "Hero"},
            {"class": "PlayerController", "moveSpeed": 5, "cameraFoward": [0.7071, 0, -0.7071],
             "cameraRight": [-0.7071, 0, -0.7071], "pocketCanvas": "./PocketCanvas"},
            {"class": "FightFunction", "charType": "Player", "charGenre": "Player"},
            bar_controller,
            mesh(figure_parts()),
            SFX,
            # The level is heard from the hero: the camera hangs too far above for the island's
            # sounds to carry to it.
            {"class": "AudioListener"}],
        "children": [
            # Loose pieces within reach fly into the pocket.
            {"name": "PickUp", "components": [
                {"class": "SphereCollider", "isTrigger": True, "center": [0, 0.5, 0], "radius": 0.9},
                kinematic(),
                {"class": "OwnerlessItemDetector", "mainPlayer": "."}]},
            # Held above the head, clear of where cut pieces fall and lie (anything leaving it
            # ends the cut), and small, so that against a resource point's upright reach it
            # notices the point about where the body itself does.
            {"name": "ResDetector", "components": [
                {"class": "SphereCollider", "isTrigger": True, "center": [0, 1.9, 0], "radius": 0.35},
                kinematic(),
                {"class": "ResPointDetector", "mainPlayer": "."}]},
            # The monsters within reach of the axe. A child with a body of its own, so that its
            # overlaps never reach the PlayerController's (which would start or end a cut).
            {"name": "AttackRange", "components": [
                {"class": "SphereCollider", "isTrigger": True, "center": [0, 0.8, 0], "radius": ATTACK_REACH},
                kinematic(),
                {"class": "AttackRangeDetector", "fight": "."}]},
            pocket_canvas(),
            bar]}
