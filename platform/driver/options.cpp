/*
 * Keeps the option list, the resetters and the two start-up hooks for the whole process in
 * function-local statics, built on first use, so a namespace-scope DriverOptionRegistrar can
 * register before main whatever the order of static initialisation.
 */
#include "platform/driver/options.h"

namespace pf {
namespace {
std::vector<DriverOption>& options() {
    static std::vector<DriverOption> o;
    return o;
}
std::vector<std::function<void()>>& resetters() {
    static std::vector<std::function<void()>> r;
    return r;
}
std::function<void()>& startup() {
    static std::function<void()> s;
    return s;
}
std::function<void()>& sceneStartup() {
    static std::function<void()> s;
    return s;
}
}  // namespace

void DriverOptions::Register(DriverOption option) { options().push_back(std::move(option)); }
const std::vector<DriverOption>& DriverOptions::all() { return options(); }

// With duplicate names the first registered wins. The pointer reaches into the vector, so a later
// Register may reallocate and leave it dangling.
const DriverOption* DriverOptions::Find(const std::string& name) {
    for (const auto& o : options())
        if (o.name == name) return &o;
    return nullptr;
}

void DriverOptions::AddResetter(std::function<void()> reset) { resetters().push_back(std::move(reset)); }
void DriverOptions::ResetAll() {
    for (auto& r : resetters()) r();
}

void SetGameStartup(std::function<void()> hook) { startup() = std::move(hook); }
const std::function<void()>& GameStartup() { return startup(); }
void SetSceneStartup(std::function<void()> hook) { sceneStartup() = std::move(hook); }
const std::function<void()>& SceneStartup() { return sceneStartup(); }

}  // namespace pf
