"""The settings panel, the same in the title menu and over the level's pause: a card with the
player's settings in two columns (the game's on the left, the keys on the right). A number has
- and + buttons round its value; a switch or a key is one button showing its value. Each row
carries a faint mark, shown on the row the keyboard changes. The rows' order is the component's
SettingRow order."""
from shapes import rect, stretch
from ui import BLUE, CENTRE, DIM, GOLD, GREY, PANEL, SOFT, WHITE, at, box, button, call, canvas, label, node

ROOT = "Settings"  # the scene object, and the component's name for it
CARD = f"{ROOT}/Panel/Card"
ROW_H, ROW_W = 44, 520
TOP = -96
NUMBER, SWITCH, KEY = "number", "switch", "key"

# (object name, caption, kind, value shown before the panel first opens), in SettingRow order.
GAME_ROWS = [("GameSpeed", "游戏速度", NUMBER, "1x"), ("MusicVolume", "音乐音量", NUMBER, "100%"),
             ("EffectVolume", "音效音量", NUMBER, "100%"), ("UiScale", "界面缩放", NUMBER, "100%"),
             ("FullScreen", "全屏", SWITCH, "关"), ("FrameCap", "帧率上限", NUMBER, "60")]
AID_ROWS = [("WavePreview", "波次预览", SWITCH, "开"), ("RangeRings", "射程范围圈", SWITCH, "关"),
            ("AttackMarker", "受击提示", SWITCH, "开"), ("CycleStats", "周目统计", SWITCH, "开"),
            ("PauseOnFocusLoss", "失去焦点时暂停", SWITCH, "开")]
KEY_ROWS = [("KeyWalkUp", "向上走", KEY, "W"), ("KeyWalkDown", "向下走", KEY, "S"), ("KeyWalkLeft", "向左走", KEY, "A"),
            ("KeyWalkRight", "向右走", KEY, "D"), ("KeyBuy", "购买", KEY, "E"), ("KeyPause", "暂停", KEY, "Esc"),
            ("KeySpeed1", "1 倍速", KEY, "1"), ("KeySpeed2", "2 倍速", KEY, "2"), ("KeySpeed3", "3 倍速", KEY, "3")]
ROWS = GAME_ROWS + AID_ROWS + KEY_ROWS


def change(row, delta):
    return [call("Change", ROOT, "SettingsMenu", [row, delta])]


def setting_row(index, name, caption, kind, value, x, y):
    """One row: its mark, its caption and its value with the buttons that change it; returns the
    row and the paths of its value text and its mark."""
    path = f"{CARD}/{name}"
    kids = [box("Focus", stretch(), [1, 0.85, 0.35, 0.16], active=False),
            label("Caption", at([0, 0.5], [14, 0], [230, ROW_H], [0, 0.5]), caption, 26, SOFT, "MiddleLeft")]
    if kind == NUMBER:
        kids += [button("Less", at([0, 0.5], [270, 0], [56, 38], [0, 0.5]), "-", change(index, -1), BLUE, 30),
                 label("Value", at([0, 0.5], [330, 0], [120, ROW_H], [0, 0.5]), value, 26, WHITE),
                 button("More", at([0, 0.5], [454, 0], [56, 38], [0, 0.5]), "+", change(index, 1), BLUE, 30)]
        value_path = f"{path}/Value"
    else:
        kids.append(button("Value", at([0, 0.5], [270, 0], [240, 38], [0, 0.5]), value, change(index, 1),
                           GREY if kind == KEY else BLUE, 26))
        value_path = f"{path}/Value/Label"
    return node(name, at([0, 1], [x, y], [ROW_W, ROW_H], [0, 1]), children=kids), value_path, f"{path}/Focus"


def settings_canvas():
    """The panel's canvas over every dialog, closed at start; it keeps its size whatever the UI
    scale, so that all of it stays on the screen to change the scale back."""
    rows, values, marks = [], [], []
    placed = [(r, 40, TOP - k * ROW_H) for k, r in enumerate(GAME_ROWS)]
    language_y = TOP - len(GAME_ROWS) * ROW_H
    placed += [(r, 40, language_y - (k + 1) * ROW_H) for k, r in enumerate(AID_ROWS)]
    placed += [(r, 620, TOP - (k + 1) * ROW_H) for k, r in enumerate(KEY_ROWS)]
    for index, ((name, caption, kind, value), x, y) in enumerate(placed):
        row, value_path, mark = setting_row(index, name, caption, kind, value, x, y)
        rows.append(row)
        values.append(value_path)
        marks.append(mark)
    card = box("Card", at(CENTRE, [0, 0], [1180, 660]), PANEL[:3] + [1.0], [
        box("Band", rect([0, 1], [1, 1], [0.5, 1], [0, 0], [0, 8]), GOLD),
        label("Title", rect([0, 1], [1, 1], [0.5, 1], [0, -18], [0, 56]), "设置", 40, GOLD),
        label("Language", at([0, 1], [54, language_y], [460, ROW_H], [0, 1]), "语言：中文", 26, SOFT, "MiddleLeft"),
        label("Keys", at([0, 1], [634, TOP], [460, ROW_H], [0, 1]), "按键", 28, GOLD, "MiddleLeft"),
        button("CloseButton", at([1, 1], [-24, -18], [150, 56], [1, 1]), "关闭",
               [call("Close", ROOT, "SettingsMenu")], GREY, 28)] + rows, hit=True)
    panel = box("Panel", stretch(), DIM, [card], hit=True, active=False)
    layer = canvas(ROOT, 40, [panel], [{"class": "SettingsMenu", "realPart": f"{ROOT}/Panel", "valueGo": values,
                                        "focusGo": marks}])
    layer["components"][0]["followScreenScale"] = False
    return layer


def open_settings():
    return call("Open", ROOT, "SettingsMenu")
