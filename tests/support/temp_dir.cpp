/*
 * Creates a uniquely named folder on construction, writes files beneath it on request, and deletes
 * the whole tree on destruction.
 */
#include "tests/support/temp_dir.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

namespace testing_support {
namespace fs = std::filesystem;

TempDir::TempDir() {
    static std::atomic<int> n{0};
    std::random_device rd;
    path_ = (fs::temp_directory_path() /
             ("artillery-test-" + std::to_string(getpid()) + "-" + std::to_string(n++) + "-" + std::to_string(rd())))
                .string();
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& rel, const std::string& content) const {
    fs::path p = fs::path(path_) / rel;
    fs::create_directories(p.parent_path());
    // The temporary stream closes at the end of this statement, so the content is flushed before
    // the path is returned.
    std::ofstream(p, std::ios::binary) << content;
    return p.string();
}

}  // namespace testing_support
