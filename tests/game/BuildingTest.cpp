// Building health: healing after the last hit and only between waves, the test switch, the
// pulse of a hit, keeping the fraction when the maximum changes, destruction handed to the
// building's controller; barriers: hidden in the standard mode, standing in the endless mode
// with their upgrade, building during a wave, rebuilding, the purchase by the hero; life bars.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "combat/BarrierController.h"
#include "combat/BuildingFunction.h"
#include "combat/LifeBarController.h"
#include "core/SaveManager.h"
#include "game/GameFixture.h"
#include "host/physics/CharacterMover.h"
#include "host/physics/Collider.h"
#include "host/ui/Image.h"
#include "ui/EmphasizeAnimator.h"
#include "world/Warehouse.h"

namespace qv::test {
namespace {

// Exercises building health, destruction and barriers by assembling small object trees, applying
// hits and then stepping simulated frames or seconds. A building is put together while inactive,
// so its activation sees the final fields and controller, and its health, state and life bar are
// read back afterwards. Barriers start Dead and either build themselves, are built by a call, or
// are bought by the hero. Game mode and upgrades have to be set before a barrier's first frames,
// because that is when it decides whether to stand. Waves, losses and wood are shared through the
// game manager and the ledger.
class BuildingTest : public ::testing::Test, public GameFixture {
protected:
    BuildingTest() : ledger(EnterLevelWithLedger()) {}

    // A life bar whose fill shows on `Bar/Fill`.
    LifeBarController* AddLifeBar(GameObject* owner) {
        auto* bar = owner->AddComponent<LifeBarController>();
        bar->lifeBar = make("Bar", owner);
        bar->bar = make("Fill", bar->lifeBar.get());
        bar->bar->AddComponent<Image>();
        return bar;
    }
    // A building of `maxHp` with a life bar and a model that pulses; `controller` adds its own
    // controller before the building comes into play.
    template <class Controller = void>
    BuildingFunction* MakeBuilding(float maxHp, BuildingState defaultState = BuildingState::Normal) {
        GameObject* go = make("Building");
        // Inactive while it is assembled: activation reads maxHp and defaultState, and tests check
        // health and state straight afterwards without stepping a frame.
        go->SetActive(false);
        AddLifeBar(go);
        // Has to follow the life bar: the pulse test finds the model as the second child.
        make("Model", go)->AddComponent<EmphasizeAnimator>();
        auto* building = go->AddComponent<BuildingFunction>();
        building->maxHp = maxHp;
        building->defaultState = defaultState;
        // With the default void no controller is added, which gives the bare building whose
        // destruction has to throw.
        if constexpr (!std::is_void_v<Controller>) go->AddComponent<Controller>();
        go->SetActive(true);
        return building;
    }
    float barFill(BuildingFunction* b) { return b->barCon->bar->GetComponent<Image>()->fillAmount; }

    ResourceManager& ledger;
};

TEST_F(BuildingTest, ComesIntoPlayRegisteredAtFullHealthInItsDefaultState) {
    BuildingFunction* standing = MakeBuilding<WarehouseController>(800);
    BuildingFunction* plot = MakeBuilding<BarrierController>(500, BuildingState::Dead);
    EXPECT_EQ(standing->state, BuildingState::Normal);
    EXPECT_EQ(plot->state, BuildingState::Dead);
    // No frame has run yet, so current health and the base maximum are already set by activation.
    EXPECT_EQ(standing->nowHP, 800.0f);
    EXPECT_EQ(standing->oriMaxHP, 800.0f);
    EXPECT_FALSE(standing->barCon->lifeBar->activeSelf());  // a full bar is hidden
    ASSERT_EQ(gm().buildings.size(), 2u);
    EXPECT_EQ(gm().buildings[0].get(), &standing->gameObject());
}

TEST_F(BuildingTest, HealsFifteenSecondsAfterTheLastHitAtATenthASecondOnlyBetweenWaves) {
    BuildingFunction* b = MakeBuilding<WarehouseController>(1000);
    frames(1);
    b->GetHit(400);
    seconds(10);
    // 600 health is left before this hit and 500 after it. If the wait still ran from the first
    // hit, healing would begin 5 s into the next 14.9 s.
    b->GetHit(100);  // the wait starts again
    EXPECT_EQ(b->nowHP, 500.0f);
    EXPECT_NEAR(barFill(b), 0.5f, 1e-6f);
    EXPECT_TRUE(b->barCon->lifeBar->activeSelf());
    seconds(14.9);
    EXPECT_EQ(b->nowHP, 500.0f);
    // The first 0.1 s completes the 15 s wait; 2.5 s at a tenth of 1000 per second then adds 250.
    // The tolerance of 5 covers about three frames of healing.
    seconds(0.1 + 2.5);
    EXPECT_NEAR(b->nowHP, 750.0f, 5.0f);
    gm().isEnemyWaveIn = true;  // a wave pauses healing
    seconds(3);
    EXPECT_NEAR(b->nowHP, 750.0f, 5.0f);
    gm().isEnemyWaveIn = false;
    // The missing 250 needs 2.5 s, so reaching the maximum here also shows that a wave only
    // suspends healing and does not start a new 15 s wait. The spare 0.1 s covers the tolerance
    // above, and the exact comparison proves the cap.
    seconds(2.6);
    EXPECT_EQ(b->nowHP, 1000.0f);  // capped at the maximum
    EXPECT_FALSE(b->barCon->lifeBar->activeSelf());
}

TEST_F(BuildingTest, HitsGoThroughDefenceAndAreIgnoredWhenDeadOrWithTheTestSwitch) {
    BuildingFunction* b = MakeBuilding<WarehouseController>(1000);
    // A rate of 0.25 takes a quarter off the damage: 100 becomes 75, leaving 925.
    b->defRate = 0.25f;
    b->GetHit(100);
    EXPECT_EQ(b->nowHP, 925.0f);
    gm().isCheat = true;
    b->GetHit(100);
    EXPECT_EQ(b->nowHP, 925.0f);
    gm().isCheat = false;
    // Only the state is changed and 925 health remains, so it is the Dead state, not empty health,
    // that makes the next hit count for nothing.
    b->state = BuildingState::Dead;
    b->GetHit(100);
    EXPECT_EQ(b->nowHP, 925.0f);
}

TEST_F(BuildingTest, AHitPulsesTheBuildingToOnePointThreeItsHeight) {
    BuildingFunction* b = MakeBuilding<WarehouseController>(1000);
    frames(1);
    b->GetHit(10);
    // Child 0 is the life bar and child 1 the model, in the order MakeBuilding adds them.
    Transform& model = b->gameObject().children()[1]->transform();
    float tallest = 0.0f;
    // Samples half a second frame by frame and keeps the largest height. A frame need not land
    // exactly on the peak, hence the tolerance of 0.03.
    for (int i = 0; i < 30; ++i, frames(1)) tallest = std::max(tallest, model.localScale().y);
    EXPECT_NEAR(tallest, 1.3f, 0.03f);
}

TEST_F(BuildingTest, SetMaxHPKeepsTheHealthFractionOfTheBaseMaximum) {
    BuildingFunction* b = MakeBuilding<WarehouseController>(1000);
    b->GetHit(500);
    // The argument is a factor on oriMaxHP. Health is at 500 of 1000, so half of the new 1200
    // gives 600.
    b->SetMaxHP(1.2f);
    EXPECT_FLOAT_EQ(b->maxHp, 1200.0f);
    EXPECT_FLOAT_EQ(b->nowHP, 600.0f);
    // Were the factor applied to the current maximum, 1.0 would leave 1200; returning to 1000
    // shows that calls do not compound.
    b->SetMaxHP(1.0f);  // always of the base, however often
    EXPECT_FLOAT_EQ(b->maxHp, 1000.0f);
    EXPECT_FLOAT_EQ(b->nowHP, 500.0f);
}

TEST_F(BuildingTest, DestructionGoesToTheBuildingsControllerAndAnyOtherIsAnError) {
    gm().isInEndless = true;
    gm().saveManager()->globalUpgradeENDLESS[3] = 1;
    BuildingFunction* barrierBuilding = MakeBuilding<BarrierController>(500, BuildingState::Dead);
    auto* barrier = barrierBuilding->gameObject().GetComponent<BarrierController>();
    barrier->realPart = make("Spikes", &barrier->gameObject());
    barrier->basementPart = make("Foundation", &barrier->gameObject());
    // The barrier builds itself in these frames; the parts are assigned after activation but
    // before the building step needs them.
    frames(2);
    ASSERT_TRUE(barrier->isActivated);
    barrierBuilding->GetHit(600);
    // The building is Dead by now, so this hit is ignored and the loss counter stays at 1.
    barrierBuilding->GetHit(600);  // no second loss
    EXPECT_EQ(gm().buildingsLost, 1);
    EXPECT_EQ(barrierBuilding->state, BuildingState::Dead);
    EXPECT_EQ(barrierBuilding->nowHP, 0.0f);
    EXPECT_FALSE(barrier->isActivated);
    EXPECT_FALSE(barrier->realPart->activeSelf());
    EXPECT_TRUE(barrier->basementPart->activeSelf());

    BuildingFunction* bare = MakeBuilding(100);
    // Damage equal to the remaining health already destroys. The state is Dead even though the
    // call throws, so it is set before the missing controller is reported.
    EXPECT_THROW(bare->GetHit(100), std::logic_error);
    EXPECT_EQ(bare->state, BuildingState::Dead);
}

class BarrierTest : public BuildingTest {
protected:
    // Returns a barrier that is still Dead; callers step frames before expecting it to stand. The
    // trigger box reaches 1 unit from the origin on each axis, so a hero parked at x = 10 is well
    // outside.
    BarrierController* MakeBarrier() {
        BuildingFunction* b = MakeBuilding<BarrierController>(500, BuildingState::Dead);
        auto* barrier = b->gameObject().GetComponent<BarrierController>();
        barrier->realPart = make("Spikes", &barrier->gameObject());
        barrier->basementPart = make("Foundation", &barrier->gameObject());
        auto* area = barrier->gameObject().AddComponent<BoxCollider>();
        area->isTrigger = true;
        area->size = Vec3(2, 2, 2);
        return barrier;
    }
    // Call this before the barrier's first frames; changing the values later does not replay its
    // opening decision.
    void OwnBarriers(bool endless, int upgrade3, int upgrade10 = 0) {
        gm().isInEndless = endless;
        gm().saveManager()->globalUpgradeENDLESS[3] = upgrade3;
        gm().saveManager()->globalUpgradeENDLESS[10] = upgrade10;
    }
    int wood() { return ledger.GetResource(2); }
    BuildingFunction* building(BarrierController* b) { return b->gameObject().GetComponent<BuildingFunction>(); }
};

TEST_F(BarrierTest, FirstFrameStandsOnlyInTheEndlessModeWithItsUpgrade) {
    struct Case {
        const char* what;
        bool endless;
        int upgrade3;
        bool stands;
    };
    const Case cases[] = {
        {"standard mode", false, 1, false},
        {"endless without the upgrade", true, 0, false},
        {"endless with the upgrade", true, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OwnBarriers(c.endless, c.upgrade3);
        // Resetting the wood for each case makes -200 the cost of this barrier alone. Barriers
        // from the earlier cases are switched off and take no part.
        ledger.SetResource(2, 0);
        BarrierController* barrier = MakeBarrier();
        frames(2);
        EXPECT_EQ(barrier->gameObject().activeSelf(), c.stands);
        EXPECT_EQ(barrier->isActivated, c.stands);
        EXPECT_EQ(building(barrier)->state, c.stands ? BuildingState::Normal : BuildingState::Dead);
        EXPECT_EQ(wood(), c.stands ? -200 : 0);  // an automatic build pays, even below zero
        // Barriers of earlier cases stay registered, so the newest is the last entry. Registration
        // happens even for one that ends up hidden.
        EXPECT_EQ(gm().barriers.back().get(), &barrier->gameObject());
    }
    EXPECT_TRUE(log.contains("拒马启动:Building"));
}

TEST_F(BarrierTest, EndlessHealthUpgradeRaisesMaximumAndBase) {
    OwnBarriers(true, 1, 150);
    BarrierController* barrier = MakeBarrier();
    frames(2);
    // An upgrade value of 150 turns the base of 500 into 750. Since oriMaxHP rises too, later
    // SetMaxHP factors work from 750.
    EXPECT_FLOAT_EQ(building(barrier)->maxHp, 750.0f);
    EXPECT_FLOAT_EQ(building(barrier)->nowHP, 750.0f);
    EXPECT_FLOAT_EQ(building(barrier)->oriMaxHP, 750.0f);
}

TEST_F(BarrierTest, BuildsDuringAWaveOnlyWhenAskedByTheGameAndRebuildsAfterDestruction) {
    OwnBarriers(true, 1);
    BarrierController* barrier = MakeBarrier();
    frames(2);
    // Set after the automatic build has been paid, so the sums below start from exactly 1000.
    ledger.SetResource(2, 1000);
    building(barrier)->GetHit(1000);
    ASSERT_FALSE(barrier->isActivated);
    gm().isEnemyWaveIn = true;
    // Rebuild is refused during a wave, while Build(true) goes through, restores full health and
    // takes 200 wood, leaving 800.
    barrier->Rebuild();
    EXPECT_FALSE(barrier->isActivated);
    barrier->Build(true);
    EXPECT_TRUE(barrier->isActivated);
    EXPECT_EQ(building(barrier)->nowHP, 500.0f);
    barrier->Build(true);  // already standing: nothing, nothing paid
    EXPECT_EQ(wood(), 800);
    building(barrier)->GetHit(1000);
    gm().isEnemyWaveIn = false;
    // With the wave over the same call succeeds and pays another 200, leaving 600.
    barrier->Rebuild();
    EXPECT_TRUE(barrier->isActivated);
    EXPECT_EQ(wood(), 600);
}

TEST_F(BarrierTest, TheHeroBuysAFallenBarrierByWalkingIntoItWhenItCanPay) {
    OwnBarriers(true, 1);
    BarrierController* barrier = MakeBarrier();
    GameObject* hero = make("Hero");
    hero->tag = "Player";
    hero->transform().SetPosition(Vec3(10, 0, 0));
    hero->AddComponent<CharacterMover>();
    frames(2);
    // The barrier built itself in the first frames; 1000 damage against 500 health fells it, which
    // makes it purchasable.
    building(barrier)->GetHit(1000);
    struct Case {
        const char* what;
        int wood;
        bool wave;
        bool stands;
    };
    // 199 is one short of the price and 200 exactly meets it. The successful case comes last
    // because the barrier stands from then on.
    const Case cases[] = {
        {"too little wood", 199, false, false},
        {"during a wave", 1000, true, false},
        {"enough wood between waves", 200, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ledger.SetResource(2, c.wood);
        gm().isEnemyWaveIn = c.wave;
        hero->transform().SetPosition(Vec3(0, 0, 0));
        frames(3);
        EXPECT_EQ(barrier->isActivated, c.stands);
        EXPECT_EQ(wood(), c.stands ? c.wood - 200 : c.wood);
        // Stepping out and running frames ends the contact, so the next case begins with a fresh
        // entry into the trigger.
        hero->transform().SetPosition(Vec3(10, 0, 0));
        frames(3);
    }
}

TEST_F(BuildingTest, ALifeBarShowsOnlyBetweenEmptyAndFull) {
    GameObject* owner = make("Owner");
    LifeBarController* bar = AddLifeBar(owner);
    frames(1);
    EXPECT_FLOAT_EQ(bar->bar->GetComponent<Image>()->color.a, 0.7f);
    // The fill amount is written even while the bar is hidden, and 0.5 after 0 shows that a hidden
    // bar comes back.
    for (float fill : {1.0f, 0.0f, 0.5f}) {
        bar->SetBar(fill);
        EXPECT_EQ(bar->lifeBar->activeSelf(), fill == 0.5f) << fill;
        EXPECT_FLOAT_EQ(bar->bar->GetComponent<Image>()->fillAmount, fill);
    }
    EXPECT_FALSE(log.contains("Bar未注册"));
    // Neither part is assigned here. The check just before rules out that the properly wired bar
    // wrote the message.
    make("Unset")->AddComponent<LifeBarController>();
    frames(1);
    EXPECT_TRUE(log.contains("Bar未注册"));
}

}  // namespace
}  // namespace qv::test
