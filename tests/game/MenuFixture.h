#pragma once
// A level for the upgrade menus: the game's own templates (robots, gunners), a ledger, a save
// manager for the global upgrades, and the scene's UI manager with its sound player and its
// tips. Menus are made in code with a panel and labels at every slot.
#include <string>
#include <vector>

#include "audio/SfxController.h"
#include "core/SaveManager.h"
#include "game/GameFixture.h"
#include "host/ui/Text.h"
#include "ui/UiManager.h"
#include "ui/UpgradeMenu.h"

namespace qv::test {

struct MenuFixture : GameFixture {
    MenuFixture() {
        ResourceManager& l = EnterLevelWithLedger();
        GameObject* owner = &l.gameObject();
        ui = owner->AddComponent<UiManager>();
        sfx = owner->AddComponent<SfxController>();
        GameObject* tipsGo = make("Tips");
        ui->tips.push_back(nullptr);
        for (int i = 1; i <= 7; ++i) {
            GameObject* tip = make("Tip" + std::to_string(i), tipsGo);
            tip->SetActive(false);
            ui->tips.push_back(tip);
        }
        // The game's manager object comes with its save manager.
        save = gm().saveManager();
        if (!save) save = gm().gameObject().AddComponent<SaveManager>();
        frames(1);  // the ledger's and the UI manager's first frames: the level's own amounts
    }

    // A menu of kind M on an inactive object (so its set-up sees the fields given in `fill`),
    // with a panel, `slots` effect and price labels and its own two tips.
    template <class M, class Fill>
    M* MakeMenu(const std::string& name, int slots, Fill fill) {
        GameObject* go = make(name);
        go->SetActive(false);
        M* menu = go->AddComponent<M>();
        menu->realPart = make("Panel", go);
        for (int i = 0; i < slots; ++i) {
            GameObject* effect = make("Effect" + std::to_string(i), menu->realPart.get());
            effect->AddComponent<Text>();
            menu->effectGo.push_back(effect);
            GameObject* price = make("Price" + std::to_string(i), menu->realPart.get());
            price->AddComponent<Text>();
            menu->coinButtonTextGo.push_back(price);
        }
        if constexpr (requires { menu->noMoneyTip; }) {
            menu->noMoneyTip = make("NoMoneyTip", menu->realPart.get());
            menu->noMoneyTip->SetActive(false);
            menu->noAdTip = make("NoAdTip", menu->realPart.get());
            menu->noAdTip->SetActive(false);
        }
        fill(*menu);
        go->SetActive(true);
        frames(1);  // its first frame
        return menu;
    }

    // Buys `slot` once for each price but the last, checking the price before each purchase and
    // the last after them; answers what they cost together.
    template <class M>
    int BuyAtPrices(M& menu, int slot, const std::vector<int>& prices) {
        const auto at = static_cast<std::size_t>(slot);
        int paid = 0;
        for (std::size_t i = 0; i + 1 < prices.size(); ++i) {
            EXPECT_EQ(menu.upgradePrice[at], prices[i]) << "before purchase " << i + 1;
            menu.BuyUpgrade(slot);
            paid += prices[i];
        }
        EXPECT_EQ(menu.upgradePrice[at], prices.back()) << "after the purchases";
        return paid;
    }

    ResourceManager& ledger() { return *gm().resourceManager(); }
    int Res(ResType r) { return ledger().GetResource(static_cast<int>(r)); }
    void SetRes(ResType r, int n) { ledger().SetResource(static_cast<int>(r), n); }
    bool TipShown(TipType t) { return ui->tips[static_cast<std::size_t>(t)]->activeSelf(); }
    static std::string Label(const UpgradeMenu::ObjectArray& labels, int id) {
        return labels[static_cast<std::size_t>(id)]->GetComponent<Text>()->text;
    }
    long HeavyClicks() const { return std::count(sfx->played.begin(), sfx->played.end(), std::string("HeavyClickSFX")); }

    UiManager* ui = nullptr;
    SfxController* sfx = nullptr;
    SaveManager* save = nullptr;
};

}  // namespace qv::test
