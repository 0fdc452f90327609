/*
 * Reads operator settings as text and holds them to a fixed shape before the ad code uses them.
 * Setting checks the text against a table of exact lengths and character classes, while Flag
 * accepts two exact words and otherwise falls back to the caller's default. Nothing is kept
 * between calls, so a bad value warns again each time it is asked for.
 */
#include "ads/AdAccount.h"

#include <algorithm>
#include <cctype>

#include "host/core/Log.h"
#include "host/settings/OperatorSettings.h"

namespace qv::AdAccount {
namespace {

enum class Letters { LowerHex, Digits, Alphanumeric, LowerAlphanumeric };

struct Form {
    const char* key;
    std::size_t length;
    Letters letters;
    const char* description;
};

// A key with no row here, such as quillChannel or privacyDevImei, is returned by Setting
// unchecked.
constexpr Form kForms[] = {
    {"rewardPlacementId", 14, Letters::LowerHex, "14 lowercase hexadecimal digits"},
    {"medleyAppId", 14, Letters::LowerHex, "14 lowercase hexadecimal digits"},
    {"medleyAppKey", 33, Letters::LowerHex, "33 lowercase hexadecimal digits"},
    {"quillMediaId", 7, Letters::Digits, "a 7-digit number"},
    {"quillMediaKey", 64, Letters::Alphanumeric, "64 letters and digits"},
    {"quillClientId", 18, Letters::LowerAlphanumeric, "18 lowercase letters and digits"},
};

// Takes an unsigned char because the cctype functions are undefined for negative values other than
// EOF, which a plain char may hold.
bool IsOf(Letters letters, unsigned char c) {
    switch (letters) {
    case Letters::LowerHex: return std::isdigit(c) || (c >= 'a' && c <= 'f');
    case Letters::Digits: return std::isdigit(c);
    case Letters::Alphanumeric: return std::isalnum(c);
    case Letters::LowerAlphanumeric: return std::isdigit(c) || (c >= 'a' && c <= 'z');
    }
    return false;
}

bool Fits(const Form& form, const std::string& value) {
    return value.size() == form.length &&
           std::all_of(value.begin(), value.end(), [&](char c) { return IsOf(form.letters, static_cast<unsigned char>(c)); });
}

}  // namespace

std::string Setting(const std::string& key) {
    const std::string value = OperatorSettings::Get().Text(key);
    if (value.empty()) return value;
    for (const Form& form : kForms) {
        // Rows for other keys and a fitting value are passed over. A medleyAppId of 13 hex digits
        // fails on length and reaches the warning.
        if (key != form.key || Fits(form, value)) continue;
        Log::Warning("operator setting " + key + " is not " + form.description + "; it is not used");
        return {};
    }
    return value;
}

bool Flag(const std::string& key, bool byDefault) {
    const std::string value = OperatorSettings::Get().Text(key);
    if (value == "true") return true;
    if (value == "false") return false;
    // Unset stays silent; "True" or "1" warns, as the match is exact.
    if (!value.empty())
        Log::Warning("operator setting " + key + " is not true or false; " + (byDefault ? "true" : "false") + " is used");
    return byDefault;
}

}  // namespace qv::AdAccount
