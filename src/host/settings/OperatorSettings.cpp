/*
 * Reads a flat JSON object of texts into one settings object shared by the whole process. Get
 * loads the default file on first use, while Load can replace the contents at any time; lookups
 * then read the stored map.
 */
#include "host/settings/OperatorSettings.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "host/core/Application.h"
#include "host/core/Log.h"
#include "host/core/Value.h"

namespace qv {
namespace {

std::optional<OperatorSettings>& Current() {
    static std::optional<OperatorSettings> settings;
    return settings;
}

}  // namespace

std::filesystem::path OperatorSettings::DefaultFile() {
    // A variable that is set but empty counts as not set.
    if (const char* named = std::getenv("QUORVALE_OPERATOR_SETTINGS"); named && *named) return named;
    return Application::contentDirectory() / "operator.json";
}

const OperatorSettings& OperatorSettings::Get() {
    if (!Current()) Load(DefaultFile());
    return *Current();
}

void OperatorSettings::Load(const std::filesystem::path& file) {
    OperatorSettings settings;
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        try {
            const nlohmann::json object = ParseJson(text.str());
            if (!object.is_object()) throw std::runtime_error("not an object of settings");
            for (const auto& [key, value] : object.items()) {
                if (!value.is_string()) throw std::runtime_error("setting '" + key + "' is not a text");
                settings.values_[key] = value.get<std::string>();
            }
            Log::Info("operator settings " + file.string() + ": " + std::to_string(settings.values_.size()) + " set");
        } catch (const std::exception& e) {
            Log::Warning("operator settings " + file.string() + " not used: " + e.what());
            // Entries before the bad one were already stored, so they are dropped: {"a": "x", "b":
            // 1} leaves "a" unset too.
            settings.values_.clear();
        }
    }
    // Replaces the earlier settings as a whole, even when the file is missing. References already
    // obtained from Get then show the new values.
    Current() = std::move(settings);
}

std::string OperatorSettings::Text(const std::string& key) const {
    const auto found = values_.find(key);
    return found == values_.end() ? std::string() : found->second;
}

bool OperatorSettings::IsSecret(std::string_view key) {
    return std::find(kSecretKeys.begin(), kSecretKeys.end(), key) != kSecretKeys.end();
}

}  // namespace qv
