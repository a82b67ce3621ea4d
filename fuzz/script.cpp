// The script parser over any text: a script is parsed or refused with "line N: why", never more.
#include <cmath>

#include "fuzz/fuzz_support.h"
#include "platform/driver/script.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::ScratchFolder("script");  // quiets the log
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pf::Script script;
    std::string error;
    if (pf::Script::Parse(fuzz::Text(data, size), script, error)) {
        for (const auto& l : script.lines) {
            fuzz::Require(l.command != nullptr, "every parsed line has a command");
            fuzz::Require(std::isfinite(l.seconds) && l.seconds >= 0.0f, "a script time is finite and not negative");
        }
    } else {
        fuzz::Require(!error.empty(), "a refusal says why");
    }
    return 0;
}
