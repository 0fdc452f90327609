#pragma once
// What the game asks of a direct ad network: set up with the account's configuration and a
// privacy controller that answers what the network may read of the device, a rewarded ad object
// that reports its playback to a listener, and the upload of the player's actions.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv {

struct DirectAdConfig {
    std::string mediaId;
    std::string mediaName;
    std::string mediaKey;  // a secret: never logged or shown
    std::string mediaVersion;
    std::string channel;   // the store that distributes the game
    std::string clientId;
    bool debugLog = false;
};

struct AdLocation {
    double latitude = 0.0;
    double longitude = 0.0;
};

// What the network may learn of the player; the game gives none.
struct AdUserProfile {};

// The network's privacy questions; the game's answers decide what it may read.
class AdPrivacyController {
public:
    virtual ~AdPrivacyController() = default;
    virtual bool CanUseLocation() const = 0;
    virtual std::optional<AdLocation> Location() const = 0;
    virtual bool CanUsePhoneState() const = 0;
    virtual std::string DevImei() const = 0;
    virtual bool CanUseWifiState() const = 0;
    virtual bool CanUseWriteExternal() const = 0;
    virtual std::optional<std::string> DevOaid() const = 0;
    virtual bool CanReadInstalledPackages() const = 0;
    virtual bool CanUseAndroidId() const = 0;
    virtual AdUserProfile UserProfile() const = 0;
};

struct AdUserAction {
    int actionType = 0;
    long long actionTime = 0;  // whole milliseconds since 1970-01-01 UTC
    int amount = 0;
    int winStatus = 0;
};

// Told on the main thread how an upload went.
class AdUserActionCallbacks {
public:
    virtual ~AdUserActionCallbacks() = default;
    virtual void OnSuccess() = 0;
    virtual void OnError(int code, const std::string& message) = 0;
};

class AdPlaybackListener {
public:
    virtual ~AdPlaybackListener() = default;
    virtual void OnAdShow() = 0;
    virtual void OnAdVideoClick() = 0;
    virtual void OnVideoComplete() = 0;
    virtual void OnRewardVerify(bool rewarded) = 0;
    virtual void OnAdClose() = 0;
    virtual void OnVideoError(int code, const std::string& message) = 0;
};

class DirectRewardedAd {
public:
    virtual ~DirectRewardedAd() = default;
    virtual void SetPlaybackListener(std::shared_ptr<AdPlaybackListener> listener) = 0;
    virtual void Show() = 0;
};

class DirectAdNetwork {
public:
    virtual ~DirectAdNetwork() = default;
    virtual void Initialise(const DirectAdConfig& config, std::shared_ptr<AdPrivacyController> privacy) = 0;
    virtual bool IsInitialised() const = 0;
    virtual void UploadUserActions(const std::vector<AdUserAction>& actions,
                                   std::shared_ptr<AdUserActionCallbacks> callbacks) = 0;
};

}  // namespace qv
