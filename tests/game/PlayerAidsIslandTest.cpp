// The player's optional aids on the real island, driven by the console as a script would: the
// next wave's preview in the wave window, the towers' range rings by the setting, and the
// markers at the screen's edge pointing to a building under attack off screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "game/GameFixture.h"
#include "host/render/Camera.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiSystem.h"
#include "ui/AttackMarker.h"

namespace qv::test {
namespace {

constexpr const char* kTownCenter = "Island/Chunk_0_0/RealPart/TownCenter";
constexpr const char* kTower1 = "Island/Chunk_2_0/RealPart/TowerSite_1";
constexpr const char* kTower2 = "Island/Chunk_0_2/RealPart/TowerSite_2";
constexpr const char* kPreview = "WaveInfo/Window/Preview";

class PlayerAidsIslandTest : public ::testing::Test, public IslandFixture {
protected:
    void expect(const std::string& line, const std::string& answer) { EXPECT_EQ(run(line), answer) << line; }
    void Open(const std::string& chunk) { expect("call Island/" + chunk + " ChunkController.BuyChunk true", "ok"); }
    void Setting(const std::string& field, bool on) {
        expect("set GameManagerGO GameSettings." + field + (on ? " true" : " false"), "ok");
    }
    void PlaceHero(const Vec3& at) {
        expect("set MainPlayer Transform.position (" + std::to_string(at.x) + ", 0, " + std::to_string(at.z) + ")", "ok");
    }
    bool Shown(const std::string& path) { return run("active " + path) == "ok true"; }
    static std::string Ring(const std::string& tower) { return tower + "/Range/AttackRange/AttackRangeImage"; }
    // Whether the camera shows a point, as the markers judge it.
    static bool OnScreen(const Vec3& at) {
        const Vec2 screen = UiSystem::current().screenSize();
        const Vec3 p = Camera::main()->WorldToScreenPoint(at, screen);
        return p.z > 0.0f && p.x >= 0.0f && p.x <= screen.x && p.y >= 0.0f && p.y <= screen.y;
    }
};

TEST_F(PlayerAidsIslandTest, TheWaveWindowPreviewsTheFirstWaveUnlessTheSettingIsOff) {
    for (const char* chunk : {"Chunk_1_0", "Chunk_2_0", "Chunk_2_1", "Chunk_2_2"}) Open(chunk);
    frames(2);
    expect("active WaveInfo/Window", "ok true");
    expect(std::string("active ") + kPreview, "ok true");
    expect(std::string("get ") + kPreview + "/Slime/Count Text.text", "ok \"×3\"");  // wave 1: three Slimes
    expect(std::string("active ") + kPreview + "/Slime", "ok true");
    expect(std::string("active ") + kPreview + "/Turtle", "ok false");
    expect("active WaveInfo/Window/FightButton", "ok true");
    Setting("wavePreview", false);
    frames(1);
    expect(std::string("active ") + kPreview, "ok false");
    expect("active WaveInfo/Window/FightButton", "ok true");
}

// Tower 1 stands, tower 2 is a bare plot; the hero stands 2 units beside plot 2 (nearer than the
// plot's reach, farther than a tower's own ring rule) or far from every tower.
TEST_F(PlayerAidsIslandTest, RangeRingsShowForEveryStandingTowerNearAPlotOrWithAMenuOpenOnlyWhenOn) {
    for (const char* chunk : {"Chunk_1_0", "Chunk_2_0", "Chunk_0_1", "Chunk_0_2"}) Open(chunk);
    frames(2);
    expect(std::string("call ") + kTower1 + " TowerController.BuildTower", "ok");
    const Vec3 nearPlot2 = positionOf(kTower2) + Vec3(2.0f, 0.0f, 0.0f);
    const Vec3 far = positionOf(kTower1) + Vec3(-4.0f, 0.0f, 0.0f);
    struct Case {
        const char* what;
        bool rings;
        bool nearPlot;
        bool menuOpen;
        bool tower1, tower2, townCenter;
    };
    const Case cases[] = {
        {"off, near a plot", false, true, false, false, false, false},
        {"off, a menu open", false, false, true, false, false, false},
        {"on, near a plot", true, true, false, true, false, true},
        {"on, far from the towers", true, false, false, false, false, false},
        {"on, a menu open", true, false, true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Setting("rangeRings", c.rings);
        PlaceHero(c.nearPlot ? nearPlot2 : far);
        expect(std::string("call GameManager UiManager.SetTowerUpgradeMenuActive ") + (c.menuOpen ? "true" : "false") +
                   " 1", "ok");
        frames(2);
        EXPECT_EQ(Shown(Ring(kTower1)), c.tower1);
        EXPECT_EQ(Shown(Ring(kTower2)), c.tower2);
        EXPECT_EQ(Shown(Ring(kTownCenter)), c.townCenter);
    }
}

// Tower 2 is hit while the camera follows the hero ten units from it toward the top of the
// screen (the tower lies below the screen's bottom edge), then while the hero stands beside it.
TEST_F(PlayerAidsIslandTest, AMarkerPointsToABuildingUnderAttackOffScreenForTwoSeconds) {
    for (const char* chunk : {"Chunk_0_1", "Chunk_0_2", "Chunk_1_0", "Chunk_1_1"}) Open(chunk);
    frames(2);
    expect(std::string("call ") + kTower2 + " TowerController.BuildTower", "ok");
    const Vec3 tower = positionOf(kTower2);
    const auto hit = [&] { expect(std::string("call ") + kTower2 + " BuildingFunction.GetHit 1", "ok"); };
    PlaceHero(tower + Vec3(7.1f, 0.0f, -7.1f));  // the view looks along (1, 0, -1)
    seconds(3.0);  // the camera catches up
    ASSERT_FALSE(OnScreen(tower));

    hit();
    frames(1);
    ASSERT_TRUE(Shown("AttackMarkers/Marker1"));
    EXPECT_FALSE(Shown("AttackMarkers/Marker2"));
    // On the inset edge, its pointer the way the building lies.
    const Vec2 screen = UiSystem::current().screenSize();
    const GameObject* marker = engine.FindByPath("AttackMarkers/Marker1");
    const Vec2 at = marker->GetComponent<RectTransform>()->anchoredPosition;
    const Vec2 pointer = marker->FindChild("Pointer")->GetComponent<RectTransform>()->anchoredPosition;
    const Vec2 half = Vec2(screen.y > 0 ? 720.0f * screen.x / screen.y : 0.0f, 720.0f) * 0.5f - Vec2(AttackMarker::kEdgeInset);
    EXPECT_NEAR(std::max(std::fabs(at.x) / half.x, std::fabs(at.y) / half.y), 1.0f, 1e-3f);
    const Vec3 p = Camera::main()->WorldToScreenPoint(tower, screen);
    const Vec2 way = (Vec2(p.x, p.y) - screen * 0.5f) * (p.z > 0.0f ? 1.0f : -1.0f);
    EXPECT_GT(glm::dot(glm::normalize(pointer), glm::normalize(way)), 0.999f);
    EXPECT_GT(glm::dot(glm::normalize(at), glm::normalize(way)), 0.999f);

    seconds(1.5);
    EXPECT_TRUE(Shown("AttackMarkers/Marker1"));
    seconds(0.7);  // two seconds since the hit
    EXPECT_FALSE(Shown("AttackMarkers/Marker1"));

    Setting("attackMarker", false);
    hit();
    frames(1);
    EXPECT_FALSE(Shown("AttackMarkers/Marker1"));
    Setting("attackMarker", true);

    PlaceHero(tower + Vec3(2.5f, 0.0f, 0.0f));
    seconds(3.0);
    ASSERT_TRUE(OnScreen(tower));
    hit();
    frames(1);
    EXPECT_FALSE(Shown("AttackMarkers/Marker1"));
}

}  // namespace
}  // namespace qv::test
