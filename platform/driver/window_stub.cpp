// Until a windowed backend is linked, the game runs headless.
#include "platform/driver/window_backend.h"

namespace pf {

[[gnu::weak]] bool WindowBackendAvailable(std::string& why) {
    why = "this build has no windowed backend";
    return false;
}

[[gnu::weak]] int RunWindowed(const RunSettings& settings) {
    Driver d(settings);
    return d.Run();
}

}  // namespace pf
