"""The level's screen UI beside the counters, the buy button and the joystick: pause, volume and
exit top left, the short tips, the status buttons with the advance panel (ButtonMenu), the
dialogs, the leave question (LeaveMenu), the fight-at-once button and the next wave's preview under
the wave window, the markers of buildings under attack off screen, the facilities' upgrade menus,
and the UI manager's fields that name them."""
from settings_ui import open_settings
from shapes import rect, stretch
from ui import (BLUE, CENTRE, DIM, GOLD, GREEN, GREY, ORANGE, PANEL, RED, SOFT, TIP_COLOURS, TIP_TEXTS, WHITE, at, box,
                button, call, canvas, dialog, label, node, pad_menu, tip_paths, tips)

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


def speed_button():
    """Under the pause button: the game speed, 1x, 2x and 3x in turn."""
    path = "Hud/Controls/SpeedButton"
    return button("SpeedButton", at([0, 1], [18, -146], [60, 60]), "1x",
                  [call("ChangeGameSpeed", path, "SpeedButtonController")], CONTROL, 26,
                  extra=[{"class": "SpeedButtonController", "speedLabel": f"{path}/Label"}])


def controls():
    """Top left under the counters: pause, sound on / off, and the exit question; the game speed
    under the pause."""
    pause = control("PauseButton", 18, "ChangePauseState", pause_glyph(), PAUSE_ICON)
    volume = control("VolumeButton", 88, "OnVolumeButtonClick", volume_glyph(), VOLUME_ON_ICON)
    leave = control("ExitButton", 158, "OpenExitMenu", [label("Label", stretch(), "退出", 22)])
    return {"name": "Controls", "components": [stretch()], "children": [pause, volume, leave, speed_button()]}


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
                   [("LeaveButton", "离开", [leave], RED), ("StayButton", "继续守卫", [stay], GREY)], close="StayButton")
    return canvas("LeaveMenu", 31, [panel], [{"class": "LeaveMenuController", "realPart": "LeaveMenu/Panel"}])


# ---- The dialogs -----------------------------------------------------------------------------

def pause_layer():
    """Shown while the game is paused, over the game and the HUD, with its own way back."""
    return box("PauseBG", stretch(), [0.02, 0.03, 0.06, 0.5], [
        label("Title", at([0.5, 0.5], [0, 70], [600, 90]), "游戏已暂停", 64, GOLD),
        button("ContinueButton", at([0.5, 0.5], [0, -40], [280, 80]), "继续游戏", ["ChangePauseState"], GREEN, 32),
        button("SettingsButton", at([0.5, 0.5], [0, -140], [280, 80]), "设置", [open_settings()], BLUE, 32)],
        hit=True, active=False, extra=[pad_menu("ContinueButton")])


def dialogs():
    # Opening the exit question pauses the game: staying runs it on again.
    leave = dialog("ExitMenu", "退出游戏？", "要关闭游戏吗？离开前会保存进度。",
                   [("StayButton", "继续游戏", ["CloseExitMenu", "ChangePauseState"], GREEN),
                    ("ExitButton", "退出游戏", ["ExitGame"], RED)], close="StayButton")
    rebuild = dialog("RebuildTowerMenu", "防御塔被摧毁了", "看一段视频重建，保留它的全部升级；\n放弃则升级清零。",
                     [("AdButton", "看视频重建", ["RebuildAd"], ORANGE), ("GiveUpButton", "放弃", ["GiveUpRebuild"], GREY)])
    fight = dialog("FightAtOnceMenu", "立即开战？", "敌人会提前到来，确定现在就开始战斗吗？",
                   [("ConfirmButton", "开战", ["ConfirmFightAtOnce"], RED),
                    ("CancelButton", "再等等", ["HideFightAtOnceMenu"], GREY)], close="CancelButton")
    return canvas("Dialogs", 30, [pause_layer(), leave, rebuild, fight])


def fight_button():
    """Under the wave window, and shown with it: the next wave now."""
    return button("FightButton", at([0.5, 0], [0, -8], [250, 54], [0.5, 1]), "立即开战",
                  [call("FightAtOnce", "WaveInfo", "WaveManager")], ORANGE, 28)


# The monster kinds in the order of their numbers (Slime 1 to GiantWizard 8): the preview's badge
# of each, its colour and its sign.
KIND_BADGES = [("Slime", "泥", [0.42, 0.78, 0.36, 1]), ("Turtle", "龟", [0.26, 0.62, 0.58, 1]),
               ("Boxer", "拳", [0.88, 0.44, 0.26, 1]), ("Chest", "箱", [0.78, 0.6, 0.28, 1]),
               ("Grunt", "兽", [0.44, 0.48, 0.36, 1]), ("GiantBoxer", "巨", [0.7, 0.2, 0.18, 1]),
               ("Wizard", "法", [0.42, 0.42, 0.9, 1]), ("GiantWizard", "魔", [0.56, 0.26, 0.72, 1])]
PREVIEW_WIDTH = 250  # the wave window's


def kind_badge(name, sign, colour):
    """A kind's disc with its sign and the count beside it; the preview places the badges of the
    kinds in the wave and hides the others."""
    disc = box("Disc", at([0, 0.5], [2, 0], [30, 30]), colour, [label("Sign", stretch(), sign, 18)], sprite="circle")
    count = label("Count", rect([0, 0], [1, 1], [0, 0.5], [36, 0], [-36, 0]), "", 24, WHITE, "MiddleLeft")
    return node(name, at([0, 1], [5, -34], [76, 34]), children=[disc, count], active=False)


def wave_preview(window):
    """Under the fight-at-once button, shown with the countdown: the next wave's monsters."""
    path = f"{window}/Preview"
    badges = [kind_badge(*badge) for badge in KIND_BADGES]
    preview = box("Preview", at([0.5, 0], [0, -70], [PREVIEW_WIDTH, 72], [0.5, 1]), CONTROL, [
        label("Caption", rect([0, 1], [1, 1], [0.5, 1], [0, -4], [-16, 28]), "下一波", 22, GOLD)] + badges)
    component = {"class": "WavePreview", "waveManager": "WaveInfo", "previewPart": path,
                 "badges": [None] + [f"{path}/{name}" for name, _, _ in KIND_BADGES]}
    return preview, component


MARKER_COUNT = 4  # buildings under attack off screen marked at once


def attack_markers():
    """Over the land and under the HUD: a faint red disc on the screen's edge for each building
    under attack off screen, its pointer turned toward the building."""
    markers = [box(f"Marker{k}", at(CENTRE, [0, 0], [46, 46]), [0.9, 0.22, 0.18, 0.45], [
        label("Sign", stretch(), "!", 28, [1, 1, 1, 0.8]),
        box("Pointer", at(CENTRE, [0, 0], [14, 14]), [1, 0.86, 0.76, 0.8], sprite="circle")],
        sprite="circle", active=False) for k in range(1, MARKER_COUNT + 1)]
    return canvas("AttackMarkers", 9, markers, [
        {"class": "AttackMarker", "markers": [f"AttackMarkers/Marker{k}" for k in range(1, MARKER_COUNT + 1)]}])


def ui_fields():
    return {"blackBG": "Fade/Black", "rebuildTowerMenuGo": "Dialogs/RebuildTowerMenu",
            "fightAtOnceMenuGo": "Dialogs/FightAtOnceMenu", "exitMenuGo": "Dialogs/ExitMenu",
            "pauseButtonGo": "Hud/Controls/PauseButton", "pauseBGGo": "Dialogs/PauseBG",
            "pauseIcon": PAUSE_ICON, "continueIcon": CONTINUE_ICON,
            "volumeImage": "Hud/Controls/VolumeButton", "volumeOnIcon": VOLUME_ON_ICON,
            "volumeOffIcon": VOLUME_OFF_ICON, "tips": tip_paths("Hud")}


# ---- The upgrade menus -----------------------------------------------------------------------

MENU_ROOT = "UpgradeMenus"
ROW_HEIGHT = 50
# Narrow enough that the tower's tall card leaves the wave window and its fight button top right in
# sight on a 16:9 screen.
CARD_WIDTH = 740
CARD_TOP, CARD_FOOT = 90, 96  # the title's room above the rows, the buttons' below


class MenuKind:
    """One kind of upgrade menu: its component, its title, its slots as (caption, has an effect
    label) by upgrade id from 1, whether it has tips of its own, its other fields, the facility
    building it belongs to and the fields that name spots in it (field -> child of the building)."""

    def __init__(self, cls, title, slots, own_tips=False, fields=None, house=None, points=None):
        self.cls, self.title, self.slots, self.own_tips, self.fields = cls, title, slots, own_tips, fields or {}
        # The facility the menu belongs to, and its fields naming places in that facility.
        self.house, self.points = house, points or {}


TOWER_SLOTS = [("箭矢攻速", True), ("箭矢攻击", True), ("弩车", False), ("火炮", False), ("火枪攻速", True),
               ("火枪攻击", True), ("射程", True), ("生命值", True)]
WORKER_SLOTS = [("雇佣工人", False), ("产出速度", True), ("资源储量", True)]


def tower_menu_kind(index, tower_path):
    return MenuKind("TowerUpgradeMenuManager", f"{index}号防御塔", TOWER_SLOTS, fields={"towerGo": tower_path})


def worker_menu_kind(res_type, title):
    return MenuKind("WorkerMenuManager", title, WORKER_SLOTS, True, {"resType": res_type, "robotTemplate": "WorkerRobot"},
                    f"{res_type}WorkerHouse", {"generatePoint": "RobotGenPoint"})


MENU_KINDS = {
    "BarrierMenu": MenuKind("BarrierUpgradeMenuManager", "路障升级", [("尖刺反伤", True), ("路障生命", True)], True),
    "BlacksmithMenu": MenuKind("BlacksmithMenuController", "铁匠铺", [("英雄攻击", True), ("英雄技能", False),
                                                                   ("英雄速度", True)], house="Blacksmith"),
    "HeroHouseMenu": MenuKind("HeroUpgradeMenuManager", "英雄之家", [("雇佣枪手", False), ("雇佣精英枪手", False),
                                                                 ("枪手攻击", True)],
                              fields={"gunnerTemplate": "Gunner", "mcGunnerTemplate": "McGunner"}, house="HeroHouse",
                              points={"genPoint": "GunnerGenPoint"}),
    "WoodWorkerMenu": worker_menu_kind("Wood", "伐木工坊"),
    "StoneWorkerMenu": worker_menu_kind("Stone", "采石工坊"),
    "CrystalWorkerMenu": worker_menu_kind("Crystal", "水晶工坊"),
    "WorkerUpgradeMenu": MenuKind("WorkerUpgradeMenuManager", "工人升级", [("工人速度", False), ("工人背包", True),
                                                                      ("英雄背包", True)], True,
                                  house="WorkerUpgradeHouse"),
}


def slot_row(path, upgrade_id, caption, has_effect, cls):
    """One slot: its caption, the effect label and the buy button whose caption is the price."""
    row = f"Slot{upgrade_id}"
    y = -CARD_TOP - (upgrade_id - 1) * ROW_HEIGHT
    kids = [label("Caption", at([0, 1], [30, 0], [200, ROW_HEIGHT - 6], [0, 1]), caption, 26, SOFT, "MiddleLeft")]
    if has_effect:
        kids.append(label("Effect", at([0, 1], [236, 0], [290, ROW_HEIGHT - 6], [0, 1]), "", 26, WHITE, "MiddleLeft"))
    kids.append(button("Buy", at([1, 1], [-30, -2], [180, ROW_HEIGHT - 10], [1, 1]), "", [
        call("BuyUpgrade", path, cls, [upgrade_id])], ORANGE, 26))
    node_ = node(row, at([0, 1], [0, y], [CARD_WIDTH, ROW_HEIGHT], [0, 1]), children=kids)
    effect = f"{path}/Panel/Card/{row}/Effect" if has_effect else None
    return node_, effect, f"{path}/Panel/Card/{row}/Buy"


def own_tip(name, n):
    return box(name, at([0.5, 1], [0, -20], [520, 60], [0.5, 1]), [0.08, 0.1, 0.15, 0.95], [
        box("Edge", rect([0, 0], [0, 1], [0, 0.5], [0, 0], [10, 0]), TIP_COLOURS[n]),
        label("Label", stretch((5, 0), (-10, 0)), TIP_TEXTS[n], 26)], active=False)


def upgrade_menu(name, kind, facility_paths):
    """A menu object that stays active, holding the menu's component, and its panel (hidden at
    start): a dim layer and a card with the title, a row per slot, the video and close buttons."""
    path = f"{MENU_ROOT}/{name}"
    rows, effects, prices = [], [None], [None]
    for k, (caption, has_effect) in enumerate(kind.slots):
        row, effect, price = slot_row(path, k + 1, caption, has_effect, kind.cls)
        rows.append(row)
        effects.append(effect)
        prices.append(price)
    height = CARD_TOP + len(kind.slots) * ROW_HEIGHT + CARD_FOOT
    menu_call = lambda op: call(op, path, kind.cls)  # noqa: E731
    foot = [button("AdButton", at([0.5, 0], [-130, 26], [230, 64], [0.5, 0]), "看视频升级", [menu_call("OpenNoAdTip")],
                   BLUE, 28),
            button("CloseButton", at([0.5, 0], [130, 26], [230, 64], [0.5, 0]), "关闭", [menu_call("CloseMenu")], GREY,
                   28)]
    # A little low of the centre, so the counters top left stay in sight above the tallest card. The card
    # is opaque: price labels over the land would otherwise show through it.
    card = box("Card", at(CENTRE, [0, -30], [CARD_WIDTH, height]), PANEL[:3] + [1.0], [
        box("Band", rect([0, 1], [1, 1], [0.5, 1], [0, 0], [0, 8]), GOLD),
        label("Title", rect([0, 1], [1, 1], [0.5, 1], [0, -20], [-40, 52]), kind.title, 36, GOLD)] + rows + foot,
        hit=True)
    panel_kids = [card]
    component = {"class": kind.cls, "realPart": f"{path}/Panel", "effectGo": effects, "coinButtonTextGo": prices}
    if kind.own_tips:
        panel_kids += [own_tip("NoAdTip", 1), own_tip("NoMoneyTip", 2)]
        component.update(noAdTip=f"{path}/Panel/NoAdTip", noMoneyTip=f"{path}/Panel/NoMoneyTip")
    component.update(kind.fields)
    if kind.house:
        house = facility_paths[kind.house]
        component["houseGo"] = house
        component.update({field: f"{house}/{child}" for field, child in kind.points.items()})
    return node(name, stretch(), [component], [box("Panel", stretch(), DIM, panel_kids, hit=True, active=False,
                                                   extra=[pad_menu("Card/CloseButton")])])


def upgrade_menus(tower_paths, facility_paths):
    """The canvas of every upgrade menu, over the HUD and under the dialogs; `tower_paths` names
    the tower each tower menu governs, by tower index from 1, and `facility_paths` the facility
    buildings by name."""
    menus = [upgrade_menu(f"TowerMenu_{i}", tower_menu_kind(i, p), facility_paths) for i, p in enumerate(tower_paths, 1)]
    menus += [upgrade_menu(name, kind, facility_paths) for name, kind in MENU_KINDS.items()]
    return canvas(MENU_ROOT, 20, menus)


def menu_fields(tower_count):
    m = MENU_ROOT
    return {"towerUpgradeMenuGo": [None] + [f"{m}/TowerMenu_{i}" for i in range(1, tower_count + 1)],
            "workerMenuGo": [None, None, f"{m}/WoodWorkerMenu", f"{m}/StoneWorkerMenu", f"{m}/CrystalWorkerMenu"],
            "workerUpgradeMenuGo": f"{m}/WorkerUpgradeMenu", "heroUpgradeMenuGo": f"{m}/HeroHouseMenu",
            "blacksmithMenuGo": f"{m}/BlacksmithMenu", "barrierMenuGo": f"{m}/BarrierMenu"}
