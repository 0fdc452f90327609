"""The glory store's upgrade panel (GlobalStore) and the object that sells its upgrades
(GlobalUpgradeMenu). The panel fills the screen below the purse, so it reads on a phone held
upright too, where the screen is only about 405 canvas pixels wide: a grid of three columns of
tiles, each tile a buy button with the upgrade's name, what it gives, and its price beside a
glory icon. The upgrade manager writes the prices and the effects; the texts here are what a
fresh game shows, so the layout can be judged before it runs."""
from shapes import rect
from ui import COUNTERS, GOLD, GREY, PANEL, SOFT, VIOLET, WHITE, at, box, button, call, label, node, pad_menu

MENU = "GlobalUpgradeMenu"
STORE = "UI/GlobalStore"
COLUMNS = 3
TILE_GAP = 4
TILE = [0.19, 0.23, 0.33, 1]
CHIP = [0.95, 0.6, 0.15, 1]
GLORY = next(colour for name, colour, _ in COUNTERS if name == "Glory")

# The standard upgrades by id from 1: name, what the player gets, the price a fresh game shows.
# Short enough for a tile on an upright phone (six characters of 20 pixels).
STANDARD = [
    ("熟练伐木", "伐木产速+9", 1000),
    ("随身传送", "拾取即入仓库", 1000),
    ("启动资金", "开局金币1000", 1000),
    ("火炮解锁", "塔可装火炮", 8000),
    ("极速射击", "攻速上限提高", 8000),
    ("强力弹药", "攻击上限提高", 8000),
    ("精英枪手", "可雇精英枪手", 8000),
    ("枪手小队", "枪手上限3名", 8000),
    ("熟练采晶", "水晶产速+19", 8000),
    ("工人培训", "速度背包各+3", 8000),
    ("英雄觉醒", "英雄攻击100", 8000),
    ("三连箭", "一次射3支箭", 8000),
    ("坚固塔身", "塔血上限提高", 30000),
    ("致命弹药", "攻击上限更高", 30000),
    ("五连箭", "一次射5支箭", 30000),
    ("升级折扣", "塔价封顶1000", 30000),
    ("新塔礼包", "新塔免费+5级", 1000),
    ("熟练采石", "采石产速+14", 8000),
]

# The endless upgrades by id from 1: name, what the player gets, the starting price, and the
# effect a fresh game shows for those that show one.
ENDLESS = {
    1: ("土地开拓", "地块免费连开", 1000, None),
    2: ("物资储备", "木石晶各1000", 1000, None),
    3: ("路障自建", "路障自动重建", 8000, None),
    4: ("炮弹枪手", "枪手暴击发炮", 20000, None),
    5: ("枪手军团", "雇佣上限100", 8000, None),
    6: ("无尽塔防", "塔可升更多级", 20000, None),
    7: ("塔攻强化", "防御塔攻击", 20000, "100% → 125%"),
    8: ("塔身强化", "防御塔生命", 20000, "100% → 125%"),
    9: ("远程瞭望", "防御塔射程", 20000, "100% → 120%"),
    10: ("路障加固", "路障生命", 20000, "100% → 125%"),
    11: ("丰收入库", "入库数量加成", 8000, "0% → 20%"),
    12: ("连续升级", "升级连买3次", 20000, None),
    13: ("工人赠送", "工坊赠送工人", 20000, "0 → 1"),
    14: ("工坊自建", "工坊自动建成", 8000, None),
    15: ("工人特训", "工人免费升级", 20000, "0 → 1"),
}
# Their places, row by row, kin beside kin. On an upright phone an effect reads a little wider
# than its tile ("100% → 125%", and "已达最大效果：5" of 13 and 15), so the tiles with an effect
# line stand checkerwise between tiles without one, and 13 and 15 in the middle column.
ENDLESS_ORDER = [1, 11, 2,
                 7, 6, 8,
                 14, 13, 12,
                 9, 3, 10,
                 4, 15, 5]


def price_chip(price):
    """The buy button's price: a glory icon and the label the upgrade manager writes."""
    return box("Price", at([0.5, 0], [0, 5], [104, 26], [0.5, 0]), CHIP, [
        box("Icon", at([0, 0.5], [6, 0], [18, 18], [0, 0.5]), GLORY, [
            box("Shine", at([0, 1], [3, -3], [6, 6]), [1, 1, 1, 0.45])]),
        label("Label", rect([0, 0], [1, 1], [0.5, 0.5], [12, 0], [-24, 0]), str(price), 20)])


def line(name, y, text, size, colour):
    """One centred line of a tile, `y` pixels below its top."""
    return label(name, rect([0, 1], [1, 1], [0.5, 1], [0, -y], [-4, size + 2]), text, size, colour)


def tile(k, rows, name, gives, price, effect, op, upgrade_id):
    """The k-th tile of the grid, row by row: a button that buys the upgrade."""
    column, row = k % COLUMNS, k // COLUMNS
    layout = rect([column / COLUMNS, 1 - (row + 1) / rows], [(column + 1) / COLUMNS, 1 - row / rows], [0.5, 0.5],
                  [0, 0], [-TILE_GAP, -TILE_GAP])
    lines = [line("Name", 4, name, 22, GOLD), line("Gives", 28, gives, 20, SOFT)]
    if effect is not None:
        lines.append(line("Effect", 51, effect, 20, WHITE))
    edge = box("Edge", rect([0, 0], [1, 0], [0.5, 0], [0, 0], [0, 4]), [0, 0, 0, 0.25])
    return button(f"Upgrade{upgrade_id}", layout, None, [call(op, MENU, "GlobalUpgradeManager", [upgrade_id])], TILE,
                  children=[edge] + lines + [price_chip(price)], raised=False)


def grid(upgrades, order, op, rows):
    """The tiles of `upgrades` (by id) in the places `order` gives them, and the paths of their
    price and effect labels by id (index 0 empty)."""
    tiles, prices, effects = [], [None] * (len(order) + 1), [None] * (len(order) + 1)
    for k, upgrade_id in enumerate(order):
        name, gives, price, effect = upgrades[upgrade_id]
        tiles.append(tile(k, rows, name, gives, price, effect, op, upgrade_id))
        path = f"{STORE}/Items/Upgrade{upgrade_id}"
        prices[upgrade_id] = f"{path}/Price/Label"
        if effect is not None:
            effects[upgrade_id] = f"{path}/Effect"
    return tiles, prices, effects


def standard_note():
    return [label("Note", rect([0, 1], [1, 1], [0.5, 1], [0, -64], [-40, 24]), "每项升级买一次，之后每局都有效", 20,
                  SOFT)]


def endless_note():
    """In the endless mode every standard upgrade is owned: one line says so, and its badge is
    the label the upgrade manager writes for every standard upgrade."""
    badge = box("Owned", at([1, 0.5], [0, 0], [64, 26], [1, 0.5]), GREY, [label("Label", rect(
        [0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]), "满级", 20)])
    return [node("Note", at([0.5, 1], [0, -63], [360, 26], [0.5, 1]), children=[
        label("Text", rect([0, 0], [1, 1], [0, 0.5], [0, 0], [-72, 0]), "标准升级在无尽模式全部生效", 20, SOFT,
              "MiddleLeft"), badge])]


def global_store(endless):
    """The panel over the whole screen below the purse, hidden until the store opens, and the
    fields of the upgrade manager that name its labels."""
    if endless:
        tiles, prices, effects = grid(ENDLESS, ENDLESS_ORDER, "BuyUpgradeENDLESS", 5)
        owned = f"{STORE}/Note/Owned/Label"
        fields = {"coinButtonTextGo": [None] + [owned] * len(STANDARD), "coinButtonTextGoENDLESS": prices,
                  "effectTextGoENDLESS": effects}
        note = endless_note()
    else:
        standard = {k + 1: (name, gives, price, None) for k, (name, gives, price) in enumerate(STANDARD)}
        tiles, prices, _ = grid(standard, list(standard), "BuyUpgrade", 6)
        fields = {"coinButtonTextGo": prices}
        note = standard_note()
    # 72 pixels clear of the top for the purse, 4 of the other edges.
    panel = box("GlobalStore", rect([0, 0], [1, 1], [0.5, 0.5], [0, -34], [-8, -76]), PANEL, [
        box("Band", rect([0, 1], [1, 1], [0.5, 1], [0, 0], [0, 6]), VIOLET),
        label("Title", rect([0, 1], [1, 1], [0, 1], [20, -10], [-180, 50]), "全局升级", 32, GOLD, "MiddleLeft"),
        button("CloseButton", at([1, 1], [-12, -8], [130, 56]), "返回", ["CloseGlobalStore"], GREY, 28)] + note + [
        box("Items", rect([0, 0], [1, 1], [0.5, 0.5], [0, -43], [-6, -92]), [0.06, 0.08, 0.12, 0.6], tiles)],
        hit=True, active=False, extra=[pad_menu("CloseButton")])
    return panel, {"name": MENU, "components": [dict({"class": "GlobalUpgradeManager"}, **fields)]}
