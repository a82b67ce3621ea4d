/*
 * Gives a fuzz target a uniquely named scratch folder, turns the log echo off and has the folder
 * removed at normal exit.
 */
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <filesystem>

#include "platform/log.h"

namespace fuzz {
namespace {
std::string g_scratch;  // removed at exit so runs leave nothing behind
// Runs as an exit handler, where an escaping exception would terminate the process, so a failed
// removal is left in ec.
void RemoveScratch() {
    std::error_code ec;
    std::filesystem::remove_all(g_scratch, ec);
}
}  // namespace

std::string ScratchFolder(const char* name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const char* tmp = std::getenv("TMPDIR");
    fs::path base = tmp && *tmp ? fs::path(tmp) : fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::path("/tmp");
    // mkdtemp overwrites the trailing X characters in place, so templ then holds the real path.
    std::string templ = (base / (std::string("artillery-fuzz-") + name + "-XXXXXX")).string();
    if (!::mkdtemp(templ.data())) {
        std::perror("fuzz: mkdtemp");
        std::abort();
    }
    pf::SetLogEcho(false);
    if (g_scratch.empty()) {
        g_scratch = templ;
        std::atexit(RemoveScratch);
    }
    return templ;
}

}  // namespace fuzz
