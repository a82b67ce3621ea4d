// Driver script command of the menus: "await NAME [S]" waits until the named object would take a click (a
// button shown, drawn and uncovered), at most S seconds on the driver's clock (30 by default; it runs while the
// game is paused), so scripts need not guess when a screen's reveal or a scene load is done.
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/driver/driver.h"
#include "platform/driver/script.h"

namespace {

class AwaitCommand : public pf::ScriptCommand {
public:
    AwaitCommand(std::string name, float limit) : name_(std::move(name)), limit_(limit) {}

    bool Step(pf::Driver& driver, std::string& failure) override {
        if (start_ < 0) start_ = driver.clock();
        pf::Vector2 at;
        std::string why;
        if (pf::ResolveClickTarget(name_, at, why)) return true;
        if (driver.clock() - start_ > limit_) failure = "await " + name_ + ": " + why;
        return !failure.empty();
    }

private:
    std::string name_;
    float limit_;
    double start_ = -1;
};

[[maybe_unused]] const bool kRegistered = [] {
    pf::ScriptCommands::Register("await", [](const std::vector<std::string>& args, std::string& error)
                                              -> std::unique_ptr<pf::ScriptCommand> {
        float limit = 30;
        if (args.size() == 2) {
            char* end = nullptr;
            limit = std::strtof(args[1].c_str(), &end);
            if (!end || *end != '\0' || !(limit > 0) || !(limit <= 1e7f)) {
                error = "await NAME [SECONDS]: seconds are a positive number";
                return nullptr;
            }
        } else if (args.size() != 1) {
            error = "await NAME [SECONDS]";
            return nullptr;
        }
        return std::make_unique<AwaitCommand>(args[0], limit);
    });
    return true;
}();

}  // namespace
