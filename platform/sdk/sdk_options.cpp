// Driver options of the simulated SDK; every run starts from the defaults. The script command
// "video OUTCOME [S]" changes the outcome (and play time) of the videos shown after it, within a run.
#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/driver/options.h"
#include "platform/driver/script.h"
#include "platform/sdk/publisher_sdk.h"
#include "platform/sdk/sdk_module.h"

namespace pf {
namespace {

// Accepts a number only when it fills the whole text: "1.5" gives 1.5, while "1.5s" fails because
// parsing stops at the "s". Empty text needs its own test, since there strtof stops on the
// terminator just as it does after a full match. The out value is written even when the result is
// false.
bool Seconds(const std::string& v, float& out) {
    char* end = nullptr;
    out = std::strtof(v.c_str(), &end);
    // Finite and bounded: an endless wait ("inf") would stall the start-up or a video for good.
    return !v.empty() && *end == '\0' && std::isfinite(out) && out >= 0.0f && out <= 1e7f;
}

// Matches the exact lower-case words and leaves out untouched for anything else.
bool Outcome(const std::string& v, VideoOutcome& out) {
    if (v == "watched") out = VideoOutcome::Watched;
    else if (v == "closed") out = VideoOutcome::Closed;
    else if (v == "unavailable") out = VideoOutcome::Unavailable;
    else return false;
    return true;
}

// Changes the settings of the running module, not the launch settings, so the effect ends with
// that engine. The arguments are already parsed and checked when the command is built.
class VideoCommand : public ScriptCommand {
public:
    VideoCommand(VideoOutcome outcome, float delay, bool hasDelay)
        : outcome_(outcome), delay_(delay), hasDelay_(hasDelay) {}
    bool Step(Driver&, std::string& failure) override {
        SdkModule* m = PublisherSdk::live();
        if (!m) {
            // Both paths return true; the failure text is what tells them apart.
            failure = "video: no SDK in this run";
            return true;
        }
        // A video already playing keeps the outcome it started with.
        m->settings.video = outcome_;
        // Without a time argument the play time stays as the launch option or an earlier command
        // left it.
        if (hasDelay_) m->settings.videoDelay = delay_;
        return true;
    }

private:
    VideoOutcome outcome_;
    float delay_;
    bool hasDelay_;
};

// The option handlers write to the launch settings, which SdkModule copies in its constructor.
// They therefore have to run before the engine is made; later changes do not reach a running
// module.
const DriverOptionRegistrar kInit({"--sdk-init", "S|never",
                                   "seconds until the SDK reports its initialisation, or never (default 1)",
                                   [](const std::string& v, std::string& error) {
                                       SdkSettings& s = SdkLaunchSettings();
                                       if (v == "never") {
                                           // The flag overrides any delay, so initDelay can keep
                                           // its value.
                                           s.initNever = true;
                                           return true;
                                       }
                                       if (!Seconds(v, s.initDelay)) {
                                           error = "expected seconds or never";
                                           return false;
                                       }
                                       // Lets the last option win: "never" followed by "2" must
                                       // clear the flag, or the delay of 2 would be ignored.
                                       s.initNever = false;
                                       return true;
                                   }});

const DriverOptionRegistrar kRemote({"--remote", "KEY=VALUE",
                                     "a field of the remote record, e.g. abTest=\"Group C\" (repeatable)",
                                     [](const std::string& v, std::string& error) {
                                         const size_t eq = v.find('=');
                                         // An empty key is refused, but an empty value is allowed:
                                         // "abTest=" stores empty text.
                                         if (eq == std::string::npos || eq == 0) {
                                             error = "expected KEY=VALUE";
                                             return false;
                                         }
                                         // Only the first "=" splits, so "a=b=c" stores "b=c"
                                         // under "a". Giving a key again replaces its value.
                                         // Surrounding quotes are kept here and removed when
                                         // GetRemoteRecord reads the field.
                                         SdkLaunchSettings().remote[v.substr(0, eq)] = v.substr(eq + 1);
                                         return true;
                                     },
                                     true});

const DriverOptionRegistrar kVideo({"--video", "watched|closed|unavailable",
                                    "the outcome of every rewarded video (default watched)",
                                    [](const std::string& v, std::string& error) {
                                        // An unknown word leaves the earlier outcome in place.
                                        if (!Outcome(v, SdkLaunchSettings().video)) {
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

// Does its registration in the constructor, so the static object below is enough to hook up the
// reset and the script command during static initialisation.
struct ResetRegistrar {
    ResetRegistrar() {
        // Replacing the whole struct also empties the remote map, so values from one run do not
        // leak into the next, and fields added later are covered too.
        DriverOptions::AddResetter([] { SdkLaunchSettings() = SdkSettings{}; });
        ScriptCommands::Register("video", [](const std::vector<std::string>& args, std::string& error)
                                              -> std::unique_ptr<ScriptCommand> {
            VideoOutcome outcome;
            float delay = 0.0f;
            // The order matters: the size tests come before args[0] and args[1] are read.
            if (args.empty() || args.size() > 2 || !Outcome(args[0], outcome) ||
                (args.size() == 2 && !Seconds(args[1], delay))) {
                error = "video watched|closed|unavailable [SECONDS]";
                return nullptr;
            }
            // The last argument records whether a time was given, so "video closed" keeps the
            // current play time while "video closed 0" sets it to 0.
            return std::make_unique<VideoCommand>(outcome, delay, args.size() == 2);
        });
    }
};
const ResetRegistrar kReset;

}  // namespace
}  // namespace pf
