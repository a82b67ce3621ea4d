// artillery: the game. Windowed by default; --headless runs without a window (tests, scripts, simulations).
#include <cstdio>
#include <cstring>
#include <string>

#include "flowfield/bake_command.h"
#include "platform/driver/driver.h"
#include "platform/driver/window_backend.h"
#include "platform/log.h"

// Turns the command line into a flow-field bake, the usage text, or a windowed or headless run of
// the game. Refused arguments exit with 2 and a missing window with 1; the other paths return what
// the bake, the window backend or the driver reports.
int main(int argc, char** argv) {
    // Matched only as the first argument, ahead of ParseArgs. Shifting by one makes the option
    // itself the command's argv[0].
    if (argc >= 2 && std::strcmp(argv[1], "--bake-flowfield") == 0) return RunBakeFlowFieldCommand(argc - 1, argv + 1);
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(pf::Driver::Usage().c_str(), stdout);
            return 0;
        }
    pf::RunSettings settings;
    std::string error;
    if (!pf::Driver::ParseArgs(argc, argv, settings, error)) {
        std::fprintf(stderr, "artillery: %s\n%s", error.c_str(), pf::Driver::Usage().c_str());
        return 2;
    }
    bool screenshot = false;
    for (const auto& [name, value] : settings.extra) screenshot = screenshot || name == "--screenshot";
    if (settings.headless && screenshot) {
        std::fprintf(stderr, "artillery: --screenshot needs a window: --headless runs without one\n");
        return 2;
    }
    if (!settings.headless) {
        std::string why;
        const pf::WindowBackend* window = pf::LoadWindowBackend(why);
        if (!window) {
            std::fprintf(stderr, "artillery: no window: %s\n", why.c_str());
            return 1;
        }
        // A backend that loads but has no window available falls through to a headless run, unless
        // a screenshot was asked for; a backend that fails to load has already ended the run.
        if (window->available(why)) return window->run(settings);
        if (screenshot) {
            std::fprintf(stderr, "artillery: --screenshot needs a window: %s\n", why.c_str());
            return 1;
        }
        std::fprintf(stderr, "artillery: no window (%s); running headless\n", why.c_str());
        settings.headless = true;
    }
    if (!settings.eventsFile.empty()) pf::SetLogEcho(false);
    pf::Driver driver(settings);
    return driver.Run();
}
