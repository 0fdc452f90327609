#pragma once
// Web requests for the game's reports: a GET is handed to a worker thread and never blocks a
// frame; the caller may watch it finish (a routine can wait for that) but gets no answer, no
// status and no error. The worker runs the transfers with libcurl, without signals, so it works
// the same in the window, headless and in tests.
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace qv {

struct WebTimeouts {
    std::chrono::milliseconds connect{5000};
    std::chrono::milliseconds total{10000};  // from the start of the request to its end
};

// A GET handed to the client. Done once it has completed, failed, timed out or was dropped
// because the client stopped.
class WebRequest {
public:
    WebRequest(std::string url, WebTimeouts timeouts) : url_(std::move(url)), timeouts_(timeouts) {}
    bool isDone() const { return done_.load(); }
    const std::string& url() const { return url_; }
    const WebTimeouts& timeouts() const { return timeouts_; }

private:
    friend class WebClient;
    std::string url_;
    WebTimeouts timeouts_;
    std::atomic<bool> done_{false};
};

class WebClient {
public:
    // Starts the worker. Without one (libcurl could not start) every request is done at once.
    WebClient();
    // Drops the requests in flight at once and joins the worker.
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // The client of the whole run, made at its first use and stopped when the program exits.
    static WebClient& Shared();

    // Sends a GET for `url` (http or https) and returns at once.
    std::shared_ptr<const WebRequest> Get(std::string url, WebTimeouts timeouts);

    // `text` escaped for a URL's query: everything but letters, digits and "-._~" as %XX of
    // its UTF-8 bytes.
    static std::string Escape(std::string_view text);

private:
    void Run();
    void StartQueued();
    void FinishCompleted();
    void DropAll();

    void* multi_ = nullptr;  // the worker's libcurl multi handle
    std::mutex mutex_;       // guards queued_ and stopping_
    std::vector<std::shared_ptr<WebRequest>> queued_;
    bool stopping_ = false;
    // The worker's own: the transfers it runs, each with its easy handle.
    std::vector<std::pair<void*, std::shared_ptr<WebRequest>>> running_;
    std::thread worker_;
};

}  // namespace qv
