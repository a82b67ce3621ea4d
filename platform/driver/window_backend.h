// The windowed backend: the same driver, drawn in a window with the mouse as the finger.
#pragma once

#include <string>

#include "platform/driver/driver.h"

namespace pf {

// False with the reason when no window can be opened here (no display, no offscreen driver, no backend built).
bool WindowBackendAvailable(std::string& why);
int RunWindowed(const RunSettings& settings);

}  // namespace pf
