// The base scene's manager ("BaseMap1".."BaseMap8"), on the canvas object whose children are the scene's
// screens: finds the screens and the base roots, opens the scene as the record asks (building, after an
// unlock, or on the weapon display), builds the weapon display, starts the next level and shows short tips.
#pragma once

#include <string>
#include <vector>

#include "menus/level_loop/scene_links.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/tasks.h"

class BuildViewUI;
class ChestViewUI;
class LabelUICtr;
class RewardUnlockCtr;
class StartViewUI;
class UnlockViewUI;
class NewShipViewUI;
class ShipViewUI;
class UpgradeViewUI;

class BuildManager : public pf::Component, public BaseSceneManager {
public:
    // The manager of the loaded base scene; reads as none once that scene is gone.
    static inline pf::Handle<BuildManager> Intance;

    // Set in the scene file (or found at creation).
    std::vector<pf::Handle<pf::Transform>> buildList;  // root objects whose name contains "Base", in root order
    pf::Handle<UnlockViewUI> unlockViewUI;            // child "Unlock"
    pf::Handle<StartViewUI> startViewUI;              // child "Start": the combat tab
    pf::Handle<BuildViewUI> buildViewUI;              // child "Build": the base tab
    pf::Handle<ChestViewUI> chestViewUI;              // child "Chest"
    pf::Handle<LabelUICtr> labelUICtr;                // child "LabelUI": the tab bar
    pf::Handle<RewardUnlockCtr> rewardUnlockCtr;      // child "UnlockPro"

    pf::Handle<ShipViewUI> shipViewUI;                // child "Ship": the weapon tab of "Base", "BaseC", "BaseD"
    pf::Handle<NewShipViewUI> newshipViewUI;          // child "NewShip": the weapon tab of "BaseA", "BaseB"
    pf::Handle<UpgradeViewUI> upgradeViewUI;          // child "Upgrade"

    // Run-time state.
    pf::Handle<pf::GameObject> _weapon;            // the weapon of the display
    pf::Handle<pf::GameObject> _Platform;          // its platform
    pf::Handle<pf::GameObject> BuildEffect;        // made on first use by the base tab
    pf::Handle<pf::GameObject> BuildCompleteEft;   // made on first use by the base tab
    pf::Vector3 InitPosition;                      // world position of the "WeaponPosition" root
    pf::Vector3 InitRotation;                      // its Euler angles, degrees
    pf::Handle<pf::GameObject> tipObj;             // the tip, made on first use

    // "BaseA" and "BaseB" read the A weapon table and the B reward table, and show the armoury.
    static bool VariantAB();

    // The object of the weapon tab's page in this variant (the armoury in "BaseA"/"BaseB"), if any.
    pf::GameObject* WeaponPageObject() const;

    // Rebuilds the weapon display for the equipped weapon.
    void CreateWeapon() override;
    // Loads the next level: "Lv" + the saved level, or the next looped level past the last one.
    void StartGame() override;
    // A short message for 2 s; dropped while another shows.
    void ShowTip(const std::string& text) override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void GatherRoots();
    void FindScreens();
};
