/*
 * Runs the rewarded video cycle on the mediation network. InitSDK reads the account, initialises
 * the network and asks for the first load; ShowRewardAD plays a video only if one is ready; the
 * close event asks for the next load. Events come back through the functions built in Handlers,
 * which log them and add a panel line, and the reward event also goes through GameManager to
 * AdManager. Without an AdSystem the methods still log but ask nothing of a network.
 */
#include "ads/MedleyScript.h"

#include "ads/AdAccount.h"
#include "ads/AdManager.h"
#include "ads/UsagePing.h"
#include "core/GameManager.h"
#include "host/ads/AdSystem.h"
#include "host/core/Log.h"
#include "host/ui/Text.h"

namespace qv {
namespace {

// Null when there is no AdSystem; each caller checks.
MediationAds* Mediation() {
    AdSystem* ads = AdSystem::find();
    return ads ? &ads->mediation() : nullptr;
}

std::string Described(const RewardedVideoEvent& event) {
    return "placementId " + event.placementId + " " + event.callbackInfo.ToJson();
}

// Used for the two failure events, which are logged by code and message instead of callback info.
std::string Failure(const RewardedVideoEvent& event) {
    return "placementId " + event.placementId + " code " + std::to_string(event.errorCode) + " message " +
           event.errorMessage;
}

}  // namespace

// The three strings are static, so they are shared by all instances. A setting that is unset or
// refused leaves its string empty.
void MedleyScript::ReadAccount() {
    REWARD_VIDEO_AD_PLACEMENT_ID = AdAccount::Setting("rewardPlacementId");
    MEDLEY_APP_ID = AdAccount::Setting("medleyAppId");
    MEDLEY_APP_KEY = AdAccount::Setting("medleyAppKey");
}

// The order matters: the account must be read before Initialise uses it, and the network
// initialised before the first load.
void MedleyScript::InitSDK() {
    ReadAccount();
    Log::Info("InitSDK");
    if (MediationAds* ads = Mediation()) {
        ads->SetDebugLogging(false);
        ads->Initialise(MEDLEY_APP_ID, MEDLEY_APP_KEY);
    }
    SendUsagePing();
    SetText("SDK初始化");
    LoadRewardAD();
}

// The start-up usage ping leaves right after the network is started and before the first load.
void MedleyScript::SendUsagePing() { UsagePing::SendStartPing(); }

Routine MedleyScript::SendData(std::string url) { return UsagePing::SendData(std::move(url)); }

void MedleyScript::LoadRewardAD() {
    SetText("广告加载开始");
    Log::Info("LoadReward");
    MediationAds* ads = Mediation();
    if (!ads) return;
    // This method runs again after each close, so the flag keeps the handlers from being
    // subscribed a second time. Subscribing comes before the load so that its result is heard.
    // With no network the flag stays false, and a later call can still subscribe.
    if (!isSubscribed_) {
        ads->SubscribeRewardedVideo(Handlers());
        isSubscribed_ = true;
    }
    ads->LoadRewardedVideo(REWARD_VIDEO_AD_PLACEMENT_ID, {});
}

void MedleyScript::ShowRewardAD() {
    Log::Info("ShowReward");
    MediationAds* ads = Mediation();
    // When no video is ready this only logs; it does not start a load.
    if (ads && ads->IsRewardedVideoReady(REWARD_VIDEO_AD_PLACEMENT_ID)) ads->ShowRewardedVideo(REWARD_VIDEO_AD_PLACEMENT_ID);
    else Log::Info("ad not ready, check your log");
}

// The handlers hold the script by handle: an event arriving after it has gone reaches nobody.
RewardedVideoHandlers MedleyScript::Handlers() {
    using Handler = void (MedleyScript::*)(MediationAds&, const RewardedVideoEvent&);
    // Wraps a member function as a network handler. It captures a handle and not the bare pointer,
    // and looks the script up at each event.
    const auto to = [self = Ref<MedleyScript>(this)](Handler handler) -> RewardedVideoHandler {
        return [self, handler](MediationAds& sender, const RewardedVideoEvent& event) {
            if (MedleyScript* script = self.get()) (script->*handler)(sender, event);
        };
    };
    // The order must follow the fields of RewardedVideoHandlers. All entries have the same type,
    // so two swapped ones would still compile.
    return {to(&MedleyScript::onAdLoad),          to(&MedleyScript::onAdLoadFail),
            to(&MedleyScript::onAdVideoStartEvent), to(&MedleyScript::onAdVideoEndEvent),
            to(&MedleyScript::onAdVideoPlayFail),   to(&MedleyScript::onAdClick),
            to(&MedleyScript::onReward),            to(&MedleyScript::onAdVideoClosedEvent)};
}

void MedleyScript::onAdLoad(MediationAds&, const RewardedVideoEvent& event) {
    Log::Info("onAdLoad " + Described(event));
    SetText("广告加载成功");
}

// No retry: the next load comes with the next close.
void MedleyScript::onAdLoadFail(MediationAds&, const RewardedVideoEvent& event) {
    Log::Info("onAdLoadFail " + Failure(event));
    SetText("广告加载失败");
}

void MedleyScript::onAdVideoStartEvent(MediationAds&, const RewardedVideoEvent& event) {
    Log::Info("onAdVideoStartEvent " + Described(event));
    SetText("广告播放开始");
}

void MedleyScript::onAdVideoEndEvent(MediationAds&, const RewardedVideoEvent& event) {
    Log::Info("onAdVideoEndEvent " + Described(event));
    SetText("广告播放结束");
}

void MedleyScript::onAdVideoPlayFail(MediationAds&, const RewardedVideoEvent& event) {
    Log::Info("onAdVideoPlayFail " + Failure(event));
    SetText("广告播放失败");
}

void MedleyScript::onAdClick(MediationAds&, const RewardedVideoEvent& event) {
    Log::Info("onAdClick " + Described(event));
    SetText("广告被点击");
}

void MedleyScript::onReward(MediationAds&, const RewardedVideoEvent& event) {
    Log::Info("onReward " + Described(event));
    GameManager* gm = GameManager::Instance();
    // Without a GameManager or its AdManager the reward is logged and nothing is paid. What it
    // pays for is decided in AdManager::onReward.
    if (AdManager* ads = gm ? gm->adManager() : nullptr) ads->onReward();
    SetText("广告激励下发⚪");
}

void MedleyScript::onAdVideoClosedEvent(MediationAds&, const RewardedVideoEvent& event) {
    Log::Info("onAdVideoClosedEvent " + Described(event));
    SetText("用户点击关闭");
    LoadRewardAD();
}

void MedleyScript::SetText(const std::string& s) {
    if (text.empty()) return;
    ++fillCnt;
    // A panel that is missing or beyond the end of the list drops the line, but the line has
    // already been counted.
    if (areaIndex >= 0 && static_cast<std::size_t>(areaIndex) < text.size())
        if (Text* panel = text[static_cast<std::size_t>(areaIndex)].get()) panel->text += "\n" + s;
    if (fillCnt >= kLinesPerPanel && areaIndex < kLastPanel) {
        fillCnt = 0;
        ++areaIndex;
    }
}

void MedleyScript::Describe(ClassInfo<MedleyScript>& c) {
    c.field("text", &MedleyScript::text)
        .field("fillCnt", &MedleyScript::fillCnt)
        .field("areaIndex", &MedleyScript::areaIndex)
        .op("InitSDK", &MedleyScript::InitSDK)
        .op("LoadRewardAD", &MedleyScript::LoadRewardAD)
        .op("ShowRewardAD", &MedleyScript::ShowRewardAD)
        .op("SetText", &MedleyScript::SetText);
}

}  // namespace qv
