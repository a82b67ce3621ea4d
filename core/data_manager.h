// Saved progress: one JSON record under "JsonData" plus scalar preference keys, loaded into Constant at
// start-up and written back after every change of progress. Also the current level's shot boosts (not saved).
#pragma once

#include <string>
#include <vector>

#include "core/records/ability_data.h"
#include "core/records/ammo_data.h"
#include "core/records/army_data.h"
#include "core/records/build_data.h"
#include "core/records/chest_reward.h"
#include "core/records/fetch_level_data.h"
#include "core/records/weapon_data.h"

class DataManager {
public:
    // The saved record; its declaration order is the key order of its JSON form.
    struct Data {
        int FirstGame = 0;
        std::vector<int> HasWeapon;
        int CurUseWeapon = 0;
        int CurBomberLevel = 1;
        int CurFighterLevel = 1;
        int CurMissileLevel = 1;
        std::vector<FetchLevelData> NoLoopLevel;
        std::vector<FetchLevelData> LoopEdLevel;
        std::vector<FetchLevelData> NoLoopLevel_A;
        std::vector<FetchLevelData> LoopEdLevel_A;
        std::vector<FetchLevelData> NoLoopLevel_B;
        std::vector<FetchLevelData> LoopEdLevel_B;
        int ExpLevel = 0;
        float CurExp = 0;
        BuildData buildData;
        std::vector<AmmoData> ammoDatas;
        std::vector<PropData> propData;
        bool FirstBuild = false;
        int CurUseAbility = 0;
        std::vector<int> HasAbility;
        int CurArmedLevel = 1;
        int CurTankLevel = 1;
        int CurAircraftLevel = 1;
        int CurUseArmy = 0;
        std::vector<int> HasArmy;

        template <class F> void VisitFields(F&& f) {
            f("FirstGame", FirstGame);
            f("HasWeapon", HasWeapon);
            f("CurUseWeapon", CurUseWeapon);
            f("CurBomberLevel", CurBomberLevel);
            f("CurFighterLevel", CurFighterLevel);
            f("CurMissileLevel", CurMissileLevel);
            f("NoLoopLevel", NoLoopLevel);
            f("LoopEdLevel", LoopEdLevel);
            f("NoLoopLevel_A", NoLoopLevel_A);
            f("LoopEdLevel_A", LoopEdLevel_A);
            f("NoLoopLevel_B", NoLoopLevel_B);
            f("LoopEdLevel_B", LoopEdLevel_B);
            f("ExpLevel", ExpLevel);
            f("CurExp", CurExp);
            f("buildData", buildData);
            f("ammoDatas", ammoDatas);
            f("propData", propData);
            f("FirstBuild", FirstBuild);
            f("CurUseAbility", CurUseAbility);
            f("HasAbility", HasAbility);
            f("CurArmedLevel", CurArmedLevel);
            f("CurTankLevel", CurTankLevel);
            f("CurAircraftLevel", CurAircraftLevel);
            f("CurUseArmy", CurUseArmy);
            f("HasArmy", HasArmy);
        }
    };

    static DataManager& Instance();
    static void ResetForTests();

    ~DataManager() = default;
    DataManager(const DataManager&) = delete;
    DataManager& operator=(const DataManager&) = delete;

    // Start-up: loads the record and the scalar keys into Constant (a first run writes a new record).
    void InitLocalData();
    // Both also write "Currency", so the record and the currency are never saved apart.
    void SaveData();
    void SaveBuildData();

    static bool IsHasWeapon(const std::vector<int>& HasWeapon, int CurWeapon);
    static bool IsHasAbility(const std::vector<int>& HasAbility, int CurAbility);
    static bool IsHasArmy(const std::vector<int>& HasArmy, int CurArmy);
    // Position of the first row with the id; 1 when none matches (callers rely on it).
    static int GetWeaponIndex(const std::vector<WeaponData>& rows, int CurWeapon);
    static int GetAbilityIndex(const std::vector<AbilityData>& rows, int CurAbility);
    static int GetArmyIndex(const std::vector<ArmyData>& rows, int CurArmy);

    // A stored record that did not parse, as it was, and the file it was kept in (empty for an
    // in-memory preference store).
    const std::string& corruptRecord() const { return corruptRecord_; }
    const std::string& corruptRecordPath() const { return corruptRecordPath_; }

    Data jsonData;
    bool IsAddMaxBulletSpeed = false;
    bool IsAddAddBulletDamage = false;
    bool IsLetterBullet = false;
    float LetterBulletScale = 1;

private:
    DataManager() = default;

    bool LoadStoredRecord();
    void StartFirstRun();
    void KeepCorruptRecord(const std::string& text);
    // Constant's lists stand for the record's own: every write takes their current state.
    // The record's single values, as Constant holds them now.
    void TakeScalarsFromConstant();
    void TakeSharedFromConstant();
    void WriteRecord();

    bool propDataShared_ = false;  // the first launch keeps the record's own empty propData
    std::string corruptRecord_;
    std::string corruptRecordPath_;
};
