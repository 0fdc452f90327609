// The local test network through the ad system: every fill answers its load after the delay and
// only between frames, a watched video rewards and then closes (by itself headless, by its close
// button in the window), and its behaviour is set from the settings and the console with bad
// values refused.
#include <gtest/gtest.h>

#include <fstream>

#include "host/ads/AdSystem.h"
#include "host/ads/TestAdNetwork.h"
#include "host/ads/TestAdVideo.h"
#include "host/console/Console.h"
#include "host/EngineFixture.h"
#include "host/input/Input.h"
#include "host/settings/OperatorSettings.h"
#include "host/storage/StoreFiles.h"

namespace qv::test {
namespace {

// Puts an ad system around a TestAdNetwork on top of the hand-stepped engine and keeps each
// rewarded video callback as a short string in `heard`. Tests call the network or the console,
// step frames, then take what was heard. `end` picks whether a video closes by itself or waits for
// its button.
struct AdFixture : EngineFixture {
    explicit AdFixture(AdVideoEnd end = AdVideoEnd::ClosesItself)
        : ads(std::make_unique<TestAdNetwork>(end)) {
        RegisterHostClasses();
        network().SetDebugLogging(false);
        network().Initialise("a1b2c3d4e5f607", "key");
        // Builds one callback per name. The inner lambda copies `this` and the literal's pointer,
        // so it stays valid after `note` goes out of scope. A nonzero errorCode is appended,
        // giving "loadFailed 204"; zero leaves the bare name.
        const auto note = [this](const char* name) {
            return [this, name](MediationAds&, const RewardedVideoEvent& e) {
                heard.push_back(std::string(name) + (e.errorCode ? " " + std::to_string(e.errorCode) : ""));
            };
        };
        network().SubscribeRewardedVideo({note("loaded"), note("loadFailed"), note("started"), note("ended"),
                                          note("failed"), note("clicked"), note("rewarded"), note("closed")});
    }
    // The dereference relies on the constructor having built `ads` around a TestAdNetwork.
    TestAdNetwork& network() { return *ads.testNetwork(); }
    // Takes the events and leaves the list empty, so each check sees only what came since the
    // previous one.
    std::vector<std::string> Heard() { return std::exchange(heard, {}); }
    bool VideoShows() { return engine.FindByPath(TestAdVideo::kObjectName) != nullptr; }

    Input input;
    AdSystem ads;
    // Built from `input`, which must therefore stay declared above it.
    Console console{engine, input, kFrame};
    std::vector<std::string> heard;
};

using Events = std::vector<std::string>;

TEST(TestAdNetworkTest, EachFillAnswersItsLoadAfterTheDelayAndItsShowBetweenFrames) {
    struct Case {
        TestAdFill fill;
        Events loaded;
        Events shown;    // the frame after the show
        Events watched;  // once the countdown is over, two frames on
    };
    const Case cases[] = {
        {TestAdFill::Fill, {"loaded"}, {"started"}, {"ended", "rewarded", "closed"}},
        {TestAdFill::NoFill, {"loadFailed 204"}, {"failed 404"}, {}},
        {TestAdFill::LoadFail, {"loadFailed 500"}, {"failed 404"}, {}},
        {TestAdFill::PlayFail, {"loaded"}, {"failed 501"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(TestAdNetwork::FillName(c.fill));
        AdFixture f;
        f.network().fill = c.fill;
        f.network().loadDelay = 0.5f;
        f.network().LoadRewardedVideo("p", {});
        // 29 frames are about 0.483 s, just short of the 0.5 s delay; the two after them reach
        // about 0.517 s. Keeping a frame clear on either side of 30 means rounding in the summed
        // frame times cannot decide the result.
        f.frames(29);
        EXPECT_EQ(f.Heard(), Events{});
        f.frames(2);
        EXPECT_EQ(f.Heard(), c.loaded);
        // PlayFail counts as ready here too: its load succeeds and only the show fails.
        EXPECT_EQ(f.network().IsRewardedVideoReady("p"), c.loaded == Events{"loaded"});

        f.network().ShowRewardedVideo("p");
        EXPECT_EQ(f.Heard(), Events{});  // nothing inside the call
        f.frames(1);
        EXPECT_EQ(f.Heard(), c.shown);
        EXPECT_EQ(f.VideoShows(), c.shown == Events{"started"});
        // A show uses up the loaded video, even when playing it fails.
        EXPECT_FALSE(f.network().IsRewardedVideoReady("p"));
        // The countdown in frames, plus a few spare for the closing events. The failing fills wait
        // just as long, to prove that nothing arrives late.
        f.frames(static_cast<int>(TestAdNetwork::kVideoSeconds * 60) + 5);
        EXPECT_EQ(f.Heard(), c.watched);
        EXPECT_FALSE(f.VideoShows());
    }
}

// In the window the video stays until the viewer closes it; closed early it earns nothing, and a
// press on the video itself is a click on the ad.
TEST(TestAdNetworkTest, AWindowVideoWaitsForItsCloseButton) {
    for (const bool watchToTheEnd : {true, false}) {
        SCOPED_TRACE(watchToTheEnd ? "watched" : "closed early");
        AdFixture f(AdVideoEnd::WaitsForClose);
        f.network().loadDelay = 0.0f;
        f.network().LoadRewardedVideo("p", {});
        f.frames(2);
        f.network().ShowRewardedVideo("p");
        f.frames(2);
        EXPECT_EQ(f.console.Run("click TestAdVideo/Screen").back(), "ok");
        // Six seconds must outlast the countdown, while one second must fall inside it. The wait
        // is not derived from kVideoSeconds, so a change there may need one here.
        f.frames(watchToTheEnd ? 6 * 60 : 60);
        EXPECT_TRUE(f.VideoShows());
        EXPECT_EQ(f.console.Run("click TestAdVideo/CloseButton").back(), "ok");
        f.frames(2);
        EXPECT_FALSE(f.VideoShows());
        const Events watched = {"loaded", "started", "clicked", "ended", "rewarded", "closed"};
        const Events early = {"loaded", "started", "clicked", "closed"};
        // Heard() is called once per pass, so this checks the whole order from load to close.
        EXPECT_EQ(f.Heard(), watchToTheEnd ? watched : early);
    }
}

TEST(TestAdNetworkTest, ASecondShowWhileOneIsShowingFails) {
    AdFixture f;
    f.network().loadDelay = 0.0f;
    f.network().LoadRewardedVideo("p", {});
    f.network().LoadRewardedVideo("q", {});
    f.frames(2);
    f.network().ShowRewardedVideo("p");
    // Asked for before any frame has run, so the first show must already count as showing.
    f.network().ShowRewardedVideo("q");
    f.frames(1);
    EXPECT_EQ(f.Heard(), (Events{"loaded", "loaded", "started", "failed 409"}));
    // The refused show leaves q's load unspent, unlike a show that fails while playing.
    EXPECT_TRUE(f.network().IsRewardedVideoReady("q"));
}

TEST(TestAdNetworkTest, TheConsoleSetsTheBehaviourAndRefusesBadValuesChangingNothing) {
    AdFixture f;
    struct Case {
        const char* line;
        const char* answer;
    };
    // The lines run in order on one fixture, so state carries over: "ads nofill" gives no delay
    // and still reports 0.5. NaN compares false with both ends of the range, so it needs its own
    // case beside -1 and 601.
    const Case cases[] = {
        {"ads", "ok fill 0.5"},
        {"ads nofill", "ok nofill 0.5"},
        {"ads loadfail 2", "ok loadfail 2"},
        {"ads always", "error: bad ad fill: always (fill, nofill, loadfail or playfail)"},
        {"ads fill -1", "error: bad load delay: -1 (0..600 seconds)"},
        {"ads fill nan", "error: bad load delay: nan (0..600 seconds)"},
        {"ads fill 601", "error: bad load delay: 601 (0..600 seconds)"},
        {"ads fill 1 2", "error: usage: ads [fill|nofill|loadfail|playfail] [DELAY]"},
        {"ads playfail 0", "ok playfail 0"},
    };
    for (const Case& c : cases) EXPECT_EQ(f.console.Run(c.line).back(), c.answer) << c.line;
}

TEST(TestAdNetworkTest, SettingsSetTheBehaviourAndABadOneIsWarnedAboutByName) {
    TempDir dir;
    const fs::path file = dir.path() / "operator.json";
    struct Case {
        const char* json;
        TestAdFill fill;
        float delay;
        const char* warned;  // the setting named in the warning, or empty
    };
    const Case cases[] = {
        {R"({})", TestAdFill::Fill, 0.5f, ""},
        {R"({"testAdFill": "nofill", "testAdLoadDelay": "3"})", TestAdFill::NoFill, 3.0f, ""},
        {R"({"testAdFill": "sometimes"})", TestAdFill::Fill, 0.5f, "testAdFill"},
        {R"({"testAdLoadDelay": "soon"})", TestAdFill::Fill, 0.5f, "testAdLoadDelay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // Load reads it. Opening it also drops the previous case's text.
        std::ofstream(file) << c.json;
        OperatorSettings::Load(file);
        // Made after Load, so the line count below covers only what the network logs.
        LogCapture log;
        // A new network for each case, so a refused value is seen to leave the default 0.5 and not
        // the 3 set by the case before.
        TestAdNetwork network(AdVideoEnd::ClosesItself);
        network.ApplySettings(OperatorSettings::Get());
        EXPECT_EQ(network.fill, c.fill);
        EXPECT_FLOAT_EQ(network.loadDelay, c.delay);
        EXPECT_EQ(log.lines().size(), *c.warned ? 1u : 0u);
        if (*c.warned) EXPECT_TRUE(log.contains(c.warned));
    }
    // The settings are shared by the whole process. Loading a path that no case wrote keeps the
    // last case's values from reaching later tests.
    OperatorSettings::Load(dir.path() / "none.json");
}

}  // namespace
}  // namespace qv::test
