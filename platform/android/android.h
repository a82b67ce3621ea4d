// The Android side of the game, as the desktop sees it: the platform query and the game's small Java
// support class, called by class and static-method name. On a desktop the support class is a stand-in
// that records its calls and reports them in the event log ("vibrate", "toast"); nothing is felt.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace pf {

// False on a desktop unless set (the --android option, tests).
bool IsAndroid();
void SetIsAndroid(bool android);

using AndroidArg = std::variant<std::monostate, int, std::string>;

class AndroidJavaClass {
public:
    // None for a class the platform does not have.
    static std::optional<AndroidJavaClass> Find(const std::string& className);

    const std::string& name() const { return name_; }
    // False, with a log line, for a method the class lacks or an argument of the wrong kind.
    bool CallStatic(const std::string& method, const AndroidArg& arg = {}) const;

private:
    explicit AndroidJavaClass(std::string name) : name_(std::move(name)) {}
    std::string name_;
};

struct AndroidCall {
    std::string className;
    std::string method;
    AndroidArg arg;
};

// What the stand-in was asked to do (tests, and a window that draws the toasts).
class AndroidStandIn {
public:
    static const std::vector<AndroidCall>& calls();
    static std::vector<std::string> toasts();
    static std::vector<int> vibrations();  // the milliseconds of every "CVibrate"
    // False: no support class exists, as on a platform without it.
    static void SetClassesAvailable(bool available);
    // Back to a desktop with the support class and no calls (every run starts here).
    static void Reset();
};

}  // namespace pf
