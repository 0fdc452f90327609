#pragma once
// The local test network: serves rewarded videos without any network, so every path of the
// game's ads can be played and tested. A load is answered after `loadDelay` seconds of game time
// as `fill` says; a shown video is a full-screen overlay (TestAdVideo) counting down
// `videoSeconds`, rewarded when the countdown ends, closed by its close button (or by itself
// when the face says so). The behaviour comes from the operator settings `testAdFill`
// ("fill", "nofill", "loadfail", "playfail") and `testAdLoadDelay` (seconds), and the console's
// `ads` command changes it during a run.
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/ads/AdSystem.h"

namespace qv {

class OperatorSettings;

enum class TestAdFill { Fill, NoFill, LoadFail, PlayFail };

class TestAdNetwork final : public AdNetworkBackend {
public:
    static constexpr float kDefaultLoadDelay = 0.5f;
    static constexpr float kMaxLoadDelay = 600.0f;
    static constexpr float kVideoSeconds = 5.0f;
    // Error codes of the failed events.
    static constexpr int kNoFill = 204;
    static constexpr int kNotInitialised = 401;
    static constexpr int kNotReady = 404;
    static constexpr int kAlreadyShowing = 409;
    static constexpr int kLoadFailure = 500;
    static constexpr int kPlayFailure = 501;

    explicit TestAdNetwork(AdVideoEnd videoEnd) : videoEnd_(videoEnd) {}

    TestAdFill fill = TestAdFill::Fill;
    float loadDelay = kDefaultLoadDelay;
    float videoSeconds = kVideoSeconds;

    // A bad value is one warning naming its setting, and the default stays.
    void ApplySettings(const OperatorSettings& settings);
    static std::optional<TestAdFill> ParseFill(std::string_view name);
    static const char* FillName(TestAdFill fill);
    // The console's `ads [fill|nofill|loadfail|playfail] [DELAY]`: the answer, or throws
    // std::invalid_argument with nothing changed.
    std::string Command(const std::vector<std::string>& args);

    const char* name() const override { return "local test"; }
    void Advance(float dt) override;

    // ---- Mediation.
    void SetDebugLogging(bool on) override { debugLogging_ = on; }
    void Initialise(const std::string& appId, const std::string& appKey) override;
    void SubscribeRewardedVideo(RewardedVideoHandlers handlers) override;
    void LoadRewardedVideo(const std::string& placementId, const std::map<std::string, std::string>& extras) override;
    bool IsRewardedVideoReady(const std::string& placementId) const override;
    void ShowRewardedVideo(const std::string& placementId) override;
    bool isMediationInitialised() const { return mediationInitialised_; }
    std::size_t subscriptionCount() const { return subscriptions_.size(); }

    // ---- Direct network.
    void Initialise(const DirectAdConfig& config, std::shared_ptr<AdPrivacyController> privacy) override;
    bool IsInitialised() const override { return privacy_ != nullptr; }
    void UploadUserActions(const std::vector<AdUserAction>& actions,
                           std::shared_ptr<AdUserActionCallbacks> callbacks) override;
    const std::vector<AdUserAction>& uploadedActions() const { return uploaded_; }

    // ---- From the video overlay.
    void VideoWatched(const std::string& placementId);
    void VideoClicked(const std::string& placementId);
    void VideoClosed(const std::string& placementId);

private:
    struct PendingLoad {
        std::string placementId;
        TestAdFill fill;
        float secondsLeft;
    };
    void FinishLoad(const PendingLoad& load);
    void Emit(RewardedVideoHandler RewardedVideoHandlers::*which, const char* what, const std::string& placementId,
              int errorCode = 0, std::string errorMessage = {});

    AdVideoEnd videoEnd_;
    bool debugLogging_ = true;
    bool mediationInitialised_ = false;
    bool showing_ = false;
    std::vector<RewardedVideoHandlers> subscriptions_;
    std::vector<PendingLoad> loads_;
    std::set<std::string> ready_;
    std::shared_ptr<AdPrivacyController> privacy_;
    std::vector<AdUserAction> uploaded_;
};

}  // namespace qv
