"""Writes JSON the way our data files read best: short things on one line, long ones opened up."""
import json

WIDTH = 118


def _num(v):
    if isinstance(v, float):
        r = round(v, 3)
        if r == int(r):
            return str(int(r))
        return repr(r)
    return json.dumps(v, ensure_ascii=False)


def _flat(v):
    if isinstance(v, dict):
        return "{" + ", ".join(json.dumps(k, ensure_ascii=False) + ": " + _flat(x) for k, x in v.items()) + "}"
    if isinstance(v, list):
        return "[" + ", ".join(_flat(x) for x in v) + "]"
    return _num(v)


def dump(v, indent=0):
    flat = _flat(v)
    one_part = isinstance(v, dict) and "shape" in v  # a mesh part reads best on one line
    if one_part or len(flat) + indent <= WIDTH or not isinstance(v, (dict, list)) or not v:
        return flat
    pad = " " * (indent + 2)
    if isinstance(v, list):
        items = [pad + dump(x, indent + 2) for x in v]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    items = []
    for k, x in v.items():
        key = json.dumps(k, ensure_ascii=False) + ": "
        items.append(pad + key + dump(x, indent + 2))
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
