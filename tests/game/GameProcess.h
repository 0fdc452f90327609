#pragma once
// The real game binary, headless, as a child process running a console script on a save folder:
// its answers are read one line at a time as they come, and it can be killed at any moment (as a
// crash or a power cut would end it) or left to finish.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace qv::test {

class GameProcess {
public:
    GameProcess(const std::filesystem::path& script, const std::filesystem::path& dataDir) {
        int fds[2];
        if (pipe(fds) != 0) {
            ADD_FAILURE() << "pipe failed";
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], STDOUT_FILENO);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDERR_FILENO);
            close(fds[0]);
            close(fds[1]);
            execl(QUORVALE_BINARY, QUORVALE_BINARY, "--headless", "--script", script.c_str(), "--data-dir",
                  dataDir.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (pid_ < 0) {  // never kill(-1, ...) later: that would signal every process we may signal
            close(fds[0]);
            ADD_FAILURE() << "fork failed";
            return;
        }
        out_ = fds[0];
    }
    ~GameProcess() {
        if (pid_ > 0 && !ended_) Kill();
        if (out_ >= 0) close(out_);
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // The next answer, or nothing once the binary is silent for `timeoutMs` or has ended.
    std::optional<std::string> NextAnswer(int timeoutMs = 60'000) {
        for (;;) {
            const std::size_t end = buffer_.find('\n');
            if (end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            if (out_ < 0) return std::nullopt;
            pollfd wait{out_, POLLIN, 0};
            if (poll(&wait, 1, timeoutMs) <= 0) return std::nullopt;
            char chunk[4096];
            const ssize_t got = read(out_, chunk, sizeof chunk);
            if (got <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<std::size_t>(got));
        }
    }
    // The next `count` answers; fewer when the binary stops answering.
    std::vector<std::string> Answers(std::size_t count) {
        std::vector<std::string> lines;
        while (lines.size() < count) {
            std::optional<std::string> line = NextAnswer();
            if (!line) break;
            lines.push_back(*line);
        }
        return lines;
    }
    // SIGKILL: no destructor, no flush, nothing of the game's own runs.
    void Kill() {
        if (pid_ <= 0 || ended_) return;
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        ended_ = true;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the game ended by itself, status " << status;
    }
    // Waits for the script's end; the exit status.
    int Wait() {
        if (pid_ <= 0) return -1;
        int status = 0;
        waitpid(pid_, &status, 0);
        ended_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    bool ended_ = false;
    std::string buffer_;
};

inline void WriteScript(const std::filesystem::path& file, const std::vector<std::string>& lines) {
    std::ofstream out(file);
    for (const std::string& line : lines) out << line << '\n';
}

}  // namespace qv::test
