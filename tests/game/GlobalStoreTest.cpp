// The glory store's upgrade panel in the game's own store scenes: every upgrade has its price
// label (and the endless ones that show an effect, their effect label) on a tile whose click buys
// that upgrade through the store's upgrade menu; the tiles lie on the screen, apart, tall enough
// for a finger, with the purse and the video button clear of the panel, on a desktop's screen
// and on a phone's, upright or sideways.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/GlobalUpgradeManager.h"
#include "game/FlowFixture.h"
#include "host/ui/Button.h"
#include "host/ui/Text.h"
#include "host/ui/UiLayout.h"

namespace qv::test {
namespace {

struct StoreCase {
    const char* scene;
    bool endless;
    const char* buy;  // the operation the tiles call
    int upgrades;
    std::set<int> effects;  // the ids with an effect label
};

const StoreCase kStores[] = {
    {"StoreScene", false, "BuyUpgrade", 18, {}},
    {"StoreSceneENDLESS", true, "BuyUpgradeENDLESS", 15, {7, 8, 9, 10, 11, 13, 15}},
};

class GlobalStoreTest : public ::testing::Test, public FlowFixture {
protected:
    GlobalStoreTest() : FlowFixture("MenuScene", {}) {}

    GlobalUpgradeManager& menu() {
        GameObject* go = GameObject::Find("GlobalUpgradeMenu");
        EXPECT_TRUE(go);
        return *go->GetComponent<GlobalUpgradeManager>();
    }
    const GlobalUpgradeManager::ObjectArray& prices(const StoreCase& c) {
        return c.endless ? menu().coinButtonTextGoENDLESS : menu().coinButtonTextGo;
    }
    // The tile a label stands on.
    static Button* TileOf(const Ref<GameObject>& label) {
        return label ? label->GetComponentInParent<Button>() : nullptr;
    }
};

TEST_F(GlobalStoreTest, EveryUpgradeHasItsLabelsOnATileThatBuysIt) {
    for (const StoreCase& c : kStores) {
        SCOPED_TRACE(c.scene);
        Arrive(c.scene);
        GameObject* seller = GameObject::Find("GlobalUpgradeMenu");
        ASSERT_TRUE(seller && seller->GetComponent<GlobalUpgradeManager>());
        const auto& labels = prices(c);
        ASSERT_EQ(labels.size(), static_cast<std::size_t>(c.upgrades + 1));
        EXPECT_FALSE(labels[0]);
        std::set<const Button*> tiles;
        for (int id = 1; id <= c.upgrades; ++id) {
            SCOPED_TRACE(id);
            const Ref<GameObject>& price = labels[static_cast<std::size_t>(id)];
            ASSERT_TRUE(price && price->GetComponent<Text>());
            const Button* tile = TileOf(price);
            ASSERT_TRUE(tile);
            tiles.insert(tile);
            ASSERT_EQ(tile->onClick.size(), 1u);
            const OperationBinding& b = tile->onClick[0];
            EXPECT_EQ(b.target.get(), seller);
            EXPECT_EQ(b.type, "GlobalUpgradeManager");
            EXPECT_EQ(b.operation, c.buy);
            ASSERT_EQ(b.args.size(), 1u);
            EXPECT_EQ(b.args[0].integer, id);
        }
        EXPECT_EQ(tiles.size(), static_cast<std::size_t>(c.upgrades));
        if (!c.endless) continue;
        // In the endless store the standard upgrades are all owned: their labels are there to say so.
        ASSERT_EQ(menu().coinButtonTextGo.size(), 19u);
        for (int id = 1; id <= 18; ++id) EXPECT_TRUE(menu().coinButtonTextGo[static_cast<std::size_t>(id)]) << id;
        const auto& effects = menu().effectTextGoENDLESS;
        ASSERT_EQ(effects.size(), 16u);
        for (int id = 0; id <= 15; ++id) {
            SCOPED_TRACE(id);
            const Ref<GameObject>& effect = effects[static_cast<std::size_t>(id)];
            ASSERT_EQ(static_cast<bool>(effect), c.effects.count(id) == 1);
            if (!effect) continue;
            EXPECT_TRUE(effect->GetComponent<Text>());
            EXPECT_EQ(TileOf(effect), TileOf(labels[static_cast<std::size_t>(id)]));
        }
    }
}

bool Overlap(const UiRect& a, const UiRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST_F(GlobalStoreTest, TheOpenStoreFitsDesktopAndPhoneScreensWithThePurseInSight) {
    const Vec2 screens[] = {{1280, 720}, {720, 1280}, {2400, 1080}};
    for (const StoreCase& c : kStores) {
        Arrive(c.scene);
        ui().ShowGlobalStore();
        ui().ShowStoreAdButton();
        frames(1);
        std::vector<const GameObject*> tiles;
        for (int id = 1; id <= c.upgrades; ++id)
            tiles.push_back(&TileOf(prices(c)[static_cast<std::size_t>(id)])->gameObject());
        for (const Vec2 screen : screens) {
            SCOPED_TRACE(std::string(c.scene) + " " + std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
            auto placed = [&](const char* path) {
                const std::optional<UiElement> e = FindUiElement(*engine.FindByPath(path), screen);
                EXPECT_TRUE(e) << path;
                return e ? e->rect : UiRect{};
            };
            const UiRect purse = placed("UI/ResourceBar/Glory");
            const UiRect ad = placed("UI/StoreAdButton");
            const UiRect panel = placed("UI/GlobalStore");
            EXPECT_FALSE(Overlap(purse, panel));
            EXPECT_FALSE(Overlap(purse, ad));
            EXPECT_FALSE(Overlap(ad, panel));
            std::vector<UiRect> rects;
            for (const GameObject* tile : tiles) {
                const std::optional<UiElement> e = FindUiElement(*tile, screen);
                ASSERT_TRUE(e) << tile->name;
                const UiRect& r = e->rect;
                EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= screen.x && r.y + r.height <= screen.y) << tile->name;
                EXPECT_GE(r.height / e->scale, 56.0f) << tile->name;
                for (const UiRect& other : rects) EXPECT_FALSE(Overlap(r, other)) << tile->name;
                rects.push_back(r);
            }
        }
    }
}

}  // namespace
}  // namespace qv::test
