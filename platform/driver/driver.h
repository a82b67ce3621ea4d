// The driver of a run: options, the engine, the first scene, the script and the event log.
// `artillery --headless` uses it with a fixed time step; scene-level tests use it in-process.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/driver/options.h"
#include "platform/driver/script.h"
#include "platform/engine.h"
#include "platform/json.h"

namespace pf {

struct RunSettings {
    bool headless = false;
    std::string dataDir;        // empty: the XDG data folder
    bool memoryPrefs = false;   // tests: no file at all
    uint64_t seed = 1;
    float dt = 1.0f / 60.0f;
    float seconds = -1.0f;      // run limits; negative: none
    long frames = -1;
    std::string scene;          // start here instead of the normal start-up
    std::string scriptFile;
    std::string scriptText;     // in-process tests
    std::string eventsFile;     // "-" for standard output
    std::string assetsDir;
    std::vector<std::pair<std::string, std::string>> extra;  // layer options, in command-line order
    // Window backends: the engine's real clock (empty: summed frame times), and a call made once the
    // engine exists, before the first scene loads (audio backend, screen size).
    std::function<double()> realClock;
    std::function<void(Engine&)> engineReady;
};

class Driver {
public:
    explicit Driver(RunSettings settings);
    ~Driver();

    // Parses argv into settings; exit status 2 and a message (with the usage) on a bad option.
    static bool ParseArgs(int argc, char** argv, RunSettings& out, std::string& error);
    static std::string Usage();

    // Creates the engine, applies options, loads the first scene. False with a message.
    bool Start(std::string& error);
    // One frame: script commands, then the engine's step. False once the run is over.
    bool Frame();
    // Start, then frames until the end; returns the exit status.
    int Run();

    Engine& engine() { return *engine_; }
    const std::vector<Json>& events() const { return events_; }
    void RequestQuit() { quit_ = true; }
    // The unscaled duration of the next frames (a window measures real time).
    void SetFrameTime(float dt) { s_.dt = dt; }
    const std::string& failure() const { return failure_; }
    // The exit status when Start failed: 2 for a bad option or script, else 1.
    int startStatus() const { return startStatus_; }
    bool scriptDone() const { return next_ >= script_.lines.size() && !current_; }

private:
    void AdvanceScript();
    void WriteEvent(const Json& line);

    RunSettings s_;
    std::unique_ptr<Engine> engine_;
    Script script_;
    size_t next_ = 0;
    ScriptCommand* current_ = nullptr;
    float lastDone_ = 0.0f;
    bool quit_ = false;
    bool quitLogged_ = false;
    std::string failure_;
    std::vector<Json> events_;
    FILE* out_ = nullptr;
    bool ownOut_ = false;
    int startStatus_ = 1;
    int sinkId_ = 0;
    int logId_ = 0;
};

}  // namespace pf
