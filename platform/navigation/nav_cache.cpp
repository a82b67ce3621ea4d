#include "platform/navigation/nav_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/log.h"

namespace pf {
namespace {

namespace fs = std::filesystem;

constexpr char kMagic[8] = {'A', 'R', 'T', 'N', 'A', 'V', 'C', '1'};
constexpr size_t kHeader = sizeof(kMagic) + 3 * sizeof(uint64_t);  // magic, input size, payload size, checksum

// A word at a time: the entries are a megabyte or more and are read at every scene load.
uint64_t Mix(const std::string& s, uint64_t h) {
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, s.data() + i, sizeof w);
        h = (h ^ w) * 0x9e3779b97f4a7c15ull;
        h ^= h >> 29;
    }
    for (; i < s.size(); ++i) h = (h ^ static_cast<unsigned char>(s[i])) * 1099511628211ull;
    return h ^ s.size();
}

// The whole file in one read; false when it cannot be read.
bool ReadFile(const std::string& path, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        out.resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        while (ok && got < out.size()) {
            const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
            if (n < 0 && errno == EINTR) continue;
            ok = n > 0;
            if (ok) got += static_cast<size_t>(n);
        }
    }
    ::close(fd);
    return ok;
}

void PutU64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

uint64_t GetU64(const char* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

}  // namespace

uint64_t NavBakeCache::Checksum(const std::string& a, const std::string& b) {
    return Mix(b, Mix(a, 14695981039346656037ull));
}

std::string NavBakeCache::PathFor(const std::string& input) const {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.navmesh", static_cast<unsigned long long>(Mix(input, 14695981039346656037ull)));
    return (fs::path(folder_) / name).string();
}

bool NavBakeCache::Load(const std::string& input, std::string& payload) const {
    if (folder_.empty()) return false;
    std::string file;
    if (!ReadFile(PathFor(input), file) || file.size() < kHeader || std::memcmp(file.data(), kMagic, sizeof kMagic) != 0) return false;
    const uint64_t inputSize = GetU64(file.data() + 8), payloadSize = GetU64(file.data() + 16);
    const uint64_t sum = GetU64(file.data() + 24);
    if (inputSize != input.size() || payloadSize != file.size() - kHeader - inputSize) return false;
    if (file.compare(kHeader, input.size(), input) != 0) return false;  // another input under the same hash
    file.erase(0, kHeader + input.size());
    payload = std::move(file);
    if (Checksum(input, payload) != sum) {
        payload.clear();
        return false;
    }
    return true;
}

bool NavBakeCache::Store(const std::string& input, const std::string& payload) const {
    if (folder_.empty()) return false;
    std::error_code ec;
    fs::create_directories(folder_, ec);
    const std::string path = PathFor(input);
    const std::string tmp = path + ".tmp" + std::to_string(::getpid());
    std::string head(kMagic, sizeof kMagic);
    PutU64(head, input.size());
    PutU64(head, payload.size());
    PutU64(head, Checksum(input, payload));
    bool ok = false;
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(head.data(), static_cast<std::streamsize>(head.size()));
        out.write(input.data(), static_cast<std::streamsize>(input.size()));
        out.write(payload.data(), static_cast<std::streamsize>(payload.size()));
        out.close();
        ok = !out.fail();
    }
    // A reader sees the old entry or the new one, never half of one.
    if (ok) {
        fs::rename(tmp, path, ec);
        ok = !ec;
    }
    if (!ok) {
        fs::remove(tmp, ec);
        LogWarning("navigation mesh cache: cannot write " + path + "; the mesh is baked again next time");
    }
    return ok;
}

}  // namespace pf
