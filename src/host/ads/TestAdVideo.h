#pragma once
// The local test network's video: a full-screen overlay over everything else (its own canvas,
// drawn last) that counts down its seconds of game time, then tells the network it was watched.
// The close button closes it at any time (closed early, it earns nothing); a press elsewhere on
// it is the viewer clicking the ad. One that closes itself goes as soon as it was watched.
#include <string>

#include "host/core/Component.h"
#include "host/core/Registry.h"

namespace qv {

class Text;

class TestAdVideo final : public Component {
public:
    static constexpr const char* kObjectName = "TestAdVideo";
    static constexpr int kSortingOrder = 1000;

    std::string placementId;
    float secondsLeft = 0.0f;
    bool isWatched = false;
    bool closesItself = false;

    // Builds the overlay on a kept object of its own.
    static TestAdVideo* Open(const std::string& placementId, float seconds, bool closesItself);

    void Close();
    void Click();
    void Update() override;

    static void Describe(ClassInfo<TestAdVideo>& c);

private:
    void ShowCountdown();
    bool isClosed_ = false;
};

}  // namespace qv
