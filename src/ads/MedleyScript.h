#pragma once
// Drives the ad mediation network on the manager object: starts it when the ad manager wakes,
// keeps one rewarded video loaded (one at once, the next after every close), shows it when
// asked and turns its reward event into the ad manager's reward. It also writes its progress
// into the optional debug text panels, 30 lines to panel 1, then 30 to panel 2, then the rest to
// panel 3 (panel 0 is never written).
#include <string>
#include <vector>

#include "host/ads/MediationAds.h"
#include "host/core/Component.h"
#include "host/core/Registry.h"
#include "host/core/Routine.h"

namespace qv {

class Text;

class MedleyScript final : public Component {
public:
    static constexpr int kLinesPerPanel = 30;
    static constexpr int kLastPanel = 3;

    // The mediation account, from the operator settings when the network is started. The key
    // is a secret: handed to the network, never logged, shown or registered.
    static inline std::string REWARD_VIDEO_AD_PLACEMENT_ID;
    static inline std::string MEDLEY_APP_ID;
    static inline std::string MEDLEY_APP_KEY;

    std::vector<Ref<Text>> text;
    int fillCnt = 0;
    int areaIndex = 1;

    void InitSDK();
    void LoadRewardAD();
    void ShowRewardAD();
    void SetText(const std::string& s);
    // One GET of `url` that ends when the request has completed (the usage ping's sender).
    static Routine SendData(std::string url);

    void onAdLoad(MediationAds& sender, const RewardedVideoEvent& event);
    void onAdLoadFail(MediationAds& sender, const RewardedVideoEvent& event);
    void onAdVideoStartEvent(MediationAds& sender, const RewardedVideoEvent& event);
    void onAdVideoEndEvent(MediationAds& sender, const RewardedVideoEvent& event);
    void onAdVideoPlayFail(MediationAds& sender, const RewardedVideoEvent& event);
    void onAdClick(MediationAds& sender, const RewardedVideoEvent& event);
    void onReward(MediationAds& sender, const RewardedVideoEvent& event);
    void onAdVideoClosedEvent(MediationAds& sender, const RewardedVideoEvent& event);

    static void Describe(ClassInfo<MedleyScript>& c);

private:
    static void ReadAccount();
    void SendUsagePing();
    RewardedVideoHandlers Handlers();
    bool isSubscribed_ = false;
};

}  // namespace qv
