// A launch over any saved record (first line: the "Level" key, the rest: "JsonData"): it is loaded or
// kept aside, and the record the game writes back reads again at the next launch.
#include <charconv>
#include <memory>

#include "core/constant.h"
#include "core/constant_config.h"
#include "core/data_manager.h"
#include "fuzz/fuzz_support.h"
#include "platform/prefs.h"

namespace {
void Reset() {
    DataManager::ResetForTests();
    Constant::ResetForTests();
    ConstantConfig::ResetForTests();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::ScratchFolder("record");  // quiets the log
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::Text(data, size);
    const size_t nl = text.find('\n');
    const std::string first = nl == std::string::npos ? std::string() : text.substr(0, nl);
    const std::string record = nl == std::string::npos ? text : text.substr(nl + 1);

    pf::PlayerPrefs::Use(std::make_shared<pf::PrefStore>());
    int level = 0;
    const auto [end, ec] = std::from_chars(first.data(), first.data() + first.size(), level);
    if (ec == std::errc() && end == first.data() + first.size() && !first.empty()) pf::PlayerPrefs::SetInt("Level", level);
    pf::PlayerPrefs::SetString("JsonData", record);

    // Launches over the store the last one left: the first may start anew (a first run keeps its own lists),
    // from the second on what is read is what was written.
    std::string written;
    for (int launch = 0; launch < 3; ++launch) {
        Reset();
        DataManager::Instance().InitLocalData();
        if (launch > 0) fuzz::Require(DataManager::Instance().corruptRecord().empty(), "the record the game wrote reads back");
        fuzz::Require(Constant::Instance().CurLevel >= 1, "the level to load is a real one");
        DataManager::Instance().SaveData();
        const std::string now = pf::PlayerPrefs::GetString("JsonData");
        if (launch == 2) fuzz::Require(now == written, "a record read and written again is unchanged");
        written = now;
    }
    Reset();
    return 0;
}
