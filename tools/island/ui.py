"""The pieces every scene's screen UI is built from: panels, texts, buttons bound to the UI
manager, dialogs, the resource counters, the short tips and the black layer of the fades.

Canvas pixels: a screen is 720 high and 1280 wide at 16:9, wider on a phone (1600 at 2400 x
1080), so whole-screen layers stretch and everything else hangs from a corner or the centre."""
from shapes import rect, stretch

PANEL = [0.12, 0.15, 0.22, 0.93]
DARK = [0.1, 0.12, 0.18, 0.72]
GOLD = [1, 0.85, 0.35, 1]
WHITE = [1, 1, 1, 1]
SOFT = [0.86, 0.9, 0.96, 1]
GREEN = [0.36, 0.72, 0.28, 1]
ORANGE = [0.95, 0.6, 0.15, 1]
BLUE = [0.27, 0.5, 0.78, 1]
GREY = [0.38, 0.43, 0.52, 1]
RED = [0.84, 0.32, 0.27, 1]
VIOLET = [0.6, 0.36, 0.9, 1]
DIM = [0.02, 0.03, 0.06, 0.55]

CENTRE = [0.5, 0.5]
MANAGER = "GameManager"  # the scene object the UI manager is on


def at(anchor, pos, size, pivot=None):
    """A rectangle of `size` hung from one point of the parent (anchor and pivot alike unless told)."""
    return rect(list(anchor), list(anchor), list(pivot or anchor), list(pos), list(size))


def node(name, layout, components=(), children=(), active=True):
    o = {"name": name}
    if not active:
        o["active"] = False
    o["components"] = [layout] + list(components)
    if children:
        o["children"] = list(children)
    return o


def image(color, sprite="rounded", hit=False):
    c = {"class": "Image", "color": color, "sprite": sprite}
    if hit:
        c["raycastTarget"] = True
    return c


def box(name, layout, color, children=(), sprite="rounded", hit=False, active=True, extra=()):
    return node(name, layout, [image(color, sprite, hit)] + list(extra), children, active)


def pad_menu(close=None):
    """A menu a game controller works: its buttons take the pad's focus, B presses `close` (a path
    below the menu)."""
    c = {"class": "PadMenu"}
    if close:
        c["closeButton"] = close
    return c


def label(name, layout, text, size, color=WHITE, align="MiddleCenter", active=True):
    return node(name, layout, [{"class": "Text", "text": text, "fontSize": size, "alignment": align, "color": color}],
                active=active)


def canvas(name, order, children, components=()):
    return {"name": name, "components": [{"class": "Canvas", "renderMode": "ScreenSpace", "sortingOrder": order}]
            + list(components), "children": list(children)}


def call(op, target=MANAGER, cls="UiManager", args=None):
    b = {"target": target, "type": cls, "op": op}
    if args is not None:
        b["args"] = args
    return b


def button_label(text, size):
    return {"name": "Label", "components": [
        stretch(),
        {"class": "Text", "text": text, "fontSize": size, "alignment": "MiddleCenter", "color": [1, 1, 1, 1]}]}


def button(name, layout, text, calls, color, size=28, extra=(), children=(), active=True, sprite="rounded",
           raised=True):
    """A button: its colour, raised (a faint shine over its upper half and a darker lower edge)
    unless told, its label; a click calls `calls` in order (each a `call(...)`, or an op name of
    the UI manager)."""
    calls = [call(c) if isinstance(c, str) else c for c in calls]
    kids = []
    if raised and sprite != "circle":
        kids += [box("Shine", rect([0, 0.5], [1, 1], [0.5, 1], [0, -5], [-14, -7]), [1, 1, 1, 0.16]),
                 box("Edge", rect([0, 0], [1, 0], [0.5, 0], [0, 0], [0, 6]), [0, 0, 0, 0.22])]
    kids += list(children)
    if text is not None:
        kids.append(button_label(text, size))
    return node(name, layout, [image(color, sprite, hit=True), {"class": "Button", "onClick": calls}] + list(extra),
                kids, active)


def dialog(name, title, message, buttons, size=(620, 320), active=False, message_size=26, close=None):
    """A question over the whole screen: a dim layer that keeps the pointer off the game, and a
    card with a title, a message and a row of buttons, given as (object name, text, calls, colour);
    a game controller's B presses the button named `close`, if any."""
    w, h = size
    width, gap = 220, 28
    row = len(buttons) * width + (len(buttons) - 1) * gap
    keys = [button(n, at([0.5, 0], [-row / 2 + width / 2 + k * (width + gap), 28], [width, 72], [0.5, 0]), t, c, col)
            for k, (n, t, c, col) in enumerate(buttons)]
    card = box("Card", at(CENTRE, [0, 10], [w, h]), PANEL, [
        box("Band", rect([0, 1], [1, 1], [0.5, 1], [0, 0], [0, 8]), GOLD),
        label("Title", rect([0, 1], [1, 1], [0.5, 1], [0, -24], [-40, 48]), title, 36, GOLD),
        label("Message", rect([0, 0], [1, 1], [0.5, 0.5], [0, 14], [-60, -170]), message, message_size, WHITE)]
        + keys, hit=True)
    return box(name, stretch(), DIM, [card], hit=True, active=active,
               extra=[pad_menu(f"Card/{close}" if close else None)])


def fade_layer():
    """The black layer the scene fades in from and out to, over everything; it lets the pointer
    through once it is clear."""
    return canvas("Fade", 100, [box("Black", stretch(), [0, 0, 0, 1], sprite="")])


# ---- The resource counters -------------------------------------------------------------------

COUNTERS = [("Money", [1, 0.8, 0.2, 1], "5"), ("Wood", [0.74, 0.5, 0.26, 1], "0"),
            ("Stone", [0.66, 0.68, 0.74, 1], "0"), ("Crystal", [0.7, 0.48, 0.98, 1], "0"),
            ("Glory", [1, 0.56, 0.26, 1], "0")]


def counter(name, i, color, text, active=True):
    c = {"name": name, "components": [
        rect([0, 1], [0, 1], [0, 1], [i * 176, 0], [164, 48]),
        {"class": "Image", "color": [0.1, 0.12, 0.18, 0.72], "sprite": "rounded"}],
        "children": [
            {"name": "Icon", "components": [
                rect([0, 0.5], [0, 0.5], [0, 0.5], [8, 0], [34, 34]),
                {"class": "Image", "color": color, "sprite": "rounded"}],
             "children": [{"name": "Shine", "components": [
                 rect([0, 1], [0, 1], [0, 1], [5, -5], [11, 11]),
                 {"class": "Image", "color": [1, 1, 1, 0.45], "sprite": "rounded"}]}]},
            {"name": "Label", "components": [
                stretch((24, 0), (-60, 0)),
                {"class": "Text", "text": text, "fontSize": 28, "alignment": "MiddleLeft", "color": [1, 1, 1, 1]}]}]}
    if not active:
        c = {"name": name, "active": False, "components": c["components"], "children": c["children"]}
    return c


def resource_bar(shown=None, first=None):
    """The five counters top left. `shown` names the counters the scene starts with (all unless
    told); `first` puts one of them in the first place (the store shows only its glory)."""
    order = [k for k in COUNTERS if k[0] == first] + [k for k in COUNTERS if k[0] != first]
    return {"name": "ResourceBar", "components": [rect([0, 1], [0, 1], [0, 1], [18, -16], [876, 48])], "children": [
        counter(name, i, color, text, shown is None or name in shown) for i, (name, color, text) in enumerate(order)]}


def ledger(bar="ResourceBar"):
    return {"class": "ResourceManager", "moneyGo": f"{bar}/Money", "woodGo": f"{bar}/Wood",
            "stoneGo": f"{bar}/Stone", "crystalGo": f"{bar}/Crystal", "gloryGo": f"{bar}/Glory"}


# ---- Tips ------------------------------------------------------------------------------------

# By the tip's number; the save and the failed video share the last one, and no path of the
# game asks for the failed video.
TIP_TEXTS = [None, "暂时没有可看的视频，请稍后再试", "资源不足", "已经是最高等级了", "需要先完成前置升级",
             "荣誉值翻倍成功！", "正在加载视频……", "游戏进度已保存"]
TIP_COLOURS = [None, GREY, RED, ORANGE, ORANGE, GOLD, BLUE, GREEN]


def tips():
    """The short notes that show for a second at the top of the screen, all hidden."""
    notes = []
    for n, text in enumerate(TIP_TEXTS):
        if text is None:
            continue
        notes.append(box(f"Tip{n}", at([0.5, 1], [0, -150], [560, 64], [0.5, 1]), [0.08, 0.1, 0.15, 0.9], [
            box("Edge", rect([0, 0], [0, 1], [0, 0.5], [0, 0], [10, 0]), TIP_COLOURS[n]),
            label("Label", stretch((5, 0), (-10, 0)), text, 28)], active=False))
    return {"name": "Tips", "components": [stretch()], "children": notes}


def tip_paths(root):
    return [None if t is None else f"{root}/Tips/Tip{n}" for n, t in enumerate(TIP_TEXTS)]
