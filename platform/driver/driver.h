// The driver of a run: options, the engine, the first scene, the script and the event log.
// `artillery --headless` uses it with a fixed time step; scene-level tests use it in-process.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/driver/event_log.h"
#include "platform/driver/options.h"
#include "platform/driver/script.h"
#include "platform/engine.h"
#include "platform/json.h"

namespace pf {

struct RunSettings {
    bool headless = false;
    std::string dataDir;        // empty: a fresh temporary folder headless, the XDG data folder in a window
    bool memoryPrefs = false;   // tests: no file at all
    bool keepEvents = false;    // tests: events() holds the whole log (runs otherwise only stream it)
    uint64_t seed = 1;
    float dt = 1.0f / 60.0f;
    double seconds = -1.0;      // run limits on the driver's clock (see clock()); negative: none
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

    // The largest --seconds, script time and --frames a run takes.
    static constexpr double kMaxSeconds = 1e7;
    static constexpr long kMaxFrames = 2147483646;

    // Parses argv into settings; exit status 2 and a message (with the usage) on a bad option.
    static bool ParseArgs(int argc, char** argv, RunSettings& out, std::string& error);
    static std::string Usage();

    // Creates the engine, applies options, loads the first scene. False with a message.
    bool Start(std::string& error);
    // One frame: script commands, then the engine's step. False once the run is over.
    bool Frame();
    // Start, then frames until the end; returns the exit status.
    int Run();
    // Ends the run: the last commit of the preferences and the "quit" line. The exit status: 0, 2 for a
    // failed script command, 1 for a failed write or scene load (with failure() saying why).
    int Finish();

    // Unscaled seconds of the frames run so far (the sum of their frame times): script times, waiting
    // commands' limits and --seconds run on it, so they advance while the game's time scale is 0.
    double clock() const { return clock_; }

    Engine& engine() { return *engine_; }
    // The whole log, when the settings keep it.
    const std::vector<Json>& events() const { return events_; }
    void RequestQuit() { quit_ = true; }
    // The unscaled duration of the next frames (a window measures real time).
    void SetFrameTime(float dt) { s_.dt = dt; }
    const std::string& failure() const { return failure_; }
    // Ends the run with status 1 (an I/O or data failure rather than a script's).
    void Fail(const std::string& why);
    // The folder of the preferences ("" for a store in memory).
    const std::string& dataDir() const { return dataDir_; }
    // The exit status when Start failed: 2 for a bad option or script, else 1.
    int startStatus() const { return startStatus_; }
    bool scriptDone() const { return next_ >= script_.lines.size() && !current_; }

private:
    void AdvanceScript();
    void WriteEvent(const Json& line);
    bool ReadScript(std::string& text, std::string& name, std::string& error);
    bool OpenDataDir(std::string& error);

    RunSettings s_;
    std::unique_ptr<Engine> engine_;
    Script script_;
    size_t next_ = 0;
    ScriptCommand* current_ = nullptr;
    double lastDone_ = 0.0;
    double clock_ = 0.0;
    bool quit_ = false;
    bool quitLogged_ = false;
    std::string failure_;
    int failStatus_ = 2;
    std::vector<Json> events_;
    EventLog log_;
    std::string dataDir_;
    bool tempDataDir_ = false;  // made for this run, removed with it
    int startStatus_ = 1;
    int sinkId_ = 0;
    int logId_ = 0;
};

}  // namespace pf
