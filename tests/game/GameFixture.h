#pragma once
// A running game for tests: engine, platform systems (null audio), the game's classes and its
// own data folder, stepped by hand with fixed frames.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/GameClasses.h"
#include "core/GameManager.h"
#include "core/ResourceManager.h"
#include "host/audio/NullAudio.h"
#include "host/console/Console.h"
#include "host/core/Random.h"
#include "host/EngineFixture.h"
#include "host/platform/Platform.h"

namespace qv::test {

struct GameFixture : EngineFixture {
    PlatformSystems systems{std::make_unique<NullAudio>()};

    GameFixture() {
        // Each test draws the same numbers whatever ran before it in the same process.
        Random::Seed(Random::kDefaultSeed);
        GameManager::isAppQuiting = false;
        GameManager::m_Instance = nullptr;
        RegisterGameClasses();
    }
    ~GameFixture() { engine.Shutdown(); }

    GameManager& gm() { return *GameManager::Instance(); }
    // A level entered as the scene flow enters one, with the scene's own "GameManager" object
    // carrying a ledger whose counters show on five text objects.
    ResourceManager& EnterLevelWithLedger();
    void press(const std::string& key) { systems.input.QueueKeyPress(key); }
    void seconds(double s) { frames(static_cast<int>(s / kFrame + 0.5)); }
};

inline void ExpectNear(const Vec3& got, const Vec3& want, float tolerance = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// The real island in game cycle `cycle`, its first frames run, and a console to talk to it as a
// script would. `beforeLoad` may set up the kept manager (its upgrades, its mode) before the
// scene's first frame reads it.
struct IslandFixture : GameFixture {
    explicit IslandFixture(int cycle = 1, const std::function<void(GameManager&)>& beforeLoad = {}) {
        gm().gameCycleNum = cycle;  // before the chunks' first frame: it decides which corners open
        if (beforeLoad) beforeLoad(gm());
        engine.LoadFirstScene("MainScene");
        frames(2);
    }

    // One console line and its one answer.
    std::string run(const std::string& line) {
        const std::vector<std::string> out = console.Run(line);
        EXPECT_EQ(out.size(), 1u) << line;
        return out.empty() ? "" : out.back();
    }
    // Frame by frame until `done` holds; false if it did not within `timeout` seconds.
    bool Until(const std::function<bool()>& done, double timeout) {
        for (int i = 0; i < static_cast<int>(timeout / kFrame); ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }
    Vec3 positionOf(const std::string& path) {
        Vec3 p(0.0f);
        std::sscanf(run("get " + path + " Transform.position").c_str(), "ok (%f, %f, %f)", &p.x, &p.y, &p.z);
        return p;
    }
    // Steers the hero with the on-screen joystick at full deflection straight towards `target`
    // until `done` holds (or the time runs out). The stick's up is the view's (0.5, 0, -0.5) and
    // its right (-0.5, 0, -0.5).
    bool steerTo(Vec3 target, const std::function<bool()>& done, double timeout = 8.0) {
        bool reached = done();
        for (int i = 0; !reached && i < static_cast<int>(timeout / kFrame); ++i) {
            const Vec3 d = target - positionOf("MainPlayer");
            Vec2 stick(-(d.x + d.z), d.x - d.z);
            stick = glm::length(stick) > 1e-4f ? glm::normalize(stick) * 5.0f : Vec2(0.0f);
            char line[64];
            std::snprintf(line, sizeof line, "joystick %g %g", stick.x, stick.y);
            EXPECT_EQ(run(line), "ok");
            frames(1);
            reached = done();
        }
        EXPECT_EQ(run("joystick 0 0"), "ok");
        return reached;
    }
    // The log lines written since the last call.
    std::vector<std::string> Log() {
        std::vector<std::string> lines = console.Run("log");
        lines.pop_back();  // the closing "ok N"
        return lines;
    }

    Console console{engine, systems.input, kFrame};
};

// The scene object "GameManager" with a ledger and its five counter texts under "Hud".
ResourceManager& MakeLedger(GameFixture& f, bool withGlory = true);

}  // namespace qv::test
