/*
 * Keeps one process-wide list of live captures and one quiet switch. Info, Warning and Error pass
 * through Write, which stores the message in the registered captures and then prints it unless
 * quiet is set. A capture puts its own address in the list when built and takes it out when
 * destroyed.
 */
#include "core/log.h"

#include <algorithm>
#include <cstdio>

namespace platform {

namespace {
// The log is process-wide by nature: the active captures and the quiet switch.
std::vector<LogCapture*>& Captures() {
    // A function-local static is built on first use, so a message written during another file's
    // static initialisation still finds a ready list.
    static std::vector<LogCapture*> captures;
    return captures;
}
bool& Quiet() {
    static bool quiet = false;
    return quiet;
}
const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}
}  // namespace

namespace Log {
void Write(LogLevel level, std::string_view text) {
    for (LogCapture* c : Captures())
        c->entries_.push_back({level, std::string(text)});
    if (!Quiet()) {
        // A string_view need not end in a null byte, so the length is passed explicitly, and
        // printf requires that precision to be an int.
        std::fprintf(stderr, "[%s] %.*s\n", Prefix(level), static_cast<int>(text.size()),
                     text.data());
    }
}
void Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Error(std::string_view text) {
    Write(LogLevel::Error, text);
}
void SetQuiet(bool quiet) {
    Quiet() = quiet;
}
}  // namespace Log

LogCapture::LogCapture() {
    Captures().push_back(this);
}
LogCapture::~LogCapture() {
    auto& c = Captures();
    // Removing by address lets captures end in any order; a leftover pointer would make Write push
    // into a destroyed object.
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const LogEntry& e) { return e.level == level && e.text == text; });
}
// An empty fragment matches as soon as there is one entry.
bool LogCapture::ContainsText(std::string_view fragment) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
        return e.text.find(fragment) != std::string::npos;
    });
}
int LogCapture::Count(LogLevel level) const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                          [&](const LogEntry& e) { return e.level == level; }));
}

}  // namespace platform
