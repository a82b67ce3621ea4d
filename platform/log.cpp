/*
 * Sends each log line to standard error, when echo is on, and to the registered listeners, under
 * the lock of one static registry, so lines from different threads do not interleave. LogCapture
 * is a listener that stores lines behind its own lock.
 */
#include "platform/log.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <set>

namespace pf {
namespace {
struct Registry {
    // Recursive because listeners run while it is held, and one that logs again on the same thread
    // would otherwise deadlock.
    std::recursive_mutex mutex;
    std::map<int, LogListener> listeners;
    std::set<std::string> once;
    int next = 1;
    bool echo = true;
};
Registry& registry() {
    static Registry r;
    return r;
}
}  // namespace

void LogAt(LogLevel level, std::string_view line) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // A string_view need not end in a zero, which the %s below requires.
    std::string text(line);
    if (r.echo) {
        const char* tag = level == LogLevel::Error ? "error: " : (level == LogLevel::Warning ? "warning: " : "");
        std::fprintf(stderr, "%s%s\n", tag, text.c_str());
    }
    for (auto& [id, l] : r.listeners) l(level, text);
}

void Log(std::string_view line) { LogAt(LogLevel::Info, line); }
void LogWarning(std::string_view line) { LogAt(LogLevel::Warning, line); }
void LogError(std::string_view line) { LogAt(LogLevel::Error, line); }

void LogOnce(std::string_view line) {
    Registry& r = registry();
    {
        std::lock_guard lock(r.mutex);
        // The insert reports false for a line already seen; the text alone is the key.
        if (!r.once.insert(std::string(line)).second) return;
    }
    LogAt(LogLevel::Warning, line);
}

int AddLogListener(LogListener listener) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    int id = r.next++;
    r.listeners.emplace(id, std::move(listener));
    return id;
}

void RemoveLogListener(int id) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.listeners.erase(id);
}

void SetLogEcho(bool echo) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.echo = echo;
}

struct LogCapture::State {
    // Taken inside the registry lock when a line arrives and alone when the lines are read, so the
    // lock order never reverses.
    mutable std::mutex mutex;
    std::vector<std::string> lines;
};

LogCapture::LogCapture() : state_(new State) {
    State* s = state_;
    id_ = AddLogListener([s](LogLevel, const std::string& line) {
        std::lock_guard lock(s->mutex);
        s->lines.push_back(line);
    });
}

LogCapture::~LogCapture() {
    // Removal waits for the registry lock, which LogAt holds while calling listeners, so no other
    // thread is still writing to the state when it is deleted.
    RemoveLogListener(id_);
    delete state_;
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard lock(state_->mutex);
    return state_->lines;
}

bool LogCapture::contains(std::string_view part) const { return count(part) > 0; }

// Counts lines, not occurrences: a line holding the text twice adds one.
int LogCapture::count(std::string_view part) const {
    std::lock_guard lock(state_->mutex);
    int n = 0;
    for (const auto& l : state_->lines)
        if (l.find(part) != std::string::npos) ++n;
    return n;
}

void LogCapture::clear() {
    std::lock_guard lock(state_->mutex);
    state_->lines.clear();
}

}  // namespace pf
