// The web client against a loopback server: escaping, a GET that arrives as sent, requests that
// end however the server behaves, and a client stopped with a request in flight (the program's
// exit with one is the usage ping's test).
#include <gtest/gtest.h>

#include "host/web/LoopbackServer.h"
#include "host/web/WebClient.h"

namespace qv::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Waits until `request` is done, at most `limit`; whether it is.
bool WaitDone(const WebRequest& request, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (!request.isDone() && Clock::now() < end) std::this_thread::sleep_for(2ms);
    return request.isDone();
}

TEST(WebClientTest, EscapingLeavesOnlyUnreservedCharactersAsTheyAre) {
    struct Case {
        const char* text;
        const char* escaped;
    };
    const Case cases[] = {
        {"", ""},
        {"Quorvale", "Quorvale"},
        {"net.quorvale-game_2~", "net.quorvale-game_2~"},
        {"Île du Nord 岛", "%C3%8Ele%20du%20Nord%20%E5%B2%9B"},
        {"a&b=c?d/e#f+g%", "a%26b%3Dc%3Fd%2Fe%23f%2Bg%25"},
    };
    for (const Case& c : cases) EXPECT_EQ(WebClient::Escape(c.text), c.escaped) << c.text;
}

TEST(WebClientTest, AGetArrivesWithItsPathAndQueryAndIsThenDone) {
    LoopbackServer server;
    WebClient client;
    const auto request = client.Get("http://" + server.hostAndPort() + "/a/b?x=1&y=%20z", {});
    ASSERT_TRUE(server.WaitForRequests(1));
    EXPECT_TRUE(WaitDone(*request, 5s));
    EXPECT_EQ(server.targets(), std::vector<std::string>{"/a/b?x=1&y=%20z"});
}

TEST(WebClientTest, ARequestEndsWhenNothingListensOrTheAnswerNeverComes) {
    struct Case {
        const char* what;
        bool listening;
        WebTimeouts timeouts;
        std::chrono::milliseconds notBefore;  // a held request waits for its time-out
    };
    const Case cases[] = {
        {"nothing listening", false, {1000ms, 5000ms}, 0ms},
        {"never answered", true, {1000ms, 300ms}, 250ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackServer server(LoopbackServer::Answer::Hold);
        const std::string host = c.listening ? server.hostAndPort() : "127.0.0.1:" + std::to_string(ClosedLoopbackPort());
        WebClient client;
        const auto start = Clock::now();
        const auto request = client.Get("http://" + host + "/", c.timeouts);
        EXPECT_TRUE(WaitDone(*request, 5s));
        EXPECT_GE(Clock::now() - start, c.notBefore);
        EXPECT_EQ(server.targets().size(), c.listening ? 1u : 0u);
    }
}

TEST(WebClientTest, StoppingTheClientDropsARequestInFlightAtOnce) {
    LoopbackServer server(LoopbackServer::Answer::Hold);
    auto client = std::make_unique<WebClient>();
    const auto request = client->Get("http://" + server.hostAndPort() + "/", {60s, 60s});
    ASSERT_TRUE(server.WaitForRequests(1));
    const auto start = Clock::now();
    client.reset();
    EXPECT_LT(Clock::now() - start, 5s);
    EXPECT_TRUE(request->isDone());
}

}  // namespace
}  // namespace qv::test
