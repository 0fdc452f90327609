/*
 * Fills the privacy answers in the constructor, so a setting changed later shows only in a new
 * wrapper, and a flag that is neither true nor false counts as granted.
 */
#include "ads/CustomControllerWrapper.h"

#include "ads/AdAccount.h"

namespace qv {

CustomControllerWrapper::CustomControllerWrapper()
    : canUseLocation(AdAccount::Flag("privacyCanUseLocation", true)),
      canUsePhoneState(AdAccount::Flag("privacyCanUsePhoneState", true)),
      devImei(AdAccount::Setting("privacyDevImei")),
      canUseWifiState(AdAccount::Flag("privacyCanUseWifiState", true)),
      canUseWriteExternal(AdAccount::Flag("privacyCanUseWriteExternal", true)),
      canReadInstalledPackages(AdAccount::Flag("privacyCanReadInstalledPackages", true)),
      canUseAndroidId(AdAccount::Flag("privacyCanUseAndroidId", true)) {}

}  // namespace qv
