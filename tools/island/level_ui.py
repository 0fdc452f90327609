"""The level's screen UI beside the counters, the buy button and the joystick: pause, volume and
exit top left, the short tips, the status buttons with the advance panel (ButtonMenu), the
dialogs, the leave question (LeaveMenu), the fight-at-once button under the wave window, and
the UI manager's fields that name them."""
from shapes import rect, stretch
from ui import (BLUE, GOLD, GREEN, GREY, ORANGE, PANEL, RED, SOFT, WHITE, at, box, button, call, canvas, dialog,
                label, node, tip_paths, tips)

# Sprite names of the buttons whose look follows a state: the host draws "circle" round and any
# other name square, so the button's face turns from round to square.
PAUSE_ICON, CONTINUE_ICON = "circle", "rounded"
VOLUME_ON_ICON, VOLUME_OFF_ICON = "circle", "rounded"
WORK_ICON, FIGHT_ICON = "circle", "rounded"

CONTROL = [0.1, 0.12, 0.18, 0.8]


def control(name, x, op, glyph, sprite="rounded"):
    return button(name, at([0, 1], [x, -76], [60, 60]), None, [op], CONTROL, children=glyph, sprite=sprite)


def pause_glyph():
    return [box("BarL", at([0.5, 0.5], [-8, 0], [10, 28]), WHITE), box("BarR", at([0.5, 0.5], [8, 0], [10, 28]), WHITE)]


def volume_glyph():
    return [box("Body", at([0.5, 0.5], [-12, 0], [10, 14]), WHITE),
            box("Cone", at([0.5, 0.5], [-4, 0], [8, 26]), WHITE),
            box("Wave1", at([0.5, 0.5], [8, 0], [6, 12]), WHITE, sprite="circle"),
            box("Wave2", at([0.5, 0.5], [16, 0], [6, 20]), [1, 1, 1, 0.7], sprite="circle")]


def controls():
    """Top left under the counters: pause, sound on / off, and the exit question."""
    pause = control("PauseButton", 18, "ChangePauseState", pause_glyph(), PAUSE_ICON)
    volume = control("VolumeButton", 88, "OnVolumeButtonClick", volume_glyph(), VOLUME_ON_ICON)
    leave = control("ExitButton", 158, "OpenExitMenu", [label("Label", stretch(), "退出", 22)])
    return {"name": "Controls", "components": [stretch()], "children": [pause, volume, leave]}


def hud_children():
    return [controls(), tips()]


# ---- The status buttons ----------------------------------------------------------------------

def status_button(name, pos, size, text, calls, colour, sprite="rounded"):
    return button(name, at([1, 0], pos, [size, size]), text, calls, colour, 26, active=False, sprite=sprite)


def menu_call(op):
    return [call(op, "ButtonMenu", "ButtonMenuController")]


def rate_row(name, y, caption):
    return node(f"{name}Row", at([0, 1], [20, y], [260, 38], [0, 1]), children=[
        label("Caption", stretch(), caption, 26, SOFT, "MiddleLeft"),
        label(name, stretch(), "", 28, GOLD, "MiddleRight")])


def button_menu():
    """Bottom right: the work / fight switch, the advance panel's button and the leave button,
    hidden until the run shows them; the panel opens to their left."""
    state = status_button("State", [-36, 36], 112, "工作\n战斗", menu_call("OnStateButtonClicked"), GREEN, WORK_ICON)
    advance = status_button("Advance", [-50, 164], 84, "进阶", menu_call("OnAdvanceButtonClicked"), BLUE)
    leave = status_button("Leave", [-50, 264], 84, "离开", [call("Show", "LeaveMenu", "LeaveMenuController")], RED)
    info = box("AdvanceInfo", at([1, 0], [-170, 36], [300, 236], [1, 0]), PANEL, [
        box("Band", rect([0, 1], [1, 1], [0.5, 1], [0, 0], [0, 6]), BLUE),
        label("Title", rect([0, 1], [1, 1], [0.5, 1], [0, -12], [0, 40]), "进阶加成", 30, GOLD)] + [
        rate_row(n, -60 - k * 42, c) for k, (n, c) in
        enumerate((("Layer", "当前层数"), ("Life", "生命加成"), ("Glory", "荣誉加成"), ("Atk", "攻击加成")))],
        active=False)
    path = "ButtonMenu"
    return canvas("ButtonMenu", 12, [state, advance, leave, info], [{
        "class": "ButtonMenuController", "stateButton": f"{path}/State", "leaveButton": f"{path}/Leave",
        "advanceButton": f"{path}/Advance", "advanceInfo": f"{path}/AdvanceInfo",
        "lifeRate": f"{path}/AdvanceInfo/LifeRow/Life", "gloryRate": f"{path}/AdvanceInfo/GloryRow/Glory",
        "atkRate": f"{path}/AdvanceInfo/AtkRow/Atk", "advanceLayer": f"{path}/AdvanceInfo/LayerRow/Layer",
        "workIcon": WORK_ICON, "fightIcon": FIGHT_ICON}])


def leave_menu():
    leave = call("RequestToLeave", "LeaveMenu", "LeaveMenuController")
    stay = call("Hide", "LeaveMenu", "LeaveMenuController")
    panel = dialog("Panel", "离开本关？", "离开后本局结束，已获得的荣誉值会保留。",
                   [("LeaveButton", "离开", [leave], RED), ("StayButton", "继续守卫", [stay], GREY)])
    return canvas("LeaveMenu", 31, [panel], [{"class": "LeaveMenuController", "realPart": "LeaveMenu/Panel"}])


# ---- The dialogs -----------------------------------------------------------------------------

def pause_layer():
    """Shown while the game is paused, over the game and the HUD, with its own way back."""
    return box("PauseBG", stretch(), [0.02, 0.03, 0.06, 0.5], [
        label("Title", at([0.5, 0.5], [0, 70], [600, 90]), "游戏已暂停", 64, GOLD),
        button("ContinueButton", at([0.5, 0.5], [0, -40], [280, 80]), "继续游戏", ["ChangePauseState"], GREEN, 32)],
        hit=True, active=False)


def dialogs():
    # Opening the exit question pauses the game: staying runs it on again.
    leave = dialog("ExitMenu", "退出游戏？", "要关闭游戏吗？离开前会保存进度。",
                   [("StayButton", "继续游戏", ["CloseExitMenu", "ChangePauseState"], GREEN),
                    ("ExitButton", "退出游戏", ["ExitGame"], RED)])
    rebuild = dialog("RebuildTowerMenu", "防御塔被摧毁了", "看一段视频重建，保留它的全部升级；\n放弃则升级清零。",
                     [("AdButton", "看视频重建", ["RebuildAd"], ORANGE), ("GiveUpButton", "放弃", ["GiveUpRebuild"], GREY)])
    fight = dialog("FightAtOnceMenu", "立即开战？", "敌人会提前到来，确定现在就开始战斗吗？",
                   [("ConfirmButton", "开战", ["ConfirmFightAtOnce"], RED),
                    ("CancelButton", "再等等", ["HideFightAtOnceMenu"], GREY)])
    return canvas("Dialogs", 30, [pause_layer(), leave, rebuild, fight])


def fight_button():
    """Under the wave window, and shown with it: the next wave now."""
    return button("FightButton", at([0.5, 0], [0, -8], [250, 54], [0.5, 1]), "立即开战",
                  [call("FightAtOnce", "WaveInfo", "WaveManager")], ORANGE, 28)


def ui_fields():
    return {"blackBG": "Fade/Black", "rebuildTowerMenuGo": "Dialogs/RebuildTowerMenu",
            "fightAtOnceMenuGo": "Dialogs/FightAtOnceMenu", "exitMenuGo": "Dialogs/ExitMenu",
            "pauseButtonGo": "Hud/Controls/PauseButton", "pauseBGGo": "Dialogs/PauseBG",
            "pauseIcon": PAUSE_ICON, "continueIcon": CONTINUE_ICON,
            "volumeImage": "Hud/Controls/VolumeButton", "volumeOnIcon": VOLUME_ON_ICON,
            "volumeOffIcon": VOLUME_OFF_ICON, "tips": tip_paths("Hud")}
