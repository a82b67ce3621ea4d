#include "platform/network.h"

#include "platform/driver/options.h"

namespace pf {
namespace {

NetworkReachability g_reachability = NetworkReachability::ReachableViaLocalAreaNetwork;

const DriverOptionRegistrar kNetworkOption({"--network", "on|off", "network reachability (default on)",
                                            [](const std::string& v, std::string& error) {
                                                if (v == "on") {
                                                    Network::SetInternetReachability(
                                                        NetworkReachability::ReachableViaLocalAreaNetwork);
                                                } else if (v == "off") {
                                                    Network::SetInternetReachability(NetworkReachability::NotReachable);
                                                } else {
                                                    error = "expected on or off";
                                                    return false;
                                                }
                                                return true;
                                            }});

struct ResetRegistrar {
    ResetRegistrar() {
        DriverOptions::AddResetter(
            [] { Network::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork); });
    }
};
const ResetRegistrar kReset;

}  // namespace

NetworkReachability Network::internetReachability() { return g_reachability; }
void Network::SetInternetReachability(NetworkReachability r) { g_reachability = r; }

}  // namespace pf
