// The windowed backend: the same driver, drawn in a window with the mouse as the finger. It is built as a
// module beside the executable and loaded only when a window is asked for, so a headless run maps none of
// the window libraries (SDL, GL, the mixer, the fonts).
#pragma once

#include <cstddef>
#include <string>

#include "platform/driver/driver.h"

namespace pf {

// What the module hands the game. The module and the game come from one build; the version and the size of
// the settings catch a module left over from another.
struct WindowBackend {
    bool (*available)(std::string& why);
    int (*run)(const RunSettings& settings);
};
inline constexpr int kWindowBackendVersion = 1;
inline constexpr const char* kWindowModuleFile = "artillery-window.so";
inline constexpr const char* kWindowBackendEntry = "artillery_window_backend";
using WindowBackendEntry = const WindowBackend* (*)(int version, std::size_t settingsSize);

// Loads the module from the executable's own folder (never the current folder or an environment variable);
// null with the reason when it is missing or broken. Loaded once; later calls return the same backend.
const WindowBackend* LoadWindowBackend(std::string& why);

// Inside the module (the window tests link it directly).
// False with the reason when no window can be opened here (no display, no offscreen driver).
bool WindowBackendAvailable(std::string& why);
int RunWindowed(const RunSettings& settings);

}  // namespace pf
