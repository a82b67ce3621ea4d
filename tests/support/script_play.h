// Headless runs of the real assets through the driver's script, as a player's finger drives the game: the
// run's settings, the game's singletons as a fresh launch has them, and the event log read back by type.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/constant.h"
#include "core/start_scene.h"
#include "platform/driver/driver.h"

namespace testing_support {

// The events of a type, in order; with a field, only those where it holds the value.
inline std::vector<pf::Json> EventsOf(const std::vector<pf::Json>& events, const std::string& type,
                                      const std::string& field = "", const pf::Json& value = {}) {
    std::vector<pf::Json> out;
    for (const pf::Json& e : events)
        if (e["type"] == type && (field.empty() || (e.contains(field) && e[field] == value))) out.push_back(e);
    return out;
}

// What a finished run left: its log and, when a script command or the run failed, why (status 2).
struct Played {
    std::vector<pf::Json> events;
    std::string failure;
    int status = 0;

    std::vector<pf::Json> of(const std::string& type, const std::string& field = "", const pf::Json& value = {}) const {
        return EventsOf(events, type, field, value);
    }
    int count(const std::string& type, const std::string& field = "", const pf::Json& value = {}) const {
        return static_cast<int>(of(type, field, value).size());
    }
};

// A headless run of the scene by the script for at most the seconds, keeping its events, preferences in memory.
inline pf::RunSettings ScriptRun(const std::string& scene, const std::string& script, float seconds) {
    pf::RunSettings s;
    s.headless = true;
    s.keepEvents = true;
    s.memoryPrefs = true;
    s.scene = scene;
    s.assetsDir = std::string(ARTILLERY_SOURCE_DIR) + "/assets";
    s.seconds = seconds;
    s.scriptText = script;
    return s;
}

// Starts the run, calls `loaded` once the first scene is loaded (before its first frame), plays it to the end.
// A run that cannot start fails the test and leaves nothing played.
inline Played PlayToEnd(const pf::RunSettings& s, const std::function<void()>& loaded = nullptr) {
    pf::Driver d(s);
    Played p;
    std::string error;
    if (!d.Start(error)) {
        ADD_FAILURE() << error;
        return p;
    }
    if (loaded) loaded();
    while (d.Frame()) {
    }
    p.events = d.events();
    p.failure = d.failure();
    p.status = p.failure.empty() ? 0 : 2;
    return p;
}

// Each test starts from the singletons of a fresh launch (a run changes them) and leaves none of its state.
class ScriptPlayTest : public ::testing::Test {
protected:
    void SetUp() override { StartScene::ResetRun(); }
    void TearDown() override { Constant::ResetForTests(); }
};

}  // namespace testing_support
