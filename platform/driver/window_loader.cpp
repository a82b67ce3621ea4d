// Finds and loads the window module; the game links no window library itself.
#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/driver/window_backend.h"

namespace pf {
namespace {

// The folder of the running executable, from the kernel rather than argv[0] or the current folder.
std::filesystem::path ExecutableFolder(std::string& why) {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) {
        why = "cannot find the executable's folder: " + (ec ? ec.message() : std::string("empty path"));
        return {};
    }
    return exe.parent_path();
}

const WindowBackend* Load(std::string& why) {
    const std::filesystem::path folder = ExecutableFolder(why);
    if (folder.empty()) return nullptr;
    const std::string file = (folder / kWindowModuleFile).string();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        why = "the window module " + file + " is missing (build the target artillery again)";
        return nullptr;
    }
    // Every symbol bound now, so a broken module fails here and not in the middle of a frame.
    void* module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* e = ::dlerror();
        why = "the window module " + file + " does not load: " + (e ? e : "unknown error");
        return nullptr;
    }
    auto entry = reinterpret_cast<WindowBackendEntry>(::dlsym(module, kWindowBackendEntry));
    const WindowBackend* backend = entry ? entry(kWindowBackendVersion, sizeof(RunSettings)) : nullptr;
    if (!backend || !backend->available || !backend->run) {
        why = "the window module " + file + (entry ? " comes from another build (build the target artillery again)"
                                                   : " has no entry point");
        ::dlclose(module);
        return nullptr;
    }
    return backend;  // kept loaded for the rest of the process
}

}  // namespace

const WindowBackend* LoadWindowBackend(std::string& why) {
    static std::string error;
    static const WindowBackend* const backend = Load(error);
    if (!backend) why = error;
    return backend;
}

}  // namespace pf
