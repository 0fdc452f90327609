// Rewarded videos in the game's own scenes, served by the local test network: the store's double
// glory with a video ready and without one, the purposes a reward pays (and those it does not),
// the handlers subscribed once, the debug panels, the direct network's controls, and the
// account's secrets kept out of the log.
#include <gtest/gtest.h>

#include <fstream>

#include "ads/AdManager.h"
#include "ads/CustomControllerWrapper.h"
#include "ads/MedleyScript.h"
#include "game/FlowFixture.h"
#include "host/ads/TestAdNetwork.h"
#include "host/ads/TestAdVideo.h"
#include "host/core/Application.h"
#include "host/settings/OperatorSettings.h"
#include "host/ui/Text.h"

namespace qv::test {
namespace {

// The operator settings of the run, in place before the platform systems read them.
struct OperatorFile {
    TempDir dir;
    explicit OperatorFile(const std::string& json) {
        std::ofstream(dir.path() / "operator.json") << json;
        OperatorSettings::Load(dir.path() / "operator.json");
    }
    ~OperatorFile() { OperatorSettings::Load(dir.path() / "none.json"); }
};

struct AdGame : OperatorFile, FlowFixture {
    explicit AdGame(const std::string& settings = "{}") : OperatorFile(settings), FlowFixture("MenuScene", {}) {}

    TestAdNetwork& network() { return *systems.ads.testNetwork(); }
    AdManager& ads() { return *gm().adManager(); }
    MedleyScript& medley() { return *ads().medleyAD(); }
    const std::string& placement() const { return MedleyScript::REWARD_VIDEO_AD_PLACEMENT_ID; }
    bool VideoShows() { return GameObject::Find(TestAdVideo::kObjectName) != nullptr; }
    GameObject* StoreAdButton() { return engine.FindByPath("UI/StoreAdButton"); }
    std::string run(const std::string& line) { return console.Run(line).back(); }
    long LinesStartingWith(const std::string& start) const {
        long n = 0;
        for (const LogLine& l : log.lines()) n += l.text.starts_with(start);
        return n;
    }
    // The standard store of cycle 2 with 300 glory from the last cycle on a purse of 900, and
    // time for the first video's load to be answered.
    void StoreVisit() {
        gm().gameCycleNum = 2;
        gm().gloryStorage = 900;
        gm().gloryLastCycle = 300;
        Arrive("StoreScene");
        seconds(1.0);
    }

    Console console{engine, systems.input, kFrame};
};

TEST(AdTest, DoubleGloryWithAVideoReadyPlaysItAndPaysTheLastCycleOnItsReward) {
    AdGame g;
    g.StoreVisit();
    EXPECT_EQ(g.ads().adMode, AdManager::AdModeType::Medley);
    ASSERT_TRUE(g.network().IsRewardedVideoReady(g.placement()));
    ASSERT_TRUE(g.StoreAdButton()->activeSelf());
    EXPECT_EQ(g.run("click UI/StoreAdButton"), "ok");
    g.frames(2);
    EXPECT_TRUE(g.VideoShows());
    EXPECT_EQ(g.ads().adSource, "DoubleGlory");
    EXPECT_EQ(g.LogCount("LoadReward"), 1);

    g.seconds(TestAdNetwork::kVideoSeconds + 0.1);  // watched: rewarded, then closed by itself
    EXPECT_FALSE(g.VideoShows());
    EXPECT_EQ(g.ads().adSource, "");
    EXPECT_EQ(g.glory(), 900);  // the doubling waits its 0.3 s
    g.seconds(0.4);
    EXPECT_EQ(g.glory(), 1200);
    EXPECT_EQ(g.gm().gloryStorage, 1200);
    EXPECT_TRUE(g.gm().isDoubled);
    EXPECT_FALSE(g.StoreAdButton()->activeSelf());

    EXPECT_EQ(g.LogCount("LoadReward"), 2);  // the close asked for the next video
    EXPECT_TRUE(g.network().IsRewardedVideoReady(g.placement()));
}

// With no video to show (none filled, the load failed, or it would not play) the request only
// logs: the loading tip goes after its second, the button stays hidden, nothing is paid, and no
// further load is asked for; the purpose waits for a reward.
TEST(AdTest, DoubleGloryWithNoVideoToShowOnlyLogs) {
    struct Case {
        const char* fill;
        const char* logged;  // the start of the line that tells why
    };
    const Case cases[] = {
        {"nofill", "ad not ready, check your log"},
        {"loadfail", "ad not ready, check your log"},
        {"playfail", "onAdVideoPlayFail placementId  code 501 message the test video could not play"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fill);
        AdGame g(std::string(R"({"testAdFill": ")") + c.fill + "\"}");
        g.StoreVisit();
        EXPECT_EQ(g.LinesStartingWith("onAdLoadFail"), std::string(c.fill) == "playfail" ? 0 : 1);
        EXPECT_EQ(g.run("click UI/StoreAdButton"), "ok");
        g.frames(2);
        EXPECT_EQ(g.LinesStartingWith(c.logged), 1);
        EXPECT_TRUE(g.ui().tips[6]->activeSelf());
        g.seconds(1.0);
        EXPECT_FALSE(g.ui().tips[6]->activeSelf());
        g.seconds(10.0);
        EXPECT_FALSE(g.VideoShows());
        EXPECT_FALSE(g.StoreAdButton()->activeSelf());
        EXPECT_EQ(g.glory(), 900);
        EXPECT_FALSE(g.gm().isDoubled);
        EXPECT_EQ(g.ads().adSource, "DoubleGlory");
        EXPECT_EQ(g.LogCount("LoadReward"), 1);
    }
}

// Only the double-glory purpose pays; every reward consumes the purpose.
TEST(AdTest, ARewardPaysOnlyThePendingDoubleGlory) {
    struct Case {
        const char* purpose;
        int glory;
    };
    const Case cases[] = {{"", 900}, {"RebuildTower", 900}, {"DoubleGlory", 1200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.purpose);
        AdGame g;
        g.StoreVisit();
        g.ads().adSource = c.purpose;
        g.ads().onReward();
        EXPECT_EQ(g.ads().adSource, "");
        g.seconds(0.5);
        EXPECT_EQ(g.glory(), c.glory);
        EXPECT_EQ(g.gm().isDoubled, c.glory != 900);
    }
}

// The rebuild-tower dialog's video: watched to its reward, the level is as it was.
TEST(AdTest, ATowerRebuildVideoChangesNoState) {
    AdGame g;
    g.Arrive("MainScene");
    g.seconds(1.0);
    g.gm().GetInLevelData();
    const auto towers = g.gm().towerEffect;
    const auto counters = g.gm().resStorage;
    g.ui().RebuildAd();
    g.frames(2);
    EXPECT_TRUE(g.VideoShows());
    EXPECT_EQ(g.ads().adSource, "RebuildTower");
    g.seconds(TestAdNetwork::kVideoSeconds + 0.5);
    EXPECT_EQ(g.LinesStartingWith("onReward"), 1);
    EXPECT_EQ(g.ads().adSource, "");
    g.gm().GetInLevelData();
    EXPECT_EQ(g.gm().towerEffect, towers);
    EXPECT_EQ(g.gm().resStorage, counters);
    EXPECT_FALSE(g.gm().isDoubled);
    EXPECT_EQ(g.LogCount("已增加0荣誉值"), 0);
}

TEST(AdTest, TheHandlersAreSubscribedOnceHoweverManyVideosLoad) {
    AdGame g;
    g.StoreVisit();
    for (int i = 0; i < 5; ++i) g.medley().LoadRewardAD();
    g.seconds(1.0);
    EXPECT_EQ(g.network().subscriptionCount(), 1u);
    EXPECT_EQ(g.LinesStartingWith("onAdLoad "), 6);
    EXPECT_EQ(g.LogCount("LoadReward"), 6);
}

// Panel 0 is never written; 1 and 2 take 30 lines each, 3 every line after.
TEST(AdTest, DebugLinesFillThePanelsThirtyAtATime) {
    struct Case {
        int lines;
        std::array<int, 4> perPanel;
        int areaIndex;
    };
    const Case cases[] = {
        {29, {0, 29, 0, 0}, 1}, {30, {0, 30, 0, 0}, 2}, {31, {0, 30, 1, 0}, 2},
        {60, {0, 30, 30, 0}, 3}, {90, {0, 30, 30, 30}, 3}, {100, {0, 30, 30, 40}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        GameFixture f;
        auto* script = f.make("Ads")->AddComponent<MedleyScript>();
        for (int k = 0; k < 4; ++k) script->text.push_back(f.make("Panel" + std::to_string(k))->AddComponent<Text>());
        for (int n = 0; n < c.lines; ++n) script->SetText("line");
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(std::count(script->text[k]->text.begin(), script->text[k]->text.end(), '\n'), c.perPanel[k]) << k;
        EXPECT_EQ(script->areaIndex, c.areaIndex);
    }
    GameFixture f;
    auto* bare = f.make("Ads")->AddComponent<MedleyScript>();
    bare->SetText("line");
    EXPECT_EQ(bare->fillCnt, 0);
}

// A held direct-network video, as the network would hand one over.
struct HeldAd : DirectRewardedAd {
    std::shared_ptr<AdPlaybackListener> listener;
    int shows = 0;
    void SetPlaybackListener(std::shared_ptr<AdPlaybackListener> l) override { listener = std::move(l); }
    void Show() override { ++shows; }
};

TEST(AdTest, TheDirectNetworkControlsSayWhatTheyDidOnTheLogPanel) {
    AdGame g;
    g.StoreVisit();
    Text* panel = g.make("LogText")->AddComponent<Text>();
    g.ads().PlayAd();
    EXPECT_EQ(panel->text, "QuillAd 需要先初始化!");
    g.ads().UploadUserAction();
    g.frames(1);
    EXPECT_EQ(g.LinesStartingWith("UploadUserAction OnError"), 1);

    g.ads().InitAd();
    EXPECT_EQ(panel->text, "初始化广告系统完成");
    EXPECT_TRUE(g.network().IsInitialised());
    g.ads().PlayAd();
    EXPECT_EQ(panel->text, "未加载好视频,无法播放!");
    auto held = std::make_shared<HeldAd>();
    g.ads().quillRewardAd = held;
    g.ads().PlayAd();
    EXPECT_EQ(panel->text, "已经播放视频");
    EXPECT_EQ(held->shows, 1);
    EXPECT_TRUE(held->listener);

    const long long before = Application::utcMillisecondsSinceEpoch();
    g.ads().UploadUserAction();
    const long long after = Application::utcMillisecondsSinceEpoch();
    g.frames(1);
    EXPECT_EQ(g.LinesStartingWith("UploadUserAction OnSuccess"), 1);
    const auto& actions = g.network().uploadedActions();
    ASSERT_EQ(actions.size(), 3u);
    const int amounts[] = {0, 1000, 2000};
    const int wins[] = {0, 1, 0};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(actions[k].actionType, k);
        EXPECT_EQ(actions[k].amount, amounts[k]);
        EXPECT_EQ(actions[k].winStatus, wins[k]);
        EXPECT_GE(actions[k].actionTime, k ? actions[k - 1].actionTime : before);
        EXPECT_LE(actions[k].actionTime, after);
    }
}

TEST(AdTest, ThePrivacyAnswersComeFromTheSettingsWithEverythingGrantedByDefault) {
    {
        OperatorFile none("{}");
        const CustomControllerWrapper answers;
        EXPECT_TRUE(answers.CanUseLocation() && answers.CanUsePhoneState() && answers.CanUseWifiState() &&
                    answers.CanUseWriteExternal() && answers.CanReadInstalledPackages() && answers.CanUseAndroidId());
        EXPECT_EQ(answers.DevImei(), "");
        EXPECT_FALSE(answers.Location());
        EXPECT_FALSE(answers.DevOaid());
    }
    OperatorFile some(R"({"privacyCanUseLocation": "false", "privacyCanUseAndroidId": "maybe"})");
    LogCapture log;
    const CustomControllerWrapper answers;
    EXPECT_FALSE(answers.CanUseLocation());
    EXPECT_TRUE(answers.CanUseAndroidId());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("privacyCanUseAndroidId"));
}

// Every control and a whole video with the account set: the ids may be logged, the keys never;
// a key not of its form is named in a warning, its value still kept out.
TEST(AdTest, TheAccountsSecretsNeverReachTheLog) {
    const std::string appKey(33, 'c');
    const std::string mediaKey = "Z" + std::string(63, '9');
    struct Case {
        std::string settings;
        const char* warned;
    };
    const Case cases[] = {
        {R"({"rewardPlacementId": "0123456789abcd", "medleyAppId": "abcdef01234567", "medleyAppKey": ")" + appKey +
             R"(", "quillMediaId": "1234567", "quillMediaKey": ")" + mediaKey + "\"}",
         ""},
        {R"({"medleyAppKey": ")" + appKey + "X" + R"(", "quillMediaKey": ")" + mediaKey + "!\"}", "medleyAppKey"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        AdGame g(c.settings);
        g.StoreVisit();
        g.ads().InitAd();
        g.ads().UploadUserAction();
        g.ads().GetStoreAd();
        g.seconds(TestAdNetwork::kVideoSeconds + 1.0);
        EXPECT_EQ(g.LinesStartingWith("onReward"), 1);
        for (const LogLine& line : g.log.lines()) {
            EXPECT_EQ(line.text.find(appKey), std::string::npos) << line.text;
            EXPECT_EQ(line.text.find(mediaKey), std::string::npos) << line.text;
        }
        if (*c.warned) EXPECT_TRUE(g.log.contains(std::string("operator setting ") + c.warned));
        else EXPECT_TRUE(g.log.contains("0123456789abcd"));
        EXPECT_EQ(g.run("get GameManagerGO MedleyScript.MEDLEY_APP_KEY"), "error: no field MedleyScript.MEDLEY_APP_KEY");
    }
}

}  // namespace
}  // namespace qv::test
