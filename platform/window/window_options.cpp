/*
 * Turns command-line text into one shared WindowOptions. Static registrars give the driver's
 * option table a flag, its help text and a handler; a handler that rejects its text fills error,
 * returns false and leaves the options as they were. A reset hook registered the same way puts the
 * defaults back.
 */
#include "platform/window/window_options.h"

#include <cstdlib>

#include "platform/driver/options.h"

namespace pf {

WindowOptions& WindowLaunchOptions() {
    // Built on the first call, so it is ready however early a handler or reset hook asks for it.
    static WindowOptions o;
    return o;
}

bool ParseWindowSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    char* end = nullptr;
    const long w = std::strtol(text.c_str(), &end, 10);
    // The first number must end exactly at the separator: "540x960" stops at index 3 and passes,
    // "54a0x960" stops at index 2 and fails.
    if (end != text.c_str() + x) return false;
    const long h = std::strtol(text.c_str() + x + 1, &end, 10);
    if (*end != '\0') return false;
    // strtol returns its largest or smallest value on overflow, so huge numbers fail here too. The
    // outputs are written after this last check, so a failed parse leaves them alone.
    if (w < 16 || h < 16 || w > 8192 || h > 8192) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

namespace {
const DriverOptionRegistrar kSize({"--size", "WxH", "window size in pixels (default 540x960)",
                                   [](const std::string& v, std::string& error) {
                                       auto& o = WindowLaunchOptions();
                                       if (ParseWindowSize(v, o.width, o.height)) return true;
                                       error = "expected a size such as 540x960";
                                       return false;
                                   }});
const DriverOptionRegistrar kShot({"--screenshot", "FILE", "write a PNG of the window at --at, then quit",
                                   [](const std::string& v, std::string& error) {
                                       if (v.empty()) {
                                           error = "needs a file name";
                                           return false;
                                       }
                                       WindowLaunchOptions().screenshot = v;
                                       WindowLaunchOptions().fixedStep = true;
                                       return true;
                                   }});
const DriverOptionRegistrar kAt({"--at", "T", "seconds of frames before --screenshot (default 1)",
                                 [](const std::string& v, std::string& error) {
                                     char* end = nullptr;
                                     const float t = std::strtof(v.c_str(), &end);
                                     // An empty string would parse as 0 with nothing left over,
                                     // hence its own test. The negated comparison also turns away
                                     // NaN, and the upper bound turns away infinity.
                                     if (v.empty() || *end || !(t >= 0.0f) || t > 1e6f) {
                                         error = "needs seconds";
                                         return false;
                                     }
                                     WindowLaunchOptions().at = t;
                                     return true;
                                 }});
const DriverOptionRegistrar kFixed({"--fixed-step", "", "window frames of --dt each, as fast as they go (tests)",
                                    [](const std::string&, std::string&) {
                                        WindowLaunchOptions().fixedStep = true;
                                        return true;
                                    }});
struct Resetter {
    // Assigns into the same object, so references already taken from WindowLaunchOptions stay
    // valid.
    Resetter() { DriverOptions::AddResetter([] { WindowLaunchOptions() = WindowOptions{}; }); }
} const kReset;
}  // namespace

}  // namespace pf
