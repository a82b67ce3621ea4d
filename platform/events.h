// The event log of a run: JSON lines with "t" (game seconds), "frame" and "type", plus the event's fields.
// Scripted tests read it, so event types and their fields are a contract (docs/events.md lists them).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/json.h"

namespace pf {

class Events {
public:
    // Cheap when nobody listens.
    static void Emit(const std::string& type, Json fields = Json::object());
    static bool listening();

    using Sink = std::function<void(const Json& line)>;
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
};

// Collects events while it lives (tests).
class EventCapture {
public:
    EventCapture();
    ~EventCapture();
    EventCapture(const EventCapture&) = delete;
    EventCapture& operator=(const EventCapture&) = delete;
    const std::vector<Json>& all() const { return events_; }
    std::vector<Json> of(const std::string& type) const;
    int count(const std::string& type) const { return static_cast<int>(of(type).size()); }
    void clear() { events_.clear(); }

private:
    std::vector<Json> events_;
    int id_;
};

}  // namespace pf
