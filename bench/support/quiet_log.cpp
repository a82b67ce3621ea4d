// Linked into every benchmark: the game's log stays out of the benchmarks' output, errors excepted, so a
// run prints only its figures (and a broken set-up still says why).
#include <cstdio>

#include "platform/log.h"

namespace {
[[maybe_unused]] const bool g_quiet = [] {
    pf::SetLogEcho(false);
    pf::AddLogListener([](pf::LogLevel level, const std::string& line) {
        if (level == pf::LogLevel::Error) std::fprintf(stderr, "error: %s\n", line.c_str());
    });
    return true;
}();
}  // namespace
