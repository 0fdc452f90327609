/*
 * Sends each logged line to up to three places: stderr, an open log file and the captures
 * registered at that moment. One function-local state holds the echo flag, the file and the
 * capture list, and the level shortcuts all funnel into a single write routine. Captures add
 * themselves on construction and leave on destruction, so the list holds plain pointers it does
 * not own.
 */
#include "host/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

namespace qv {
namespace {

struct LogState {
    bool echo = true;
    std::ofstream file;
    std::vector<LogCapture*> captures;
};

LogState& state() {
    static LogState s;
    return s;
}

const char* prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "";
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
    }
    return "";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = state();
    if (s.echo) {
        // The view need not end in a null, so its length is passed as the precision.
        std::fprintf(stderr, "%s%.*s\n", prefix(level), static_cast<int>(text.size()), text.data());
    }
    if (s.file.is_open()) {
        s.file << prefix(level) << text << '\n';
        // Flushed per line so that what was logged before a crash has already left the stream's
        // buffer.
        s.file.flush();
    }
    for (LogCapture* c : s.captures) c->Add(level, text);
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::SetEcho(bool toStderr) { state().echo = toStderr; }

void Log::OpenFile(const std::filesystem::path& file) {
    LogState& s = state();
    // Opening a stream that is already open fails, so the previous file is closed first.
    s.file.close();
    s.file.open(file, std::ios::out | std::ios::trunc);
}

void Log::CloseFile() { state().file.close(); }

LogCapture::LogCapture() { state().captures.push_back(this); }

LogCapture::~LogCapture() {
    auto& list = state().captures;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void LogCapture::Add(LogLevel level, std::string_view text) {
    if (lines_.size() >= 2 * kLinesKept) {
        // At 40000 lines this drops 20001, leaving 19999; the warning and the new line bring it to
        // 20001.
        const std::size_t dropped = lines_.size() - kLinesKept + 1;
        lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(dropped));
        lines_.insert(lines_.begin(), {LogLevel::Warning, std::to_string(dropped) + " older log lines dropped"});
    }
    lines_.push_back({level, std::string(text)});
}

std::vector<LogLine> LogCapture::take() {
    std::vector<LogLine> out;
    out.swap(lines_);
    return out;
}

bool LogCapture::contains(std::string_view fragment) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; });
}

}  // namespace qv
