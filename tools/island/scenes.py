"""The scenes around the level: the title menu, the mode choice, the two stores, the win and the
lose scene, and the kept manager object (template GameManagerGO). Each scene has its own
"GameManager" object with the UI manager, the sound player and the resource ledger; its UI
manager's fields name the scene's menus, and the buttons call its operations."""
from scenery import DAY, DUSK, GOLDEN, MORNING, NIGHT, backdrop
from shapes import rect, stretch
from store import global_store
from ui import (BLUE, CENTRE, DARK, GOLD, GREEN, GREY, ORANGE, PANEL, RED, SOFT, VIOLET, WHITE, at, box, button,
                call, canvas, dialog, fade_layer, label, ledger, node, resource_bar, tip_paths, tips)

STORE_CYCLES = ["第 1 周目：4 波敌人", "第 2 周目：8 波敌人", "第 3 周目：12 波敌人", "第 4 周目：16 波敌人",
                "第 5 周目：20 波敌人，守住便赢得胜利"]


def game_manager_go():
    """The manager object kept across scene loads, with the save, the store's upgrades, its sound player
    and the rewarded videos (no debug text panels: they are for builds that show them)."""
    return {"name": "GameManagerGO", "components": [{"class": "GameManager"}, {"class": "SaveManager"},
                                                     {"class": "GlobalUpgradeManager"}, {"class": "SfxController"},
                                                     {"class": "AdManager"}, {"class": "MedleyScript"},
                                                     {"class": "GameSettings"}]}


def manager(ui_fields, bar="UI/ResourceBar"):
    return {"name": "GameManager", "components": [
        dict({"class": "UiManager", "blackBG": "Fade/Black"}, **ui_fields),
        {"class": "SfxController"},
        ledger(bar)]}


def menu_scene(objects_ui, ui_fields, light, yaw=0.0, aside=0.0):
    """A scene of menus over the islet: the manager object, the islet, the screen UI (with the
    counters it may not show) and the fade."""
    ui = canvas("UI", 10, objects_ui)
    return {"objects": [manager(ui_fields)] + backdrop(light, yaw, aside) + [ui, fade_layer()]}


# Menus on the left of the screen, the islet on the right: the centre of the menus' column.
LEFT = 360


def hidden_bar():
    return resource_bar(shown=())


def title_block(title, subtitle, y=-70, size=96, anchor=(0.5, 1), x=0):
    """A big title with a soft shadow under it, and a line beneath."""
    return [label("TitleShadow", at(anchor, [x + 3, y - 4], [900, 120], [0.5, 1]), title, size, [0.1, 0.15, 0.3, 0.35]),
            label("Title", at(anchor, [x, y], [900, 120], [0.5, 1]), title, size, GOLD),
            label("SubtitleShadow", at(anchor, [x + 2, y - 114], [900, 44], [0.5, 1]), subtitle, 30, [0.1, 0.15, 0.3, 0.4]),
            label("Subtitle", at(anchor, [x, y - 112], [900, 44], [0.5, 1]), subtitle, 30, WHITE)]


def column(buttons, y0, step=96, width=340, height=78, size=32):
    """Buttons one above the other in the left column, from `y0` above the screen's middle."""
    return [button(name, at([0, 0.5], [LEFT, y0 - k * step], [width, height], [0.5, 0.5]), text, calls, colour, size)
            for k, (name, text, calls, colour) in enumerate(buttons)]


# ---- The title menu --------------------------------------------------------------------------

def title_scene():
    keys = column([("ContinueButton", "继续游戏", ["PlayGame"], GREEN),
                   ("NewGameButton", "新游戏", ["OpenNewGameMenu"], ORANGE),
                   ("ExitButton", "退出游戏", ["OpenExitMenu"], GREY)], y0=-40)
    version = node("Version", at([1, 0], [-20, 14], [400, 30]),
                   [{"class": "Text", "text": "", "fontSize": 20, "alignment": "LowerRight",
                     "color": [1, 1, 1, 0.75]}, {"class": "VersionManager"}])
    new_game = dialog("NewGameMenu", "开始新游戏？", "当前的存档将被清除，确定要重新开始吗？",
                      [("ConfirmButton", "确定", ["StartNewGame"], ORANGE),
                       ("CancelButton", "取消", ["CloseNewGameMenu"], GREY)])
    # Opening the exit question pauses; staying runs the game on again.
    leave = dialog("ExitMenu", "退出游戏？", "要离开小岛，关闭游戏吗？",
                   [("ConfirmButton", "退出", ["StraightExitGame"], RED),
                    ("CancelButton", "取消", ["CloseExitMenu", "ChangePauseState"], GREY)])
    ui = [hidden_bar()] + title_block("Quorvale", "开拓小岛 · 建造防线 · 抵御怪潮", anchor=(0, 1), x=LEFT) + keys + \
        [version, new_game, leave]
    return menu_scene(ui, {"newGameMenuGo": "UI/NewGameMenu", "exitMenuGo": "UI/ExitMenu"}, DAY, aside=5.5)


# ---- The mode choice -------------------------------------------------------------------------

def mode_card(name, x, title, lines, op, colour):
    return button(name, at(CENTRE, [x, -10], [440, 300]), None, [op], PANEL, raised=False, children=[
        box("Band", rect([0, 1], [1, 1], [0.5, 1], [0, 0], [0, 12]), colour),
        label("Title", rect([0, 1], [1, 1], [0.5, 1], [0, -40], [0, 56]), title, 44, GOLD),
        label("Text", rect([0, 0], [1, 1], [0.5, 0.5], [0, 4], [-56, -150]), lines, 26, SOFT),
        box("Go", at([0.5, 0], [0, 26], [220, 64], [0.5, 0]), colour, [
            label("Label", stretch(), "开始", 30)])])


def mode_scene():
    ui = [hidden_bar()] + title_block("选择模式", "守住小岛，赢得荣誉", y=-50, size=64) + [
        mode_card("StandardButton", -250, "标准模式", "五个周目，敌人一波比一波多\n撑过第 5 周目便赢得胜利",
                  "StartStdMode", GREEN),
        mode_card("EndlessButton", 250, "无尽模式", "敌人源源不断，越来越强\n坚持得越久，荣誉越多",
                  "StartEndlessMode", VIOLET),
        button("BackButton", at([0, 0], [24, 24], [180, 64]), "返回", ["ExitToMenu"], GREY, 28)]
    return menu_scene(ui, {}, MORNING, yaw=-25)


# ---- The stores ------------------------------------------------------------------------------

def mushroom():
    """The shopkeeper: a red-capped mushroom with white spots and a friendly face."""
    cap = [0.88, 0.28, 0.24, 1]
    return node("Keeper", at([0, 0.5], [40, -30], [200, 240], [0, 0.5]), children=[
        box("Stem", at([0.5, 0], [0, 10], [96, 120], [0.5, 0]), [0.96, 0.9, 0.78, 1]),
        box("EyeL", at([0.5, 0], [-20, 82], [14, 20], [0.5, 0.5]), [0.15, 0.12, 0.12, 1], sprite="circle"),
        box("EyeR", at([0.5, 0], [20, 82], [14, 20], [0.5, 0.5]), [0.15, 0.12, 0.12, 1], sprite="circle"),
        box("Smile", at([0.5, 0], [0, 56], [30, 8], [0.5, 0.5]), [0.6, 0.25, 0.25, 1]),
        box("Cap", at([0.5, 0], [0, 104], [200, 130], [0.5, 0]), cap, [
            box("Spot1", at([0.3, 0.62], [0, 0], [36, 30]), [1, 1, 1, 0.92], sprite="circle"),
            box("Spot2", at([0.66, 0.72], [0, 0], [28, 24]), [1, 1, 1, 0.92], sprite="circle"),
            box("Spot3", at([0.55, 0.36], [0, 0], [22, 18]), [1, 1, 1, 0.92], sprite="circle"),
            box("Spot4", at([0.16, 0.3], [0, 0], [16, 14]), [1, 1, 1, 0.92], sprite="circle"),
            box("Spot5", at([0.84, 0.34], [0, 0], [18, 16]), [1, 1, 1, 0.92], sprite="circle")], sprite="circle")])


def bubble(name, text):
    return box(name, at([0, 0.5], [250, 40], [300, 150], [0, 0.5]), [1, 0.98, 0.92, 0.96], [
        box("Tail", at([0, 0.5], [-10, -20], [24, 24]), [1, 0.98, 0.92, 0.96]),
        label("Label", stretch((0, 0), (-30, -20)), text, 26, [0.25, 0.18, 0.12, 1])])


def outer_menu(endless):
    title = "蘑菇小铺 · 无尽模式" if endless else "蘑菇小铺"
    keys = [("NextLevelButton", "  下一关 ", ["NewGame"], GREEN),
            ("UpgradeButton", "全局升级", ["ShowGlobalStore"], VIOLET),
            ("AgeButton", "周目详情", ["OpenAgeDetailMenu"], BLUE),
            ("MenuButton", "返回主菜单", ["ExitToMenu"], GREY)]
    column_keys = [button(n, at([1, 1], [-40, -104 - k * 84], [300, 70], [1, 1]), t, c, col, 30)
                   for k, (n, t, c, col) in enumerate(keys)]
    return box("OuterMenu", at(CENTRE, [0, -20], [960, 470]), PANEL, [
        box("Band", rect([0, 1], [1, 1], [0.5, 1], [0, 0], [0, 8]), GOLD),
        label("Title", rect([0, 1], [1, 1], [0.5, 1], [0, -20], [0, 56]), title, 40, GOLD),
        mushroom(),
        bubble("MushroomWelcome", "欢迎光临！\n用荣誉值换永久升级吧。"),
        bubble("MushroomDiscount", "又见面啦！\n挑几件升级再出发吧。")] + column_keys, hit=True)


def age_detail():
    path = "UI/AgeDetailMenu"
    rows = [label(f"Cycle{k + 1}", at([0.5, 1], [0, -96 - k * 46], [620, 40], [0.5, 1]), text, 26, WHITE)
            for k, text in enumerate(STORE_CYCLES)]
    rows.append(label("Endless", at([0.5, 1], [0, -96 - 5 * 46 - 10], [620, 40], [0.5, 1]),
                      "无尽模式：敌人永不停歇，每过一波都会更强", 26, [0.8, 0.7, 1, 1]))
    card = box("Card", at(CENTRE, [0, 0], [720, 520]), PANEL, [
        box("Band", rect([0, 1], [1, 1], [0.5, 1], [0, 0], [0, 8]), BLUE),
        label("Title", rect([0, 1], [1, 1], [0.5, 1], [0, -20], [0, 54]), "周目详情", 38, GOLD)] + rows + [
        button("CloseButton", at([0.5, 0], [0, 22], [220, 64], [0.5, 0]), "知道了",
               [call("SetActive", path, "GameObject", [False])], BLUE, 30)], hit=True)
    return box("AgeDetailMenu", stretch(), [0.02, 0.03, 0.06, 0.55], [card], hit=True, active=False)


def store_scene(endless):
    # Top right, clear of the open store below it and of the purse on an upright phone.
    ad = button("StoreAdButton", at([1, 1], [-8, -8], [124, 56], [1, 1]), "看视频\n荣誉值翻倍", ["DoubleGloryAD"],
                ORANGE, 20, extra=[{"class": "EmphasizeAnimator"}], active=False)
    # Dark on the day store's pale sky, soft on the endless store's night one: readable on either.
    caption = SOFT if endless else [0.1, 0.12, 0.18, 1]
    purse = label("PurseCaption", at([0, 1], [190, -16], [120, 48], [0, 1]), "荣誉值", 24, caption, "MiddleLeft")
    store, seller = global_store(endless)
    ui = [resource_bar(shown=(), first="Glory"), purse, outer_menu(endless), store, ad, age_detail(), tips()]
    fields = {"outerMenu": "UI/OuterMenu", "globalStore": "UI/GlobalStore",
              "mushroomWelcome": "UI/OuterMenu/MushroomWelcome", "mushroomDiscount": "UI/OuterMenu/MushroomDiscount",
              "storeAdButton": "UI/StoreAdButton", "nextLevelButton": "UI/OuterMenu/NextLevelButton",
              "ageDetailMenu": "UI/AgeDetailMenu", "tips": tip_paths("UI")}
    scene = menu_scene(ui, fields, NIGHT if endless else DAY, yaw=30)
    scene["objects"].insert(1, seller)
    return scene


# ---- The end of a game -----------------------------------------------------------------------

def ending_menu(name, title, colour, texts, width=620):
    keys = [button("StoreButton", at([0.5, 0], [-130, 30], [230, 74], [0.5, 0]), "前往商店", ["LoadStoreScene"],
                   GREEN, 30),
            button("MenuButton", at([0.5, 0], [130, 30], [230, 74], [0.5, 0]), "返回主菜单", ["ExitToMenu"], GREY, 30)]
    return box(name, at([0, 0.5], [LEFT, 0], [width, 400], [0.5, 0.5]), PANEL, [
        box("Band", rect([0, 1], [1, 1], [0.5, 1], [0, 0], [0, 10]), colour),
        label("Title", rect([0, 1], [1, 1], [0.5, 1], [0, -30], [0, 90]), title, 72, colour)] + texts + keys,
        hit=True)


def win_scene():
    stars = [box(f"Star{k}", at([0.5, 1], [x, y], [s, s]), GOLD, sprite="circle")
             for k, (x, y, s) in enumerate(((-200, -62, 26), (200, -62, 26), (-160, -42, 14), (160, -42, 14)))]
    menu = ending_menu("WinMenu", "胜利！", GOLD, stars + [
        label("Info", rect([0, 0.5], [1, 0.5], [0.5, 0.5], [0, 10], [-60, 90]),
              "你守住了小岛，闯过了全部五个周目！\n荣誉值已存入商店，还能继续变强。", 28, WHITE)])
    return menu_scene([hidden_bar(), menu], {"winMenuGo": "UI/WinMenu"}, GOLDEN, yaw=-20, aside=5.5)


def lose_scene():
    info = label("Info", rect([0, 0.5], [1, 0.5], [0.5, 0.5], [0, 10], [-60, 90]),
                 "本周目已结束，获得的荣誉值已存入商店。\n去商店升级，再来一次吧！", 28, WHITE)
    endless = label("InfoEndless", rect([0, 0.5], [1, 0.5], [0.5, 0.5], [0, 10], [-60, 90]), "", 30, WHITE,
                    active=False)
    menu = ending_menu("LoseMenu", "本局结束", [0.95, 0.55, 0.45, 1], [info, endless])
    fields = {"loseMenuGo": "UI/LoseMenu", "loseInfoGo": "UI/LoseMenu/Info", "loseInfoENDLESSGo": "UI/LoseMenu/InfoEndless"}
    return menu_scene([hidden_bar(), menu], fields, DUSK, yaw=15, aside=5.5)


SCENES = {"MenuScene": title_scene, "ModeScene": mode_scene, "StoreScene": lambda: store_scene(False),
          "StoreSceneENDLESS": lambda: store_scene(True), "WinScene": win_scene, "LoseScene": lose_scene}
