// The preference store: int, float and string values by key.
// Reads see the latest writes at once; the changes of a frame are committed together at its end
// (temp file, fsync, rename, fsync of the folder), so values written in one frame land together.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>

namespace pf {

class PrefStore {
public:
    using Value = std::variant<int, float, std::string>;
    using ChangeListener = std::function<void(const std::string& key, const Value& value)>;

    // In memory only (tests).
    PrefStore();
    // Backed by DIR/prefs.json. An unreadable file is kept aside under a new name, reported, and a fresh
    // store is used; it is never overwritten in place.
    // SYNC false: commits are written whole and renamed into place but not flushed to the disk, for a run's
    // own temporary folder, removed when the run ends.
    explicit PrefStore(std::string folder, bool sync = true);

    bool HasKey(const std::string& key) const;
    // A value stored with another type reads as the default.
    int GetInt(const std::string& key, int def = 0) const;
    float GetFloat(const std::string& key, float def = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& def = "") const;
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);

    // Writes pending changes durably; a no-op when nothing changed. False (and a log line) on an I/O error.
    bool Commit();
    bool dirty() const { return dirty_; }
    // Why the last commit failed, or empty.
    const std::string& commitError() const { return lastError_; }
    const std::string& path() const { return path_; }
    // The name an unreadable store was moved to at load, or empty.
    const std::string& setAside() const { return setAside_; }
    void SetChangeListener(ChangeListener l) { listener_ = std::move(l); }

private:
    void Set(const std::string& key, Value v);
    void Load();

    std::string folder_, path_, setAside_;
    std::map<std::string, Value> values_;
    bool dirty_ = false;
    bool sync_ = true;
    ChangeListener listener_;
    std::string lastError_;  // the last commit failure logged, so a retried failure logs once
};

// The engine's store, as game code reaches it (PlayerPrefs.GetInt and the like).
class PlayerPrefs {
public:
    static bool HasKey(const std::string& key);
    static int GetInt(const std::string& key, int def = 0);
    static float GetFloat(const std::string& key, float def = 0.0f);
    static std::string GetString(const std::string& key, const std::string& def = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static void Save();

    // Installed by the engine (or a test); an in-memory store is used until then.
    static void Use(std::shared_ptr<PrefStore> store);
    static PrefStore& store();
};

// The game's default data folder: $XDG_DATA_HOME/artillery, else ~/.local/share/artillery.
std::string DefaultDataFolder();

}  // namespace pf
