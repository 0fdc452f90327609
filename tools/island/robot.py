"""The worker robot template: a small posed robot that walks the navigation mesh, its pick-up
volume, and the pocket display over its head. Its paint and its tool tell its resource: an axe
on orange for wood, a pickaxe on blue for stone, a crystal pick on violet for crystal."""
from audio import SFX
from hero import CRYSTAL, EDGE, HANDLE, STEEL, STONE, WOOD, kinematic, pocket_canvas
from shapes import mesh, part, shade

FRAME = [0.78, 0.8, 0.84]
JOINT = [0.34, 0.36, 0.4]
VISOR = [0.1, 0.12, 0.18]
EYES = [0.55, 0.95, 1.0]

# resource -> (paint, light in the resource's own colour)
PAINT = {"Wood": ([0.93, 0.56, 0.18], WOOD[:3]),
         "Stone": ([0.36, 0.5, 0.76], STONE[:3]),
         "Crystal": ([0.6, 0.4, 0.9], CRYSTAL[:3])}

HAND_X, HAND_Y = 0.27, 0.4  # the right hand, where the tool's handle is held


def handle():
    return part("cylinder", [HAND_X, HAND_Y, 0.15], [0.045, 0.38, 0.045], HANDLE, [90, 0, 0], "tool")


def axe():
    return [handle(),
            part("box", [HAND_X, HAND_Y - 0.04, 0.31], [0.035, 0.15, 0.09], STEEL, pose="tool"),
            part("box", [HAND_X, HAND_Y - 0.12, 0.31], [0.04, 0.04, 0.12], EDGE, pose="tool")]


def pickaxe():
    """The head crosses the handle's far end, its two points bent back toward the hand."""
    return [handle(),
            part("box", [HAND_X, HAND_Y, 0.33], [0.05, 0.07, 0.06], JOINT, pose="tool"),
            part("box", [HAND_X, HAND_Y + 0.1, 0.31], [0.035, 0.18, 0.04], STEEL, [-20, 0, 0], "tool"),
            part("box", [HAND_X, HAND_Y - 0.1, 0.31], [0.035, 0.18, 0.04], STEEL, [20, 0, 0], "tool"),
            part("cone", [HAND_X, HAND_Y - 0.21, 0.28], [0.045, 0.07, 0.045], EDGE, [200, 0, 0], "tool")]


def crystal_pick():
    """A glowing crystal point set in a metal cap, pointing down so it leads the swing."""
    return [handle(),
            part("box", [HAND_X, HAND_Y, 0.33], [0.06, 0.08, 0.07], JOINT, pose="tool"),
            part("cone", [HAND_X, HAND_Y - 0.13, 0.33], [0.08, 0.2, 0.08], CRYSTAL[:3], [180, 0, 0], "tool"),
            part("sphere", [HAND_X, HAND_Y + 0.06, 0.33], [0.06, 0.06, 0.06], shade(CRYSTAL[:3], 1.1), pose="tool")]


TOOLS = {"Wood": axe, "Stone": pickaxe, "Crystal": crystal_pick}


def figure_parts(kind):
    paint, light = PAINT[kind]
    parts = [
        # The body with its painted chest plate, a light of the resource's colour and a hopper behind.
        part("box", [0, 0.52, 0], [0.44, 0.4, 0.32], FRAME, pose="body"),
        part("box", [0, 0.53, 0.162], [0.32, 0.24, 0.02], paint, pose="body"),
        part("sphere", [0, 0.57, 0.175], [0.08, 0.08, 0.03], light, pose="body"),
        part("box", [0, 0.36, 0], [0.46, 0.06, 0.34], paint, pose="body"),
        part("box", [0, 0.56, -0.22], [0.3, 0.3, 0.14], shade(paint, 0.8), pose="body"),
        part("box", [0, 0.72, -0.22], [0.32, 0.04, 0.16], JOINT, pose="body"),
        # Neck, head with its visor and eyes, ear bolts and the antenna.
        part("cylinder", [0, 0.75, 0], [0.12, 0.08, 0.12], JOINT),
        part("box", [0, 0.89, 0], [0.38, 0.26, 0.3], FRAME),
        part("box", [0, 1.025, 0], [0.3, 0.03, 0.24], paint),
        part("box", [0, 0.89, 0.152], [0.3, 0.13, 0.02], VISOR),
        part("sphere", [0.075, 0.9, 0.163], [0.06, 0.06, 0.02], EYES),
        part("sphere", [-0.075, 0.9, 0.163], [0.06, 0.06, 0.02], EYES),
        part("cylinder", [0.2, 0.89, 0], [0.09, 0.04, 0.09], paint, [0, 0, 90]),
        part("cylinder", [-0.2, 0.89, 0], [0.09, 0.04, 0.09], paint, [0, 0, 90]),
        part("cylinder", [0, 1.1, 0], [0.02, 0.14, 0.02], JOINT),
        part("sphere", [0, 1.18, 0], [0.07, 0.07, 0.07], light),
    ]
    for side, arm in ((-1, "leftArm"), (1, "rightArm")):
        x = side * HAND_X
        parts += [part("box", [x, 0.56, 0], [0.08, 0.3, 0.08], JOINT, pose=arm),
                  part("sphere", [x, 0.68, 0], [0.13, 0.13, 0.13], paint, pose=arm),
                  part("box", [x, HAND_Y, 0.01], [0.1, 0.08, 0.1], shade(JOINT, 0.8), pose=arm)]
    for side, leg in ((-1, "leftLeg"), (1, "rightLeg")):
        x = side * 0.11
        parts += [part("box", [x, 0.19, 0], [0.12, 0.3, 0.13], JOINT, pose=leg),
                  part("box", [x, 0.04, 0.03], [0.15, 0.08, 0.21], shade(paint, 0.75), pose=leg)]
    return parts + TOOLS[kind]()


def look(kind):
    return {"name": f"{kind}Look", "active": kind == "Wood", "components": [mesh(figure_parts(kind))]}


def robot_template():
    """The spawner sets the robot's resource on the child "Robot" before its first frame."""
    body = {
        "name": "Robot",
        "tag": "Robot",
        "components": [
            # A little slower than the hero, and as wide as the walkable mesh keeps from edges.
            {"class": "NavAgent", "speed": 3, "angularSpeed": 540, "acceleration": 12, "radius": 0.3, "height": 1.2},
            {"class": "Animator", "controller": "Robot"},
            {"class": "CapsuleCollider", "center": [0, 0.6, 0], "radius": 0.25, "height": 1.2},
            kinematic(),
            {"class": "RobotController", "pocketCanvas": "./Robot/PocketCanvas"},
            SFX,
            {"class": "RobotLook", "woodLook": "./Robot/WoodLook", "stoneLook": "./Robot/StoneLook",
             "crystalLook": "./Robot/CrystalLook"}],
        "children": [look(kind) for kind in ("Wood", "Stone", "Crystal")] + [
            # Loose pieces within reach fly into the pocket; it reaches past the half unit at
            # which the robot counts a piece as reached.
            {"name": "PickUp", "components": [
                {"class": "SphereCollider", "isTrigger": True, "center": [0, 0.4, 0], "radius": 0.75},
                {"class": "OwnerlessItemDetector", "robot": "./Robot"}]},
            pocket_canvas("Robot", "./Robot", 1.55, (110, 36), "0/10", 24)]}
    return {"name": "WorkerRobot", "children": [body]}
