/*
 * Moves saved progress between the preference store and Constant. InitLocalData reads the
 * "JsonData" record over first-run defaults, adds missing rows, repairs the values and copies them
 * into Constant, or starts a first run when there is no readable record. From then on Constant is
 * the working copy, and the save methods gather it back into jsonData and rewrite the whole
 * record. Loading must come before any save, otherwise Constant's defaults replace the stored
 * progress. Level, gold, currency and the settings have keys of their own, and of these the save
 * methods write only "Currency".
 */
#include "core/data_manager.h"

#include "platform/android/android.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "core/constant.h"
#include "core/constant_config.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/record.h"

namespace {

using Prefs = pf::PlayerPrefs;

std::unique_ptr<DataManager>& Slot() {
    static std::unique_ptr<DataManager> instance;
    return instance;
}

// What a first run would save; a stored record's missing fields keep these values.
DataManager::Data FirstRunRecord(const Constant& c) {
    DataManager::Data d;
    d.FirstGame = 0;
    d.HasWeapon = {0, 9};
    // A stored record without these lists gets the full built-in ones, as on a first run.
    d.NoLoopLevel = c.fetchLevelData;
    d.NoLoopLevel_A = c.fetchLevelData_A;
    d.NoLoopLevel_B = c.fetchLevelData_B;
    d.ExpLevel = 1;
    d.CurExp = 0;
    d.buildData = BuildData{};
    d.ammoDatas.clear();
    // The last value marks a weapon as new, which here is every weapon but 0.
    for (int i = 0; i < 10; ++i) d.ammoDatas.push_back({i, 1, 1, 1, 1, i != 0});
    d.FirstBuild = true;
    return d;
}

// Saved counters only grow by one at a time: far below the int's limit, where one more step would overflow.
constexpr int kMaxSavedLevel = 1000000;
// This cap applies to the launch counter FirstGame, the one above to the "Level" key.
constexpr int kMaxLaunches = 1000000000;

// With 20 rows, 25 becomes 20 and 0 becomes 1. The inner max keeps the upper bound at 1 for an
// empty table, since std::clamp is undefined when the upper bound is below the lower.
void ClampLevel(int& level, size_t rows) { level = std::clamp(level, 1, std::max(1, static_cast<int>(rows))); }

template <class Rows, class IdOf>
void DropUnknownIds(std::vector<int>& owned, const Rows& rows, IdOf idOf) {
    // Removes ids that no table row carries; the remaining ones keep their order, which matters
    // because FallBackToOwned picks the first.
    std::erase_if(owned, [&](int id) {
        return std::none_of(rows.begin(), rows.end(), [&](const auto& row) { return idOf(row) == id; });
    });
}

void FallBackToOwned(int& equipped, const std::vector<int>& owned) {
    // With nothing owned the result is 0, so an equipped id of 0 does not prove that the item is
    // owned.
    if (std::find(owned.begin(), owned.end(), equipped) == owned.end()) equipped = owned.empty() ? 0 : owned.front();
}

void DropUnknownLevels(std::vector<FetchLevelData>& entries, int maxLevel) {
    std::erase_if(entries, [maxLevel](const FetchLevelData& e) { return e.lvl < 1 || e.lvl > maxLevel; });
}

// Older builds saved fewer weapons and counters: the missing rows start at level 1, not new.
void AddMissingRows(DataManager::Data& d, const Constant& c) {
    // Counting starts at the saved size, so existing rows are untouched: with 7 saved and 10 in
    // Constant, rows 7, 8 and 9 are appended.
    for (int i = static_cast<int>(d.ammoDatas.size()); i < static_cast<int>(c.ammoDatas.size()); ++i)
        d.ammoDatas.push_back({i, 1, 1, 1, 1, false});
    for (int i = static_cast<int>(d.propData.size()); i < static_cast<int>(c.propData.size()); ++i)
        d.propData.push_back({i, 0});
}

// Saved values become table positions and scene names later: bring them back into the tables' range.
void Repair(DataManager::Data& d, const Constant& c, const ConstantConfig& cfg) {
    // Points at the ten fields rather than AllWeaponAttribute, so the repair does not depend on
    // GatherWeaponAttributes having run. Position i belongs to weapon i.
    const std::vector<BulletAdditionData>* steps[] = {
        &c.WeaponAttribute_1, &c.WeaponAttribute_2, &c.WeaponAttribute_3, &c.WeaponAttribute_4,
        &c.WeaponAttribute_5, &c.WeaponAttribute_6, &c.WeaponAttribute_7, &c.WeaponAttribute_8,
        &c.WeaponAttribute_9, &c.WeaponAttribute_10};
    // Rows beyond the weapon table are cut off first, so the loop below handles only weapons that
    // exist there.
    if (d.ammoDatas.size() > c.weaponData.size()) d.ammoDatas.resize(c.weaponData.size());
    for (size_t i = 0; i < d.ammoDatas.size(); ++i) {
        AmmoData& a = d.ammoDatas[i];
        // Other code finds a row by its position, so a saved Index that disagrees is overwritten.
        a.Index = static_cast<int>(i);
        // A weapon with no step table counts as having one row, which brings all four of its
        // levels to 1.
        const size_t rows = i < std::size(steps) ? steps[i]->size() : 1;
        ClampLevel(a.PowerLevel, rows);
        ClampLevel(a.SpeedLevel, rows);
        ClampLevel(a.AmmoLevel, rows);
        ClampLevel(a.RangeLevel, rows);
    }

    ClampLevel(d.CurBomberLevel, cfg.bomberData.size());
    ClampLevel(d.CurMissileLevel, cfg.rocketData.size());
    ClampLevel(d.CurFighterLevel, cfg.fighterData.size());
    ClampLevel(d.CurArmedLevel, cfg.armedLevelData.size());
    ClampLevel(d.CurTankLevel, cfg.tankLevelData.size());
    ClampLevel(d.CurAircraftLevel, cfg.aircraftLevelData.size());
    ClampLevel(d.ExpLevel, c.UpGroupExpData.size());
    d.FirstGame = std::clamp(d.FirstGame, 0, kMaxLaunches);

    // Filter first, then choose the equipped item, so the fallback cannot pick an unknown id.
    // Owned {0, 9, 42} with 42 equipped becomes {0, 9} with 0 equipped, if the table has no weapon
    // 42.
    DropUnknownIds(d.HasWeapon, c.weaponData, [](const WeaponData& r) { return r.Index; });
    if (d.HasWeapon.empty()) d.HasWeapon = {0, 9};
    FallBackToOwned(d.CurUseWeapon, d.HasWeapon);
    // Unlike weapons, abilities and army units may end up with none owned; no starting item is put
    // back.
    DropUnknownIds(d.HasAbility, cfg.abilityData, [](const AbilityData& r) { return r.index; });
    FallBackToOwned(d.CurUseAbility, d.HasAbility);
    DropUnknownIds(d.HasArmy, cfg.armyData, [](const ArmyData& r) { return r.index; });
    FallBackToOwned(d.CurUseArmy, d.HasArmy);

    for (auto* entries : {&d.NoLoopLevel, &d.LoopEdLevel, &d.NoLoopLevel_A, &d.LoopEdLevel_A, &d.NoLoopLevel_B,
                          &d.LoopEdLevel_B})
        DropUnknownLevels(*entries, c.MaxLevel);

    BuildData& b = d.buildData;
    // The build index is clamped before it is used to count that build's houses. The table needs
    // at least one build, and each build at least one price, or the upper bound falls to -1.
    b.buildIndex = std::clamp(b.buildIndex, 0, static_cast<int>(c.buildConfigData.size()) - 1);
    const int houses = static_cast<int>(c.buildConfigData[b.buildIndex].buildPrice.size());
    b.houseIndex = std::clamp(b.houseIndex, 0, houses - 1);
    // With 4 houses only the entries 0 to 3 stay.
    std::erase_if(b.buildComplete, [houses](int h) { return h < 0 || h >= houses; });
}

// Writes the whole text to a new file and flushes it to disk; false when the name is taken or on error.
bool WriteNewFile(const std::string& path, const std::string& text, int& error) {
    // O_EXCL makes the open fail with EEXIST when the file is there, so an earlier copy is not
    // overwritten.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = errno;
        return false;
    }
    size_t done = 0;
    while (done < text.size()) {
        // A write may take only part of the text, so each round continues from the bytes already
        // done.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        // A signal interrupted the call before anything was written: try again instead of giving
        // up.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    const bool ok = done == text.size() && ::fsync(fd) == 0;
    // Read before the close below, which may change errno.
    error = ok ? 0 : errno;
    ::close(fd);
    return ok;
}

}  // namespace

DataManager& DataManager::Instance() {
    auto& slot = Slot();
    if (!slot) slot.reset(new DataManager());
    return *slot;
}

void DataManager::ResetForTests() { Slot().reset(); }

void DataManager::InitLocalData() {
    pf::Log("InitLocalData");
    // Clears what an earlier load left, so a repeated call starts from the store alone.
    jsonData = Data{};
    propDataShared_ = false;
    // A record that cannot be read is treated like a missing one. LoadStoredRecord returns false
    // before it touches Constant or jsonData, so the first run does not mix with half-loaded
    // values.
    if (!Prefs::HasKey("JsonData") || !LoadStoredRecord()) StartFirstRun();

    Constant& c = Constant::Instance();
    c.CurLevel = Prefs::GetInt("Level", 1);
    if (c.CurLevel < 1 || c.CurLevel > kMaxSavedLevel) {
        // "Level" names the scene to load: a value below 1 names none, and the next level must still count.
        c.CurLevel = std::clamp(c.CurLevel, 1, kMaxSavedLevel);
        // Written back only when the value was out of range: a stored 0 becomes 1 in the store as
        // well as in Constant.
        Prefs::SetInt("Level", c.CurLevel);
    }
    c.CurGoldNum = Prefs::GetFloat("Gold", 500);
    c.CurrencyNumber = Prefs::GetFloat("Currency", 0);

    const int sound = Prefs::GetInt("Sound", 1);
    // Writing the value back makes the key exist after the first launch; the same is done for
    // "Music" and "Haptics".
    Prefs::SetInt("Sound", sound);
    // Only 1 means on; any other stored number turns the sound off.
    c.IsOpenSound = sound == 1;
    Prefs::SetInt("Music", Prefs::GetInt("Music", 1));
    // With no stored choice, vibration starts off on Android and on elsewhere.
    const int haptics = Prefs::GetInt("Haptics", pf::IsAndroid() ? 0 : 1);
    Prefs::SetInt("Haptics", haptics);
    c.isOpenVibrate = haptics == 1;

    // Has to follow the load, which is what sets CurExp.
    c.PastExp = c.CurExp;
}

bool DataManager::LoadStoredRecord() {
    Constant& c = Constant::Instance();
    const std::string text = Prefs::GetString("JsonData");
    // The defaults go in before parsing, because a field the text lacks keeps what is already in
    // d.
    Data d = FirstRunRecord(c);
    std::string error;
    pf::ReadIssues issues;
    if (!pf::FromJsonText(text, d, &error, &issues)) {
        // Comes before the message, which needs the path set here, and before StartFirstRun, which
        // overwrites the stored text.
        KeepCorruptRecord(text);
        const std::string where = corruptRecordPath_.empty() ? "in memory" : "in " + corruptRecordPath_;
        pf::LogWarning("JsonData could not be read (" + error + "); it was kept " + where +
                       " and progress starts anew");
        return false;
    }
    // Parsing succeeded but some fields had to be mended: loading continues with them, after the
    // original text is kept.
    if (!issues.list.empty()) {
        // The next save writes the mended record over this one: keep it as it was.
        KeepCorruptRecord(text);
        const std::string where = corruptRecordPath_.empty() ? "in memory" : "in " + corruptRecordPath_;
        for (const pf::ReadIssue& i : issues.list)
            pf::LogWarning("JsonData field " + i.path + " could not be read and was " + i.fix +
                           " (a missing field takes its first-run value); the stored record was kept " + where);
    }
    // Rows are added before the repair so that they pass through the same checks as saved ones.
    AddMissingRows(d, c);
    Repair(d, c, ConstantConfig::Instance());

    // Only the repaired record reaches Constant, so code reading it can rely on the ranges set by
    // Repair.
    c.HasWeapon = d.HasWeapon;
    c.CurUseWeapon = d.CurUseWeapon;
    c.NoLoopLevel = d.NoLoopLevel;
    c.LoopEdLevel = d.LoopEdLevel;
    c.NoLoopLevel_A = d.NoLoopLevel_A;
    c.LoopEdLevel_A = d.LoopEdLevel_A;
    c.NoLoopLevel_B = d.NoLoopLevel_B;
    c.LoopEdLevel_B = d.LoopEdLevel_B;
    c.FirstGame = d.FirstGame;
    c.CurExp = d.CurExp;
    c.ExpLevel = d.ExpLevel;
    c.buildData = d.buildData;
    c.ammoDatas = d.ammoDatas;
    c.propData = d.propData;
    c.FirstBuild = d.FirstBuild;
    c.CurBomberLevel = d.CurBomberLevel;
    c.CurFighterLevel = d.CurFighterLevel;
    c.CurMissileLevel = d.CurMissileLevel;
    c.CurUseAbility = d.CurUseAbility;
    c.HasAbility = d.HasAbility;
    c.CurArmedLevel = d.CurArmedLevel;
    c.CurTankLevel = d.CurTankLevel;
    c.CurAircraftLevel = d.CurAircraftLevel;
    c.CurUseArmy = d.CurUseArmy;
    c.HasArmy = d.HasArmy;
    // Moved last, since the copies above still read d.
    jsonData = std::move(d);
    propDataShared_ = true;
    return true;
}

void DataManager::StartFirstRun() {
    Constant& c = Constant::Instance();
    // Copies: the built-in lists themselves never become saved progress.
    c.NoLoopLevel = c.fetchLevelData;
    c.NoLoopLevel_A = c.fetchLevelData_A;
    c.NoLoopLevel_B = c.fetchLevelData_B;
    jsonData = Data{};
    // Runs after the level lists are set in Constant, because the gathering step copies them from
    // there into jsonData.
    TakeScalarsFromConstant();
    TakeSharedFromConstant();
    // Saved at once, so the next launch finds the key and loads the record.
    WriteRecord();
}

void DataManager::SaveData() {
    const Constant& c = Constant::Instance();
    TakeScalarsFromConstant();
    TakeSharedFromConstant();
    WriteRecord();
    Prefs::SetFloat("Currency", c.CurrencyNumber);
}

// Rewrites the whole record but refreshes only its lists and build data. Scalars keep the values
// of the last load or SaveData: a weapon equipped since then is not saved by this call.
void DataManager::SaveBuildData() {
    TakeSharedFromConstant();
    WriteRecord();
    Prefs::SetFloat("Currency", Constant::Instance().CurrencyNumber);
}

// Single values only; TakeSharedFromConstant handles the lists. A new saved scalar needs a line
// here and one in LoadStoredRecord, or it is lost in one direction.
void DataManager::TakeScalarsFromConstant() {
    const Constant& c = Constant::Instance();
    jsonData.CurUseWeapon = c.CurUseWeapon;
    jsonData.FirstGame = c.FirstGame;
    jsonData.CurExp = c.CurExp;
    jsonData.ExpLevel = c.ExpLevel;
    jsonData.FirstBuild = c.FirstBuild;
    jsonData.CurBomberLevel = c.CurBomberLevel;
    jsonData.CurFighterLevel = c.CurFighterLevel;
    jsonData.CurMissileLevel = c.CurMissileLevel;
    jsonData.CurArmedLevel = c.CurArmedLevel;
    jsonData.CurTankLevel = c.CurTankLevel;
    jsonData.CurAircraftLevel = c.CurAircraftLevel;
    jsonData.CurUseAbility = c.CurUseAbility;
    jsonData.CurUseArmy = c.CurUseArmy;
}

// Whole-list copies, so later changes in Constant reach the record only at the next save.
void DataManager::TakeSharedFromConstant() {
    const Constant& c = Constant::Instance();
    jsonData.HasWeapon = c.HasWeapon;
    jsonData.HasAbility = c.HasAbility;
    jsonData.HasArmy = c.HasArmy;
    jsonData.ammoDatas = c.ammoDatas;
    jsonData.buildData = c.buildData;
    jsonData.NoLoopLevel = c.NoLoopLevel;
    jsonData.LoopEdLevel = c.LoopEdLevel;
    jsonData.NoLoopLevel_A = c.NoLoopLevel_A;
    jsonData.LoopEdLevel_A = c.LoopEdLevel_A;
    jsonData.NoLoopLevel_B = c.NoLoopLevel_B;
    jsonData.LoopEdLevel_B = c.LoopEdLevel_B;
    if (propDataShared_) jsonData.propData = c.propData;
}

void DataManager::WriteRecord() { Prefs::SetString("JsonData", pf::ToJsonText(jsonData)); }

void DataManager::KeepCorruptRecord(const std::string& text) {
    corruptRecord_ = text;
    // Stays empty unless a file is fully written; LoadStoredRecord then reports the text as kept
    // in memory.
    corruptRecordPath_.clear();
    const std::string& storePath = Prefs::store().path();
    if (storePath.empty()) return;  // an in-memory store keeps it in memory only
    const std::filesystem::path folder = std::filesystem::path(storePath).parent_path();
    // Takes the first free number: with copies 1 and 2 present, the text goes to
    // "JsonData.corrupt-3.json".
    for (int n = 1; n < 10000; ++n) {
        const std::string path = (folder / ("JsonData.corrupt-" + std::to_string(n) + ".json")).string();
        int error = 0;
        if (WriteNewFile(path, text, error)) {
            corruptRecordPath_ = path;
            return;
        }
        // A taken name moves on to the next number. Another error, such as a full disk, would
        // probably repeat for every name, so the search stops.
        if (error != EEXIST) {
            pf::LogError("JsonData could not be kept in " + path + ": " + std::strerror(error));
            return;
        }
    }
}

bool DataManager::IsHasWeapon(const std::vector<int>& HasWeapon, int CurWeapon) {
    return std::find(HasWeapon.begin(), HasWeapon.end(), CurWeapon) != HasWeapon.end();
}

bool DataManager::IsHasAbility(const std::vector<int>& HasAbility, int CurAbility) {
    return std::find(HasAbility.begin(), HasAbility.end(), CurAbility) != HasAbility.end();
}

bool DataManager::IsHasArmy(const std::vector<int>& HasArmy, int CurArmy) {
    return std::find(HasArmy.begin(), HasArmy.end(), CurArmy) != HasArmy.end();
}

// An unknown id gives 1, not -1, so the result does not show whether the id was found. A table
// with fewer than two rows needs a range check by the caller, as the A-B handler does.
int DataManager::GetWeaponIndex(const std::vector<WeaponData>& rows, int CurWeapon) {
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].Index == CurWeapon) return static_cast<int>(i);
    return 1;
}

// The same fallback: with the built-in table, an unknown id leads to row 1, "RocketMissile".
int DataManager::GetAbilityIndex(const std::vector<AbilityData>& rows, int CurAbility) {
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].index == CurAbility) return static_cast<int>(i);
    return 1;
}

// Falls back to row 1 as well, which is "TankForces" in the built-in table.
int DataManager::GetArmyIndex(const std::vector<ArmyData>& rows, int CurArmy) {
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].index == CurArmy) return static_cast<int>(i);
    return 1;
}
