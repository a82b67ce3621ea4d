/*
 * Holds one process-wide reachability value and gives runs three ways to change it: a command-line
 * option, a script command and a resetter. Two static objects register these while the program's
 * globals are constructed. Each path ends in SetInternetReachability, so readers of Network see
 * the change on their next call.
 */
#include "platform/network.h"

#include <memory>

#include "platform/driver/options.h"
#include "platform/driver/script.h"

namespace pf {
namespace {

NetworkReachability g_reachability = NetworkReachability::ReachableViaLocalAreaNetwork;

// Shared by the option and the script command. Writes out just for an exact "on" or "off"; on
// false it is untouched, so callers test the result before reading it.
bool Reachability(const std::string& v, NetworkReachability& out) {
    if (v == "on") out = NetworkReachability::ReachableViaLocalAreaNetwork;
    else if (v == "off") out = NetworkReachability::NotReachable;
    else return false;
    return true;
}

// The script's "network on|off": the connection drops or comes back in the middle of a run.
class NetworkCommand : public ScriptCommand {
public:
    explicit NetworkCommand(NetworkReachability r) : r_(r) {}
    // Nothing to wait for: the value is set in the first step.
    bool Step(Driver&, std::string&) override {
        Network::SetInternetReachability(r_);
        return true;
    }

private:
    NetworkReachability r_;
};

const DriverOptionRegistrar kNetworkOption({"--network", "on|off", "network reachability (default on)",
                                            [](const std::string& v, std::string& error) {
                                                NetworkReachability r;
                                                if (!Reachability(v, r)) {
                                                    error = "expected on or off";
                                                    return false;
                                                }
                                                Network::SetInternetReachability(r);
                                                return true;
                                            }});

struct ResetRegistrar {
    ResetRegistrar() {
        // Restores the same value g_reachability starts with, so an earlier "off" does not leak
        // past a reset.
        DriverOptions::AddResetter(
            [] { Network::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork); });
        ScriptCommands::Register("network", [](const std::vector<std::string>& args, std::string& error)
                                                -> std::unique_ptr<ScriptCommand> {
            NetworkReachability r;
            // The count is tested first, so args[0] exists when read; "network on off" yields the
            // usage text and null.
            if (args.size() != 1 || !Reachability(args[0], r)) {
                error = "network on|off";
                return nullptr;
            }
            return std::make_unique<NetworkCommand>(r);
        });
    }
};
const ResetRegistrar kReset;

}  // namespace

NetworkReachability Network::internetReachability() { return g_reachability; }
void Network::SetInternetReachability(NetworkReachability r) { g_reachability = r; }

}  // namespace pf
