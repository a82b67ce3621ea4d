// The event log's writer: one JSON object a line, each line written whole in one call, so a run killed at
// any instant leaves only whole lines, and nothing is held in memory. A failed write is kept as an error.
#pragma once

#include <string>

#include "platform/json.h"

namespace pf {

class EventLog {
public:
    EventLog() = default;
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    // "-" is standard output. False with a message when the file cannot be made.
    bool Open(const std::string& file, std::string& error);
    void Write(const Json& line);
    bool open() const { return fd_ >= 0; }
    // The first write that failed, or empty.
    const std::string& error() const { return error_; }

private:
    std::string file_;
    int fd_ = -1;
    bool own_ = false;
    std::string error_;
};

}  // namespace pf
