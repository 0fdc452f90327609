/*
 * Links the game's requests for a rewarded video to MedleyScript and turns the reward into the
 * game's payout. A request asks for the show and notes its purpose in adSource; MedleyScript calls
 * onReward later, which acts on that purpose and clears it. The direct network is a separate path,
 * where PlayAd refuses to run until the network reports itself initialised, which InitAd asks for.
 */
#include "ads/AdManager.h"

#include <vector>

#include "ads/AdAccount.h"
#include "ads/AdCallbacks.h"
#include "ads/CustomControllerWrapper.h"
#include "ads/MedleyScript.h"
#include "core/GameManager.h"
#include "host/ads/AdSystem.h"
#include "host/core/Application.h"
#include "host/core/Log.h"
#include "host/ui/Text.h"

namespace qv {
namespace {

// Null when there is no AdSystem, so callers check before each use.
DirectAdNetwork* Direct() {
    AdSystem* ads = AdSystem::find();
    return ads ? &ads->direct() : nullptr;
}

}  // namespace

void AdManager::Start() {
    adMode = AdModeType::Medley;
    if (MedleyScript* medley = medleyAD()) medley->InitSDK();
}

// The found script is kept in a handle and looked up again only while that handle is empty.
// Returns null when the object or its component is absent.
MedleyScript* AdManager::medleyAD() {
    if (!medleyADIns) {
        GameObject* go = GameObject::Find("GameManagerGO");
        medleyADIns = go ? go->GetComponent<MedleyScript>() : nullptr;
    }
    return medleyADIns.get();
}

// The purpose is set after the show: the reward arrives frames later, never inside it.
void AdManager::Request(const char* purpose) {
    if (MedleyScript* medley = medleyAD()) medley->ShowRewardAD();
    // A later request replaces the purpose, so a reward pays for the newest one.
    adSource = purpose;
}

void AdManager::GetStoreAd() { Request(kDoubleGlory); }
void AdManager::GetStoreAdENDLESS() { Request(kDoubleGlory); }
void AdManager::GetTowerAd() { Request(kRebuildTower); }

// The tower's purpose pays nothing more: its upgrades were kept when its dialog closed.
void AdManager::onReward() {
    if (adSource == kDoubleGlory)
        if (GameManager* gm = GameManager::Instance()) gm->ApplyDoubleGlory();
    // Cleared on every path, also for the tower and when there is no GameManager, so one purpose
    // cannot be paid twice.
    adSource.clear();
}

void AdManager::SetText(const std::string& s) {
    if (!textGo) textGo = GameObject::Find("LogText");
    GameObject* panel = textGo.get();
    if (Text* label = panel ? panel->GetComponent<Text>() : nullptr) label->text = s;
}

// A setting that was refused arrives here as an empty string and is still passed on. The privacy
// settings are read at this moment too, when the wrapper is made.
void AdManager::InitAd() {
    SetText("开始初始化广告系统");
    DirectAdConfig config;
    config.mediaId = AdAccount::Setting("quillMediaId");
    config.mediaName = Application::productName();
    config.mediaKey = AdAccount::Setting("quillMediaKey");
    config.mediaVersion = "1";
    config.channel = AdAccount::Setting("quillChannel");
    config.clientId = AdAccount::Setting("quillClientId");
    config.debugLog = false;
    if (DirectAdNetwork* direct = Direct()) direct->Initialise(config, std::make_shared<CustomControllerWrapper>());
    SetText("初始化广告系统完成");
}

void AdManager::PlayAd() {
    SetText("进入播放函数");
    DirectAdNetwork* direct = Direct();
    // A missing network and one not yet initialised end in the same message.
    if (!direct || !direct->IsInitialised()) {
        Log::Info("QuillAd 需要先初始化!");
        SetText("QuillAd 需要先初始化!");
        return;
    }
    if (!quillRewardAd) {
        Log::Error("未加载好视频,无法播放!");
        SetText("未加载好视频,无法播放!");
        return;
    }
    // The listener is attached before Show so that it is in place for the first playback event.
    quillRewardAd->SetPlaybackListener(std::make_shared<QuillPlaybackListener>());
    quillRewardAd->Show();
    SetText("已经播放视频");
}

// Three sample actions, each stamped when it is made.
void AdManager::UploadUserAction() {
    struct Sample {
        int amount;
        int winStatus;
    };
    constexpr Sample kSamples[] = {{0, 0}, {1000, 1}, {2000, 0}};
    std::vector<AdUserAction> actions;
    // The loop index is both the action type and the row of kSamples: type 1 carries amount 1000
    // and winStatus 1.
    for (int type = 0; type < 3; ++type)
        actions.push_back({type, Application::utcMillisecondsSinceEpoch(), kSamples[type].amount, kSamples[type].winStatus});
    if (DirectAdNetwork* direct = Direct()) direct->UploadUserActions(actions, std::make_shared<CustomUserAction>());
}

void AdManager::Describe(ClassInfo<AdManager>& c) {
    RegisterEnum<AdModeType>({{"QuillADN", AdModeType::QuillADN}, {"Medley", AdModeType::Medley}});
    using A = AdManager;
    c.field("adMode", &A::adMode)
        .field("textGo", &A::textGo)
        .field("adSource", &A::adSource)
        .op("GetStoreAd", &A::GetStoreAd)
        .op("GetStoreAdENDLESS", &A::GetStoreAdENDLESS)
        .op("GetTowerAd", &A::GetTowerAd)
        .op("onReward", &A::onReward)
        .op("SetText", &A::SetText)
        .op("InitAd", &A::InitAd)
        .op("PlayAd", &A::PlayAd)
        .op("UploadUserAction", &A::UploadUserAction);
}

}  // namespace qv
