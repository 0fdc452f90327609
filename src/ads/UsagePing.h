#pragma once
// The start-up usage ping: once a run, one GET to the operator's log service counting the
// devices that started the game that day. The answer is not read and a failure is not reported:
// the game never waits for it, and without the operator's settings nothing is sent.
#include <string>

#include "host/core/Routine.h"
#include "host/web/WebClient.h"

namespace qv {

class UsagePing {
public:
    // What the start event names: the device and the application.
    struct Identity {
        std::string deviceId;
        std::string packageId;
        std::string productName;
    };

    // The start event of this device and application, once a run: a second call sends nothing.
    static void SendStartPing();
    // A routine that issues a GET for `url` and ends when the request has completed (or failed
    // or timed out), so the one who starts it can wait for it without holding a frame.
    static Routine SendData(std::string url);

    // "scheme://host/logstores/dau/track?..." for `identity`, its three values escaped.
    static std::string StartUrl(const std::string& scheme, const std::string& host, const Identity& identity);
    // This device's and build's identity.
    static Identity CurrentIdentity();
    // The time-outs from the operator's settings; a bad one is a warning and its default.
    static WebTimeouts Timeouts();
    // The start ping's address from the operator's settings: empty when they name no host, or
    // name one badly (then with a warning naming the setting).
    static std::string StartUrlFromSettings();

    // Lets the next SendStartPing send again, as a new run would (tests).
    static void ForgetStartPing();
};

}  // namespace qv
