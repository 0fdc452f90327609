#pragma once
// The operator's ad account settings (host/settings), each checked against its form where it
// enters: a setting that is not of its form is one warning naming it (never its value: some
// are secrets) and reads as unset.
#include <string>

namespace qv::AdAccount {

// The setting, or empty when it is unset or not of its form.
std::string Setting(const std::string& key);
// "true" or "false"; unset or anything else (warned about) is `byDefault`.
bool Flag(const std::string& key, bool byDefault);

}  // namespace qv::AdAccount
