// Baked navigation meshes kept on disk, keyed by the exact bytes of what was baked (geometry, blockers and
// settings), so a scene bakes once and later loads read the result back. Nothing read is trusted: a file is
// used only when its input matches byte for byte and its checksum holds; otherwise the caller bakes anew and
// the file is replaced. Internal to the navigation module.
#pragma once

#include <cstdint>
#include <string>

namespace pf {

class NavBakeCache {
public:
    // The folder is made on the first store; empty: nothing is kept.
    explicit NavBakeCache(std::string folder) : folder_(std::move(folder)) {}

    // The payload stored for exactly this input; false when there is none or it is stale or damaged.
    bool Load(const std::string& input, std::string& payload) const;
    // Written whole or not at all (temp file, rename); false with a log line when it cannot be written.
    bool Store(const std::string& input, const std::string& payload) const;
    // Where the entry of this input lives.
    std::string PathFor(const std::string& input) const;
    const std::string& folder() const { return folder_; }

    static uint64_t Checksum(const std::string& a, const std::string& b);

private:
    std::string folder_;
};

}  // namespace pf
