/*
 * Turns script text into a list of timed commands and supplies the built-in pointer, key and quit
 * commands. Script::Parse splits each line into a time and a command word, looks the word up among
 * the factories and lets the factory check the arguments, so a bad line is refused before anything
 * runs. The resulting command objects then act through Step, injecting input or asking the driver
 * to quit. Object names stay text until a Step needs them, when they go through whichever resolver
 * is installed at that moment.
 */
#include "platform/driver/script.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

#include "platform/driver/driver.h"
#include "platform/input.h"

namespace pf {
namespace {
std::map<std::string, ScriptCommands::Factory>& factories() {
    static std::map<std::string, ScriptCommands::Factory> f;
    return f;
}
PointResolver& screenResolver() {
    static PointResolver r;
    return r;
}
PointResolver& clickResolver() {
    static PointResolver r;
    return r;
}

// A finite number, nothing after it: "nan" or "inf" would stall a run or a pointer.
bool ParseNumber(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    // strtof leaves end at the first character it cannot use, so "12px" stops at the p and fails
    // the next line. An overflowing number such as 1e99 becomes infinity and fails isfinite. out
    // is written even when the result is false.
    out = std::strtof(s.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

bool ParseTime(const std::string& s, float& out) {
    return ParseNumber(s, out) && out >= 0.0f && out <= static_cast<float>(Driver::kMaxSeconds);
}

// press/move/release at a point: one frame.
class PointerCommand : public ScriptCommand {
public:
    PointerCommand(Input::PointerEvent::Kind kind, PointArg p) : kind_(kind), point_(std::move(p)) {}
    bool Step(Driver&, std::string& failure) override {
        Vector2 at;
        if (!point_.Resolve(at, failure)) return true;
        if (kind_ == Input::PointerEvent::Kind::Down) Input::InjectPointerDown(at);
        else if (kind_ == Input::PointerEvent::Kind::Move) Input::InjectPointerMove(at);
        else Input::InjectPointerUp(at);
        return true;
    }

private:
    Input::PointerEvent::Kind kind_;
    PointArg point_;
};

// Press in one frame, release in the next.
class TapCommand : public ScriptCommand {
public:
    TapCommand(PointArg p, bool click) : point_(std::move(p)), click_(click) {}
    bool Step(Driver&, std::string& failure) override {
        // The target is resolved in the press frame and kept in at_, so the release lands on the
        // same pixel even if the object has moved since.
        if (frame_++ == 0) {
            bool ok = click_ ? ResolveClickTarget(point_.name, at_, failure) : point_.Resolve(at_, failure);
            if (!ok) {
                // PointArg::Resolve already puts @NAME in its messages; ResolveClickTarget passes
                // on a bare reason, so the command and the name are added here.
                if (click_) failure = "click " + point_.name + ": " + failure;
                return true;
            }
            Input::InjectPointerDown(at_);
            return false;
        }
        Input::InjectPointerUp(at_);
        return true;
    }

private:
    PointArg point_;
    bool click_;
    Vector2 at_;
    int frame_ = 0;
};

// A key down in one frame, up in the next, as a window's key press arrives.
class KeyCommand : public ScriptCommand {
public:
    explicit KeyCommand(KeyCode key) : key_(key) {}
    bool Step(Driver&, std::string&) override {
        // First Step: frame_ is 0, so the key goes down, and 1 > 1 is false, asking for another
        // frame. Second Step: frame_ is 1, the key goes up, and 2 > 1 ends the command.
        Input::InjectKey(key_, frame_++ == 0);
        return frame_ > 1;
    }

private:
    KeyCode key_;
    int frame_ = 0;
};

class QuitCommand : public ScriptCommand {
public:
    bool Step(Driver& d, std::string&) override {
        d.RequestQuit();
        return true;
    }
};

// Registers the built-in commands from its constructor, which the static in Find runs. A factory
// refuses its arguments by returning null with the reason in error.
struct BuiltIns {
    BuiltIns() {
        using K = Input::PointerEvent::Kind;
        auto pointer = [](K kind) {
            return [kind](const std::vector<std::string>& args, std::string& error) -> std::unique_ptr<ScriptCommand> {
                size_t i = 0;
                PointArg p;
                if (!ScriptCommands::ParsePoint(args, i, p, error)) return nullptr;
                // ParsePoint leaves i past what it read, so "press 10 20 30" stops at 2 of 3 and
                // is refused.
                if (i != args.size()) { error = "too many arguments"; return nullptr; }
                return std::make_unique<PointerCommand>(kind, p);
            };
        };
        ScriptCommands::Register("press", pointer(K::Down));
        ScriptCommands::Register("move", pointer(K::Move));
        ScriptCommands::Register("release", pointer(K::Up));
        ScriptCommands::Register("tap", [](const std::vector<std::string>& args, std::string& error)
                                            -> std::unique_ptr<ScriptCommand> {
            size_t i = 0;
            PointArg p;
            if (!ScriptCommands::ParsePoint(args, i, p, error)) return nullptr;
            if (i != args.size()) { error = "too many arguments"; return nullptr; }
            return std::make_unique<TapCommand>(p, false);
        });
        ScriptCommands::Register("click", [](const std::vector<std::string>& args, std::string& error)
                                              -> std::unique_ptr<ScriptCommand> {
            if (args.size() != 1) { error = "click takes one object name"; return nullptr; }
            PointArg p;
            p.named = true;
            p.name = args[0];
            return std::make_unique<TapCommand>(p, true);
        });
        ScriptCommands::Register("key", [](const std::vector<std::string>& args, std::string& error)
                                            -> std::unique_ptr<ScriptCommand> {
            if (args.size() != 1) { error = "key takes one key name"; return nullptr; }
            std::string name = args[0];
            // The unsigned char parameter matters: std::tolower is undefined for the negative
            // values a plain char may hold. The lowered copy is for the lookup; the error quotes
            // the name as typed.
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
            const KeyCode key = Input::KeyFromName(name);
            if (key == KeyCode::None) { error = "unknown key \"" + args[0] + "\""; return nullptr; }
            return std::make_unique<KeyCommand>(key);
        });
        ScriptCommands::Register("quit", [](const std::vector<std::string>& args, std::string& error)
                                             -> std::unique_ptr<ScriptCommand> {
            if (!args.empty()) { error = "quit takes no arguments"; return nullptr; }
            return std::make_unique<QuitCommand>();
        });
    }
};
}  // namespace

// A name registered again replaces the earlier factory.
void ScriptCommands::Register(const std::string& name, Factory factory) { factories()[name] = std::move(factory); }

const ScriptCommands::Factory* ScriptCommands::Find(const std::string& name) {
    // The built-ins are registered once, on the first lookup. Map nodes do not move on insertion,
    // so the returned pointer survives later registrations.
    static BuiltIns builtIns;
    auto it = factories().find(name);
    return it == factories().end() ? nullptr : &it->second;
}

// i advances only on success: by one for @NAME, by two for X Y.
bool ScriptCommands::ParsePoint(const std::vector<std::string>& args, size_t& i, PointArg& out, std::string& error) {
    if (i < args.size() && !args[i].empty() && args[i][0] == '@') {
        if (args[i].size() == 1) { error = "@ needs an object name"; return false; }
        out.named = true;
        out.name = args[i].substr(1);
        ++i;
        return true;
    }
    // With i at 0, a lone "10" gives 2 > 1 and is refused before args[i + 1] is read.
    if (i + 2 > args.size()) {
        error = "expected X Y or @NAME";
        return false;
    }
    if (!ParseNumber(args[i], out.pixels.x) || !ParseNumber(args[i + 1], out.pixels.y)) {
        error = "expected X Y or @NAME";
        return false;
    }
    i += 2;
    return true;
}

bool PointArg::Resolve(Vector2& out, std::string& why) const {
    if (!named) {
        out = pixels;
        return true;
    }
    if (!screenResolver()) {
        why = "@" + name + ": no screen points without a UI layer";
        return false;
    }
    if (!screenResolver()(name, out, why)) {
        why = "@" + name + ": " + why;
        return false;
    }
    return true;
}

void SetScreenPointResolver(PointResolver r) { screenResolver() = std::move(r); }
void SetClickResolver(PointResolver r) { clickResolver() = std::move(r); }

bool ResolveClickTarget(const std::string& name, Vector2& out, std::string& why) {
    if (!clickResolver()) {
        why = "no clickable objects without a UI layer";
        return false;
    }
    return clickResolver()(name, out, why);
}

// Accepted lines are appended to out as they are read, so after a failure out still holds the ones
// before the bad line.
bool Script::Parse(const std::string& text, Script& out, std::string& error) {
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
        std::istringstream words(raw);
        std::vector<std::string> tok;
        for (std::string w; words >> w;) tok.push_back(w);
        if (tok.empty()) continue;
        ScriptLine line;
        line.line = lineNo;
        line.text = raw;
        size_t i = 0;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo) + ": " + why;
            return false;
        };
        // For "+0.5 tap 100 200", seconds becomes 0.5, when is After, i is 1, and the tap factory
        // gets "100" and "200". A line with no time keeps i at 0 and When::Immediately.
        if (tok[0] == "at") {
            if (tok.size() < 2 || !ParseTime(tok[1], line.seconds)) return fail("at needs a time");
            line.when = ScriptLine::When::At;
            i = 2;
        } else if (tok[0][0] == '+') {
            // A lone + leaves an empty string, which ParseNumber refuses, and a negative delay
            // fails ParseTime's range.
            if (!ParseTime(tok[0].substr(1), line.seconds)) return fail("bad delay " + tok[0] + " (0 to 10000000 s)");
            line.when = ScriptLine::When::After;
            i = 1;
        }
        if (i >= tok.size()) return fail("missing command");
        const auto* factory = ScriptCommands::Find(tok[i]);
        if (!factory) return fail("unknown command \"" + tok[i] + "\"");
        std::vector<std::string> args(tok.begin() + static_cast<long>(i) + 1, tok.end());
        std::string why;
        line.command = (*factory)(args, why);
        if (!line.command) return fail(tok[i] + ": " + why);
        out.lines.push_back(std::move(line));
    }
    return true;
}

}  // namespace pf
