// Command-line options of the game. Layers register their own (the SDK stand-in's --sdk-init, ...)
// so that the driver's usage lists every option and an unknown one is refused.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace pf {

struct DriverOption {
    std::string name;       // "--sdk-init"
    std::string valueHint;  // "S" (empty: a flag without a value)
    std::string help;
    // Applies the value; false with a message when it is not acceptable.
    std::function<bool(const std::string& value, std::string& error)> apply;
    bool repeatable = false;
};

class DriverOptions {
public:
    static void Register(DriverOption option);
    static const std::vector<DriverOption>& all();
    static const DriverOption* Find(const std::string& name);
    // Called before each run so registered options start from their defaults.
    static void AddResetter(std::function<void()> reset);
    static void ResetAll();
};

struct DriverOptionRegistrar {
    explicit DriverOptionRegistrar(DriverOption o) { DriverOptions::Register(std::move(o)); }
};

// The game's start-up hook, run once after the first scene loads (not with --scene).
void SetGameStartup(std::function<void()> hook);
const std::function<void()>& GameStartup();
// What --scene runs before its scene loads, so the scene plays on the saved progress as after the start-up.
void SetSceneStartup(std::function<void()> hook);
const std::function<void()>& SceneStartup();

}  // namespace pf
