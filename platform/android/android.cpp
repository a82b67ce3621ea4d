/*
 * Answers the game's Android calls from one record held in memory. Find hands out the support
 * class, CallStatic checks a call against a table, records it and emits an event, and the
 * AndroidStandIn readers filter that same record. The platform flag, the class switch and the
 * calls share one state, so a reset restores them together.
 */
#include "platform/android/android.h"

#include "platform/driver/options.h"
#include "platform/events.h"
#include "platform/log.h"
#include "platform/recent.h"

namespace pf {
namespace {

const char* kVibratorTool = "com.tools.common.VibratorTool";

enum class ArgKind { None, Int, Text };

struct Method {
    const char* name;
    ArgKind arg;
};

// The methods CallStatic accepts, each with one kind of argument. A new entry also needs a branch
// in Report, or its calls are recorded without an event.
const Method kVibratorMethods[] = {
    {"CVibrate", ArgKind::Int},      {"CVibrateShort", ArgKind::None}, {"CVibrateLong", ArgKind::None},
    {"CCancelVibrate", ArgKind::None}, {"AndroidTip", ArgKind::Text},
};

struct StandIn {
    bool android = false;
    bool classesAvailable = true;
    std::vector<AndroidCall> calls;
};

// Built on first use, so it is ready whichever static initializer reaches it first.
StandIn& state() {
    static StandIn s;
    return s;
}

// An omitted argument arrives as monostate and matches None alone: CVibrate without a number is
// refused, and so is CVibrateShort with one.
bool ArgMatches(ArgKind kind, const AndroidArg& arg) {
    switch (kind) {
        case ArgKind::None: return std::holds_alternative<std::monostate>(arg);
        case ArgKind::Int: return std::holds_alternative<int>(arg);
        case ArgKind::Text: return std::holds_alternative<std::string>(arg);
    }
    return false;
}

// CallStatic has matched the argument's kind before this runs; without that check std::get would
// throw on a wrong one.
void Report(const std::string& method, const AndroidArg& arg) {
    if (method == "AndroidTip") {
        Events::Emit("toast", {{"text", std::get<std::string>(arg)}});
    } else if (method == "CVibrate") {
        Events::Emit("vibrate", {{"ms", std::get<int>(arg)}});
    } else if (method == "CVibrateShort") {
        Events::Emit("vibrate", {{"kind", "short"}});
    } else if (method == "CVibrateLong") {
        Events::Emit("vibrate", {{"kind", "long"}});
    } else if (method == "CCancelVibrate") {
        Events::Emit("vibrate", {{"kind", "cancel"}});
    }
}

// A reset clears the flag set here, so the option must be applied after it to have an effect.
const DriverOptionRegistrar kAndroidOption({"--android", "", "answer as an Android device (haptics off by default)",
                                            [](const std::string&, std::string&) {
                                                SetIsAndroid(true);
                                                return true;
                                            }});

struct ResetRegistrar {
    ResetRegistrar() { DriverOptions::AddResetter([] { AndroidStandIn::Reset(); }); }
};
const ResetRegistrar kReset;

}  // namespace

bool IsAndroid() { return state().android; }
void SetIsAndroid(bool android) { state().android = android; }

std::optional<AndroidJavaClass> AndroidJavaClass::Find(const std::string& className) {
    // The one class name known here; any other gives none, as does a platform whose classes are
    // switched off.
    if (!state().classesAvailable || className != kVibratorTool) return std::nullopt;
    return AndroidJavaClass(className);
}

bool AndroidJavaClass::CallStatic(const std::string& method, const AndroidArg& arg) const {
    for (const Method& m : kVibratorMethods) {
        if (method != m.name) continue;
        if (!ArgMatches(m.arg, arg)) {
            LogError(name_ + "." + method + ": wrong argument");
            return false;
        }
        // Only calls that passed the check get this far, which lets toasts() and vibrations() pick
        // the argument's type by method name alone.
        AppendRecent(state().calls, AndroidCall{name_, method, arg});
        Report(method, arg);
        return true;
    }
    LogError(name_ + " has no static method " + method);
    return false;
}

// A live reference: later calls appear in it and Reset empties it, so copy the list to keep it.
const std::vector<AndroidCall>& AndroidStandIn::calls() { return state().calls; }

std::vector<std::string> AndroidStandIn::toasts() {
    std::vector<std::string> out;
    for (const auto& c : state().calls)
        if (c.method == "AndroidTip") out.push_back(std::get<std::string>(c.arg));
    return out;
}

std::vector<int> AndroidStandIn::vibrations() {
    std::vector<int> out;
    for (const auto& c : state().calls)
        if (c.method == "CVibrate") out.push_back(std::get<int>(c.arg));
    return out;
}

void AndroidStandIn::SetClassesAvailable(bool available) { state().classesAvailable = available; }

void AndroidStandIn::Reset() { state() = StandIn{}; }

}  // namespace pf
