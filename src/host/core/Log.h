#pragma once
// The platform log: plain lines to stderr and to a log file in the data directory.
// Tests and the console capture what was logged with LogCapture.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string text;
};

namespace Log {
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(LogLevel level, std::string_view text);

// Where lines go besides captures. Echo to stderr is on by default; the file is opened by the app.
void SetEcho(bool toStderr);
void OpenFile(const std::filesystem::path& file);
void CloseFile();
}  // namespace Log

// Collects every line logged while it lives (several captures may be alive at once).
// The lines logged since it was made or last taken; a capture nobody takes keeps no more than
// kLinesKept to kLinesKept * 2 of the latest, after a warning of how many older ones went.
class LogCapture {
public:
    static constexpr std::size_t kLinesKept = 20000;

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    std::vector<LogLine> take();
    bool contains(std::string_view fragment) const;
    void clear() { lines_.clear(); }

private:
    friend void Log::Write(LogLevel, std::string_view);
    void Add(LogLevel level, std::string_view text);
    std::vector<LogLine> lines_;
};

}  // namespace qv
