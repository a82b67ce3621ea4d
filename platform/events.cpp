/*
 * Stamps each event with game time and frame and hands the finished JSON line to the registered
 * sinks in the order they were added, since ids only grow and the map walks them by id.
 * EventCapture is one such sink, registered for its own lifetime.
 */
#include "platform/events.h"

#include <map>

#include "platform/time.h"

namespace pf {
namespace {
std::map<int, Events::Sink>& sinks() {
    static std::map<int, Events::Sink> s;
    return s;
}
int g_next = 1;
}  // namespace

bool Events::listening() { return !sinks().empty(); }

void Events::Emit(const std::string& type, Json fields) {
    if (sinks().empty()) return;
    Json line = Json::object();
    line["t"] = Time::time();
    line["frame"] = Time::frameCount();
    line["type"] = type;
    // A field named t, frame or type replaces the value set above.
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    // Copy: a sink may add or remove sinks.
    auto current = sinks();
    for (auto& [id, s] : current) s(line);
}

int Events::AddSink(Sink sink) {
    int id = g_next++;
    sinks().emplace(id, std::move(sink));
    return id;
}

void Events::RemoveSink(int id) { sinks().erase(id); }

EventCapture::EventCapture() {
    id_ = Events::AddSink([this](const Json& j) { events_.push_back(j); });
}

EventCapture::~EventCapture() { Events::RemoveSink(id_); }

// Reading a const Json by key needs the key present; Emit sets type on every line.
std::vector<Json> EventCapture::of(const std::string& type) const {
    std::vector<Json> out;
    for (const auto& e : events_)
        if (e["type"] == type) out.push_back(e);
    return out;
}

}  // namespace pf
