// The one game-state record: scene-flow state, the in-memory mirror of the saved progress, the settings,
// the variant, tuning constants and every built-in progression table. Created on first use, kept for the run.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/records/ammo_data.h"
#include "core/records/build_data.h"
#include "core/records/bullet_addition_data.h"
#include "core/records/chest_reward.h"
#include "core/records/fetch_level_data.h"
#include "core/records/level_unit_add_data.h"
#include "core/records/upgrade_exp_data.h"
#include "core/records/weapon_data.h"
#include "platform/math.h"

enum class _GameState { Start = 0, Game = 1, Over = 2 };
enum class CamPos { Start = 0, Build = 1, Unlock = 2 };

class Constant {
public:
    static Constant& Instance();
    // Drops the record (and the static fields' values); the next Instance() builds a fresh one.
    static void ResetForTests();

    // Start-up: position i of AllWeaponAttribute becomes the upgrade steps of the weapon with Index i.
    void GatherWeaponAttributes();

    ~Constant() = default;
    Constant(const Constant&) = delete;
    Constant& operator=(const Constant&) = delete;

    _GameState GameState = _GameState::Start;
    std::string ABVersion = "BaseD";
    int MaxLevel = 30;
    int CurLevel = 1;       // key "Level"
    float CurGoldNum = 0;   // key "Gold"
    int FirstGame = 0;      // launch counter (saved)
    pf::Vector3 AimStartPosition{0, 68, 0};
    bool IsVideoModel = false;
    int64_t GameTime = 0;   // UTC ms at the loading scene's start
    float ShowInterstInterval = 30;
    float ShowInterstTime = 300;
    float ShowInterstLevel = 5;
    float ReduceCurrencyScale = 1;
    float SpeedNorm = 1.7f;
    float FailAddBulletNum = 5;
    float abilityCooldown = 20;
    int CurUseAbility = 0;             // saved
    std::vector<int> HasAbility;       // saved
    int CurUseArmy = 0;                // saved
    std::vector<int> HasArmy;          // saved
    float MaxSpeedV = 1.47f;
    std::vector<FetchLevelData> fetchLevelData;    // looped levels of "Base", "BaseC", "BaseD"
    std::vector<FetchLevelData> fetchLevelData_A;  // of "BaseA"
    std::vector<FetchLevelData> fetchLevelData_B;  // of "BaseB"
    std::vector<LevelUnitAddData> LevelUnitAddScale;
    float MoveSpeed = 12;
    float RotateSpeed = 80;
    float DragSpeed = 20;
    float DragSpeedGather = 10;
    float FollewSpeed = 30;
    float SpeedScale = 1;
    int CountDownTime = 600;
    std::vector<int> HasWeapon{0, 9};  // saved
    int CurUseWeapon = 0;              // saved
    int CurBomberLevel = 1;            // saved, as the five below
    int CurFighterLevel = 1;
    int CurMissileLevel = 1;
    int CurArmedLevel = 1;
    int CurTankLevel = 1;
    int CurAircraftLevel = 1;
    std::vector<AmmoData> ammoDatas;   // saved; position = weapon Index
    std::vector<std::string> FailText{"No Ammo Left!", "The hostages are all dead!",
                                      "The target has successfully escaped!"};
    float InRangeDamage = 1;
    float OutRangeDamage = 1;
    std::vector<WeaponData> weaponData;  // weapons of "Base", "BaseC", "BaseD"; position = Index
    float AmmoSpeed = 50;
    std::vector<FetchLevelData> NoLoopLevel;    // saved, as the five below
    std::vector<FetchLevelData> NoLoopLevel_A;
    std::vector<FetchLevelData> NoLoopLevel_B;
    std::vector<FetchLevelData> LoopEdLevel;
    std::vector<FetchLevelData> LoopEdLevel_A;
    std::vector<FetchLevelData> LoopEdLevel_B;
    int ExpLevel = 1;    // saved; a position in UpGroupExpData
    float CurExp = 0;    // saved
    float PastExp = 0;
    float PopupNumber = 5;
    float AmmoRewardNum = 10;
    std::vector<UpgradeExpData> UpGroupExpData;
    std::vector<BuildConfigData> buildConfigData;
    std::vector<BuildConfigData> buildConfigData_B;  // the rewards of "BaseA" and "BaseB"
    std::map<int, std::vector<ChestReward>> chestRewardDic;
    float OpenBuildLvl = 3;
    float CurrencyNumber = 0;  // key "Currency"
    BuildData buildData;       // saved
    static inline CamPos CamPositionRotation = CamPos::Start;
    bool IsOverGame = false;
    float WeaponDamage = 100;
    bool FirstBuild = true;    // saved
    bool IsFailGame = false;
    bool IsGetNewWeapon = false;
    bool IsOpenSound = true;   // key "Sound"
    bool isOpenVibrate = true; // key "Haptics"
    float TriggerRetardValue = 0;
    float PowerGuideLevel = 15;
    float PowerGuideCfft = 100;
    float DamageMaxRatio = 0.75f;
    float DamageMinRatio = 0.25f;
    float FailReduceSpeed = 0.25f;
    std::string BuildGuideTip = "Build your base to unlock more weapons!";
    std::string UnlockedTip = "Not UnlockedTip";
    std::vector<std::vector<BulletAdditionData>> AllWeaponAttribute;  // position = weapon Index
    bool IsOpenChest = false;
    std::string ABTest = "None";
    std::vector<PropData> propData;
    std::vector<BulletAdditionData> WeaponAttribute_1;  // weapon 0
    std::vector<BulletAdditionData> WeaponAttribute_2;
    std::vector<BulletAdditionData> WeaponAttribute_3;
    std::vector<BulletAdditionData> WeaponAttribute_4;
    std::vector<BulletAdditionData> WeaponAttribute_5;
    std::vector<BulletAdditionData> WeaponAttribute_6;
    std::vector<BulletAdditionData> WeaponAttribute_7;
    std::vector<BulletAdditionData> WeaponAttribute_8;
    std::vector<BulletAdditionData> WeaponAttribute_9;
    std::vector<BulletAdditionData> WeaponAttribute_10;  // weapon 9
    static inline float AddBulletDamage = 1;
    // 1.9499999f is one unit in the last place below 1.95f, on purpose.
    static inline std::vector<float> BulletLetter{0.54f, 1.9499999f, -0.1f, -0.9f};
    static inline int ShowSkillLevel = 4;
    static inline bool OnOFfCameraScale = false;
    static inline std::vector<float> CameraScaleInfo{30, 0.5f, 0.05f};
    float FighterAttackRange = 20;

private:
    Constant();
    // Fills every built-in table, in the order the game's data lists them (core/tables/).
    void BuildTables();
};
