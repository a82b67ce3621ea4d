/*
 * Checks that PrefStore keeps typed values through sets, commits and reopening, and that what it
 * finds on disk is either loaded whole or set aside. File tests work in a folder of their own: one
 * store writes, then another opened on the same folder shows what really reached prefs.json.
 * Opening is also where recovery happens, as a leftover temp file is deleted and an unreadable
 * file is kept under another name. The PlayerPrefs and data folder tests change process-wide state
 * and put it back. The last test forks a writer, kills it in mid-work and compares the file with
 * the progress it reported through a pipe.
 */
#include "platform/prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <random>
#include <sstream>

#include "platform/log.h"

// Present under AddressSanitizer only.
extern "C" void __sanitizer_purge_allocator() __attribute__((weak));

namespace {

namespace fs = std::filesystem;
using pf::PrefStore;

// Binary mode keeps the bytes exactly as stored. A file that cannot be opened reads as an empty
// string.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the content, and the stream closes on return, so a store opened next sees the full
// text.
void WriteFile(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// A large value with everything JSON must escape, and the counter at both ends so a torn mix shows.
std::string Big(int n) {
    // The text depends on n alone, so whoever knows the counter can rebuild the record and compare
    // it in full.
    std::string s = "#" + std::to_string(n) + "\n";
    while (s.size() < 15000) s += "{\"Gold\": " + std::to_string(n) + ", \"tab\":\t\\ ü € 漢 \x01}\n";
    return s + "#" + std::to_string(n);
}

// Gives a test a new folder and removes it with everything in it afterwards.
class PrefsTest : public testing::Test {
protected:
    // Called from SetUp and not from a constructor, so a derived fixture's override takes effect.
    virtual fs::path Base() const { return testing::TempDir(); }
    void SetUp() override {
        // mkdtemp replaces the X's inside this buffer, so the string must be writable, and the
        // path is taken from it only after the call.
        std::string pattern = (Base() / "prefs_test_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // With an error code the removal reports failure without throwing out of the cleanup.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::vector<std::string> SetAsideFiles() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().rfind("prefs.json.unreadable", 0) == 0) names.push_back(e.path());
        // Directory order is unspecified; sorting makes the result repeatable.
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path dir_;
};

TEST(PrefStore, AValueOfAnotherTypeReadsAsTheDefault) {
    PrefStore s;
    s.SetInt("i", 7);
    s.SetFloat("f", 2.5f);
    s.SetString("s", "text");
    // Asks for each key as all three types. An int is not converted when read as a float: "i"
    // gives -3.5, not 7, though HasKey still says it is there.
    for (const char* key : {"i", "f", "s", "missing"}) {
        SCOPED_TRACE(key);
        const std::string k = key;
        EXPECT_EQ(s.HasKey(k), k != "missing");
        EXPECT_EQ(s.GetInt(k, -3), k == "i" ? 7 : -3);
        EXPECT_EQ(s.GetFloat(k, -3.5f), k == "f" ? 2.5f : -3.5f);
        EXPECT_EQ(s.GetString(k, "def"), k == "s" ? "text" : "def");
    }
    // A key rewritten with another type takes the new type.
    s.SetString("i", "now text");
    EXPECT_EQ(s.GetInt("i", -1), -1);
    EXPECT_EQ(s.GetString("i"), "now text");
}

TEST(PrefStore, EverySetIsReportedButOnlyChangesNeedACommit) {
    PrefStore s;
    // Holds copies, so the values can be checked after the calls that reported them have ended.
    std::vector<std::pair<std::string, PrefStore::Value>> seen;
    s.SetChangeListener([&](const std::string& k, const PrefStore::Value& v) { seen.emplace_back(k, v); });
    s.SetInt("Gold", 5);
    EXPECT_TRUE(s.dirty());
    // A store without a folder can commit as well, which is enough to clear the dirty flag.
    EXPECT_TRUE(s.Commit());
    EXPECT_FALSE(s.dirty());
    s.SetInt("Gold", 5);
    EXPECT_FALSE(s.dirty());
    s.SetFloat("nan", std::nanf(""));
    EXPECT_TRUE(s.Commit());
    // NaN is unequal to itself, so a plain == would see a change here at every set.
    s.SetFloat("nan", std::nanf(""));
    EXPECT_FALSE(s.dirty()) << "NaN is the value it already holds";
    s.SetFloat("zero", 0.0f);
    EXPECT_TRUE(s.Commit());
    // The opposite trap: -0 equals 0 under ==, yet the sign has to be stored.
    s.SetFloat("zero", -0.0f);
    EXPECT_TRUE(s.dirty()) << "-0 is another value";
    s.SetString("Gold", "x");
    // Two sets of Gold, two of nan, two of zero and the final string make seven; seen[1] is the
    // repeated one that left the store clean.
    ASSERT_EQ(seen.size(), 7u);
    EXPECT_EQ(seen[1], (std::pair<std::string, PrefStore::Value>("Gold", 5)));
    EXPECT_EQ(seen[6], (std::pair<std::string, PrefStore::Value>("Gold", std::string("x"))));
}

TEST_F(PrefsTest, CommitThenReopenRoundTripsEveryValue) {
    const float inf = std::numeric_limits<float>::infinity();
    // Chosen for the edges: integer limits, floats that need full precision, values JSON has no
    // number for, text that needs escaping and bytes that are not valid UTF-8. Keys get the same
    // treatment.
    const std::vector<std::pair<std::string, PrefStore::Value>> cases = {
        {"int max", INT_MAX},
        {"int min", INT_MIN},
        {"int zero", 0},
        {"float tenth", 0.1f},
        {"float third", 1.0f / 3.0f},
        {"float whole", 3.0f},
        {"float negative zero", -0.0f},
        {"float smallest", std::numeric_limits<float>::denorm_min()},
        {"float max", std::numeric_limits<float>::max()},
        {"float inf", inf},
        {"float -inf", -inf},
        {"float nan", std::numeric_limits<float>::quiet_NaN()},
        {"empty", std::string()},
        {"big record", Big(42)},
        {"string that looks like a number", std::string("12")},
        {"zero byte", std::string("a\0b", 3)},
        {"not utf-8", std::string("\xff\xfe raw \xc3")},
        {"key \"quoted\" ü\n", std::string("\"\\/\b\f\n\r\t")},
    };
    // A run's own temporary store skips the flush to the disk; what it writes is the same.
    for (const bool sync : {true, false}) {
        SCOPED_TRACE(sync ? "synced" : "not synced");
        // Without this the second pass could read back what the first had written.
        fs::remove(dir_ / "prefs.json");
        {
            PrefStore s(dir_.string(), sync);
            // The key is captured under a new name because a lambda cannot capture a structured
            // binding directly before C++20.
            for (const auto& [k, v] : cases) std::visit([&s, &key = k](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, int>) s.SetInt(key, x);
                else if constexpr (std::is_same_v<T, float>) s.SetFloat(key, x);
                else s.SetString(key, x);
            }, v);
            ASSERT_TRUE(s.Commit());
            EXPECT_FALSE(fs::exists(dir_ / "prefs.json.tmp"));
        }
        // Opened after the writer has gone out of scope, so the values can only come from the
        // file.
        PrefStore back(dir_.string());
        EXPECT_EQ(back.setAside(), "");
        for (const auto& [k, v] : cases) {
            SCOPED_TRACE(k);
            ASSERT_TRUE(back.HasKey(k));
            if (const int* i = std::get_if<int>(&v)) {
                EXPECT_EQ(back.GetInt(k, -1), *i);
            } else if (const std::string* s = std::get_if<std::string>(&v)) {
                EXPECT_EQ(back.GetString(k, "?"), *s);
            } else if (const float* f = std::get_if<float>(&v)) {
                const float got = back.GetFloat(k, -1.0f);
                // Comparing bits tells -0 from 0, which == would not. NaN has many bit patterns,
                // so any NaN is accepted for a NaN.
                EXPECT_EQ(std::memcmp(&got, f, sizeof(float)) == 0 || (std::isnan(got) && std::isnan(*f)), true)
                    << got << " vs " << *f;
            }
        }
        // Loading is not a change and must not call for a commit.
        EXPECT_FALSE(back.dirty());
    }
}

TEST_F(PrefsTest, AnUnreadableFileIsKeptAsideAndNeverOverwritten) {
    // Covers text that is not JSON, a root or entry of the wrong shape, an unknown type, and
    // values that do not fit theirs: 4294967296 is 2^32, beyond a 32-bit int. In the entry with
    // "ok" one bad key condemns the whole file, so the good one is not loaded either.
    const std::vector<std::string> bad = {
        "",
        "not json",
        "{\"Gold\": {\"type\": \"int\", \"value\": 5}",  // cut short
        "[1, 2]",
        "{\"Gold\": 5}",
        "{\"Gold\": {\"value\": 5}}",
        "{\"Gold\": {\"type\": \"bool\", \"value\": true}}",
        "{\"Gold\": {\"type\": \"int\", \"value\": \"5\"}}",
        "{\"Gold\": {\"type\": \"int\", \"value\": 1.5}}",
        "{\"Gold\": {\"type\": \"int\", \"value\": 4294967296}}",
        "{\"Gold\": {\"type\": \"float\", \"value\": null}}",
        "{\"Gold\": {\"type\": \"string\", \"value\": 7}}",
        "{\"Gold\": {\"type\": \"string\", \"bytes\": \"zz\"}}",
        "{\"ok\": {\"type\": \"int\", \"value\": 1}, \"Gold\": {\"type\": \"int\"}}",
        "{\"Gold\": {\"type\": \"float\", \"value\": 1E870}}",  // beyond a double: refused, not thrown
    };
    std::vector<std::string> kept;
    for (size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(bad[i]);
        // Overwrites the file committed by the previous round, so the store opens on bad content
        // again.
        WriteFile(dir_ / "prefs.json", bad[i]);
        pf::LogCapture log;
        PrefStore s(dir_.string());
        ASSERT_NE(s.setAside(), "");
        EXPECT_EQ(ReadFile(s.setAside()), bad[i]);
        // One line that names both the original path and the new one, so the kept file can be
        // found.
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains(s.path()) && log.contains(s.setAside()));
        EXPECT_FALSE(s.HasKey("Gold") || s.HasKey("ok"));
        // The fresh store is usable and its commit lands in prefs.json, not over the kept file.
        s.SetInt("Gold", static_cast<int>(i));
        ASSERT_TRUE(s.Commit());
        EXPECT_EQ(PrefStore(dir_.string()).GetInt("Gold", -1), static_cast<int>(i));
        kept.push_back(s.setAside());
    }
    EXPECT_EQ(SetAsideFiles().size(), bad.size()) << "each unreadable file got its own name";
    // Read again after the last round, to show that no later set-aside or commit replaced an
    // earlier one.
    for (size_t i = 0; i < bad.size(); ++i) EXPECT_EQ(ReadFile(kept[i]), bad[i]);
}

TEST_F(PrefsTest, AStaleTempFileIsIgnoredAndRemoved) {
    {
        PrefStore s(dir_.string());
        s.SetInt("Gold", 9);
        ASSERT_TRUE(s.Commit());
    }
    // Cut off in the middle of a word, as a process that dies while writing would leave it.
    WriteFile(dir_ / "prefs.json.tmp", "{\"Gold\": {\"type\": \"int\", \"val");
    PrefStore s(dir_.string());
    EXPECT_EQ(s.GetInt("Gold"), 9);
    EXPECT_EQ(s.setAside(), "");
    EXPECT_FALSE(fs::exists(dir_ / "prefs.json.tmp"));
}

TEST_F(PrefsTest, AFailedCommitIsLoggedAndKeepsTheChangesPending) {
    // Opened before the obstacle is created, since opening a store clears away a leftover temp
    // file.
    PrefStore s(dir_.string());
    s.SetInt("Gold", 1);
    // Something in the way of the temp file (works even as root, unlike permissions).
    fs::create_directory(dir_ / "prefs.json.tmp");
    pf::LogCapture log;
    EXPECT_FALSE(s.Commit());
    EXPECT_TRUE(s.dirty());
    EXPECT_FALSE(s.Commit());
    ASSERT_EQ(log.lines().size(), 1u) << "a failure retried every frame is logged once";
    EXPECT_TRUE(log.contains("prefs.json.tmp"));
    EXPECT_FALSE(fs::exists(dir_ / "prefs.json"));

    // With the way clear the same store succeeds without a new set, which proves the change was
    // still pending.
    fs::remove(dir_ / "prefs.json.tmp");
    EXPECT_TRUE(s.Commit());
    EXPECT_FALSE(s.dirty());
    EXPECT_EQ(PrefStore(dir_.string()).GetInt("Gold"), 1);
}

TEST_F(PrefsTest, MissingFoldersAreCreated) {
    const fs::path nested = dir_ / "a" / "b" / "artillery";
    PrefStore s(nested.string());
    // The folders exist as soon as the store is opened, before anything is written.
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_EQ(s.path(), (nested / "prefs.json").string());
    s.SetString("k", "v");
    EXPECT_TRUE(s.Commit());
    EXPECT_EQ(PrefStore(nested.string()).GetString("k"), "v");
}

TEST_F(PrefsTest, PlayerPrefsUsesTheInstalledStore) {
    // PlayerPrefs is shared by the whole process, so the test starts from no installed store and
    // returns to that at the end.
    pf::PlayerPrefs::Use(nullptr);
    pf::PlayerPrefs::SetInt("early", 1);  // the in-memory store before one is installed
    EXPECT_EQ(pf::PlayerPrefs::GetInt("early"), 1);

    auto store = std::make_shared<PrefStore>(dir_.string());
    pf::PlayerPrefs::Use(store);
    EXPECT_EQ(&pf::PlayerPrefs::store(), store.get());
    // Values set before the installation stay behind in the in-memory store.
    EXPECT_FALSE(pf::PlayerPrefs::HasKey("early"));
    pf::PlayerPrefs::SetInt("Gold", 3);
    pf::PlayerPrefs::SetFloat("Volume", 0.5f);
    pf::PlayerPrefs::SetString("JsonData", "{}");
    // Read through the store itself, to show that PlayerPrefs keeps no separate copy.
    EXPECT_EQ(store->GetInt("Gold"), 3);
    EXPECT_EQ(pf::PlayerPrefs::GetFloat("Volume"), 0.5f);
    EXPECT_EQ(pf::PlayerPrefs::GetString("JsonData"), "{}");
    EXPECT_TRUE(store->dirty());
    pf::PlayerPrefs::Save();
    EXPECT_FALSE(store->dirty());
    EXPECT_EQ(PrefStore(dir_.string()).GetString("JsonData"), "{}");

    pf::PlayerPrefs::Use(nullptr);
    EXPECT_NE(&pf::PlayerPrefs::store(), store.get());
    EXPECT_FALSE(pf::PlayerPrefs::HasKey("Gold"));
}

TEST(DefaultDataFolder, FollowsXdgThenHome) {
    // Copies the text, because the pointer from getenv may become invalid once setenv changes the
    // variable.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto xdg = saved("XDG_DATA_HOME"), home = saved("HOME");
    setenv("HOME", "/home/player", 1);
    setenv("XDG_DATA_HOME", "/data", 1);
    EXPECT_EQ(pf::DefaultDataFolder(), "/data/artillery");
    // An empty value counts as unset, and a relative path, tried next, is ignored too; both fall
    // back to the home folder.
    setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(pf::DefaultDataFolder(), "/home/player/.local/share/artillery");
    setenv("XDG_DATA_HOME", "relative", 1);
    EXPECT_EQ(pf::DefaultDataFolder(), "/home/player/.local/share/artillery");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(pf::DefaultDataFolder(), "/home/player/.local/share/artillery");
    // A variable that was absent is removed again, not left set to an empty string.
    for (auto& [name, v] : {std::pair{"XDG_DATA_HOME", xdg}, std::pair{"HOME", home}}) {
        if (v) setenv(name, v->c_str(), 1);
        else unsetenv(name);
    }
}

// A killed process loses nothing the page cache holds, so fsync adds only time here: a memory file
// system, when there is one, lets many more kills land in the middle of a commit.
class PrefsKillTest : public PrefsTest {
protected:
    fs::path Base() const override { return fs::is_directory("/dev/shm") ? "/dev/shm" : testing::TempDir(); }
};

// A child commits frame after frame and is killed at random moments; every time, the file must
// hold a whole state: the last one it reported, or the one it committed but had no time to report.
TEST_F(PrefsKillTest, AKilledWriterLeavesAWholeRecentState) {
    // Shown with a failure, so the sequence of delays can be repeated, though the moment a kill
    // lands still depends on scheduling.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    int stored = 0;  // the counter prefs.json holds (0: no file yet)
    // Opened by this process after each kill; the next writer starts from this very store.
    auto store = std::make_unique<PrefStore>(dir_.string());
    int commits = 0;
    for (int round = 0; round < 200; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // The sanitizer's quarantine swells this process, and every fork and exit pays for its pages.
        if (__sanitizer_purge_allocator) __sanitizer_purge_allocator();
        // The child gets a copy of the loaded store, so it continues from the state this process
        // has just checked.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // One frame per loop: the counter and the record derived from it, committed together.
            close(fds[0]);
            PrefStore& s = *store;
            const int start = s.GetInt("n");
            // Sent before any commit, as a sign that the writer is running. A write this small
            // enters a pipe whole, so the reader cannot get half a number.
            if (write(fds[1], &start, sizeof start) != sizeof start) _exit(3);
            for (int n = start + 1; n < 1000000; ++n) {
                s.SetInt("n", n);
                s.SetString("record", Big(n));
                // Leaves with _exit so that the child runs none of the parent's test cleanup,
                // which would delete the shared folder. Code 2 is a failed commit and 3 a failed
                // report.
                if (!s.Commit()) _exit(2);
                // Reported only after the commit has succeeded, so the file can be ahead of the
                // last report by one but not behind it.
                if (write(fds[1], &n, sizeof n) != sizeof n) _exit(3);
            }
            _exit(0);
        }
        // While this process held a write end open, the read loop below would wait forever instead
        // of reaching the end of the pipe.
        close(fds[1]);
        // Kills and reaps the writer (once) however this round ends.
        struct Writer {
            pid_t pid;
            int fd;
            int Stop() {
                int status = 0;
                // Kills first, then waits. Once reaped the pid becomes 0, so the destructor's
                // second call does nothing and cannot hit another process that has been given the
                // same number.
                if (pid > 0 && (kill(pid, SIGKILL), waitpid(pid, &status, 0)) == pid) pid = 0;
                return status;
            }
            ~Writer() {
                Stop();
                close(fd);
            }
        } writer{pid, fds[0]};
        // The writer reports what it loaded, then commits a frame every few milliseconds.
        int start = -1;
        // Blocks until the child is running, so the random delay is spent on commits and not on
        // starting up.
        ASSERT_EQ(read(fds[0], &start, sizeof start), static_cast<ssize_t>(sizeof start));
        ASSERT_EQ(start, stored);
        // Microseconds, so the kill comes up to 6 ms after the start.
        usleep(std::uniform_int_distribution<unsigned>(0, 6000)(rng));
        const int status = writer.Stop();
        ASSERT_EQ(writer.pid, 0);
        // An exit with code 2 or 3 would mean that the writer failed before the kill arrived.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed on its own, status " << status;

        int reported = stored, n;
        // Reports already in the pipe survive the writer. They are read until it is empty, and
        // must count up by one without a gap.
        while (read(fds[0], &n, sizeof n) == sizeof n) {
            ASSERT_EQ(n, reported + 1);
            reported = n;
            ++commits;
        }

        SCOPED_TRACE("kill " + std::to_string(round) + ", last reported " + std::to_string(reported));
        store = std::make_unique<PrefStore>(dir_.string());
        const PrefStore& s = *store;
        ASSERT_EQ(s.setAside(), "");
        const int got = s.GetInt("n");
        // If 9 was the last report, the file may hold 9, or 10 when the kill fell between the
        // commit and its report. Anything else is a lost or invented state.
        ASSERT_TRUE(got == reported || got == reported + 1) << "holds " << got;
        ASSERT_EQ(s.HasKey("record"), got > 0);
        if (got > 0) {
            // The counter and record were committed together, so a record built from another
            // number would reveal a mixed state.
            ASSERT_EQ(s.GetString("record"), Big(got));
        }
        // The next writer has to start from exactly this value.
        stored = got;
    }
    RecordProperty("commits", commits);
    // Had no writer finished a commit before its kill, the rounds above would have proved nothing.
    EXPECT_GT(commits, 0);
    EXPECT_TRUE(SetAsideFiles().empty());
}

}  // namespace
