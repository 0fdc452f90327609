/*
 * Answers rewarded-video requests from a local simulation. A load waits in `loads_` while Advance
 * counts it down, then FinishLoad either puts the placement in `ready_` or reports a failure;
 * showing takes the placement out again and opens the overlay, which calls back when the video is
 * watched, clicked or closed. These outcomes leave through Emit, which posts them to the AdSystem
 * rather than calling handlers directly. The direct network shares the class but has its own
 * initialised state, so setting up one half does not set up the other.
 */
#include "host/ads/TestAdNetwork.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "host/ads/TestAdVideo.h"
#include "host/core/Log.h"
#include "host/core/Value.h"
#include "host/settings/OperatorSettings.h"

namespace qv {
namespace {

constexpr std::pair<TestAdFill, const char*> kFillNames[] = {
    {TestAdFill::Fill, "fill"}, {TestAdFill::NoFill, "nofill"}, {TestAdFill::LoadFail, "loadfail"},
    {TestAdFill::PlayFail, "playfail"}};

// Seconds from 0 to the longest delay, or nothing.
std::optional<float> ParseDelay(const std::string& text) {
    float seconds = 0.0f;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // The whole text must be the number: "1.5" gives 1.5, while "1.5s" stops at the s and is
    // refused, as is an empty text. from_chars also accepts "nan", which would pass both range
    // comparisons, so finiteness is tested separately.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(seconds) || seconds < 0.0f ||
        seconds > TestAdNetwork::kMaxLoadDelay)
        return std::nullopt;
    return seconds;
}

std::string DelayRange() { return "0.." + FormatFloat(TestAdNetwork::kMaxLoadDelay, false) + " seconds"; }

}  // namespace

std::optional<TestAdFill> TestAdNetwork::ParseFill(std::string_view name) {
    for (const auto& [fill, text] : kFillNames)
        if (name == text) return fill;
    return std::nullopt;
}

const char* TestAdNetwork::FillName(TestAdFill fill) {
    for (const auto& [f, text] : kFillNames)
        if (f == fill) return text;
    return "?";
}

void TestAdNetwork::ApplySettings(const OperatorSettings& settings) {
    if (settings.Has("testAdFill")) {
        if (const auto parsed = ParseFill(settings.Text("testAdFill"))) fill = *parsed;
        else Log::Warning("operator setting testAdFill: '" + settings.Text("testAdFill") +
                          "' is not fill, nofill, loadfail or playfail; fill is used");
    }
    if (settings.Has("testAdLoadDelay")) {
        if (const auto parsed = ParseDelay(settings.Text("testAdLoadDelay"))) loadDelay = *parsed;
        else Log::Warning("operator setting testAdLoadDelay: '" + settings.Text("testAdLoadDelay") + "' is not " +
                          DelayRange() + "; " + FormatFloat(kDefaultLoadDelay, false) + " is used");
    }
}

std::string TestAdNetwork::Command(const std::vector<std::string>& args) {
    if (args.size() > 2) throw std::invalid_argument("usage: ads [fill|nofill|loadfail|playfail] [DELAY]");
    // Both values start as the current ones, so an argument left out keeps its setting and a bare
    // `ads` just reports. An empty optional after parsing therefore means that argument was given
    // and was bad, so args[0] or args[1] exists for the message.
    std::optional<TestAdFill> newFill = fill;
    std::optional<float> newDelay = loadDelay;
    if (!args.empty()) newFill = ParseFill(args[0]);
    if (!newFill) throw std::invalid_argument("bad ad fill: " + args[0] + " (fill, nofill, loadfail or playfail)");
    if (args.size() == 2) newDelay = ParseDelay(args[1]);
    if (!newDelay) throw std::invalid_argument("bad load delay: " + args[1] + " (" + DelayRange() + ")");
    // Assigned after both checks: `ads nofill 700` is refused for its delay, which is above 600,
    // and must not leave the fill changed.
    fill = *newFill;
    loadDelay = *newDelay;
    return std::string(FillName(fill)) + " " + FormatFloat(loadDelay, false);
}

// Mediation ---------------------------------------------------------------------------------

void TestAdNetwork::Initialise(const std::string& appId, const std::string& /*appKey*/) {
    mediationInitialised_ = true;
    Log::Info("test ad network: initialised for app '" + appId + "' (" + FillName(fill) + ")");
}

void TestAdNetwork::SubscribeRewardedVideo(RewardedVideoHandlers handlers) {
    subscriptions_.push_back(std::move(handlers));
}

void TestAdNetwork::LoadRewardedVideo(const std::string& placementId, const std::map<std::string, std::string>&) {
    if (!mediationInitialised_)
        return Emit(&RewardedVideoHandlers::loadFailed, "load failed", placementId, kNotInitialised,
                    "the network is not initialised");
    // The fill and delay are copied now, so a later `ads` command does not alter a load already
    // waiting. Two loads of one placement each get an answer, but `ready_` holds the placement
    // once.
    loads_.push_back({placementId, fill, loadDelay});
}

bool TestAdNetwork::IsRewardedVideoReady(const std::string& placementId) const {
    return ready_.contains(placementId);
}

void TestAdNetwork::ShowRewardedVideo(const std::string& placementId) {
    if (showing_)
        return Emit(&RewardedVideoHandlers::videoFailed, "video failed", placementId, kAlreadyShowing,
                    "a video is already showing");
    // Erasing is both the test and the use: a ready video can be shown once. It comes after the
    // showing check, so a show refused because another video is up does not lose its ready video.
    if (ready_.erase(placementId) == 0)
        return Emit(&RewardedVideoHandlers::videoFailed, "video failed", placementId, kNotReady,
                    "no video is ready for the placement");
    // Judged by the setting at show time, not the one the load was made with. The failure uses up
    // the ready video too.
    if (fill == TestAdFill::PlayFail)
        return Emit(&RewardedVideoHandlers::videoFailed, "video failed", placementId, kPlayFailure,
                    "the test video could not play (as set)");
    showing_ = true;
    TestAdVideo::Open(placementId, videoSeconds, videoEnd_ == AdVideoEnd::ClosesItself);
    Emit(&RewardedVideoHandlers::videoStarted, "video started", placementId);
}

void TestAdNetwork::Advance(float dt) {
    std::vector<PendingLoad> due;
    for (auto it = loads_.begin(); it != loads_.end();) {
        it->secondsLeft -= dt;
        if (it->secondsLeft <= 0.0f) {
            // Copied out before the erase destroys it. With a delay of 0.5 and steps of 0.2, the
            // time left goes 0.3, 0.1, -0.1, so the load is due on the third step. A delay of 0
            // still waits for the next Advance.
            due.push_back(*it);
            it = loads_.erase(it);
        } else {
            ++it;
        }
    }
    for (const PendingLoad& load : due) FinishLoad(load);
}

void TestAdNetwork::FinishLoad(const PendingLoad& load) {
    switch (load.fill) {
    case TestAdFill::Fill:
    case TestAdFill::PlayFail:  // it loads; it fails when shown
        ready_.insert(load.placementId);
        return Emit(&RewardedVideoHandlers::loaded, "loaded", load.placementId);
    case TestAdFill::NoFill:
        return Emit(&RewardedVideoHandlers::loadFailed, "load failed", load.placementId, kNoFill,
                    "no ad to fill the placement");
    case TestAdFill::LoadFail:
        return Emit(&RewardedVideoHandlers::loadFailed, "load failed", load.placementId, kLoadFailure,
                    "the test network failed to load (as set)");
    }
}

void TestAdNetwork::VideoWatched(const std::string& placementId) {
    Emit(&RewardedVideoHandlers::videoEnded, "video ended", placementId);
    // Posted after the ended event. `showing_` stays true until the overlay closes, so another
    // show is refused in between.
    Emit(&RewardedVideoHandlers::rewarded, "rewarded", placementId);
}

void TestAdNetwork::VideoClicked(const std::string& placementId) {
    Emit(&RewardedVideoHandlers::clicked, "clicked", placementId);
}

void TestAdNetwork::VideoClosed(const std::string& placementId) {
    showing_ = false;
    Emit(&RewardedVideoHandlers::closed, "closed", placementId);
}

// Every subscription hears the event, on the main thread at the next frame's start.
void TestAdNetwork::Emit(RewardedVideoHandler RewardedVideoHandlers::*which, const char* what,
                         const std::string& placementId, int errorCode, std::string errorMessage) {
    if (debugLogging_) Log::Info(std::string("test ad network: ") + what + " '" + placementId + "'");
    RewardedVideoEvent event{placementId, {{{"network", name()}, {"placementId", placementId}}}, errorCode,
                             std::move(errorMessage)};
    // Handlers run later, so the task owns the event. The subscriptions are read at delivery: one
    // added after this post but before the task runs hears the event too.
    AdSystem::current().Post([this, which, event = std::move(event)] {
        // A copy: a handler may subscribe while the event is handed round.
        const std::vector<RewardedVideoHandlers> subscriptions = subscriptions_;
        for (const RewardedVideoHandlers& handlers : subscriptions)
            if (handlers.*which) (handlers.*which)(*this, event);
    });
}

// Direct network ----------------------------------------------------------------------------

void TestAdNetwork::Initialise(const DirectAdConfig& config, std::shared_ptr<AdPrivacyController> privacy) {
    // A non-null privacy controller is what IsInitialised reports, so accepting null would leave
    // the network uninitialised after a call that seemed to succeed.
    if (!privacy) throw std::invalid_argument("the direct network needs a privacy controller");
    privacy_ = std::move(privacy);
    Log::Info("test ad network: direct network initialised for media '" + config.mediaId + "' (" + config.mediaName +
              " " + config.mediaVersion + ", channel '" + config.channel + "')");
}

void TestAdNetwork::UploadUserActions(const std::vector<AdUserAction>& actions,
                                      std::shared_ptr<AdUserActionCallbacks> callbacks) {
    if (!callbacks) return;
    if (!IsInitialised()) {
        AdSystem::current().Post([callbacks] { callbacks->OnError(kNotInitialised, "the network is not initialised"); });
        return;
    }
    uploaded_.insert(uploaded_.end(), actions.begin(), actions.end());
    Log::Info("test ad network: " + std::to_string(actions.size()) + " user actions received");
    AdSystem::current().Post([callbacks] { callbacks->OnSuccess(); });
}

}  // namespace qv
