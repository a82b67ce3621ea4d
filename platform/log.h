// The debug log: free-text lines, safe from any thread, observable by listeners and tests.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

enum class LogLevel { Info, Warning, Error };

void Log(std::string_view line);
void LogWarning(std::string_view line);
void LogError(std::string_view line);
void LogAt(LogLevel level, std::string_view line);
// Once per distinct line for the run (missing resources and the like).
void LogOnce(std::string_view line);

using LogListener = std::function<void(LogLevel, const std::string&)>;
int AddLogListener(LogListener listener);
void RemoveLogListener(int id);
// Echo to standard error (on by default; tests and the headless driver turn it off).
void SetLogEcho(bool echo);

// Collects every line logged while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::vector<std::string> lines() const;
    bool contains(std::string_view part) const;
    int count(std::string_view part) const;
    void clear();

private:
    struct State;
    State* state_;
    int id_;
};

}  // namespace pf
