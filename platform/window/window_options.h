// The window's command-line options: --size WxH, --screenshot FILE, --at T.
#pragma once

#include <string>

namespace pf {

struct WindowOptions {
    int width = 540, height = 960;  // a phone held upright
    std::string screenshot;         // a PNG of the window at game time `at`, then quit
    float at = 1.0f;
    bool fixedStep = false;         // frames of --dt each, as fast as they go (set by --screenshot too)
};

// The options of the coming run (applied with the other driver options).
WindowOptions& WindowLaunchOptions();
// "540x960" -> 540, 960; false for anything else (each side 16..8192).
bool ParseWindowSize(const std::string& text, int& width, int& height);

}  // namespace pf
