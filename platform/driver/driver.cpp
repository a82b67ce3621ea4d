/*
 * Carries a run from its options to its exit status. Run calls Start, which applies the settings,
 * reads the script, opens the log and data folder, builds the engine and loads the first scene,
 * and then calls Frame until it returns false. Each frame lets the script act before the engine
 * steps, then looks for errors and limits. Failures and limits set the shared quit_ flag, and the
 * next Frame turns that into Finish, which commits the preferences and logs the end. Events reach
 * the log through a sink that lives from Start to the destructor.
 */
#include "platform/driver/driver.h"

#include <stdlib.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/events.h"
#include "platform/json_text.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/time.h"

namespace pf {
namespace {
struct CoreOption {
    const char* name;
    const char* hint;
    const char* help;
};
// Feeds only the usage text. ParseArgs compares names in its own chain, so an option added here
// needs a branch there as well.
const CoreOption kCoreOptions[] = {
    {"--help", "", "print this and exit"},
    {"--headless", "", "run without a window, with a fixed time step"},
    {"--data-dir", "DIR", "folder of the saved progress (default: the XDG data folder in a window; headless, a"},
    {"", "", "fresh temporary folder removed at the end: it never touches the player's progress)"},
    {"--seed", "N", "seed of the random generator (default 1)"},
    {"--dt", "S", "seconds per frame, 0.0001 to 1 (default 1/60)"},
    {"--seconds", "S", "stop after S seconds of frames (unscaled: they pass while the game is paused)"},
    {"--frames", "N", "stop after N frames"},
    {"--scene", "NAME", "start in that scene, with the saved progress read, instead of the normal start-up"},
    {"--script", "FILE", "timed input, one command a line (docs/scripts.md); the run stops when it is done"},
    {"--events", "FILE", "write the event log there as JSON lines (- for standard output)"},
    {"--assets", "DIR", "the assets folder (default: the build's)"},
};

// A finite number in [lo, hi], nothing after it.
bool ParseNumber(const std::string& s, double lo, double hi, double& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    // An empty string must be tested apart, since strtod then leaves end on the terminator as if
    // all had been read. The end test rejects "5x", and isfinite rejects "inf" and "nan", which
    // strtod accepts. out is overwritten even when the result is false.
    return !s.empty() && end && *end == '\0' && errno != ERANGE && std::isfinite(out) && out >= lo && out <= hi;
}

// Set by Start and compared in the log listener, so the thread that calls Start counts as the main
// one.
std::thread::id g_mainThread;
}  // namespace

std::string Driver::Usage() {
    std::ostringstream u;
    u << "usage: artillery [options]\n";
    auto line = [&u](const std::string& name, const std::string& hint, const std::string& help) {
        std::string left = "  " + name + (hint.empty() ? "" : " " + hint);
        // Help starts at column 26; a longer left part gets a single space instead, so the two
        // never touch.
        if (left.size() < 26) left.resize(26, ' ');
        else left += " ";
        u << left << help << "\n";
    };
    for (const auto& o : kCoreOptions) line(o.name, o.hint, o.help);  // a nameless row goes on with the last
    for (const auto& o : DriverOptions::all()) line(o.name, o.valueHint, o.help);
    u << "A headless run without --script, --seconds or --frames stops after 10 seconds; a window runs until it\n"
         "is closed. Exit status: 0, 2 for a bad option or a failed script command, 1 when a file cannot be\n"
         "written or a scene cannot be loaded.\n";
    return u.str();
}

bool Driver::ParseArgs(int argc, char** argv, RunSettings& s, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument whatever it looks like, even one starting with "--", and moves i
        // past it so the loop does not read it as an option.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            s.headless = true;
        } else if (a == "--data-dir") {
            if (!value(s.dataDir)) return false;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            char* end = nullptr;
            errno = 0;
            s.seed = std::strtoull(v.c_str(), &end, 10);
            // strtoull accepts a minus sign and wraps the number round, so "-1" has to be refused
            // by its first character.
            if (v.empty() || *end || errno == ERANGE || v[0] == '-') { error = "--seed needs a whole number"; return false; }
        } else if (a == "--dt") {
            double dt = 0;
            if (!value(v) || !ParseNumber(v, 1e-4, 1.0, dt)) {
                // Also replaces the message value() leaves when the argument is missing.
                error = "--dt needs seconds from 0.0001 to 1";
                return false;
            }
            s.dt = static_cast<float>(dt);
        } else if (a == "--seconds") {
            if (!value(v) || !ParseNumber(v, 0.0, kMaxSeconds, s.seconds)) {
                error = "--seconds needs seconds from 0 to 10000000";
                return false;
            }
        } else if (a == "--frames") {
            double n = 0;
            // The digit test comes first because strtod would also take forms such as "1e3" or
            // "2.0".
            if (!value(v) || v.find_first_not_of("0123456789") != std::string::npos ||
                !ParseNumber(v, 0.0, static_cast<double>(kMaxFrames), n)) {
                error = "--frames needs a count from 0 to 2147483646";
                return false;
            }
            s.frames = static_cast<long>(n);
        } else if (a == "--scene") {
            if (!value(s.scene)) return false;
        } else if (a == "--script") {
            if (!value(s.scriptFile)) return false;
        } else if (a == "--events") {
            if (!value(s.eventsFile)) return false;
        } else if (a == "--assets") {
            // Reached only when no core name matched, so a core option wins over a layer option of
            // the same name.
            if (!value(s.assetsDir)) return false;
        } else if (const DriverOption* o = DriverOptions::Find(a)) {
            if (!o->valueHint.empty()) {
                if (!value(v)) return false;
            } else {
                v.clear();
            }
            // Only recorded here; Start looks the option up again and applies it.
            s.extra.emplace_back(a, v);
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    return true;
}


Driver::Driver(RunSettings settings) : s_(std::move(settings)) {}

Driver::~Driver() {
    // The sink holds this and writes to log_, so it goes before any member is torn down. Events
    // raised while the engine is destroyed are therefore not logged.
    if (sinkId_) Events::RemoveSink(sinkId_);
    if (logId_) RemoveLogListener(logId_);
    // The engine was given a preference store on the data folder, so it goes before the folder
    // does.
    engine_.reset();
    // Set only for a folder made by mkdtemp, so a folder named by the user is never removed. The
    // error code keeps a failed removal from throwing out of the destructor.
    if (tempDataDir_) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
}

void Driver::WriteEvent(const Json& line) {
    if (s_.keepEvents) events_.push_back(line);
    log_.Write(line);
}

void Driver::Fail(const std::string& why) {
    // The first failure keeps both its text and its status: after a failed script command (status
    // 2) a later write error does not turn the status into 1.
    if (failure_.empty()) {
        failure_ = why;
        failStatus_ = 1;
    }
    quit_ = true;
}

bool Driver::ReadScript(std::string& text, std::string& name, std::string& error) {
    text = s_.scriptText;
    name = "script";
    // A script file takes precedence over scriptText, which is used only when no file is named.
    if (s_.scriptFile.empty()) return true;
    name = s_.scriptFile;
    std::error_code ec;
    // On Linux fopen can open a folder for reading and only the read fails, so it is caught here
    // with a clearer message.
    if (std::filesystem::is_directory(s_.scriptFile, ec)) {
        error = "the script " + s_.scriptFile + " is a folder";
        return false;
    }
    FILE* f = std::fopen(s_.scriptFile.c_str(), "rb");
    if (!f) {
        error = "cannot read the script " + s_.scriptFile + ": " + std::strerror(errno);
        return false;
    }
    text.clear();
    char buf[4096];
    while (size_t n = std::fread(buf, 1, sizeof buf, f)) text.append(buf, n);
    // fread returns 0 both at the end and on an error; ferror tells them apart and must be asked
    // before fclose.
    const bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad) {
        error = "cannot read the script " + s_.scriptFile;
        return false;
    }
    return true;
}

namespace {
// $XDG_CACHE_HOME/artillery, else ~/.cache/artillery: what any run may rebuild.
std::string CacheFolder() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    // A relative path is ignored, as the XDG rules ask; HOME gets the same test, with /tmp as the
    // last resort.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/artillery";
    const char* home = std::getenv("HOME");
    return std::string(home && home[0] == '/' ? home : "/tmp") + "/.cache/artillery";
}
}  // namespace

bool Driver::OpenDataDir(std::string& error) {
    namespace fs = std::filesystem;
    // dataDir_ stays empty, which dataDir() reports as a store in memory.
    if (s_.memoryPrefs) return true;
    if (s_.dataDir.empty() && s_.headless) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/artillery-run-XXXXXX";
        // mkdtemp replaces the X's in place, so afterwards pattern holds the real folder name.
        if (!::mkdtemp(pattern.data())) {
            error = "cannot make a temporary data folder " + pattern + ": " + std::strerror(errno);
            return false;
        }
        dataDir_ = pattern;
        tempDataDir_ = true;
        return true;
    }
    dataDir_ = s_.dataDir.empty() ? DefaultDataFolder() : s_.dataDir;
    std::error_code ec;
    fs::create_directories(dataDir_, ec);
    // This test alone decides, so a folder that already exists is accepted.
    if (!fs::is_directory(dataDir_, ec)) {
        error = "the data folder " + dataDir_ + " is not a folder" + (ec ? ": " + ec.message() : "");
        return false;
    }
    return true;
}

bool Driver::Start(std::string& error) {
    g_mainThread = std::this_thread::get_id();
    DriverOptions::ResetAll();
    // Failures up to the script's parsing are the caller's input and exit with 2; past that point
    // the status becomes 1.
    startStatus_ = 2;
    for (const auto& [name, value] : s_.extra) {
        const DriverOption* o = DriverOptions::Find(name);
        std::string why;
        // Looked up again because settings can be filled in without ParseArgs.
        if (!o || !o->apply(value, why)) {
            error = o ? name + ": " + why : "unknown option " + name;
            return false;
        }
    }
    std::string scriptText, scriptName;
    if (!ReadScript(scriptText, scriptName, error)) return false;
    std::string why;
    if (!Script::Parse(scriptText, script_, why)) {
        error = scriptName + ": " + why;
        return false;
    }
    // Only a named file must hold commands; an empty scriptText simply means there is no script.
    if (!s_.scriptFile.empty() && script_.lines.empty()) {
        error = scriptName + ": no commands";
        return false;
    }
    startStatus_ = 1;
    // Seeded before the engine exists, so draws made while it is built or the scene loads follow
    // the seed too.
    Random::InitState(s_.seed);

    if (!s_.eventsFile.empty() && !log_.Open(s_.eventsFile, error)) return false;
    if (!OpenDataDir(error)) return false;
    // Added after the log is open and before the engine is built, so events emitted during its
    // construction are written.
    sinkId_ = Events::AddSink([this](const Json& j) { WriteEvent(j); });
    // Log lines join the event log when they come from the main thread; others only reach the log.
    logId_ = AddLogListener([](LogLevel level, const std::string& text) {
        if (std::this_thread::get_id() != g_mainThread) return;
        Events::Emit("log", {{"level", level == LogLevel::Error ? "error" : level == LogLevel::Warning ? "warning" : "info"},
                             {"text", text}});
    });

    EngineOptions eo;
    eo.assetsDir = s_.assetsDir;
    eo.realClock = s_.realClock;
    if (!s_.memoryPrefs) {
        // A run's own temporary folder is removed at its end: its commits need no flush to the disk.
        eo.prefs = std::make_shared<PrefStore>(dataDir_, !tempDataDir_);
        // Baked meshes beside the saved data, regenerated at will; a run's temporary folder would lose them, so
        // such runs share the user's cache folder (safe: entries are keyed by their whole input).
        eo.navCacheDir = (tempDataDir_ ? CacheFolder() : dataDir_) + "/navmesh";
    }
    engine_ = std::make_unique<Engine>(eo);
    engine_->prefs().SetChangeListener([](const std::string& key, const PrefStore::Value& v) {
        Json value = std::visit([](const auto& x) { return Json(x); }, v);
        Events::Emit("pref", {{"key", key}, {"value", value}});
    });
    if (!engine_->prefs().setAside().empty())
        Events::Emit("log", {{"level", "warning"}, {"text", "unreadable preferences kept as " + engine_->prefs().setAside()}});
    if (s_.engineReady) s_.engineReady(*engine_);

    std::string first = s_.scene;
    if (first.empty()) {
        if (engine_->buildScenes().empty()) {
            error = "no scenes: " + engine_->assetsDir() + "/build.json lists none";
            return false;
        }
        first = engine_->buildScenes().front();
        // The normal start hands its hook to the engine, while a directly chosen scene has its own
        // start-up run at once, before the scene loads.
        if (GameStartup()) engine_->SetStartupHook(GameStartup());
    } else if (SceneStartup()) {
        // A scene started directly plays on the saved progress, as after the normal start-up.
        SceneStartup()();
    }
    if (!engine_->LoadSceneNow(first)) {
        error = "cannot load the scene \"" + EscapeInvalidUtf8(first) + "\"";
        return false;
    }
    // Write returns nothing and only stores its error, so a log that broke during start-up is
    // noticed here.
    if (!log_.error().empty()) {
        error = log_.error();
        return false;
    }
    return true;
}

void Driver::AdvanceScript() {
    // The clock stands still inside the loop, so several commands can finish in one frame, until
    // one is unfinished or not yet due.
    const double now = clock_;
    while (true) {
        if (current_) {
            std::string failure;
            bool done = current_->Step(*this, failure);
            if (!failure.empty()) {
                if (failure_.empty())
                    failure_ = "script line " + std::to_string(script_.lines[next_ - 1].line) + ": " + failure;
                quit_ = true;
                current_ = nullptr;
                return;
            }
            if (!done) return;
            current_ = nullptr;
            lastDone_ = now;
            // The command itself may have asked to quit; the rest of the script is then skipped.
            if (quit_) return;
        }
        if (next_ >= script_.lines.size()) return;
        const ScriptLine& l = script_.lines[next_];
        // The clock is a sum of rounded float steps and can fall just short: ten frames of 0.7f
        // add up to about 6.9999999, which the 1e-5 margin still counts as 7. After counts from
        // the end of the previous command: done at 2, a wait of 1.5 is due at 3.5.
        bool ready = l.when == ScriptLine::When::Immediately ||
                     (l.when == ScriptLine::When::At && now >= l.seconds - 1e-5) ||
                     (l.when == ScriptLine::When::After && now >= lastDone_ + l.seconds - 1e-5);
        if (!ready) return;
        // script_ keeps ownership; the pointer stays good because the lines are not changed after
        // Start.
        current_ = l.command.get();
        ++next_;
    }
}

bool Driver::Frame() {
    if (quit_ || engine_->quitRequested) {
        Finish();
        return false;
    }
    AdvanceScript();
    // quit_ is set, so this call takes the branch at the top, finishes and returns false without
    // stepping the engine.
    if (quit_) return Frame();
    engine_->Step(s_.dt);
    clock_ += s_.dt;
    if (!engine_->failedLoad().empty()) Fail("cannot load the scene \"" + EscapeInvalidUtf8(engine_->failedLoad()) + "\"");
    if (!log_.error().empty()) Fail(log_.error());
    bool limited = s_.seconds >= 0.0 || s_.frames >= 0;
    // Tested after the step, so a limit of 0 seconds still runs one frame. The script's end stops
    // the run only when no limit is given; otherwise the run goes on to its limit.
    if ((s_.seconds >= 0.0 && clock_ >= s_.seconds - 1e-5) ||
        (s_.frames >= 0 && engine_->frameCount() >= s_.frames) ||
        (!limited && !script_.lines.empty() && scriptDone())) {
        quit_ = true;
    }
    return true;
}

int Driver::Finish() {
    // Run calls this again after Frame already has; the flag makes the second call return just the
    // status.
    if (!quitLogged_ && engine_) {
        quitLogged_ = true;
        // The last changes land before the run ends; progress that cannot be written is a failure.
        PrefStore& prefs = engine_->prefs();
        // Committed before the quit event, so that a failed save appears in that line.
        if (prefs.dirty() && !prefs.Commit()) Fail("the saved progress could not be written: " + prefs.commitError());
        Events::Emit("quit", failure_.empty() ? Json::object() : Json{{"failure", failure_}});
        // Asked once more because writing the quit line may itself have failed.
        if (!log_.error().empty()) Fail(log_.error());
    }
    return failure_.empty() ? 0 : failStatus_;
}

int Driver::Run() {
    // A headless run with neither a script nor a limit stops after ten seconds.
    if (s_.headless && s_.scriptFile.empty() && s_.scriptText.empty() && s_.seconds < 0 && s_.frames < 0)
        s_.seconds = 10.0;
    std::string error;
    if (!Start(error)) {
        std::fprintf(stderr, "artillery: %s\n", error.c_str());
        return startStatus_;
    }
    while (Frame()) {
    }
    const int status = Finish();
    if (status != 0) std::fprintf(stderr, "artillery: %s\n", failure_.c_str());
    return status;
}

}  // namespace pf
