// Network reachability, as the platform reports it; headless runs and tests set it (--network on|off).
#pragma once

namespace pf {

enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

class Network {
public:
    // ReachableViaLocalAreaNetwork unless set otherwise.
    static NetworkReachability internetReachability();
    static void SetInternetReachability(NetworkReachability r);
    static bool reachable() { return internetReachability() != NetworkReachability::NotReachable; }
};

}  // namespace pf
