#pragma once
// The real game binary, headless, as a child process on a save folder, running a console script
// or taking its commands one at a time on its standard input: its answers are read one line at a
// time as they come, and it can be killed at any moment (as a crash or a power cut would end it)
// or left to finish.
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
        Start({"--script", script.string()}, dataDir, false);
    }
    // Commands come from Ask, each answered before the next is sent.
    explicit GameProcess(const std::filesystem::path& dataDir) { Start({}, dataDir, true); }
    ~GameProcess() {
        if (pid_ > 0 && !ended_) Kill();
        if (out_ >= 0) close(out_);
        CloseInput();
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
    // One command and its one answer (a `log` command's lines come before its answer); empty if
    // the binary stopped answering.
    std::string Ask(const std::string& line) {
        const std::string sent = line + '\n';
        if (in_ < 0 || write(in_, sent.data(), sent.size()) != static_cast<ssize_t>(sent.size())) return "";
        return NextAnswer().value_or("");
    }
    // The log lines since the last `log` command, without their "log: ".
    std::vector<std::string> Log() {
        std::vector<std::string> lines;
        for (std::string line = Ask("log"); line.starts_with("log: "); line = NextAnswer().value_or(""))
            lines.push_back(line.substr(5));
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
        CloseInput();  // a run reading its commands ends at their end
        if (pid_ <= 0) return -1;
        int status = 0;
        waitpid(pid_, &status, 0);
        ended_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    void Start(const std::vector<std::string>& options, const std::filesystem::path& dataDir, bool withInput) {
        int fds[2];
        int input[2] = {-1, -1};
        // Close-on-exec: a later child must not hold this one's pipe ends open.
        if (pipe2(fds, O_CLOEXEC) != 0 || (withInput && pipe2(input, O_CLOEXEC) != 0)) {
            ADD_FAILURE() << "pipe failed";
            return;
        }
        if (withInput) signal(SIGPIPE, SIG_IGN);  // a binary that ended makes Ask answer empty, not kill the tests
        std::vector<std::string> args = {QUORVALE_BINARY, "--headless"};
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), {"--data-dir", dataDir.string()});
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], STDOUT_FILENO);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDERR_FILENO);
            close(fds[0]);
            close(fds[1]);
            if (withInput) {
                dup2(input[0], STDIN_FILENO);
                close(input[0]);
                close(input[1]);
            }
            execv(QUORVALE_BINARY, argv.data());
            _exit(127);
        }
        close(fds[1]);
        if (withInput) close(input[0]);
        if (pid_ < 0) {  // never kill(-1, ...) later: that would signal every process we may signal
            close(fds[0]);
            if (withInput) close(input[1]);
            ADD_FAILURE() << "fork failed";
            return;
        }
        out_ = fds[0];
        in_ = input[1];
    }
    void CloseInput() {
        if (in_ >= 0) close(in_);
        in_ = -1;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    int in_ = -1;
    bool ended_ = false;
    std::string buffer_;
};

inline void WriteScript(const std::filesystem::path& file, const std::vector<std::string>& lines) {
    std::ofstream out(file);
    for (const std::string& line : lines) out << line << '\n';
}

}  // namespace qv::test
