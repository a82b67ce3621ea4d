#include "platform/driver/driver.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/events.h"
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
const CoreOption kCoreOptions[] = {
    {"--help", "", "print this and exit"},
    {"--headless", "", "run without a window, with a fixed time step"},
    {"--data-dir", "DIR", "folder of the saved preferences (default: the XDG data folder)"},
    {"--seed", "N", "seed of the random generator (default 1)"},
    {"--dt", "S", "seconds per frame (default 1/60)"},
    {"--seconds", "S", "stop after S game seconds"},
    {"--frames", "N", "stop after N frames"},
    {"--scene", "NAME", "start in that scene instead of the normal start-up"},
    {"--script", "FILE", "timed input, one command a line"},
    {"--events", "FILE", "write the event log there as JSON lines (- for standard output)"},
    {"--assets", "DIR", "the assets folder (default: the build's)"},
};

bool ParseFloat(const std::string& s, float& out) {
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return !s.empty() && end && *end == '\0';
}

std::thread::id g_mainThread;
}  // namespace

std::string Driver::Usage() {
    std::ostringstream u;
    u << "usage: artillery [options]\n";
    auto line = [&u](const std::string& name, const std::string& hint, const std::string& help) {
        std::string left = "  " + name + (hint.empty() ? "" : " " + hint);
        if (left.size() < 26) left.resize(26, ' ');
        else left += " ";
        u << left << help << "\n";
    };
    for (const auto& o : kCoreOptions) line(o.name, o.hint, o.help);
    for (const auto& o : DriverOptions::all()) line(o.name, o.valueHint, o.help);
    return u.str();
}

bool Driver::ParseArgs(int argc, char** argv, RunSettings& s, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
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
            s.seed = std::strtoull(v.c_str(), &end, 10);
            if (v.empty() || *end) { error = "--seed needs a whole number"; return false; }
        } else if (a == "--dt") {
            if (!value(v) || !ParseFloat(v, s.dt) || !(s.dt > 0.0f && s.dt <= 1.0f)) {
                error = "--dt needs seconds in (0, 1]";
                return false;
            }
        } else if (a == "--seconds") {
            if (!value(v) || !ParseFloat(v, s.seconds) || s.seconds < 0) { error = "--seconds needs seconds"; return false; }
        } else if (a == "--frames") {
            if (!value(v)) return false;
            char* end = nullptr;
            s.frames = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end || s.frames < 0) { error = "--frames needs a count"; return false; }
        } else if (a == "--scene") {
            if (!value(s.scene)) return false;
        } else if (a == "--script") {
            if (!value(s.scriptFile)) return false;
        } else if (a == "--events") {
            if (!value(s.eventsFile)) return false;
        } else if (a == "--assets") {
            if (!value(s.assetsDir)) return false;
        } else if (const DriverOption* o = DriverOptions::Find(a)) {
            if (!o->valueHint.empty()) {
                if (!value(v)) return false;
            } else {
                v.clear();
            }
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
    if (sinkId_) Events::RemoveSink(sinkId_);
    if (logId_) RemoveLogListener(logId_);
    engine_.reset();
    if (ownOut_ && out_) std::fclose(out_);
}

void Driver::WriteEvent(const Json& line) {
    events_.push_back(line);
    if (out_) {
        std::string text = line.dump();
        std::fputs(text.c_str(), out_);
        std::fputc('\n', out_);
    }
}

bool Driver::Start(std::string& error) {
    g_mainThread = std::this_thread::get_id();
    DriverOptions::ResetAll();
    for (const auto& [name, value] : s_.extra) {
        const DriverOption* o = DriverOptions::Find(name);
        std::string why;
        if (!o || !o->apply(value, why)) {
            error = o ? name + ": " + why : "unknown option " + name;
            startStatus_ = 2;
            return false;
        }
    }
    Random::InitState(s_.seed);

    if (!s_.eventsFile.empty()) {
        if (s_.eventsFile == "-") {
            out_ = stdout;
        } else {
            out_ = std::fopen(s_.eventsFile.c_str(), "w");
            if (!out_) {
                error = "cannot write the event log " + s_.eventsFile;
                return false;
            }
            ownOut_ = true;
        }
    }
    sinkId_ = Events::AddSink([this](const Json& j) { WriteEvent(j); });
    // Log lines join the event log when they come from the main thread; others only reach the log.
    logId_ = AddLogListener([](LogLevel level, const std::string& text) {
        if (std::this_thread::get_id() != g_mainThread) return;
        Events::Emit("log", {{"level", level == LogLevel::Error ? "error" : level == LogLevel::Warning ? "warning" : "info"},
                             {"text", text}});
    });

    std::string scriptText = s_.scriptText;
    std::string scriptName = "script";
    if (!s_.scriptFile.empty()) {
        std::ifstream in(s_.scriptFile);
        if (!in) {
            error = "cannot read the script " + s_.scriptFile;
            return false;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        scriptText = ss.str();
        scriptName = s_.scriptFile;
    }
    std::string why;
    if (!Script::Parse(scriptText, script_, why)) {
        error = scriptName + ": " + why;
        startStatus_ = 2;
        return false;
    }

    EngineOptions eo;
    eo.assetsDir = s_.assetsDir;
    eo.realClock = s_.realClock;
    if (!s_.memoryPrefs) {
        const std::string data = s_.dataDir.empty() ? DefaultDataFolder() : s_.dataDir;
        eo.prefs = std::make_shared<PrefStore>(data);
        // Baked meshes beside the saved data: regenerated at will, so losing them loses nothing.
        eo.navCacheDir = data + "/navmesh";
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
        if (GameStartup()) engine_->SetStartupHook(GameStartup());
    }
    if (!engine_->LoadSceneNow(first)) {
        error = "cannot load the scene \"" + first + "\"";
        return false;
    }
    return true;
}

void Driver::AdvanceScript() {
    const float now = engine_->time();
    while (true) {
        if (current_) {
            std::string failure;
            bool done = current_->Step(*this, failure);
            if (!failure.empty()) {
                failure_ = "script line " + std::to_string(script_.lines[next_ - 1].line) + ": " + failure;
                quit_ = true;
                current_ = nullptr;
                return;
            }
            if (!done) return;
            current_ = nullptr;
            lastDone_ = now;
            if (quit_) return;
        }
        if (next_ >= script_.lines.size()) return;
        const ScriptLine& l = script_.lines[next_];
        bool ready = l.when == ScriptLine::When::Immediately ||
                     (l.when == ScriptLine::When::At && now >= l.seconds - 1e-5f) ||
                     (l.when == ScriptLine::When::After && now >= lastDone_ + l.seconds - 1e-5f);
        if (!ready) return;
        current_ = l.command.get();
        ++next_;
    }
}

bool Driver::Frame() {
    if (quit_ || engine_->quitRequested) {
        if (!quitLogged_) {
            quitLogged_ = true;
            Events::Emit("quit", failure_.empty() ? Json::object() : Json{{"failure", failure_}});
        }
        return false;
    }
    AdvanceScript();
    if (quit_) return Frame();
    engine_->Step(s_.dt);
    bool limited = s_.seconds >= 0.0f || s_.frames >= 0;
    if ((s_.seconds >= 0.0f && engine_->time() >= s_.seconds - 1e-5f) ||
        (s_.frames >= 0 && engine_->frameCount() >= s_.frames) ||
        (!limited && !script_.lines.empty() && scriptDone())) {
        quit_ = true;
    }
    return true;
}

int Driver::Run() {
    // A headless run with neither a script nor a limit stops after ten game seconds.
    if (s_.headless && s_.scriptFile.empty() && s_.scriptText.empty() && s_.seconds < 0 && s_.frames < 0)
        s_.seconds = 10.0f;
    std::string error;
    if (!Start(error)) {
        std::fprintf(stderr, "artillery: %s\n", error.c_str());
        return startStatus_;
    }
    while (Frame()) {
    }
    if (out_) std::fflush(out_);
    if (!failure_.empty()) {
        std::fprintf(stderr, "artillery: %s\n", failure_.c_str());
        return 2;
    }
    return 0;
}

}  // namespace pf
