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

// An open file, closed with its scope.
struct Fd {
    explicit Fd(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    int fd;
};

// Exactly SIZE bytes from the file's current position into OUT; false when they cannot be read.
bool ReadExactly(int fd, size_t size, std::string& out) {
    out.resize(size);
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, out.data() + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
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
    const Fd f(PathFor(input));
    struct stat st {};
    if (f.fd < 0 || ::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const uint64_t fileSize = static_cast<uint64_t>(st.st_size);
    // The header and the stored input first: the payload (a megabyte or more) is read straight into place.
    std::string head, stored;
    if (fileSize < kHeader || !ReadExactly(f.fd, kHeader, head) || std::memcmp(head.data(), kMagic, sizeof kMagic) != 0)
        return false;
    const uint64_t inputSize = GetU64(head.data() + 8), payloadSize = GetU64(head.data() + 16);
    const uint64_t sum = GetU64(head.data() + 24);
    if (inputSize != input.size() || payloadSize != fileSize - kHeader - inputSize) return false;
    if (!ReadExactly(f.fd, input.size(), stored) || stored != input) return false;  // another input, same hash
    if (!ReadExactly(f.fd, payloadSize, payload) || Checksum(input, payload) != sum) {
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
