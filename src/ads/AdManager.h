#pragma once
// The game's front end for rewarded videos, on the manager object: the store asks it for the
// double-glory video, the rebuild-tower dialog for the tower's; it remembers what the showing
// video is for (`adSource`) and pays that when the reward comes: a purpose is consumed by the
// first reward, and a reward with none pending pays nothing. The mediation network
// (MedleyScript) always serves; the direct network's setup, playback and user-action upload
// are here for binding to controls.
#include <memory>
#include <string>

#include "host/ads/DirectAds.h"
#include "host/core/Component.h"
#include "host/core/Registry.h"

namespace qv {

class MedleyScript;

class AdManager final : public Component {
public:
    enum class AdModeType { QuillADN = 0, Medley = 1 };

    static constexpr const char* kDoubleGlory = "DoubleGlory";
    static constexpr const char* kRebuildTower = "RebuildTower";

    AdModeType adMode = AdModeType::QuillADN;  // Medley from the first frame on
    Ref<GameObject> textGo;                    // the "LogText" debug panel, looked up when missing
    Ref<MedleyScript> medleyADIns;
    std::string adSource;
    std::shared_ptr<DirectRewardedAd> quillRewardAd;  // none unless the direct network serves

    // The MedleyScript of "GameManagerGO".
    MedleyScript* medleyAD();

    void GetStoreAd();
    void GetStoreAdENDLESS();
    void GetTowerAd();
    void onReward();
    void SetText(const std::string& s);
    void InitAd();
    void PlayAd();
    void UploadUserAction();

    void Start() override;

    static void Describe(ClassInfo<AdManager>& c);

private:
    void Request(const char* purpose);
};

}  // namespace qv
