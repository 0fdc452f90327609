#pragma once
// What every upgrade menu of a level shares: a panel shown while the menu is open, numbered
// slots (arrays by upgrade id, index 0 empty) with an effect label and a price label each, a
// price and a value per slot, and the ledger the purchases are paid from. Each kind of
// facility has its own menu built on this one.
#include <string>
#include <vector>

#include <functional>

#include "host/core/Component.h"
#include "host/core/Registry.h"
#include "host/core/Routine.h"

namespace qv {

class ResourceManager;

class UpgradeMenu : public Component {
public:
    using ObjectArray = std::vector<Ref<GameObject>>;
    // Prices grow no further than the counters' ceiling, which no counter passes: past it the
    // product would not fit and could come out negative, a price that pays the buyer.
    static constexpr int kPriceCeiling = 2100000000;
    // A price after a purchase: the product worked out in floats, truncated toward zero, and
    // held at kPriceCeiling.
    static int GrownPrice(int price, float factor);

    Ref<GameObject> realPart;  // the panel
    bool isMenuActive = false;
    Ref<ResourceManager> resMgr;
    ObjectArray effectGo;          // effect labels by upgrade id
    ObjectArray coinButtonTextGo;  // price labels by upgrade id
    std::vector<int> upgradePrice;
    std::vector<int> upgradeEffect;

    // Shows or hides the panel; a menu that refreshes its labels on opening does it here.
    void SetMenuActive(bool isActive);
    void CloseMenu() { SetMenuActive(false); }
    int GetCrystal();
    int GetMoney();

    // The UI manager's tips; the menus with tips of their own answer with those instead.
    virtual void OpenNoAdTip();
    virtual void OpenNoMoneyTip();
    void OpenMaxLevelTip();
    void OpenPrerequisiteTip();

    static void Describe(ClassInfo<UpgradeMenu>& c);

protected:
    UpgradeMenu() = default;  // only as one of the menus
    virtual void MenuShown() {}
    // The ledger, taken from the game manager again whenever it is missing.
    ResourceManager* Ledger();
    int Resource(int resType);
    void SetResource(int resType, int num);
    // The slot of `upgradeID`, or an error naming the menu for an id it has no slot for (an id
    // from a button or the console): nothing has changed when it is raised.
    std::size_t SlotOf(int upgradeID) const;
    void SetEffectText(int upgradeID, const std::string& text);
    void SetPriceText(int upgradeID, const std::string& text);
    void PlayHeavyClick();
    // Takes the slot's price in `resType` from the ledger, or shows the no-money tip and answers
    // false; a free purchase takes nothing.
    bool PaySlot(std::size_t slot, int resType, bool isAdmin);
    // A line "null" for each of the price labels 1 to `lastID` the scene did not give.
    void LogMissingPriceLabels(int lastID) const;

    // "锁定" for a locked slot, the price while below the cap, `fullText` at or above it.
    static std::string CappedPriceText(int price, int value, int cap, const std::string& fullText);
    static std::string Percent(int value) { return std::to_string(value) + "%"; }

    // The endless mode's multi-buy: a press bought by the player is bought twice more, 0.05 s
    // apart, each with its own checks and payment.
    static bool IsMultiBuy(bool isMulti);
    Routine RepeatPurchase(std::function<void()> purchase);
};

}  // namespace qv
