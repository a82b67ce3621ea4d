// Timed input scripts for the headless driver. One command a line:
//   [at T | +S] COMMAND ARGS...      # comment
// "at T" waits until T seconds of frames have run (the driver's unscaled clock); "+S" for S seconds after the
// previous command finished; neither runs it as soon as the previous one is done. docs/scripts.md lists all.
// Commands: press P, move P, release P, tap P, click NAME, key NAME, quit, where P is "X Y" in screen pixels
// (bottom-left origin) or "@NAME" (the named object's current screen point), and key presses the named key
// ("W", "S", "Space", ...) in one frame and lets it go in the next.
// Layers add commands (aim, fire, ...) with ScriptCommands::Register.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"

namespace pf {

class Driver;

// One command in progress. Step runs once a frame until it reports done; a non-empty failure stops the run.
class ScriptCommand {
public:
    virtual ~ScriptCommand() = default;
    virtual bool Step(Driver& driver, std::string& failure) = 0;
};

// A screen point argument: fixed pixels, or an object's point resolved when the command runs.
struct PointArg {
    bool named = false;
    std::string name;
    Vector2 pixels;
    bool Resolve(Vector2& out, std::string& why) const;
};

class ScriptCommands {
public:
    using Factory = std::function<std::unique_ptr<ScriptCommand>(const std::vector<std::string>& args,
                                                                 std::string& error)>;
    static void Register(const std::string& name, Factory factory);
    static const Factory* Find(const std::string& name);
    // Reads "X Y" or "@NAME" starting at args[i]; advances i.
    static bool ParsePoint(const std::vector<std::string>& args, size_t& i, PointArg& out, std::string& error);
};

struct ScriptLine {
    int line = 0;
    enum class When { Immediately, At, After } when = When::Immediately;
    float seconds = 0.0f;
    std::string text;
    std::unique_ptr<ScriptCommand> command;
};

struct Script {
    std::vector<ScriptLine> lines;
    // False with "line N: why".
    static bool Parse(const std::string& text, Script& out, std::string& error);
};

// How a named object's screen point is found (installed by the UI layer): for @NAME and click NAME.
using PointResolver = std::function<bool(const std::string& name, Vector2& out, std::string& why)>;
void SetScreenPointResolver(PointResolver r);
void SetClickResolver(PointResolver r);
bool ResolveClickTarget(const std::string& name, Vector2& out, std::string& why);

}  // namespace pf
