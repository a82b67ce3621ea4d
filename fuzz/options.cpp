// The command line over any arguments (one a line): parsed and applied, or refused with a message; what is
// accepted is in range.
#include <cmath>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/driver/driver.h"
#include "platform/driver/options.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::ScratchFolder("options");  // quiets the log
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args{"artillery"};
    const std::string text = fuzz::Text(data, size);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        args.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    pf::RunSettings s;
    std::string error;
    if (!pf::Driver::ParseArgs(static_cast<int>(args.size()), argv.data(), s, error)) {
        fuzz::Require(!error.empty(), "a refusal says why");
        return 0;
    }
    fuzz::Require(std::isfinite(s.dt) && s.dt > 0.0f && s.dt <= 1.0f, "--dt is in (0, 1]");
    fuzz::Require(s.seconds == -1.0f || (std::isfinite(s.seconds) && s.seconds >= 0.0f), "--seconds is finite");
    fuzz::Require(s.frames >= -1, "--frames is a count");
    // Layer options apply as the driver's start would, then go back to their defaults.
    pf::DriverOptions::ResetAll();
    for (const auto& [name, value] : s.extra) {
        const pf::DriverOption* o = pf::DriverOptions::Find(name);
        fuzz::Require(o != nullptr, "a parsed option is a registered one");
        std::string why;
        if (!o->apply(value, why)) fuzz::Require(!why.empty(), "a refused value says why");
    }
    pf::DriverOptions::ResetAll();
    return 0;
}
