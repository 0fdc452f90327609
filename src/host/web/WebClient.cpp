/*
 * Hands GETs to one worker thread that drives them all on a libcurl multi handle. Get queues a
 * request under the mutex and wakes the worker; Run turns queued requests into easy handles, lets
 * libcurl move them on and marks the ended ones done. Callers and worker share queued_ and
 * stopping_ under the lock, while running_ belongs to the worker alone and completion is seen
 * through the atomic done_. The destructor must stop and join the worker before it frees the multi
 * handle.
 */
#include "host/web/WebClient.h"

#include <algorithm>
#include <mutex>

#include <curl/curl.h>

namespace qv {
namespace {

// How long the idle worker sleeps between looks; a new request or the stop wakes it sooner.
constexpr int kIdleWaitMs = 1000;

// Runs libcurl's global start-up once, whichever of a client or Escape comes first; a failure is
// remembered and not tried again.
bool CurlReady() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    return ready;
}

// The answer is not read: its bytes are taken and dropped.
size_t DropAnswer(char*, size_t size, size_t count, void*) { return size * count; }

// A host on this machine. A proxy would reach its own machine instead, so these go direct.
bool IsLoopbackUrl(const std::string& url) {
    CURLU* parsed = curl_url();
    if (parsed == nullptr) return false;
    bool loopback = false;
    char* host = nullptr;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
        const std::string name = host;
        const std::string suffix = ".localhost";
        // libcurl returns an IPv6 host with its brackets, hence "[::1]". A name such as
        // "app.localhost" passes by its suffix, while the size test turns away a bare
        // ".localhost".
        loopback = name == "localhost" || name.starts_with("127.") || name == "[::1]" ||
                   (name.size() > suffix.size() && name.ends_with(suffix));
        curl_free(host);
    }
    curl_url_cleanup(parsed);
    return loopback;
}

CURL* MakeTransfer(const WebRequest& request) {
    CURL* easy = curl_easy_init();
    if (easy == nullptr) return nullptr;
    curl_easy_setopt(easy, CURLOPT_URL, request.url().c_str());
    // Any other scheme, such as file, makes the transfer fail instead of being fetched.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);  // signals belong to the main thread
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.timeouts().connect.count()));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeouts().total.count()));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, DropAnswer);
    // "*" switches proxies off for this transfer, including those libcurl takes from the
    // environment.
    if (IsLoopbackUrl(request.url())) curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
    return easy;
}

}  // namespace

WebClient::WebClient() {
    if (!CurlReady()) return;
    // A null multi_ means there is no worker: Get and the destructor both test for it.
    multi_ = curl_multi_init();
    if (multi_ != nullptr) worker_ = std::thread([this] { Run(); });
}

WebClient::~WebClient() {
    if (multi_ == nullptr) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // Without the wake-up the worker could sleep out its poll before it sees stopping_.
    curl_multi_wakeup(multi_);
    worker_.join();
    // Only after the join, since DropAll still uses the handle on the worker thread.
    curl_multi_cleanup(multi_);
}

WebClient& WebClient::Shared() {
    // Destroyed at exit like any static: the worker drops what is in flight and is joined.
    static WebClient client;
    return client;
}

std::shared_ptr<const WebRequest> WebClient::Get(std::string url, WebTimeouts timeouts) {
    auto request = std::make_shared<WebRequest>(std::move(url), timeouts);
    if (multi_ == nullptr) {
        request->done_ = true;
        return request;
    }
    {
        std::lock_guard lock(mutex_);
        if (stopping_) {
            request->done_ = true;  // the worker is going and would never start it
            return request;
        }
        queued_.push_back(request);
    }
    // A wake-up sent while the worker is not polling makes its next poll return at once, so a
    // request queued just after StartQueued does not wait out the sleep.
    curl_multi_wakeup(multi_);
    return request;
}

std::string WebClient::Escape(std::string_view text) {
    if (!CurlReady()) return {};
    // The handle has been ignored by libcurl's escaping since 7.82.
    char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    if (escaped == nullptr) return {};
    std::string result = escaped;
    curl_free(escaped);
    return result;
}

void WebClient::Run() {
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
        }
        StartQueued();
        int active = 0;
        curl_multi_perform(multi_, &active);
        FinishCompleted();
        // Returns early on socket activity, on a libcurl timeout that falls due or on a wake-up.
        curl_multi_poll(multi_, nullptr, 0, kIdleWaitMs, nullptr);
    }
    DropAll();
}

void WebClient::StartQueued() {
    std::vector<std::shared_ptr<WebRequest>> fresh;
    {
        std::lock_guard lock(mutex_);
        // Taking the whole queue in one swap keeps the lock short: Get is not held up while the
        // transfers are set up.
        fresh.swap(queued_);
    }
    for (auto& request : fresh) {
        CURL* easy = MakeTransfer(*request);
        if (easy == nullptr || curl_multi_add_handle(multi_, easy) != CURLM_OK) {
            if (easy != nullptr) curl_easy_cleanup(easy);
            // A request that could not start still counts as done, or a routine waiting for it
            // would never go on.
            request->done_ = true;
            continue;
        }
        running_.emplace_back(easy, std::move(request));
    }
}

void WebClient::FinishCompleted() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        // Read out first, because the message does not survive the removal of its handle. After
        // the cleanup the pointer serves only as a key into running_.
        CURL* easy = message->easy_handle;
        curl_multi_remove_handle(multi_, easy);
        curl_easy_cleanup(easy);
        auto found = std::find_if(running_.begin(), running_.end(), [easy](const auto& r) { return r.first == easy; });
        if (found == running_.end()) continue;
        found->second->done_ = true;
        running_.erase(found);
    }
}

// Runs on the worker after its loop, while the destructor waits in join. The last sweep catches
// requests queued since the final StartQueued; none can follow, as Get refuses them once stopping_
// is set.
void WebClient::DropAll() {
    for (auto& [easy, request] : running_) {
        curl_multi_remove_handle(multi_, easy);
        curl_easy_cleanup(easy);
        request->done_ = true;
    }
    running_.clear();
    std::lock_guard lock(mutex_);
    for (auto& request : queued_) request->done_ = true;
    queued_.clear();
}

}  // namespace qv
