#pragma once
// What the game asks of an ad mediation network for rewarded videos, and what it hears back.
// Whichever network serves, its events reach the game through the AdSystem: queued, then
// delivered on the main thread between frames, never from a network's own threads.
#include <functional>
#include <map>
#include <string>

namespace qv {

class MediationAds;

// What a network adds to an event about itself and the ad: a flat map of texts.
struct AdCallbackInfo {
    std::map<std::string, std::string> values;

    const std::map<std::string, std::string>& ToMap() const { return values; }
    std::string ToJson() const;
};

// One rewarded-video event. The error fields are filled for the two failures only.
struct RewardedVideoEvent {
    std::string placementId;
    AdCallbackInfo callbackInfo;
    int errorCode = 0;
    std::string errorMessage;
};

using RewardedVideoHandler = std::function<void(MediationAds& sender, const RewardedVideoEvent& event)>;

// One handler per rewarded-video event; an empty one hears nothing.
struct RewardedVideoHandlers {
    RewardedVideoHandler loaded;
    RewardedVideoHandler loadFailed;
    RewardedVideoHandler videoStarted;
    RewardedVideoHandler videoEnded;
    RewardedVideoHandler videoFailed;
    RewardedVideoHandler clicked;
    RewardedVideoHandler rewarded;  // the viewer has earned the reward
    RewardedVideoHandler closed;
};

class MediationAds {
public:
    virtual ~MediationAds() = default;

    virtual void SetDebugLogging(bool on) = 0;
    // The key is a secret: a network never logs or shows it.
    virtual void Initialise(const std::string& appId, const std::string& appKey) = 0;
    // Adds a set of handlers: each subscription hears every event, so subscribe once.
    virtual void SubscribeRewardedVideo(RewardedVideoHandlers handlers) = 0;
    // Answered some time later by a loaded or a load-failed event.
    virtual void LoadRewardedVideo(const std::string& placementId, const std::map<std::string, std::string>& extras) = 0;
    virtual bool IsRewardedVideoReady(const std::string& placementId) const = 0;
    // Plays the ready video: started, then ended and rewarded when it has been watched, closed
    // when the viewer closes it; a failed event when it cannot play.
    virtual void ShowRewardedVideo(const std::string& placementId) = 0;
};

}  // namespace qv
