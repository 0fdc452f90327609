#pragma once
// What the game hands the direct ad network to hear back: the user-action upload's callbacks
// and a video's playback listener. Neither changes the game; each notes what it heard in the log.
#include "host/ads/DirectAds.h"
#include "host/core/Log.h"

namespace qv {

class CustomUserAction final : public AdUserActionCallbacks {
public:
    void OnSuccess() override { Log::Info("UploadUserAction OnSuccess"); }
    void OnError(int code, const std::string& message) override {
        Log::Info("UploadUserAction OnError " + std::to_string(code) + " " + message);
    }
};

class QuillPlaybackListener final : public AdPlaybackListener {
public:
    void OnAdShow() override { Log::Info("QuillAd OnAdShow"); }
    void OnAdVideoClick() override { Log::Info("QuillAd OnAdVideoClick"); }
    void OnVideoComplete() override { Log::Info("QuillAd OnVideoComplete"); }
    void OnRewardVerify(bool rewarded) override {
        Log::Info(std::string("QuillAd OnRewardVerify ") + (rewarded ? "True" : "False"));
    }
    void OnAdClose() override { Log::Info("QuillAd OnAdClose"); }
    void OnVideoError(int code, const std::string& message) override {
        Log::Info("QuillAd OnVideoError " + std::to_string(code) + " " + message);
    }
};

}  // namespace qv
