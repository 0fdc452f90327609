#pragma once
// A cpp-httplib server on 127.0.0.1, on a port and a thread of its own, for the web tests. It
// keeps the raw target (path and query) of every request it was sent. One that holds answers
// nothing until it is destroyed, as a server that never answers would.
#include <httplib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qv::test {

class LoopbackServer {
public:
    enum class Answer { Reply, Hold };

    explicit LoopbackServer(Answer answer = Answer::Reply) : answer_(answer) {
        server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            std::unique_lock lock(mutex_);
            targets_.push_back(request.target);
            changed_.notify_all();
            if (answer_ == Answer::Hold) changed_.wait(lock, [this] { return released_; });
            response.set_content("ok", "text/plain");
        });
        // One request a connection: a kept-alive one would hold the server's stop for seconds.
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Stopping works only once it listens.
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
        server_.stop();
        thread_.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // "127.0.0.1:PORT"
    std::string hostAndPort() const { return "127.0.0.1:" + std::to_string(port_); }
    int port() const { return port_; }

    std::vector<std::string> targets() const {
        std::lock_guard lock(mutex_);
        return targets_;
    }
    // Waits until `count` requests arrived, at most `limit`; whether they did.
    bool WaitForRequests(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return targets_.size() >= count; });
    }

private:
    Answer answer_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> targets_;
    bool released_ = false;
};

// A loopback port with nothing listening: one the system just handed out and took back.
inline int ClosedLoopbackPort() {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(socket, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(socket);
    return ntohs(address.sin_port);
}

}  // namespace qv::test
