/*
 * Sends the start-up usage ping, a GET to an address built from operator settings. SendStartPing
 * claims a process-wide flag, StartUrlFromSettings checks the parts and StartUrl joins them, and
 * the shared WebClient sends the result. A bad address part gives an empty address, which means no
 * request, while a bad time-out only falls back to its default. SendData stands apart: it ignores
 * the flag and waits for its request as a coroutine.
 */
#include "ads/UsagePing.h"

#include <atomic>
#include <charconv>
#include <memory>

#include "host/core/Application.h"
#include "host/core/Log.h"
#include "host/settings/OperatorSettings.h"

namespace qv {
namespace {

constexpr const char* kProjectKey = "pingProject";
constexpr const char* kEndpointKey = "pingEndpoint";
constexpr const char* kSchemeKey = "pingScheme";
constexpr const char* kConnectTimeoutKey = "pingConnectTimeoutMs";
constexpr const char* kTimeoutKey = "pingTimeoutMs";
constexpr long long kLongestTimeoutMs = 60000;

std::atomic<bool> startPingSent{false};

// Writes the value itself to the log, so it is not for settings that are secret.
void Refuse(const char* key, const std::string& value, const std::string& why) {
    Log::Warning(std::string("operator setting ") + key + " \"" + value + "\" " + why);
}

// Plain range checks do not depend on the locale, and a negative char simply fails them.
bool IsLowerAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
bool IsAlnum(char c) { return IsLowerAlnum(c) || (c >= 'A' && c <= 'Z'); }

// A log project's name: lowercase letters, digits and inner hyphens.
bool IsProjectName(const std::string& text) {
    if (text.empty() || text.front() == '-' || text.back() == '-') return false;
    for (char c : text) {
        if (!IsLowerAlnum(c) && c != '-') return false;
    }
    return true;
}

// The whole text must be one number: "80a" stops before the end, "70000" is out of range, and a
// longer run of digits fails through the error code.
bool IsPort(std::string_view digits) {
    int port = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    return !digits.empty() && ec == std::errc() && end == digits.data() + digits.size() && port >= 1 && port <= 65535;
}

// A host name (labels of letters, digits and hyphens joined by dots), with an optional ":port".
bool IsEndpoint(const std::string& text) {
    const std::size_t colon = text.find(':');
    // With no colon, find gives npos and substr takes the whole text as the name.
    const std::string_view name = std::string_view(text).substr(0, colon);
    // A trailing colon leaves an empty port and is refused; so is a second colon, as it lands in
    // the port text.
    if (colon != std::string::npos && !IsPort(std::string_view(text).substr(colon + 1))) return false;
    if (name.empty() || name.front() == '.' || name.front() == '-' || name.back() == '.') return false;
    for (char c : name) {
        if (!IsAlnum(c) && c != '-' && c != '.') return false;
    }
    // Two dots in a row would mean an empty label.
    return name.find("..") == std::string_view::npos;
}

// Unset gives the fallback silently; "0", "60001" or "5s" gives it with a warning.
std::chrono::milliseconds TimeoutSetting(const char* key, std::chrono::milliseconds fallback) {
    const std::string text = OperatorSettings::Get().Text(key);
    if (text.empty()) return fallback;
    long long ms = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ms);
    if (ec != std::errc() || end != text.data() + text.size() || ms < 1 || ms > kLongestTimeoutMs) {
        Refuse(key, text, "is not a time-out of 1 to " + std::to_string(kLongestTimeoutMs) +
                              " milliseconds: " + std::to_string(fallback.count()) + " used");
        return fallback;
    }
    return std::chrono::milliseconds(ms);
}

}  // namespace

// The identity values are escaped so that an "&" or "=" in a product name cannot split the query.
// Scheme and host go in as they are, so the caller must have checked them.
std::string UsagePing::StartUrl(const std::string& scheme, const std::string& host, const Identity& identity) {
    const std::string query = "account_id=" + WebClient::Escape(identity.deviceId) + "&" +
                              "package_name=" + WebClient::Escape(identity.packageId) + "&" +
                              "app_name=" + WebClient::Escape(identity.productName) + "&" + "event=start";
    return scheme + "://" + host + "/logstores/" + "dau" + "/track?APIVersion=0.6.0&" + query;
}

UsagePing::Identity UsagePing::CurrentIdentity() {
    return {Application::deviceUniqueIdentifier(), Application::packageId(), Application::productName()};
}

WebTimeouts UsagePing::Timeouts() {
    // A default WebTimeouts supplies the fallback for each setting.
    const WebTimeouts defaults;
    return {TimeoutSetting(kConnectTimeoutKey, defaults.connect), TimeoutSetting(kTimeoutKey, defaults.total)};
}

std::string UsagePing::StartUrlFromSettings() {
    const OperatorSettings& settings = OperatorSettings::Get();
    const std::string project = settings.Text(kProjectKey);
    const std::string endpoint = settings.Text(kEndpointKey);
    std::string scheme = settings.Text(kSchemeKey);
    if (project.empty() && endpoint.empty()) return {};  // the operator sends no ping
    // Exactly one of the two is empty here, which is why the message can name the missing key and
    // its partner.
    if (project.empty() || endpoint.empty()) {
        Log::Warning(std::string("operator settings: ") + (project.empty() ? kProjectKey : kEndpointKey) +
                     " is not set beside " + (project.empty() ? kEndpointKey : kProjectKey) + ": no usage ping");
        return {};
    }
    if (!IsProjectName(project)) {
        Refuse(kProjectKey, project, "is not a name of lowercase letters, digits and hyphens: no usage ping");
        return {};
    }
    if (!IsEndpoint(endpoint)) {
        Refuse(kEndpointKey, endpoint, "is not a host name with an optional port: no usage ping");
        return {};
    }
    // An unset scheme means http. The comparison below is exact, so "HTTPS" is refused.
    if (scheme.empty()) scheme = "http";
    if (scheme != "http" && scheme != "https") {
        Refuse(kSchemeKey, scheme, "is neither http nor https: no usage ping");
        return {};
    }
    // The project becomes the first label of the host: "abc" with "example.com:8080" gives
    // "abc.example.com:8080".
    return StartUrl(scheme, project + "." + endpoint, CurrentIdentity());
}

void UsagePing::SendStartPing() {
    // exchange sets the flag and returns its old value in one step, so of several threads only one
    // goes on. The flag is taken before the settings are read, so a call that finds no usable
    // address uses up the attempt too.
    if (startPingSent.exchange(true)) return;
    const std::string url = StartUrlFromSettings();
    if (url.empty()) return;
    // The returned request is not kept; nothing here waits for the outcome.
    WebClient::Shared().Get(url, Timeouts());
}

// The address is taken by value so that the coroutine owns its copy and does not depend on the
// caller's string.
Routine UsagePing::SendData(std::string url) {
    const std::shared_ptr<const WebRequest> request = WebClient::Shared().Get(std::move(url), Timeouts());
    // A named awaitable: GCC 12 destroys a temporary one holding a shared pointer twice.
    const WaitUntil done{[request] { return request->isDone(); }};
    co_await done;
}

// Lets the next SendStartPing go through again.
void UsagePing::ForgetStartPing() { startPingSent = false; }

}  // namespace qv
