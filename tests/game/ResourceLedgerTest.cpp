// The scene's resource ledger, its counter texts and the selling posts.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "core/SaveManager.h"
#include "core/StoreController.h"
#include "game/GameFixture.h"
#include "host/physics/CharacterMover.h"
#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"
#include "host/ui/Text.h"
#include "ui/EmphasizeAnimator.h"

namespace qv::test {
namespace {

// Checks the counters that hold resources by id (1 money, 2 wood, 3 stone, 4 crystal, 5 glory),
// the texts shown for them, and the posts that turn a stored counter into money. A test typically
// gets a ledger, changes counters directly or by key press, then compares both the number and what
// the counter object displays. Glory is also added to a running total for the current mode's
// cycle, so some tests watch the two together. The post tests put a figure inside a trigger box,
// run a few frames and read the ledger to see whether a sale took place.
class ResourceLedgerTest : public ::testing::Test, public GameFixture {
protected:
    // Folds visibility and text into one string, so a single comparison covers both; the text of a
    // switched-off counter is not looked at.
    std::string shown(GameObject* counter) {
        if (!counter->activeSelf()) return "(hidden)";
        return counter->GetComponentInChildren<Text>(true)->text;
    }
};

TEST_F(ResourceLedgerTest, AFreshLevelShowsOnlyMoneyAndACounterStaysShownOnceItWasNonZero) {
    ResourceManager& ledger = EnterLevelWithLedger();
    frames(1);
    EXPECT_EQ(shown(ledger.moneyGo.get()), "5");
    for (GameObject* hidden : {ledger.woodGo.get(), ledger.stoneGo.get(), ledger.crystalGo.get(), ledger.gloryGo.get()})
        EXPECT_EQ(shown(hidden), "(hidden)") << hidden->name;
    EXPECT_EQ(ledger.GetResPrice(2), 1);
    EXPECT_EQ(ledger.GetResPrice(3), 4);
    EXPECT_EQ(ledger.GetResPrice(4), 30);

    ledger.AddResource(2, 1);
    EXPECT_EQ(shown(ledger.woodGo.get()), "1");
    // 1 + 1499 makes 1500, which is shortened to "1.5K".
    ledger.AddResource(2, 1499);
    EXPECT_EQ(shown(ledger.woodGo.get()), "1.5K");
    // A fresh counter at zero is hidden, but this one has been above zero, so it stays and reads
    // "0".
    ledger.SetResource(2, 0);
    EXPECT_EQ(shown(ledger.woodGo.get()), "0");
}

TEST_F(ResourceLedgerTest, StartingCountersFollowTheGlobalUpgrades) {
    struct Case {
        const char* what;
        bool endless, upgrade3, endlessUpgrade2;
        int money, others;
    };
    const Case cases[] = {
        {"standard, nothing bought", false, false, false, 5, 0},
        {"standard, upgrade 3 owned", false, true, false, 1000, 0},
        {"endless counts upgrade 3 as owned", true, false, false, 1000, 0},
        {"endless with its upgrade 2", true, false, true, 1000, 1000},
        {"endless upgrade 2 means nothing in the standard mode", false, false, true, 5, 0},
    };
    ResourceManager& ledger = EnterLevelWithLedger();
    SaveManager& save = *gm().saveManager();
    // All cases run on one ledger, so SetDefaultRes has to overwrite what the case before left:
    // the last one must bring money from 1000 back down to 5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All three inputs are written in each round, because they live in the manager and the
        // save and would otherwise carry over.
        gm().isInEndless = c.endless;
        save.globalUpgrade[3] = c.upgrade3;
        save.globalUpgradeENDLESS[2] = c.endlessUpgrade2 ? 1 : 0;
        ledger.SetDefaultRes();
        EXPECT_EQ(ledger.GetResource(1), c.money);
        for (int kind = 2; kind <= 4; ++kind) EXPECT_EQ(ledger.GetResource(kind), c.others) << kind;
        EXPECT_EQ(ledger.GetResource(5), 0);
        EXPECT_EQ(shown(ledger.gloryGo.get()), "(hidden)");
    }
}

TEST_F(ResourceLedgerTest, GloryCountsAsEarnedInTheCurrentModesCycle) {
    ResourceManager& ledger = EnterLevelWithLedger();
    frames(1);
    // One call must raise the counter and the cycle by 100 once each, although both manager and
    // ledger take part.
    gm().AddGlory(100);
    EXPECT_EQ(ledger.GetResource(5), 100);
    EXPECT_EQ(gm().gloryLastCycle, 100);
    // From here the endless total takes the earnings: the counter goes 100 + 30 = 130 while the
    // standard cycle stays at 100.
    gm().isInEndless = true;
    ledger.AddResource(5, 30);
    EXPECT_EQ(ledger.GetResource(5), 130);
    EXPECT_EQ(gm().gloryLastCycle, 100);
    EXPECT_EQ(gm().gloryLastCycleENDLESS, 30);
    ledger.AddResource(4, 30);  // only glory counts
    EXPECT_EQ(gm().gloryLastCycleENDLESS, 30);
}

TEST_F(ResourceLedgerTest, OverflowBadIdsAndAMissingGloryText) {
    // Values below zero and above 2100000000 both land on that ceiling; zero and the ceiling
    // itself pass unchanged.
    const std::pair<int, int> overflow[] = {{-5, 2100000000}, {2100000001, 2100000000}, {0, 0}, {2100000000, 2100000000}};
    for (auto [in, out] : overflow) EXPECT_EQ(gm().DealOverflow(in), out) << in;

    gm().EnterLevel();
    ResourceManager& ledger = MakeLedger(*this, /*withGlory=*/false);
    frames(1);
    ledger.AddResource(5, 40);  // stored, shown nowhere
    EXPECT_EQ(ledger.GetResource(5), 40);
    // Writing refuses ids 0 and 6, a narrower range than the 0..9 that reading allows.
    // std::out_of_range derives from std::logic_error, so it would satisfy this check too.
    EXPECT_THROW(ledger.SetResource(0, 1), std::logic_error);
    EXPECT_THROW(ledger.SetResource(6, 1), std::logic_error);
    // Kinds the console may ask for: the refusal says which index and which range.
    const std::pair<std::function<void()>, const char*> outside[] = {
        {[&] { ledger.GetResource(999999); }, "GetResource: index 999999 is outside 0..9"},
        {[&] { ledger.GetResPrice(-1); }, "GetResPrice: index -1 is outside 0..9"},
        {[&] { ledger.SetResPrice(10, 1); }, "SetResPrice: index 10 is outside 0..9"},
        {[&] { gm().RegisterResPoint(nullptr, 6); }, "RegisterResPoint: index 6 is outside 0..5"},
        {[&] { gm().RegisterChunk(5, 0, nullptr); }, "RegisterChunk x + 5: index 10 is outside 0..9"},
    };
    // The wording is compared as well as the type, so the calls are caught by hand, and
    // ADD_FAILURE reports one that returns normally. The chunk coordinate is shifted before its
    // check: x = 5 is reported as index 5 + 5 = 10.
    for (const auto& [call, message] : outside) {
        try {
            call();
            ADD_FAILURE() << "no refusal: " << message;
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), message);
        }
    }

    ledger.SetInfiniteRes();
    for (int kind = 1; kind <= 5; ++kind) EXPECT_EQ(ledger.GetResource(kind), 1000000000);
}

// A counter pushed past the top wraps round to negative, as a 32-bit register does: its text
// reads "(T_T)" and DealOverflow sets it back to the ceiling.
TEST_F(ResourceLedgerTest, DeveloperKeysPastTheTopWrapTheCounterNegative) {
    constexpr int kTop = std::numeric_limits<int>::max();
    constexpr int kBottom = std::numeric_limits<int>::min();
    struct Case {
        const char* what;
        GameState scene;
        const char* key;
        int kind, before, after;
        const char* text;
    };
    // One step past kTop is kBottom. From kTop - 999, the first 999 of the ten million reach kTop,
    // one more lands on kBottom, and the remaining 9999000 give kBottom + 10000000 - 1000. The
    // second row stops exactly at kTop, so it still gets an ordinary text.
    const Case cases[] = {
        {"key I: ten million money", GameState::MainScene, "i", 1, kTop - 999, kBottom + 10000000 - 1000, "(T_T)"},
        {"key I up to the very top", GameState::MainScene, "i", 1, kTop - 10000000, kTop, "2.1B"},
        {"key U: a hundred thousand crystal", GameState::MainScene, "u", 4, kTop, kBottom + 99999, "(T_T)"},
        {"key U in the store: a hundred thousand glory", GameState::StoreScene, "u", 5, kTop - 99999, kBottom, "(T_T)"},
    };
    ResourceManager& ledger = EnterLevelWithLedger();
    frames(1);
    // Indexed by resource id, so slot 0 is only a filler.
    GameObject* counters[] = {nullptr, ledger.moneyGo.get(), ledger.woodGo.get(), ledger.stoneGo.get(),
                              ledger.crystalGo.get(), ledger.gloryGo.get()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Key U pays crystal in the main scene and glory in the store, so the scene must be set
        // before the press.
        gm().gameState = c.scene;
        ledger.SetResource(c.kind, c.before);
        press(c.key);
        frames(2);
        EXPECT_EQ(ledger.GetResource(c.kind), c.after);
        EXPECT_EQ(shown(counters[c.kind]), c.text);
        EXPECT_EQ(gm().DealOverflow(ledger.GetResource(c.kind)), 2100000000);
    }
}

TEST_F(ResourceLedgerTest, GloryEarnedPastTheTopWrapsInTheCountersAndTheCycles) {
    constexpr int kTop = std::numeric_limits<int>::max();
    constexpr int kBottom = std::numeric_limits<int>::min();
    ResourceManager& ledger = EnterLevelWithLedger();
    frames(1);
    // Only the cycle starts at the top. The counter ends at a plain 100, while the cycle takes one
    // step to kBottom and 99 more.
    gm().gloryLastCycle = kTop;
    gm().AddGlory(100);
    EXPECT_EQ(ledger.GetResource(5), 100);
    EXPECT_EQ(gm().gloryLastCycle, kBottom + 99);

    gm().isInEndless = true;
    gm().gloryLastCycleENDLESS = kTop - 9;
    // Setting a counter does not count as earning: otherwise the cycle would have left kTop - 9
    // before the ten are added and could not end at kBottom.
    ledger.SetResource(5, kTop - 9);
    ledger.AddResource(5, 10);
    EXPECT_EQ(ledger.GetResource(5), kBottom);
    EXPECT_EQ(gm().gloryLastCycleENDLESS, kBottom);
    EXPECT_EQ(shown(ledger.gloryGo.get()), "(T_T)");
    ledger.AddResource(5, -1);  // and back round past the bottom
    EXPECT_EQ(ledger.GetResource(5), kTop);
    EXPECT_EQ(gm().gloryLastCycleENDLESS, kTop);
}

TEST_F(ResourceLedgerTest, TheStoreSceneShowsOnlyGloryAndTheMenuLeavesTextsAlone) {
    gm().gameState = GameState::StoreScene;
    ResourceManager& ledger = MakeLedger(*this);
    frames(1);
    // Slots are resource ids, so only index 5, glory, is open, without this test having added any.
    EXPECT_EQ(ledger.isResUnlocked, (std::array<bool, 10>{false, false, false, false, false, true}));

    gm().gameState = GameState::MenuScene;
    ledger.moneyGo->GetComponentInChildren<Text>(true)->text = "as laid out";
    ledger.SetResource(1, 7);
    EXPECT_EQ(shown(ledger.moneyGo.get()), "as laid out");
}

// A selling post with a trigger volume, and the hero as something that moves into it.
class SellingPostTest : public ResourceLedgerTest {
protected:
    // Kind and tree template are filled in before the caller runs a frame, because a wood post
    // settles in its first frame whether it becomes a tree.
    StoreController& post(ResType kind, Vec3 at) {
        GameObject* spot = make("Post");
        spot->transform().SetPosition(at);
        auto* box = spot->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = Vec3(2, 2, 2);
        spot->AddComponent<EmphasizeAnimator>();
        auto* store = spot->AddComponent<StoreController>();
        store->thisType = kind;
        store->treeTemplate = TemplateRef{"WoodPostTree"};
        return *store;
    }
    // Starts ten units away, clear of a post at the origin, so that moving it there counts as an
    // entry.
    GameObject* walker(const std::string& tag, bool trigger = false) {
        GameObject* w = make("Walker");
        w->tag = tag;
        w->transform().SetPosition(Vec3(0, 0, -10));
        if (trigger) {  // a volume that moves, with no body of its own
            w->AddComponent<CapsuleCollider>()->isTrigger = true;
            w->AddComponent<Rigidbody>()->isKinematic = true;
        } else {
            w->AddComponent<CharacterMover>();
        }
        return w;
    }
};

TEST_F(SellingPostTest, TheHeroSellsTheStoredCounterOfThePostsKind) {
    ResourceManager& ledger = EnterLevelWithLedger();
    StoreController& stone = post(ResType::Stone, Vec3(0, 0, 0));
    frames(1);
    // Seven stone at price 4 plus the starting 5 money makes 33.
    ledger.SetResource(3, 7);
    ledger.SetResource(2, 9);
    GameObject* hero = walker("Player");
    hero->transform().SetPosition(Vec3(0, 0, 0));
    frames(3);
    EXPECT_EQ(ledger.GetResource(3), 0);
    EXPECT_EQ(ledger.GetResource(1), 5 + 7 * 4);
    EXPECT_EQ(ledger.GetResource(2), 9);  // another kind stays
    EXPECT_TRUE(stone.gameObject().GetComponent<EmphasizeAnimator>()->isPlaying);  // the post pops

    // Back in with nothing stored: nothing happens.
    hero->transform().SetPosition(Vec3(0, 0, -10));
    // The hero has to spend some frames outside, so that his return is a new entry and not a
    // continued stay.
    frames(3);
    hero->transform().SetPosition(Vec3(0, 0, 0));
    frames(40);
    EXPECT_EQ(ledger.GetResource(1), 33);
    EXPECT_FALSE(stone.gameObject().GetComponent<EmphasizeAnimator>()->isPlaying);
}

TEST_F(SellingPostTest, OnlyTheHerosOwnBodySells) {
    ResourceManager& ledger = EnterLevelWithLedger();
    post(ResType::Crystal, Vec3(0, 0, 0));
    frames(1);
    ledger.SetResource(4, 2);
    // Two bodies with the wrong tag and one trigger volume with the right tag: neither the tag nor
    // a solid body is enough alone.
    for (auto [tag, trigger] : {std::pair{"Robot", false}, std::pair{"Detector", false}, std::pair{"Player", true}}) {
        SCOPED_TRACE(tag);
        GameObject* w = walker(tag, trigger);
        w->transform().SetPosition(Vec3(0, 0, 0));
        frames(3);
        EXPECT_EQ(ledger.GetResource(4), 2);
        // Removed at once, so the next round has no leftover figure in the post.
        engine.DestroyImmediate(w);
    }
}

TEST_F(SellingPostTest, EveryWoodPostAfterTheFirstBecomesATree) {
    EnterLevelWithLedger();
    GameObject* parent = make("Posts");
    StoreController& first = post(ResType::Wood, Vec3(1, 0, 0));
    StoreController& second = post(ResType::Wood, Vec3(5, 0, 2));
    StoreController& stone = post(ResType::Stone, Vec3(9, 0, 0));
    // Parented before the first frame, so the test can see that the tree appears under the post's
    // own parent and at its spot.
    second.gameObject().SetParent(parent);
    frames(1);
    EXPECT_TRUE(first.gameObject().activeSelf());
    EXPECT_TRUE(stone.gameObject().activeSelf());
    EXPECT_FALSE(second.gameObject().activeSelf());
    // The replaced post is only switched off and stays as child 0; the tree is child 1. This is an
    // ASSERT because the next line indexes that child.
    ASSERT_EQ(parent->children().size(), 2u);
    GameObject* tree = parent->children()[1];
    EXPECT_NEAR(glm::distance(tree->transform().position(), Vec3(5, 0, 2)), 0.0f, 1e-5f);
    EXPECT_FALSE(first.isFirstFrame || second.isFirstFrame);
}

}  // namespace
}  // namespace qv::test
