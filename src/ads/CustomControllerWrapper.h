#pragma once
// The game's answers to the direct ad network's privacy questions: the operator settings
// beside the account's ids (privacyCanUseLocation, privacyCanUsePhoneState, privacyDevImei,
// privacyCanUseWifiState, privacyCanUseWriteExternal, privacyCanReadInstalledPackages,
// privacyCanUseAndroidId), read once when it is made; unset, every permission is granted and
// the IMEI is empty. No location and no OAID are ever handed over, and the user profile is empty.
#include "host/ads/DirectAds.h"

namespace qv {

class CustomControllerWrapper final : public AdPrivacyController {
public:
    CustomControllerWrapper();

    bool CanUseLocation() const override { return canUseLocation; }
    std::optional<AdLocation> Location() const override { return std::nullopt; }
    bool CanUsePhoneState() const override { return canUsePhoneState; }
    std::string DevImei() const override { return devImei; }
    bool CanUseWifiState() const override { return canUseWifiState; }
    bool CanUseWriteExternal() const override { return canUseWriteExternal; }
    std::optional<std::string> DevOaid() const override { return std::nullopt; }
    bool CanReadInstalledPackages() const override { return canReadInstalledPackages; }
    bool CanUseAndroidId() const override { return canUseAndroidId; }
    AdUserProfile UserProfile() const override { return AdUserProfile{}; }

    bool canUseLocation;
    bool canUsePhoneState;
    std::string devImei;
    bool canUseWifiState;
    bool canUseWriteExternal;
    bool canReadInstalledPackages;
    bool canUseAndroidId;
};

}  // namespace qv
