// The status button menu and the leave menu: which buttons a level starts with by cycle and
// mode, the advance panel's rates, and the fight switch dropping what the hero carries (on the
// real island).
#include <gtest/gtest.h>

#include "combat/WaveManager.h"
#include "game/FlowFixture.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"
#include "ui/ButtonMenuController.h"
#include "world/PlayerController.h"
#include "world/PocketController.h"

namespace qv::test {
namespace {

class ButtonMenuTest : public ::testing::Test, public FlowFixture {
public:
    ButtonMenuController& menu() { return *gm().buttonMenuController(); }
    bool Shown(const char* path) { return engine.FindByPath(path)->activeSelf(); }
    std::string TextAt(const char* path) { return engine.FindByPath(path)->GetComponent<Text>()->text; }
};

// The first standard cycle starts with none: the first generator shows the state button.
TEST_F(ButtonMenuTest, ALevelStartsWithTheButtonsOfItsCycleAndMode) {
    struct Case {
        const char* name;
        int cycle;
        bool endless;
        bool state, leave, advance;
    };
    const Case cases[] = {
        {"first standard cycle", 1, false, false, false, false},
        {"a later standard cycle", 2, false, true, true, false},
        {"endless", 1, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gm().gameCycleNum = c.cycle;
        gm().isInEndless = c.endless;
        Arrive("MainScene");
        EXPECT_EQ(Shown("ButtonMenu/State"), c.state);
        EXPECT_EQ(Shown("ButtonMenu/Leave"), c.leave);
        EXPECT_EQ(Shown("ButtonMenu/Advance"), c.advance);
        EXPECT_FALSE(Shown("ButtonMenu/AdvanceInfo"));
    }
    gm().RegisterMonsterGen(make("MonsterGen"));
    EXPECT_TRUE(Shown("ButtonMenu/State"));
}

TEST_F(ButtonMenuTest, TheAdvancePanelReadsTheWaveCountAsTheRunsRates) {
    struct Case {
        int layer;
        const char* life;
        const char* glory;
    };
    Arrive("MainScene");
    for (const Case c : {Case{0, "+0%", "+0%"}, Case{7, "+70%", "+35%"}, Case{3, "+30%", "+15%"}}) {
        SCOPED_TRACE(c.layer);
        gm().waveManager()->waveCnt = c.layer;
        menu().OnAdvanceButtonClicked();
        EXPECT_EQ(Shown("ButtonMenu/AdvanceInfo"), menu().isAdvanceShow);
        EXPECT_EQ(TextAt("ButtonMenu/AdvanceInfo/Layer"), std::to_string(c.layer));
        EXPECT_EQ(TextAt("ButtonMenu/AdvanceInfo/Life"), c.life);
        EXPECT_EQ(TextAt("ButtonMenu/AdvanceInfo/Glory"), c.glory);
        EXPECT_EQ(TextAt("ButtonMenu/AdvanceInfo/Atk"), c.life);
    }
}

class ButtonMenuIslandTest : public ::testing::Test, public IslandFixture {};

// Fighting, the hero carries nothing: switching drops the pocket; switching back leaves it empty.
TEST_F(ButtonMenuIslandTest, SwitchingToFightModeEmptiesTheHerosPocket) {
    GameObject* go = make("ButtonMenu");
    auto* buttons = go->AddComponent<ButtonMenuController>();
    buttons->stateButton = make("State", go);
    buttons->stateButton->AddComponent<Image>();
    buttons->workIcon = "work";
    buttons->fightIcon = "fight";
    frames(1);
    PocketController& pocket = *gm().mainPlayer()->GetComponent<PlayerController>()->GetPocket();
    pocket.LoadItem(2, 5);
    ASSERT_EQ(pocket.itemNum, 5);
    buttons->OnStateButtonClicked();
    EXPECT_TRUE(gm().isPlayerFight);
    EXPECT_EQ(pocket.itemNum, 0);
    EXPECT_EQ(buttons->stateButton->GetComponent<Image>()->sprite, "fight");
    buttons->OnStateButtonClicked();
    EXPECT_FALSE(gm().isPlayerFight);
    EXPECT_EQ(pocket.itemNum, 0);
    EXPECT_EQ(buttons->stateButton->GetComponent<Image>()->sprite, "work");
}

}  // namespace
}  // namespace qv::test
