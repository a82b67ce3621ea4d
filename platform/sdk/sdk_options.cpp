// Driver options of the simulated SDK; every run starts from the defaults.
#include <cstdlib>

#include "platform/driver/options.h"
#include "platform/sdk/publisher_sdk.h"

namespace pf {
namespace {

bool Seconds(const std::string& v, float& out) {
    char* end = nullptr;
    out = std::strtof(v.c_str(), &end);
    return !v.empty() && *end == '\0' && out >= 0.0f;
}

const DriverOptionRegistrar kInit({"--sdk-init", "S|never",
                                   "seconds until the SDK reports its initialisation, or never (default 1)",
                                   [](const std::string& v, std::string& error) {
                                       SdkSettings& s = SdkLaunchSettings();
                                       if (v == "never") {
                                           s.initNever = true;
                                           return true;
                                       }
                                       if (!Seconds(v, s.initDelay)) {
                                           error = "expected seconds or never";
                                           return false;
                                       }
                                       s.initNever = false;
                                       return true;
                                   }});

const DriverOptionRegistrar kRemote({"--remote", "KEY=VALUE",
                                     "a field of the remote record, e.g. abTest=\"Group C\" (repeatable)",
                                     [](const std::string& v, std::string& error) {
                                         const size_t eq = v.find('=');
                                         if (eq == std::string::npos || eq == 0) {
                                             error = "expected KEY=VALUE";
                                             return false;
                                         }
                                         SdkLaunchSettings().remote[v.substr(0, eq)] = v.substr(eq + 1);
                                         return true;
                                     },
                                     true});

const DriverOptionRegistrar kVideo({"--video", "watched|closed|unavailable",
                                    "the outcome of every rewarded video (default watched)",
                                    [](const std::string& v, std::string& error) {
                                        SdkSettings& s = SdkLaunchSettings();
                                        if (v == "watched") s.video = VideoOutcome::Watched;
                                        else if (v == "closed") s.video = VideoOutcome::Closed;
                                        else if (v == "unavailable") s.video = VideoOutcome::Unavailable;
                                        else {
                                            error = "expected watched, closed or unavailable";
                                            return false;
                                        }
                                        return true;
                                    }});

const DriverOptionRegistrar kVideoDelay({"--video-delay", "S",
                                         "real seconds a rewarded video plays before its outcome (default 1)",
                                         [](const std::string& v, std::string& error) {
                                             if (!Seconds(v, SdkLaunchSettings().videoDelay)) {
                                                 error = "expected seconds";
                                                 return false;
                                             }
                                             return true;
                                         }});

struct ResetRegistrar {
    ResetRegistrar() {
        DriverOptions::AddResetter([] { SdkLaunchSettings() = SdkSettings{}; });
    }
};
const ResetRegistrar kReset;

}  // namespace
}  // namespace pf
