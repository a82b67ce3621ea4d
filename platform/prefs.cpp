/*
 * Keeps typed preferences in a map in memory and mirrors them to one JSON file. The constructor
 * loads the file in full or moves it aside and starts empty. Setters go through one path that
 * updates the map, marks the store dirty when the value really changed and calls the listener.
 * Commit then writes the whole map to a temp file and renames it over the old one, leaving the
 * dirty flag set on failure so that a later call tries again. PlayerPrefs forwards static calls to
 * one shared store, which lives in memory until Use installs another.
 */
#include "platform/prefs.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/json.h"
#include "platform/json_text.h"
#include "platform/log.h"

namespace pf {
namespace {

namespace fs = std::filesystem;

// Indexed by the variant's index(), so the order must match the alternatives of PrefStore::Value:
// a std::string has index 2 and is written as "string".
const char* kTypeNames[] = {"int", "float", "string"};

// JSON has no NaN or infinities; they are written as these strings so the file still reads back.
Json FloatToJson(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    return Json(v);
}

// Bytes that are not UTF-8 cannot be JSON text; they are kept exactly, as hex, under "bytes".
std::string ToHex(const std::string& s) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(s.size() * 2);
    // The unsigned type matters: with a signed char, bytes from 0x80 up would shift to a negative
    // index. Byte 0xC3 gives digits[12] and digits[3], "c3".
    for (unsigned char c : s) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

// Inverse of ToHex: "c3" becomes 12 * 16 + 3 = 195. Odd lengths and uppercase digits are refused,
// since ToHex produces neither. On failure OUT may hold the bytes decoded so far.
bool FromHex(const std::string& hex, std::string& out) {
    if (hex.size() % 2 != 0) return false;
    auto nibble = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    out.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<char>(hi * 16 + lo));
    }
    return true;
}

// Each entry names its type beside the value, because JSON alone would not tell the int 1 from the
// float 1.
Json EntryToJson(const PrefStore::Value& v) {
    Json e = Json::object();
    e["type"] = kTypeNames[v.index()];
    if (const int* i = std::get_if<int>(&v)) {
        e["value"] = *i;
    } else if (const float* f = std::get_if<float>(&v)) {
        e["value"] = FloatToJson(*f);
    } else {
        const std::string& s = std::get<std::string>(v);
        if (IsValidUtf8(s)) e["value"] = s;
        else e["bytes"] = ToHex(s);
    }
    return e;
}

// Read with the library's sorted document (a file of many keys loads in n log n), written as pf::Json.
using StoreJson = nlohmann::json;

// Accepts any JSON number, so a float entry holding 3 reads as 3.0f, plus the three strings
// FloatToJson writes. Any other string is refused.
bool FloatFromStore(const StoreJson& j, float& out) {
    if (j.is_number()) {
        out = static_cast<float>(j.get<double>());
        return true;
    }
    if (!j.is_string()) return false;
    const std::string& s = j.get_ref<const std::string&>();
    if (s == "NaN") out = std::numeric_limits<float>::quiet_NaN();
    else if (s == "Infinity") out = std::numeric_limits<float>::infinity();
    else if (s == "-Infinity") out = -std::numeric_limits<float>::infinity();
    else return false;
    return true;
}

// Strict on purpose: a missing or unknown type, or a value that does not fit its type, returns
// false, and Load then rejects the entire file.
bool EntryFromJson(const StoreJson& e, PrefStore::Value& out) {
    if (!e.is_object()) return false;
    auto type = e.find("type");
    if (type == e.end() || !type->is_string()) return false;
    const std::string& t = type->get_ref<const std::string&>();
    auto value = e.find("value");
    if (t == "string") {
        if (value != e.end() && value->is_string()) {
            out = value->get<std::string>();
            return true;
        }
        auto bytes = e.find("bytes");
        std::string s;
        // Hex bytes count only when "value" is absent; a "value" of the wrong JSON type is an
        // error even if "bytes" is also there.
        if (value != e.end() || bytes == e.end() || !bytes->is_string() ||
            !FromHex(bytes->get_ref<const std::string&>(), s))
            return false;
        out = std::move(s);
        return true;
    }
    if (value == e.end()) return false;
    if (t == "int") {
        // Must come before the signed test, which also accepts unsigned numbers:
        // 18446744073709551615 read as int64_t would turn into -1 and pass the range check.
        if (value->is_number_unsigned()) {
            const uint64_t u = value->get<uint64_t>();
            if (u > static_cast<uint64_t>(INT_MAX)) return false;
            out = static_cast<int>(u);
            return true;
        }
        // A number with a fraction or exponent, such as 3.0, is stored by the parser as floating
        // point and is refused here rather than rounded.
        if (!value->is_number_integer()) return false;
        const int64_t i = value->get<int64_t>();
        if (i < INT_MIN || i > INT_MAX) return false;
        out = static_cast<int>(i);
        return true;
    }
    if (t == "float") {
        float f;
        if (!FloatFromStore(*value, f)) return false;
        out = f;
        return true;
    }
    return false;
}

// Identical down to the bit pattern, so NaN equals itself and -0 differs from 0.
bool SameValue(const PrefStore::Value& a, const PrefStore::Value& b) {
    // Also guards the std::get below, which throws if B holds another type. The int 1 and the
    // float 1 therefore count as different.
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) {
        const float fb = std::get<float>(b);
        return std::memcmp(fa, &fb, sizeof(float)) == 0;
    }
    return a == b;
}

// Reads errno, so it has to be called before another system call can overwrite the failure being
// reported.
std::string ErrnoText(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// A single write may take only part of the data: if 4096 of 10000 bytes go out, the loop continues
// with the remaining 5904. An interrupted call is repeated; other errors return false with errno
// intact.
bool WriteAll(int fd, const std::string& data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

bool FsyncPath(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    // close may change errno, and the caller builds its message from the fsync failure.
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

// Moves FROM to the first free FROM.unreadable-<n>; an existing name is never replaced.
std::string SetAsideFile(const std::string& from) {
    // link fails with EEXIST when the target name is taken, so testing and claiming a name are one
    // step. Once it succeeds both names refer to the same file, and removing the old one completes
    // the move.
    for (int n = 1; n < 100000; ++n) {
        const std::string to = from + ".unreadable-" + std::to_string(n);
        if (::link(from.c_str(), to.c_str()) == 0) {
            ::unlink(from.c_str());
            return to;
        }
        if (errno == EEXIST) continue;
        // A file system without hard links: a checked rename instead.
        std::error_code ec;
        // rename would replace an existing target, hence the check first. If the check itself
        // fails, the next number is tried.
        if (fs::exists(to, ec) || ec) continue;
        if (::rename(from.c_str(), to.c_str()) == 0) return to;
        return {};
    }
    return {};
}

}  // namespace

PrefStore::PrefStore() = default;

// A folder that cannot be created is logged but not fatal: the store still works from memory, and
// Commit tries to create the folder again.
PrefStore::PrefStore(std::string folder, bool sync) : folder_(std::move(folder)), sync_(sync) {
    if (folder_.empty()) folder_ = ".";
    path_ = (fs::path(folder_) / "prefs.json").string();
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) LogError("prefs: cannot create folder " + folder_ + ": " + ec.message());
    Load();
}

void PrefStore::Load() {
    // A temp file left by a killed run never replaced prefs.json, so it holds nothing committed.
    ::unlink((path_ + ".tmp").c_str());

    std::error_code ec;
    // A missing file is the normal first run and leaves the store empty. If the existence check
    // itself fails, loading carries on and the read decides.
    if (!fs::exists(path_, ec) && !ec) return;

    std::ifstream in(path_, std::ios::binary);
    std::ostringstream text;
    bool ok = false;
    if (in) {
        text << in.rdbuf();
        ok = !in.bad();
    }
    // Filled apart from values_, so a bad entry halfway through leaves no partial set of
    // preferences behind.
    std::map<std::string, Value> loaded;
    std::string why;
    if (ok) {
        // A store is two levels deep; anything deeper is damage, refused before it is built.
        const std::string& t = text.str();
        StoreJson doc;
        if (!CheckJsonDepth(t, why)) {
            ok = false;
        } else {
            try {
                doc = StoreJson::parse(t);
            } catch (const StoreJson::exception& e) {
                // A syntax error, or a number too large for a double ("1E870").
                ok = false;
                why = e.what();
            }
        }
        // Valid JSON with another top level, such as an array, is refused too; the reason stays
        // empty and the warning then omits it.
        ok = ok && doc.is_object();
        if (ok) {
            for (const auto& [key, entry] : doc.items()) {
                Value v;
                if (!EntryFromJson(entry, v)) {
                    ok = false;
                    why = "the entry \"" + EscapeInvalidUtf8(key) + "\" is not a value";
                    break;
                }
                // The parsed document iterates in the same key order as this map, so the end is
                // the right hint and each insertion takes amortized constant time.
                loaded.emplace_hint(loaded.end(), key, std::move(v));
            }
        }
    }
    if (ok) {
        // Bypasses Set: loaded values are already on disk, so they neither mark the store dirty
        // nor reach the listener.
        values_ = std::move(loaded);
        return;
    }
    setAside_ = SetAsideFile(path_);
    if (setAside_.empty())
        LogError(ErrnoText("prefs: unreadable store could not be moved aside:", path_));
    else
        LogWarning("prefs: unreadable store " + path_ + (why.empty() ? "" : " (" + why + ")") + " kept aside as " +
                   setAside_ + "; starting fresh");
}

bool PrefStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

// No conversion between types: with 2.0f stored, GetInt(key, 7) returns 7. The default is returned
// without being stored.
int PrefStore::GetInt(const std::string& key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : def;
}

float PrefStore::GetFloat(const std::string& key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : def;
}

std::string PrefStore::GetString(const std::string& key, const std::string& def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : def;
}

void PrefStore::SetInt(const std::string& key, int value) { Set(key, value); }
void PrefStore::SetFloat(const std::string& key, float value) { Set(key, value); }
void PrefStore::SetString(const std::string& key, const std::string& value) { Set(key, value); }

// Shared by the three setters, whose argument type picks the variant alternative. A change of type
// counts as a change and replaces the old value. The listener runs after the map is updated, so a
// read from inside it sees the new value.
void PrefStore::Set(const std::string& key, Value v) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        it = values_.emplace(key, std::move(v)).first;
        dirty_ = true;
    } else if (!SameValue(it->second, v)) {
        it->second = std::move(v);
        dirty_ = true;
    }
    // Rewriting a value it already holds leaves nothing to commit, but is still reported.
    if (listener_) listener_(key, it->second);
}

bool PrefStore::Commit() {
    if (!dirty_) return true;
    // An in-memory store has no path; clearing the flag is all its commit does.
    if (path_.empty()) {
        dirty_ = false;
        return true;
    }
    // One entry a line, written key by key: the cost stays linear in the store's size.
    std::string text = "{";
    bool first = true;
    // The map iterates in key order, so equal contents give the same text whatever the order of
    // the writes.
    for (const auto& [key, v] : values_) {
        text += first ? "\n\t" : ",\n\t";
        first = false;
        text += DumpJson(Json(key));
        text += ": ";
        text += DumpJson(EntryToJson(v));
    }
    text += "\n}\n";

    // The temp file sits in the same folder as the target, so the rename stays within one file
    // system and swaps the file in one step.
    const std::string tmp = path_ + ".tmp";
    std::string error;
    std::error_code ec;
    // The folder may have disappeared since construction. The error code is ignored because the
    // open below then fails and reports it.
    fs::create_directories(folder_, ec);
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = ErrnoText("cannot create", tmp);
    } else {
        // The data must reach the disk before the rename; otherwise a power loss could leave the
        // new name on a file with missing contents.
        if (!WriteAll(fd, text)) error = ErrnoText("cannot write", tmp);
        else if (sync_ && ::fsync(fd) != 0) error = ErrnoText("cannot sync", tmp);
        // Closes even after a failed write so the descriptor is not leaked, but keeps the first
        // error. The rename below needs every earlier step to have succeeded, so until then the
        // old file stays whole.
        if (::close(fd) != 0 && error.empty()) error = ErrnoText("cannot close", tmp);
        if (error.empty() && ::rename(tmp.c_str(), path_.c_str()) != 0)
            error = ErrnoText("cannot replace", path_);
        if (!error.empty()) ::unlink(tmp.c_str());
    }
    // Syncing the folder makes the rename itself durable. If this fails the new file is already in
    // place, yet the changes stay pending and the next commit writes them again.
    if (error.empty() && sync_ && !FsyncPath(folder_, O_RDONLY | O_DIRECTORY))
        error = ErrnoText("cannot sync folder", folder_);

    if (!error.empty()) {
        // The engine retries every frame while changes are pending: the same failure is logged once.
        if (error != lastError_) LogError("prefs: commit failed, changes kept pending: " + error);
        lastError_ = error;
        return false;
    }
    // Forgetting the last error lets the same failure be logged again if it returns after a
    // success.
    lastError_.clear();
    dirty_ = false;
    return true;
}

// ---- PlayerPrefs ----

namespace {
// Built on first use, so PlayerPrefs works even when called during static initialization.
std::shared_ptr<PrefStore>& installed() {
    static std::shared_ptr<PrefStore> store = std::make_shared<PrefStore>();
    return store;
}
}  // namespace

// Null installs a new empty in-memory store. Pending changes in the replaced store are not
// committed here, and a reference from store() stays valid only while something still owns that
// store.
void PlayerPrefs::Use(std::shared_ptr<PrefStore> store) {
    installed() = store ? std::move(store) : std::make_shared<PrefStore>();
}

PrefStore& PlayerPrefs::store() { return *installed(); }

bool PlayerPrefs::HasKey(const std::string& key) { return store().HasKey(key); }
int PlayerPrefs::GetInt(const std::string& key, int def) { return store().GetInt(key, def); }
float PlayerPrefs::GetFloat(const std::string& key, float def) { return store().GetFloat(key, def); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& def) {
    return store().GetString(key, def);
}
void PlayerPrefs::SetInt(const std::string& key, int value) { store().SetInt(key, value); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { store().SetFloat(key, value); }
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { store().SetString(key, value); }
// Drops Commit's result; after a failure the changes remain pending and commitError() on the store
// holds the reason.
void PlayerPrefs::Save() { store().Commit(); }

std::string DefaultDataFolder() {
    // Relative XDG paths are invalid by the base-directory rules and are ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return (fs::path(xdg) / "artillery").string();
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset. The user database is asked next, and with no home there
    // either the result is ./.local/share/artillery.
    if (!home || !home[0]) {
        const passwd* pw = ::getpwuid(::getuid());
        home = pw && pw->pw_dir && pw->pw_dir[0] ? pw->pw_dir : ".";
    }
    const std::string base = home;
    return (fs::path(base) / ".local" / "share" / "artillery").string();
}

}  // namespace pf
