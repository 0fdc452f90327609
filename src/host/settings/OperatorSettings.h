#pragma once
// The operator's account settings: the ad networks' ids and keys, the usage ping's endpoint.
// They belong to whoever publishes the game, not to its code, so they ship beside the game's
// content as "operator.json", a flat object of texts, and the source tree has none: with no
// file every setting reads empty, and the game then uses its local test ad network and sends no
// ping. The environment variable QUORVALE_OPERATOR_SETTINGS names another file.
//
// Keys that are secrets (the names in kSecretKeys) are never logged or shown; read them only to
// hand them to the network that needs them.
#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace qv {

class OperatorSettings {
public:
    static constexpr std::array<std::string_view, 2> kSecretKeys = {"medleyAppKey", "quillMediaKey"};

    // The settings of this run, read at the first use. A file that cannot be read or is not a
    // flat object of texts is one warning naming the file, and every setting reads empty.
    static const OperatorSettings& Get();
    // Reads `file` now (tests, or a file given at start-up); a missing file is no settings.
    static void Load(const std::filesystem::path& file);
    static std::filesystem::path DefaultFile();

    std::string Text(const std::string& key) const;  // empty when not set
    bool Has(const std::string& key) const { return !Text(key).empty(); }
    static bool IsSecret(std::string_view key);

private:
    std::map<std::string, std::string> values_;
};

}  // namespace qv
