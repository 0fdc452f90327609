// The start-up usage ping against a loopback server: the address as the log service reads it,
// its values escaped, one start event a run, the operator's settings checked, and frames that
// never wait for the request however the server behaves.
#include <gtest/gtest.h>

#include <fstream>

#include "ads/MedleyScript.h"
#include "ads/UsagePing.h"
#include "game/GameFixture.h"
#include "host/EngineFixture.h"
#include "host/core/Application.h"
#include "host/settings/OperatorSettings.h"
#include "host/storage/StoreFiles.h"
#include "host/web/LoopbackServer.h"

namespace qv::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Operator settings of the test's own, and none again afterwards.
class PingSettings {
public:
    // The temporary stream closes the file at the end of its own statement, so Load reads complete
    // JSON. The start ping is then forgotten because its once-a-run mark outlives a test: without
    // this, a ping sent by an earlier test would keep this one from sending.
    explicit PingSettings(const std::string& json) {
        std::ofstream(dir_.path() / "operator.json") << json;
        OperatorSettings::Load(dir_.path() / "operator.json");
        UsagePing::ForgetStartPing();
    }
    // Loads a path in the same directory that is never written, which leaves no settings in force.
    // This body runs before dir_ is destroyed, so the directory still exists here.
    ~PingSettings() {
        OperatorSettings::Load(dir_.path() / "none.json");
        UsagePing::ForgetStartPing();
    }

private:
    TempDir dir_;
};

// Cuts scheme and host off the address, leaving path and query, which is the form the loopback
// server records in targets(). The "h" host is only a filler that the cut removes.
std::string Target(const UsagePing::Identity& identity) {
    const std::string url = UsagePing::StartUrl("http", "h", identity);
    return url.substr(url.find("/logstores/"));
}

TEST(UsagePingTest, TheAddressNamesTheDeviceAndTheApplicationEscaped) {
    const UsagePing::Identity identity{"0123456789abcdef0123456789abcdef", "net.quorvale.game", "Quorvale Île 岛"};
    // Escaping works on UTF-8 bytes: the space becomes %20, not a plus, Î becomes the two bytes
    // %C3%8E and 岛 the three bytes %E5%B2%9B. Letters, digits and dots stay as they are.
    EXPECT_EQ(UsagePing::StartUrl("https", "qv-log-project-01.eu-north.example", identity),
              "https://qv-log-project-01.eu-north.example/logstores/dau/track?APIVersion=0.6.0"
              "&account_id=0123456789abcdef0123456789abcdef&package_name=net.quorvale.game"
              "&app_name=Quorvale%20%C3%8Ele%20%E5%B2%9B&event=start");
    // Text that would end a value or the query stays inside its value.
    EXPECT_EQ(Target({"a&b", "c=d", "e#f?g"}),
              "/logstores/dau/track?APIVersion=0.6.0&account_id=a%26b&package_name=c%3Dd&app_name=e%23f%3Fg&event=start");
}

TEST(UsagePingTest, TheStartEventArrivesAsSentAndOnlyOnceARun) {
    LoopbackServer server;
    // The server comes first because its port goes into the settings. Project and endpoint join to
    // quorvale-test.localhost with that port, so the test needs names under localhost to reach the
    // loopback interface.
    PingSettings settings(R"({"pingProject": "quorvale-test", "pingEndpoint": "localhost:)" +
                          std::to_string(server.port()) + R"("})");
    LogCapture log;
    UsagePing::SendStartPing();
    UsagePing::SendStartPing();
    ASSERT_TRUE(server.WaitForRequests(1));
    // The request leaves in the background, so a second one could only show up later: the wait has
    // to run its full 300 ms and fail.
    EXPECT_FALSE(server.WaitForRequests(2, 300ms));
    EXPECT_EQ(server.targets(), std::vector<std::string>{Target(UsagePing::CurrentIdentity())});
    EXPECT_FALSE(HasWarningOrError(log));
}

// Starting the ad mediation is what sends it in the game: once, whatever restarts it.
TEST(UsagePingTest, StartingTheAdMediationSendsTheStartPing) {
    LoopbackServer server;
    PingSettings settings(R"({"pingProject": "quorvale-test", "pingEndpoint": "localhost:)" +
                          std::to_string(server.port()) + R"("})");
    GameFixture f;
    // The settings are already loaded when InitSDK runs, since the ping takes its host from them.
    // The second InitSDK call is the restart that must send nothing more.
    MedleyScript* medley = f.make("Ads")->AddComponent<MedleyScript>();
    medley->InitSDK();
    medley->InitSDK();
    ASSERT_TRUE(server.WaitForRequests(1));
    EXPECT_FALSE(server.WaitForRequests(2, 300ms));
}

TEST(UsagePingTest, TheSettingsNameTheHostOrNoPingIsSent) {
    struct Case {
        const char* what;
        const char* json;
        const char* urlStart;     // empty: no ping
        const char* warnedKey;    // null: nothing logged
    };
    // The refused rows hold text that would move the host once joined: a slash in the project ends
    // the host early, and an @ in the endpoint turns what precedes it into a user name. Port 99999
    // is above the highest possible, 65535. A project without an endpoint, or the reverse, warns
    // about the absent key, while having neither is silent.
    const Case cases[] = {
        {"none", "{}", "", nullptr},
        {"plain", R"({"pingProject": "qv-log", "pingEndpoint": "eu-north.example"})", "http://qv-log.eu-north.example/logstores/", nullptr},
        {"https", R"({"pingProject": "qv-log", "pingEndpoint": "eu-north.example", "pingScheme": "https"})", "https://qv-log.eu-north.example/", nullptr},
        {"with a port", R"({"pingProject": "qv-log", "pingEndpoint": "localhost:8080"})", "http://qv-log.localhost:8080/", nullptr},
        {"project alone", R"({"pingProject": "qv-log"})", "", "pingEndpoint"},
        {"endpoint alone", R"({"pingEndpoint": "eu-north.example"})", "", "pingProject"},
        {"project with a path", R"({"pingProject": "evil.example/x?", "pingEndpoint": "eu-north.example"})", "", "pingProject"},
        {"upper-case project", R"({"pingProject": "QvLog", "pingEndpoint": "eu-north.example"})", "", "pingProject"},
        {"endpoint with a user", R"({"pingProject": "qv-log", "pingEndpoint": "me@evil.example"})", "", "pingEndpoint"},
        {"endpoint with a space", R"({"pingProject": "qv-log", "pingEndpoint": "eu north"})", "", "pingEndpoint"},
        {"endpoint with a bad port", R"({"pingProject": "qv-log", "pingEndpoint": "eu-north.example:99999"})", "", "pingEndpoint"},
        {"scheme of files", R"({"pingProject": "qv-log", "pingEndpoint": "eu-north.example", "pingScheme": "file"})", "", "pingScheme"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PingSettings settings(c.json);
        LogCapture log;
        EXPECT_TRUE(UsagePing::StartUrlFromSettings().starts_with(c.urlStart));
        // Every string starts with the empty string, so for the rows without a ping the check
        // above passes whatever comes back; this one makes them demand an empty address.
        EXPECT_EQ(UsagePing::StartUrlFromSettings().empty(), *c.urlStart == '\0');
        EXPECT_EQ(HasWarningOrError(log), c.warnedKey != nullptr);
        if (c.warnedKey) {
            EXPECT_TRUE(log.contains(c.warnedKey));
        }
    }
}

TEST(UsagePingTest, TimeOutsComeFromTheSettingsAndABadOneKeepsItsDefault) {
    struct Case {
        const char* json;
        WebTimeouts expected;
        bool warned;
    };
    const WebTimeouts defaults;
    // Each key is judged alone: with "soon" and "1500" the connect time-out keeps its default
    // while the total still becomes 1500 ms. Zero, a negative number and a whole day (86400000 ms)
    // are refused as well as text that is no number.
    const Case cases[] = {
        {"{}", defaults, false},
        {R"({"pingConnectTimeoutMs": "250", "pingTimeoutMs": "1500"})", {250ms, 1500ms}, false},
        {R"({"pingConnectTimeoutMs": "soon", "pingTimeoutMs": "1500"})", {defaults.connect, 1500ms}, true},
        {R"({"pingConnectTimeoutMs": "0"})", defaults, true},
        {R"({"pingTimeoutMs": "86400000"})", defaults, true},
        {R"({"pingTimeoutMs": "-5"})", defaults, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        PingSettings settings(c.json);
        LogCapture log;
        const WebTimeouts timeouts = UsagePing::Timeouts();
        EXPECT_EQ(timeouts.connect, c.expected.connect);
        EXPECT_EQ(timeouts.total, c.expected.total);
        EXPECT_EQ(HasWarningOrError(log), c.warned);
    }
}

// The routine that sends the ping ends however the server behaves, silently, and no frame of
// the engine waits for it: each stays far below the time-out the held request sits out.
TEST(UsagePingTest, NoFrameWaitsForTheRequestWhetherAnsweredRefusedOrHeld) {
    struct Case {
        const char* what;
        LoopbackServer::Answer answer;
        bool listening;
        // For the held request, 350 ms lies a little under the 400 ms total time-out set below,
        // leaving room for timer slack.
        std::chrono::milliseconds notBefore;
    };
    const Case cases[] = {
        {"answered", LoopbackServer::Answer::Reply, true, 0ms},
        {"nothing listening", LoopbackServer::Answer::Reply, false, 0ms},
        {"never answered", LoopbackServer::Answer::Hold, true, 350ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackServer server(c.answer);
        const int port = c.listening ? server.port() : ClosedLoopbackPort();
        PingSettings settings(R"({"pingConnectTimeoutMs": "1000", "pingTimeoutMs": "400"})");
        EngineFixture fx;
        Recorder* owner = AddRecorder(fx.make("Pinger"), fx.journal, "pinger");
        const auto start = Clock::now();
        const RoutineHandle routine =
            owner->StartRoutine(UsagePing::SendData("http://127.0.0.1:" + std::to_string(port) + "/logstores/dau/track"));
        Clock::duration longestFrame{};
        int frames = 0;
        // Runs at least 120 frames, so frames after a quick answer are measured too, then on until
        // the routine ends. The 5 s limit keeps a stuck routine from hanging the test; the
        // isRunning check after the loop then reports it.
        while ((frames < 120 || fx.engine.routines().isRunning(routine)) && Clock::now() - start < 5s) {
            const auto frameStart = Clock::now();
            fx.frames(1);
            longestFrame = std::max(longestFrame, Clock::now() - frameStart);
            ++frames;
            // Gives the request real time to progress between frames, and stays outside the
            // measured span.
            std::this_thread::sleep_for(2ms);
        }
        EXPECT_FALSE(fx.engine.routines().isRunning(routine));
        EXPECT_GE(Clock::now() - start, c.notBefore);
        EXPECT_LT(longestFrame, 50ms);
        EXPECT_EQ(server.targets().size(), c.listening ? 1u : 0u);
        EXPECT_FALSE(HasWarningOrError(fx.log));
    }
}

TEST(UsagePingDeathTest, TheGameExitsCleanlyWithTheStartPingInFlight) {
    // The threadsafe style starts the test program afresh for the child instead of only forking,
    // which matters when threads may already be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::exit skips the destructors of the block's locals, so the server still holds the request
    // while the process shuts down. Code 2 marks a ping that never arrived, so that cannot pass as
    // a clean exit; the empty pattern accepts any error output.
    EXPECT_EXIT(
        {
            LoopbackServer server(LoopbackServer::Answer::Hold);
            PingSettings settings(R"({"pingProject": "quorvale-test", "pingEndpoint": "localhost:)" +
                                  std::to_string(server.port()) + R"("})");
            UsagePing::SendStartPing();
            if (!server.WaitForRequests(1)) std::exit(2);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace qv::test
