// Monster generators and the wave schedule, on a level built in code: the wave mix of every
// kind by mode and wave, releases every half second from each generator, the endless crowd
// pause, generators left out of the endless mode, where monsters appear; the first countdowns,
// fight-at-once and its confirmation, robots called home, the end of a cycle (once), a restored
// level past its last wave, the endless rhythm, the last-wave key and the countdown's text.
// Monsters are small templates written for the test, one per kind and named after it: a top
// object and a body below it that carries the enemy bookkeeping, as the real monsters do.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "combat/BarrierController.h"
#include "combat/BuildingFunction.h"
#include "combat/MonsterGenController.h"
#include "combat/WaveManager.h"
#include "core/GameSettings.h"
#include "core/SaveManager.h"
#include "game/GameFixture.h"
#include "host/core/Application.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "ui/UiManager.h"
#include "ui/WavePreview.h"
#include "world/RobotController.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using CharType = GameManager::CharType;
using Counts = std::array<int, 8>;  // Slime to GiantWizard

// The order matters: the index into this table is also the index into kTemplateFields and into
// each Counts row. The same strings serve as template file names, as the names of the released
// objects and as the names of the preview badges.
constexpr std::array<const char*, 8> kKinds = {"Slime", "Turtle", "Boxer", "Chest",
                                               "Grunt", "GiantBoxer", "Wizard", "GiantWizard"};
// Pointers to the generator's template members, so that a loop can fill all eight. They must stay
// in the order of kKinds, where GiantBoxer comes before Wizard; a swap would make a generator
// release one kind under another's count.
constexpr std::array<TemplateRef MonsterGenController::*, 8> kTemplateFields = {
    &MonsterGenController::slime, &MonsterGenController::turtle, &MonsterGenController::boxer,
    &MonsterGenController::chest, &MonsterGenController::grunt, &MonsterGenController::giantBoxer,
    &MonsterGenController::wizard, &MonsterGenController::giantWizard};

// The enumerators of these eight kinds start at 1, one above the table index, so Slime at index 0
// is value 1. The preview's badges use the same shift.
CharType Kind(std::size_t index) { return static_cast<CharType>(index + 1); }

// Gives each test its own set of templates on disk and helpers that build a level from generators,
// a wave window and a preview. Tests either let the schedule run, by way of Level and
// StartWaveNow, or drive a single generator directly.
class WaveTest : public ::testing::Test, public GameFixture {
protected:
    // The process number in the directory name keeps test processes running side by side from
    // deleting each other's templates.
    WaveTest() : content_(fs::temp_directory_path() / ("qv-wavetest-" + std::to_string(getpid()))) {
        fs::create_directories(content_ / "templates");
        // Each template is a named top object with a child holding the EnemyController. The
        // registry therefore holds the child, while the generator's children are the top objects;
        // KillAll and Released depend on this split.
        for (const char* kind : kKinds)
            std::ofstream(content_ / "templates" / (std::string(kind) + ".json"))
                << R"({"name": ")" << kind << R"(", "children": [{"name": "Body", "components": [{"class": "EnemyController"}]}]})";
        Application::SetContentDirectory(content_);
        gm().EnterLevel();
    }
    ~WaveTest() override {
        // The content directory is a setting of the whole process, so it is given back before the
        // files behind it are removed.
        Application::SetContentDirectory({});
        fs::remove_all(content_);
    }

    // The generator does not count as registered on return; a frame has to run first. A test may
    // use that gap to set flags, as the one for isDisableInEndless does.
    MonsterGenController* Generator(Vec3 at = Vec3(0.0f)) {
        GameObject* go = make("MonsterGen");
        go->transform().SetPosition(at);
        auto* generator = go->AddComponent<MonsterGenController>();
        for (std::size_t k = 0; k < kKinds.size(); ++k) generator->*kTemplateFields[k] = TemplateRef{kKinds[k]};
        return generator;
    }
    // The wave window on "WaveInfo", its name and countdown texts inside it.
    WaveManager* MakeWaveInfo() {
        // The name is relied on elsewhere: FreshLevel finds the old window by it, and the console
        // commands address it.
        GameObject* go = make("WaveInfo");
        auto* waves = go->AddComponent<WaveManager>();
        // Only this inner object is shown and hidden. The manager sits on the parent, which stays
        // active, so the schedule goes on while the window is hidden.
        waves->realPart = make("Window", go);
        waves->waveName = make("Name", waves->realPart.get());
        waves->waveName->AddComponent<Text>();
        waves->waveTime = make("Time", waves->realPart.get());
        waves->waveTime->AddComponent<Text>();
        return waves;
    }
    // A level of standard cycle `cycle` (or the endless mode) with its wave window and
    // `generators` generators, after the frame in which they registered.
    WaveManager* Level(int cycle, bool endless, int generators = 1) {
        // Cycle and mode are set before any generator exists, because the first registration picks
        // the opening countdown from them.
        gm().gameCycleNum = cycle;
        gm().isInEndless = endless;
        WaveManager* waves = MakeWaveInfo();
        // Four apart, while monsters appear within 1 of their generator, so the crowds of two
        // neighbours start out separate.
        for (int i = 0; i < generators; ++i) Generator(Vec3(4.0f * i, 0.0f, 0.0f));
        frames(1);
        return waves;
    }
    // Indexed by order of registration. A wrong index throws from at() and fails the test at that
    // point.
    MonsterGenController* Gen(int index) {
        return gm().monsterGen.at(static_cast<std::size_t>(index))->GetComponent<MonsterGenController>();
    }
    // The window's preview row, a badge with its count for each kind, as the level's data builds it.
    WavePreview* AddPreview(WaveManager* waves) {
        GameObject* window = waves->realPart.get();
        auto* preview = window->AddComponent<WavePreview>();
        preview->waveManager = waves;
        preview->previewPart = make("Preview", window);
        preview->previewPart->AddComponent<RectTransform>();
        // An empty entry at index 0, so that a badge's index equals its CharType value: Slime's
        // badge is at 1, GiantWizard's at 8.
        preview->badges.emplace_back();
        for (const char* kind : kKinds) {
            GameObject* badge = make(kind, preview->previewPart.get());
            badge->AddComponent<RectTransform>();
            make("Count", badge)->AddComponent<Text>();
            preview->badges.emplace_back(badge);
        }
        return preview;
    }
    // What the preview shows of each kind: 0 for a hidden badge.
    static Counts Previewed(const WavePreview* preview) {
        Counts out{};
        for (std::size_t k = 0; k < kKinds.size(); ++k) {
            const GameObject* badge = preview->badges[k + 1].get();
            // A hidden badge is left at 0 without reading its text, which may still be that of an
            // earlier wave.
            if (!badge->activeSelf()) continue;
            const std::string text = badge->FindChild("Count")->GetComponent<Text>()->text;
            EXPECT_TRUE(text.starts_with("×")) << text;
            // The sign before the number takes more than one byte in UTF-8, so its length is
            // measured and not taken as 1.
            out[k] = std::stoi(text.substr(std::string("×").size()));
        }
        return out;
    }
    // A countdown at 0 starts the wave in the next frame.
    void StartWaveNow(WaveManager* waves) {
        waves->waveTimeDown = 0.0f;
        frames(1);
    }
    // Removes every registered monster at once, as their bodies' removal after death would.
    void KillAll() {
        // Works on a copy, so that the loop does not depend on what destroying a monster does to
        // the registry.
        const GameManager::ObjectList monsters = gm().enemies;
        for (const Ref<GameObject>& body : monsters)
            if (GameObject* b = body.get()) engine.DestroyImmediate(b->parent());
    }
    // The next case's level: the last one's window and generators (with their monsters) gone.
    void FreshLevel() {
        // Old objects go first and EnterLevel follows, so that the new level starts without them.
        // Destroying a generator takes along the monsters below it. Clearing the log last makes
        // LogCount cover the coming case alone.
        if (GameObject* old = GameObject::Find("WaveInfo")) engine.DestroyImmediate(old);
        const GameManager::ObjectList generators = gm().monsterGen;
        for (const Ref<GameObject>& g : generators) engine.DestroyImmediate(g.get());
        gm().EnterLevel();
        log.clear();
    }
    // The monsters a generator has released, by kind.
    static std::map<std::string, int> Released(const MonsterGenController* generator) {
        // Counts the children still standing under the generator, so monsters already destroyed
        // are not included. Kinds with none are absent from the map, which is why tests can
        // compare it with a short list.
        std::map<std::string, int> out;
        for (const GameObject* child : generator->gameObject().children()) ++out[child->name];
        return out;
    }
    static int ReleasedTotal(const MonsterGenController* generator) {
        return static_cast<int>(generator->gameObject().children().size());
    }
    static std::string TextOf(const Ref<GameObject>& go) { return go->GetComponent<Text>()->text; }
    // Matches whole lines, so a message that merely contains the text does not count.
    long LogCount(const std::string& line) const {
        return std::count_if(log.lines().begin(), log.lines().end(), [&](const LogLine& l) { return l.text == line; });
    }

    fs::path content_;
};

// Generators ------------------------------------------------------------------------------

TEST_F(WaveTest, AWaveHoldsItsTablesCountOfEachKindAndReleasesTheFirstAtOnce) {
    struct Case {
        bool endless;
        int wave;
        Counts counts;  // Slime, Turtle, Boxer, Chest, Grunt, GiantBoxer, Wizard, GiantWizard
    };
    // The rows sit around the points where a kind enters, leaves or reaches its limit. In the
    // standard mode, for example, Boxer grows by 3 a wave from wave 3: 3 at wave 3, 24 at wave 10,
    // and 30 from wave 12 on. Waves -1 and 0 and the largest int check the ends of the range.
    const Case cases[] = {
        {false, -1, {0, 0, 0, 0, 0, 0, 0, 0}},
        {false, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
        {false, 1, {3, 0, 0, 0, 0, 0, 0, 0}},
        {false, 2, {6, 1, 0, 0, 0, 0, 0, 0}},
        {false, 3, {9, 2, 3, 0, 0, 0, 0, 0}},
        {false, 4, {0, 3, 6, 0, 0, 0, 2, 0}},
        {false, 7, {0, 6, 15, 0, 0, 0, 8, 0}},
        {false, 8, {0, 7, 18, 1, 0, 0, 10, 0}},
        {false, 10, {0, 9, 24, 3, 0, 0, 10, 0}},
        {false, 11, {0, 0, 27, 4, 0, 0, 10, 2}},
        {false, 12, {0, 0, 30, 5, 0, 0, 10, 4}},
        {false, 13, {0, 0, 30, 6, 0, 0, 10, 6}},
        {false, 14, {0, 0, 30, 7, 0, 3, 10, 8}},
        {false, 16, {0, 0, 30, 9, 0, 9, 10, 12}},
        {false, 17, {0, 0, 30, 10, 0, 12, 0, 14}},
        {false, 18, {0, 0, 30, 10, 0, 15, 0, 16}},
        {false, 19, {0, 0, 30, 10, 0, 15, 0, 16}},
        {false, 20, {0, 0, 30, 10, 1, 15, 0, 16}},
        {false, 37, {0, 0, 30, 10, 9, 15, 0, 16}},
        {false, 38, {0, 0, 30, 10, 10, 15, 0, 16}},
        {false, 2147483647, {0, 0, 30, 10, 10, 15, 0, 16}},
        {true, -1, {0, 0, 0, 0, 0, 0, 0, 0}},
        {true, 0, {0, 0, 0, 0, 0, 0, 5, 0}},
        {true, 1, {5, 3, 0, 0, 0, 0, 7, 0}},
        {true, 2, {10, 6, 5, 0, 0, 0, 9, 0}},
        {true, 3, {0, 9, 10, 2, 0, 2, 11, 0}},
        {true, 4, {0, 12, 15, 4, 0, 4, 13, 2}},
        {true, 5, {0, 0, 20, 6, 0, 6, 15, 4}},
        {true, 6, {0, 0, 25, 8, 0, 8, 17, 6}},
        {true, 7, {0, 0, 30, 10, 1, 10, 19, 8}},
        {true, 8, {0, 0, 30, 10, 1, 12, 20, 10}},
        {true, 9, {0, 0, 30, 10, 1, 14, 20, 12}},
        {true, 10, {0, 0, 30, 10, 2, 15, 20, 14}},
        {true, 13, {0, 0, 30, 10, 3, 15, 20, 20}},
        {true, 27, {0, 0, 30, 10, 7, 15, 20, 48}},
        {true, 28, {0, 0, 30, 10, 8, 15, 20, 50}},
        {true, 2147483647, {0, 0, 30, 10, 100000, 15, 20, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.endless ? "endless " : "standard ") + std::to_string(c.wave));
        gm().isInEndless = c.endless;
        MonsterGenController* generator = Generator();
        generator->StartGenWave(c.wave);
        std::map<std::string, int> released = Released(generator);
        Counts got{};
        // The first monster has already been taken from the remaining counts when StartGenWave
        // returns, so the table's number is what is left plus what is out. Kinds without an entry
        // read as 0.
        for (std::size_t k = 0; k < kKinds.size(); ++k) got[k] = generator->monsterToGen[Kind(k)] + released[kKinds[k]];
        EXPECT_EQ(got, c.counts);
        const bool any = std::any_of(c.counts.begin(), c.counts.end(), [](int n) { return n > 0; });
        // Exactly one is released before any time passes, or none if the wave is empty.
        EXPECT_EQ(ReleasedTotal(generator), any ? 1 : 0);
        // The smallest wave here that is not empty holds 3, so after one release something is
        // still waiting; only an empty wave is finished immediately.
        EXPECT_EQ(generator->IsGenFinish(), !any);
        engine.DestroyImmediate(&generator->gameObject());
    }
}

TEST_F(WaveTest, EveryGeneratorReleasesTheWholeWaveOneMonsterEveryHalfSecond) {
    WaveManager* waves = Level(1, false, 2);
    waves->SkipToLastWave();  // wave 4 of 4: 3 Turtle, 6 Boxer, 2 Wizard
    StartWaveNow(waves);
    seconds(2.4);  // releases at 0, 0.5, 1, 1.5 and 2 s
    for (int g = 0; g < 2; ++g) EXPECT_EQ(ReleasedTotal(Gen(g)), 5);
    // The wave holds 3 + 6 + 2 = 11 monsters, the last of them due at 5 seconds. The two waits add
    // up to 5.9.
    seconds(3.5);
    for (int g = 0; g < 2; ++g) {
        SCOPED_TRACE(g);
        EXPECT_EQ(Released(Gen(g)), (std::map<std::string, int>{{"Boxer", 6}, {"Turtle", 3}, {"Wizard", 2}}));
        EXPECT_TRUE(Gen(g)->IsGenFinish());
    }
    // Both generators release the full 11; the wave is not divided between them.
    EXPECT_EQ(gm().enemies.size(), 22u);
    EXPECT_EQ(gm().monstersReleased, 22);
}

TEST_F(WaveTest, OnlyTheEndlessModePausesReleasingWhileSixtyMonstersAreRegistered) {
    for (const bool endless : {false, true}) {
        SCOPED_TRACE(endless ? "endless" : "standard");
        gm().isInEndless = endless;
        gm().enemies.clear();
        for (int i = 0; i < 59; ++i) gm().RegisterEnemy(make("Fallen"));  // dead ones count too
        MonsterGenController* generator = Generator();
        frames(1);
        generator->StartGenWave(13);  // the first release makes 60
        seconds(2.2);
        // At 2.2 seconds an unhindered generator has released at 0, 0.5, 1, 1.5 and 2. In the
        // endless mode the first release fills the registry to 60 and the rest wait.
        EXPECT_EQ(ReleasedTotal(generator), endless ? 1 : 5);
        if (endless) {
            gm().enemies.erase(gm().enemies.begin());  // one removed: looked at again within 0.3 s
            seconds(0.35);
            EXPECT_EQ(ReleasedTotal(generator), 2);
            seconds(1.0);
            // The gap was filled by one monster, which brought the registry back to 60, so a
            // further second adds nothing.
            EXPECT_EQ(ReleasedTotal(generator), 2);
        }
        engine.DestroyImmediate(&generator->gameObject());
    }
}

TEST_F(WaveTest, AWaveStartedAgainBeforeTheFirstDrainedRefillsTheCountsAndBothDraw) {
    MonsterGenController* generator = Generator();
    frames(1);
    generator->StartGenWave(3);  // 14
    seconds(1.1);
    // Releases at 0, 0.5 and 1 second; 11 of the 14 are still waiting when the wave is started
    // again.
    EXPECT_EQ(ReleasedTotal(generator), 3);
    generator->StartGenWave(3);
    seconds(3.6);  // two releases every half second: alone this would take 6.5 s
    // The second start sets the counts back to 14 and does not add to the 11 left: 3 already out
    // plus 14 make 17, where adding would give 28. Both running routines draw on the same counts,
    // about seven releases each.
    EXPECT_EQ(ReleasedTotal(generator), 17);
    EXPECT_TRUE(generator->IsGenFinish());
    // Once the shared counts are empty, neither routine may release anything more.
    seconds(1.0);
    EXPECT_EQ(ReleasedTotal(generator), 17);
}

TEST_F(WaveTest, CountsOfNoMonsterKindReleaseNothingWithoutStoppingTheRelease) {
    MonsterGenController* generator = Generator();
    frames(1);
    generator->monsterToGen = {{CharType::Gunner, 1}};  // as a console "set" could leave them
    // The routine is started directly because StartGenWave would fill the counts from its table
    // and overwrite the entry under test.
    generator->StartRoutine(generator->GenWave());
    seconds(1.2);
    EXPECT_EQ(ReleasedTotal(generator), 0);
    // Added while the routine runs. The 0.6 seconds cover one release interval, so the monster
    // appears only if the routine survived the kind it could not release.
    generator->monsterToGen[CharType::Slime] = 1;
    seconds(0.6);
    EXPECT_EQ(Released(generator), (std::map<std::string, int>{{"Slime", 1}}));
}

TEST_F(WaveTest, AGeneratorFlaggedSoIsGoneInTheEndlessModeOnly) {
    for (const bool endless : {false, true}) {
        SCOPED_TRACE(endless ? "endless" : "standard");
        gm().isInEndless = endless;
        gm().monsterGen.clear();
        MonsterGenController* generator = Generator();
        // Set before the first frame, in which the generator either registers or removes itself.
        generator->isDisableInEndless = true;
        // A raw pointer could not tell whether the generator is gone; the Ref reads false once it
        // is.
        const Ref<GameObject> go(&generator->gameObject());
        frames(2);
        EXPECT_EQ(static_cast<bool>(go), !endless);
        EXPECT_EQ(gm().monsterGen.size(), endless ? 0u : 1u);
        if (go) engine.DestroyImmediate(go.get());
    }
}

TEST_F(WaveTest, AMonsterAppearsUnturnedWithinOneOfItsGeneratorAndBelongsToIt) {
    MonsterGenController* generator = Generator(Vec3(3.0f, 2.0f, -4.0f));
    // Turned a quarter so that a monster which took over its generator's rotation would show it in
    // the check below.
    generator->transform().SetEulerAngles(Vec3(0.0f, 90.0f, 0.0f));
    for (int i = 0; i < 40; ++i) generator->GenMonster(CharType::Boxer);
    for (const CharType other : {CharType::Player, CharType::Gunner, CharType::McGunner}) generator->GenMonster(other);
    const std::vector<GameObject*>& monsters = generator->gameObject().children();
    // Still 40: the three calls for kinds that have no template here added nothing.
    ASSERT_EQ(monsters.size(), 40u);
    float lowest = 1.0f, highest = -1.0f;
    for (const GameObject* m : monsters) {
        const Vec3 at = m->transform().position();
        EXPECT_EQ(m->name, "Boxer");
        EXPECT_LE(std::abs(at.x - 3.0f), 1.0f + 1e-5f);
        EXPECT_LE(std::abs(at.z + 4.0f), 1.0f + 1e-5f);
        EXPECT_NEAR(at.y, 2.0f, 1e-5f);
        // A rotation and its negated quaternion are the same turn, so the absolute value of the
        // dot product is compared with 1.
        EXPECT_NEAR(std::abs(glm::dot(m->transform().rotation(), kIdentity)), 1.0f, 1e-5f);
        // Offsets along x and z are pooled, giving 80 samples for the two spread checks after the
        // loop.
        lowest = std::min({lowest, at.x - 3.0f, at.z + 4.0f});
        highest = std::max({highest, at.x - 3.0f, at.z + 4.0f});
    }
    EXPECT_LT(lowest, -0.5f);  // the whole square is used, not a point
    EXPECT_GT(highest, 0.5f);
}

TEST_F(WaveTest, TheKeyMReleasesOneBoxerAtEveryRegisteredGenerator) {
    Level(1, false, 2);
    press("m");
    frames(2);
    for (int g = 0; g < 2; ++g) EXPECT_EQ(Released(Gen(g)), (std::map<std::string, int>{{"Boxer", 1}}));
}

// The next wave's preview ----------------------------------------------------------------

// Each case previews a wave, then plays it out until every generator has released all of it.
// Monsters are left standing; in the endless mode the registry is emptied each second so the
// crowd pause stays out of it (the wave then counts as over, and the next countdown runs).
TEST_F(WaveTest, ThePreviewShowsWhatTheGeneratorsThenReleaseSummedOverThem) {
    struct Case {
        int cycle;
        bool endless;
        int wave;
        int generators;
        Counts each;  // the table's row: Slime, Turtle, Boxer, Chest, Grunt, GiantBoxer, Wizard, GiantWizard
    };
    const Case cases[] = {
        {1, false, 3, 1, {9, 2, 3, 0, 0, 0, 0, 0}},
        {3, false, 11, 2, {0, 0, 27, 4, 0, 0, 10, 2}},
        {5, false, 20, 4, {0, 0, 30, 10, 1, 15, 0, 16}},
        {1, true, 3, 4, {0, 9, 10, 2, 0, 2, 11, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.endless ? "endless " : "standard ") + std::to_string(c.wave));
        FreshLevel();
        WaveManager* waves = Level(c.cycle, c.endless, c.generators);
        WavePreview* preview = AddPreview(waves);
        waves->waveCnt = c.wave;
        frames(1);
        ASSERT_TRUE(waves->isWaveWindowShow);
        EXPECT_TRUE(preview->previewPart->activeSelf());
        Counts want{};
        // Each generator releases the whole row, so the expected total is the row times their
        // number: 27 Boxer from 2 generators make 54.
        for (std::size_t k = 0; k < want.size(); ++k) want[k] = c.each[k] * c.generators;
        // Read before the wave starts, since the preview belongs to the wave still counting down.
        const Counts shown = Previewed(preview);
        EXPECT_EQ(shown, want);

        StartWaveNow(waves);
        // The 60 passes only bound the wait. The largest case, 72 monsters per generator, has its
        // last release after 35.5 seconds.
        for (int s = 0; s < 60 && !std::all_of(gm().monsterGen.begin(), gm().monsterGen.end(), [](const Ref<GameObject>& g) {
                 return g->GetComponent<MonsterGenController>()->IsGenFinish();
             }); ++s) {
            if (c.endless) gm().enemies.clear();
            seconds(1.0);
        }
        Counts released{};
        // Adds up what stands under each generator. Nothing has been destroyed, so this is all
        // that was released, even where the registry was emptied.
        for (int g = 0; g < c.generators; ++g) {
            std::map<std::string, int> by = Released(Gen(g));
            for (std::size_t k = 0; k < kKinds.size(); ++k) released[k] += by[kKinds[k]];
        }
        EXPECT_EQ(released, shown);
    }
}

TEST_F(WaveTest, ThePreviewHidesWithTheSettingAndLaysOutOnlyTheKindsInTheWave) {
    WaveManager* waves = Level(1, false, 1);
    WavePreview* preview = AddPreview(waves);
    waves->SkipToLastWave();  // wave 4: Turtle, Boxer, Wizard
    frames(1);
    // Finds a badge by its kind's name; the 1 added skips the empty entry at the front of the
    // list.
    const auto at = [&](const char* kind) {
        return preview->badges[static_cast<std::size_t>(std::find(kKinds.begin(), kKinds.end(), std::string(kind)) -
                                                        kKinds.begin()) + 1]->GetComponent<RectTransform>()->anchoredPosition;
    };
    EXPECT_EQ(Previewed(preview), (Counts{0, 3, 6, 0, 0, 0, 2, 0}));
    EXPECT_LT(at("Turtle").x, at("Boxer").x);  // side by side from the left, in kind order
    EXPECT_LT(at("Boxer").x, at("Wizard").x);
    // The first kind present takes the leftmost place: Slime, which this wave lacks, leaves no gap
    // before Turtle.
    EXPECT_FLOAT_EQ(at("Turtle").x, WavePreview::kLeft);

    GameSettings* settings = gm().gameObject().AddComponent<GameSettings>();
    settings->wavePreview = false;
    frames(1);
    EXPECT_FALSE(preview->previewPart->activeSelf());
    settings->wavePreview = true;
    frames(1);
    EXPECT_TRUE(preview->previewPart->activeSelf());
}

// The schedule ----------------------------------------------------------------------------

TEST_F(WaveTest, TheFirstGeneratorShowsTheWindowWithTheFirstCountdownOfTheCycleAndMode) {
    struct Case {
        int cycle;
        bool endless;
        float countdown;
    };
    // The countdown depends on the cycle and differs again in the endless mode. Cycle 6 gets the
    // same 361 as cycle 3.
    const Case cases[] = {{1, false, 121}, {2, false, 601}, {3, false, 361}, {4, false, 241},
                          {5, false, 121}, {6, false, 361}, {1, true, 151}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cycle) + (c.endless ? " endless" : ""));
        FreshLevel();
        WaveManager* waves = Level(c.cycle, c.endless);
        EXPECT_TRUE(waves->isWaveWindowShow);
        EXPECT_TRUE(waves->realPart->activeSelf());
        EXPECT_TRUE(gm().isMonsterAct);
        // Exact equality holds because the frame that sets the countdown has not yet taken
        // anything off it.
        EXPECT_EQ(waves->waveTimeDown, c.countdown);
        seconds(1);
        Generator();  // a later generator leaves the countdown alone
        frames(1);
        // One second and one frame have gone by. Had the later generator restarted the countdown,
        // the value would be back near its start.
        EXPECT_NEAR(waves->waveTimeDown, c.countdown - 1.0f - kFrame, 0.01f);
    }
}

TEST_F(WaveTest, BeforeAnyGeneratorTheWindowIsHiddenAndNoCountdownRuns) {
    WaveManager* waves = MakeWaveInfo();
    frames(3);
    EXPECT_FALSE(waves->realPart->activeSelf());
    EXPECT_FALSE(waves->isWaveWindowShow);
    // The value of -1 stays untouched for three frames: with no generator the countdown neither
    // runs nor starts a wave.
    EXPECT_EQ(waves->waveTimeDown, -1.0f);
}

TEST_F(WaveTest, FightAtOnceCutsToElevenSecondsAndAsksFirstOnlyOnTheFirstWaveFromCycleTwo) {
    struct Case {
        int cycle;
        bool asks;
    };
    Console console{engine, systems.input, kFrame};
    auto* ui = make("GameManager")->AddComponent<UiManager>();
    ui->fightAtOnceMenuGo = make("FightAtOnceMenu");
    for (const Case c : {Case{1, false}, Case{2, true}}) {
        SCOPED_TRACE(c.cycle);
        FreshLevel();
        // The menu outlives FreshLevel, so it is closed by hand for the next case.
        ui->fightAtOnceMenuGo->SetActive(false);
        WaveManager* waves = Level(c.cycle, false);
        const float before = waves->waveTimeDown;
        EXPECT_EQ(console.Run("call WaveInfo WaveManager.FightAtOnce"), std::vector<std::string>{"ok"});
        // When the game asks first, the countdown must not change until the answer; it keeps
        // running from where it was.
        EXPECT_EQ(waves->waveTimeDown, c.asks ? before : 11.0f);
        EXPECT_EQ(ui->fightAtOnceMenuGo->activeSelf(), c.asks);
        if (c.asks) {  // the player confirms
            // Confirming takes two steps: the first-wave flag is cleared, then the same call is
            // made again and now cuts the time.
            EXPECT_EQ(console.Run("call WaveInfo WaveManager.SetIsFirstWave false"), std::vector<std::string>{"ok"});
            waves->FightAtOnce();
            EXPECT_EQ(waves->waveTimeDown, 11.0f);
        }
    }
}

TEST_F(WaveTest, FightAtOnceLeavesElevenSecondsOrStartsTheWaveNextFrame) {
    struct Case {
        float left;
        float after;
        bool startsNextFrame;
    };
    // The dividing line is 11 seconds. Above it the call cuts to 11, and at 11 or below it cuts to
    // 0, so a second call on the same countdown starts the wave.
    const Case cases[] = {{11.5f, 11.0f, false}, {11.0f, 0.0f, true}, {8.0f, 0.0f, true}};
    WaveManager* waves = Level(1, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        waves->waveCnt = 1;
        // The window is shown before the time is set, so that the value from the table is the one
        // FightAtOnce finds.
        waves->ShowWaveWindow();
        waves->waveTimeDown = c.left;
        waves->FightAtOnce();
        EXPECT_EQ(waves->waveTimeDown, c.after);
        frames(1);
        // The count moves on as the wave starts, so it names the next wave and not the one being
        // fought.
        EXPECT_EQ(waves->waveCnt, c.startsNextFrame ? 2 : 1);
        EXPECT_EQ(gm().isEnemyWaveIn, c.startsNextFrame);
        EXPECT_EQ(waves->isWaveWindowShow, !c.startsNextFrame);
        EXPECT_EQ(LogCount("[战斗前自动保存]"), c.startsNextFrame ? 1 : 0);
        log.clear();
        // The started wave is not fought to its end here, so its flag is cleared by hand for the
        // next case.
        gm().isEnemyWaveIn = false;
    }
}

TEST_F(WaveTest, RobotsAreCalledHomeEveryFrameOfTheLastTenSecondsAndLetOutWhenTheWaveIsOver) {
    WaveManager* waves = Level(1, false);
    GameObject* robotGo = make("Robot");
    robotGo->SetActive(false);  // only its flags matter here
    auto* robot = robotGo->AddComponent<RobotController>();
    gm().RegisterRobot(robotGo);
    // Two frames leave the countdown half a frame above 10, the third takes it half a frame below.
    // The half keeps float rounding from deciding which frame crosses the line.
    waves->waveTimeDown = 10.0f + 2.5f * static_cast<float>(kFrame);
    frames(2);
    EXPECT_FALSE(gm().isStationed);
    frames(1);
    EXPECT_TRUE(gm().isStationed);
    EXPECT_TRUE(robot->isNeedStation);
    // Clearing the flags and seeing them return one frame later shows that the call is repeated,
    // and not made once on crossing 10.
    gm().isStationed = robot->isNeedStation = false;
    frames(1);
    EXPECT_TRUE(gm().isStationed);
    EXPECT_TRUE(robot->isNeedStation);

    StartWaveNow(waves);
    frames(1);
    EXPECT_FALSE(gm().enemies.empty());
    // Only the first of the wave's three monsters can be out by now. An empty registry is enough
    // to end the wave, even though the generator still has some to release.
    KillAll();
    frames(1);
    EXPECT_FALSE(gm().isStationed);
    EXPECT_FALSE(robot->isNeedStation);
    EXPECT_FALSE(gm().isEnemyWaveIn);
    EXPECT_EQ(LogCount("[战斗后自动保存]"), 1);
    EXPECT_TRUE(waves->isWaveWindowShow);  // wave 2 of 4 counts down
    EXPECT_EQ(waves->waveTimeDown, 121.0f);
    EXPECT_EQ(TextOf(waves->waveName), "第2/4波");
}

TEST_F(WaveTest, ClearingTheLastStandardWaveEndsTheCycleOnceFinishedOrWon) {
    struct Case {
        int cycle;
        int lastWave;
        bool wins;
    };
    // Cycle 2 finishes after its 8 waves and the game goes on to the next cycle; clearing the 20
    // waves of cycle 5 wins the game.
    for (const Case c : {Case{2, 8, false}, Case{5, 20, true}}) {
        SCOPED_TRACE(c.cycle);
        FreshLevel();
        WaveManager* waves = Level(c.cycle, false);
        waves->SkipToLastWave();
        StartWaveNow(waves);
        EXPECT_EQ(waves->waveCnt, c.lastWave + 1);
        frames(1);
        KillAll();
        frames(1);
        // The scene change to the win or lose scene is the scene flow's; the level stays here to
        // show that nothing more happens in it.
        gm().StopAllRoutines();
        // The generator keeps releasing the wave; the cycle has ended all the same, once.
        for (int i = 0; i < 4; ++i) {
            // Monsters that come out after the end are removed again and again, so the registry
            // keeps becoming empty. None of these moments may end the cycle a second time, which
            // the log counts below confirm.
            seconds(0.5);
            KillAll();
        }
        seconds(1);
        EXPECT_EQ(waves->waveCnt, c.lastWave + 1);
        EXPECT_EQ(gm().isWin, c.wins);
        EXPECT_EQ(gm().isFinish, !c.wins);
        EXPECT_EQ(LogCount("Finish"), c.wins ? 0 : 1);
        EXPECT_EQ(LogCount("[战斗后自动保存]"), 1);
        EXPECT_EQ(LogCount("[战斗前自动保存]"), 1);
        EXPECT_FALSE(waves->isWaveWindowShow);
        EXPECT_FALSE(gm().isEnemyWaveIn);
    }
}

TEST_F(WaveTest, ARestoredLevelPastItsLastWaveEndsItsCycleAtOnceAndStartsNoWave) {
    // Just past the last wave and well past it, so the check has to be for greater and not for one
    // exact number.
    for (const int restored : {9, 12}) {  // cycle 2 has 8 waves
        SCOPED_TRACE(restored);
        FreshLevel();
        WaveManager* waves = Level(2, false);
        waves->waveCnt = restored;  // as the restore of a save sets it
        // Time is still left on the countdown, so the end seen after one frame comes from the wave
        // number and not from the countdown running out.
        waves->waveTimeDown = 0.5f;
        frames(1);
        gm().StopAllRoutines();  // the level stays: the lose scene's routine is the scene flow's
        EXPECT_TRUE(gm().isFinish);
        EXPECT_FALSE(waves->isWaveWindowShow);
        EXPECT_FALSE(waves->realPart->activeSelf());
        // Longer than the half second that was left, so a countdown still running would have
        // started a wave by now.
        seconds(2);
        EXPECT_EQ(waves->waveCnt, restored);
        EXPECT_FALSE(gm().isEnemyWaveIn);
        EXPECT_EQ(ReleasedTotal(Gen(0)), 0);
        EXPECT_EQ(LogCount("Finish"), 1);
    }
}

TEST_F(WaveTest, EndlessWavesComeEightyOneSecondsApartNamedWithoutATotalAndRebuildBarriers) {
    SaveManager* save = gm().gameObject().AddComponent<SaveManager>();
    save->globalUpgradeENDLESS[3] = 1;  // barriers stand and come back after each wave
    WaveManager* waves = Level(1, true);
    GameObject* barrierGo = make("Barrier");
    barrierGo->AddComponent<BuildingFunction>();
    auto* barrier = barrierGo->AddComponent<BarrierController>();
    frames(2);
    // Stops here if the barrier never stood, since its return after the wave would then prove
    // nothing.
    ASSERT_TRUE(barrier->isActivated);
    barrier->Destroyed();

    waves->waveCnt = 6;
    StartWaveNow(waves);
    frames(1);
    KillAll();
    frames(1);
    EXPECT_TRUE(waves->isWaveWindowShow);
    EXPECT_EQ(waves->waveTimeDown, 81.0f);
    // The wave started as number 6 and the count moved to 7, so the window now names the wave to
    // come.
    EXPECT_EQ(TextOf(waves->waveName), "第7波");
    EXPECT_TRUE(barrier->isActivated);
    EXPECT_FALSE(gm().isFinish);
}

TEST_F(WaveTest, TheEndKeySkipsToTheLastWaveWhichIsTheNextToStart) {
    WaveManager* waves = Level(3, false);
    press("end");
    frames(2);
    EXPECT_EQ(waves->waveCnt, 12);
    // Skipping also cuts the countdown to 11; the tolerance covers the frames run since the key
    // was pressed.
    EXPECT_NEAR(waves->waveTimeDown, 11.0f, 3 * kFrame);
    EXPECT_EQ(TextOf(waves->waveName), "第12/12波");
    seconds(11.1);
    EXPECT_EQ(waves->waveCnt, 13);
    // Few of the 49 are out just after the start, so those still waiting are added. The total
    // identifies wave 12 without waiting for all its releases.
    int wave12 = ReleasedTotal(Gen(0));  // 30 Boxer, 5 Chest, 10 Wizard, 4 GiantWizard
    for (const auto& [kind, left] : Gen(0)->monsterToGen) wave12 += left;
    EXPECT_EQ(wave12, 49);
}

TEST_F(WaveTest, TheCountdownShowsItsWholeSecondsCutDown) {
    struct Case {
        float left;
        const char* text;
    };
    // Seconds are cut and not rounded, so 59.999 reads 00:59. The last value is far beyond an int:
    // the text stops at 2147483647 seconds, which is 35791394 minutes and 7 seconds.
    const Case cases[] = {{9.99f, "00:09"}, {60.5f, "01:00"}, {59.999f, "00:59"}, {1e20f, "35791394:07"}};
    WaveManager* waves = Level(1, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The frame takes its own length off before the text is written, so that much is added
        // beforehand.
        waves->waveTimeDown = c.left + static_cast<float>(kFrame);
        frames(1);
        EXPECT_EQ(TextOf(waves->waveTime), c.text);
    }
}

TEST_F(WaveTest, TheWaveCountIsTheAdvanceLayerWhileTheWindowExistsAndIsKeptAfter) {
    gm().advanceLayerIns = 5;
    // Without a wave window there is no manager to ask, and the layer comes from the stored
    // number.
    EXPECT_EQ(gm().waveManager(), nullptr);
    EXPECT_EQ(gm().advanceLayer(), 5);
    WaveManager* waves = MakeWaveInfo();
    waves->waveCnt = 7;
    EXPECT_EQ(gm().waveManager(), waves);  // found once it exists: none was cached
    // The rate is ten times the layer: wave 7 gives 70. Reading it also brings the stored number
    // up to date, from 5 to 7.
    EXPECT_EQ(gm().advanceRate(), 70);
    EXPECT_EQ(gm().advanceLayerIns, 7);
    engine.DestroyImmediate(&waves->gameObject());
    // With the window gone the answer is the stored number again, now 7 and no longer the 5 set at
    // the start.
    EXPECT_EQ(gm().advanceLayer(), 7);
}

}  // namespace
}  // namespace qv::test
