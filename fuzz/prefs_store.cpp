// The preference store read from any prefs.json: it loads or sets the file aside, and what it commits
// afterwards reads back the same.
#include <filesystem>
#include <fstream>

#include "fuzz/fuzz_support.h"
#include "platform/prefs.h"

namespace {
std::string g_dir;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_dir = fuzz::ScratchFolder("prefs");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(g_dir, ec)) fs::remove_all(e.path(), ec);
    {
        std::ofstream out(g_dir + "/prefs.json", std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::string level, record;
    {
        pf::PrefStore store(g_dir);
        // The keys the game reads at start-up, of whatever type the file gave them.
        const int lvl = store.GetInt("Level", 1);
        const float gold = store.GetFloat("Gold", 500.0f);
        record = store.GetString("JsonData");
        store.SetInt("Level", lvl);
        store.SetFloat("Gold", gold);
        store.SetString("JsonData", record);
        store.SetString("Fuzz", fuzz::Text(data, size));
        fuzz::Require(store.Commit(), "a commit to a writable folder succeeds");
    }
    pf::PrefStore again(g_dir);
    fuzz::Require(again.setAside().empty(), "a committed store loads without being set aside");
    fuzz::Require(again.GetString("JsonData") == record, "a committed string reads back");
    fuzz::Require(again.GetString("Fuzz") == fuzz::Text(data, size), "any bytes stored read back");
    return 0;
}
