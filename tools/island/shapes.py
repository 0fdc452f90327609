"""Mesh parts and renderers in the form our data files take."""


def part(shape, pos, scale, color, rot=None, pose=None):
    p = {"shape": shape, "position": [round(c, 3) for c in pos], "scale": [round(c, 3) for c in scale]}
    if rot:
        p["rotation"] = [round(c, 1) for c in rot]
    p["color"] = [round(c, 3) for c in color]
    if pose:
        p["pose"] = pose
    return p


def mesh(parts, **extra):
    m = {"class": "MeshRenderer"}
    m.update(extra)
    m["parts"] = parts
    return m


def shade(color, k):
    """The colour a little lighter (k > 1) or darker (k < 1), alpha kept."""
    out = [min(1.0, c * k) for c in color[:3]]
    return out + list(color[3:])


def rect(amin, amax, pivot, pos, size):
    return {"class": "RectTransform", "anchorMin": amin, "anchorMax": amax, "pivot": pivot,
            "anchoredPosition": pos, "sizeDelta": size}


def stretch(pos=(0, 0), size=(0, 0)):
    return {"class": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": list(pos),
            "sizeDelta": list(size)}


def area(amin, amax):
    """A child rectangle given as shares of its parent's, so it folds and swells with it."""
    return {"class": "RectTransform", "anchorMin": amin, "anchorMax": amax, "sizeDelta": [0, 0]}
