// A hostage: stands or walks its route among the enemies, calls for help on the HUD, complains when hit,
// and its death counts toward losing the level.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "battle/units/base_unit.h"
#include "platform/animator.h"
#include "platform/resources.h"

// Both are held here through handles only, so their headers are needed just in the source file.
class NpcPath;
class RagdollCtr;

class HostageCtr : public BaseUnit {
public:
    std::string AniNameIdle = "Idle", AniNameIdle2 = "Idle", AniNameIdle3 = "Idle";
    std::string AniNameMove = "Move";
    std::string AniNameAttack = "Attack";
    std::string AniNameDie = "Die";
    std::string AniNameRun = "Run";
    std::string AniNameHelp = "Help";
    const pf::Template* SelfBoomEffext = nullptr;
    const pf::Template* BurnEffrct = nullptr;
    pf::Handle<pf::Animator> animator;
    pf::Handle<pf::GameObject> ShowObj, HideObj;

    void MakeDamage(float damage, pf::Vector3 pos, pf::Vector3 targetpos, bool isWeapon) override;
    void SetHpUIShow(bool type) override;
    void PlayAnimation(const std::string& _name, const std::string& _aniState, std::function<void()> action,
                       float _DelayTime);

    float totalHp() const { return TotalHp; }
    // Counts the interval calls; the opening call from Start is not included.
    float showNum() const { return ShowNum; }
    // False before the opening call has ended and again after the third interval call.
    bool callsRunning() const { return IsintervalShow; }
    pf::GameObject* hostageTip() const { return HostageTip.get(); }
    pf::GameObject* hostageImg() const { return HostageImg.get(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    void UpdateMarkers();
    void ShowTipFor(float seconds);
    void Die(pf::Vector3 pos);
    // Start replaces 1000 with the scaled Hp; it is the full value the bar is measured against.
    float TotalHp = 1000;
    pf::Handle<NpcPath> npcPath;
    std::vector<pf::Handle<RagdollCtr>> ragdollCtrList;
    pf::Handle<pf::GameObject> HostageImg;
    pf::Handle<pf::GameObject> HostageTip;
    // Set when creation is tried, whether or not it gave an object, so it says nothing about the
    // handle being valid.
    bool tipMade_ = false;
    bool imgMade_ = false;
    float ShowNum = 0;
    // Play time since the last interval call; it goes back to 0 when it passes 6 s.
    float CurTime = 0;
    bool IsintervalShow = false;
    // Seconds a call stays up, and also the wait before the interval timer starts.
    float HelpShowTime = 2;
    // While false, calls still run and are counted but do not show the tip.
    bool IsShowUI = true;
};
