// Small helpers the fuzz targets share.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <string_view>

namespace fuzz {

inline std::string Text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A broken property is a finding: report it and stop as a crash would.
inline void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz: property broken: %s\n", what);
    std::abort();
}

// A private scratch folder for targets that touch files; on a memory file system when there is one,
// since the store syncs every commit.
std::string ScratchFolder(const char* name);

// The assets folder of the source tree the target was built from.
inline std::string AssetsDir() { return std::string(ARTILLERY_SOURCE_DIR) + "/assets"; }

}  // namespace fuzz
