// Ground units: enemies, bosses, friendly fighters and bystanders. They walk their routes, notice and
// pursue opponents, fire bursts of shells, flee from blasts, and take damage by the battle's rules.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "battle/units/base_unit.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/resources.h"

// Only a handle to NpcPath is declared here, so a forward declaration is enough; a source file
// that calls the path must include npc_path.h itself.
class NpcPath;

class EnemyControl : public BaseUnit {
public:
    pf::Handle<pf::Transform> ShootPos;
    pf::Handle<pf::Animator> animator;
    bool WeaponMotionMode_IsCurve = true;
    bool IsBoom = true;
    float BoomRange = 5;
    // Three separate idle clips can be named; with these defaults they are one and the same clip.
    std::string AniNameIdle = "Idle", AniNameIdle2 = "Idle", AniNameIdle3 = "Idle";
    std::string AniNameMove = "Move";
    std::string AniNameAttack = "Attack";
    std::string AniNameDie = "Die";
    std::string AniNameRun = "Run";
    std::string AniNameHelp = "Help";
    // Plain pointers that start null: a unit without the asset simply has none, so test before
    // use.
    const pf::Template* WeaponRes = nullptr;
    const pf::AudioClip* BoomClip = nullptr;
    const pf::Template* ShootEffect = nullptr;
    const pf::Template* BoomEffect = nullptr;
    const pf::Template* BurnEffrct = nullptr;
    const pf::Template* SelfBoomEffext = nullptr;
    // Scene objects are held by handle, since they can be destroyed before the unit; get() then
    // gives null.
    pf::Handle<pf::GameObject> WaterEffect;
    pf::Handle<pf::GameObject> ShowObj, HideObj, HideObj2;
    std::vector<int> RangePos{6, 16};

    // Two points of the same type stand side by side, so swapped arguments would compile
    // unnoticed: the damage's position comes first, the target's second.
    void MakeDamage(float damage, pf::Vector3 pos, pf::Vector3 targetpos, bool isWeapon) override;
    void SetHpUIShow(bool type) override;
    void SetKuangSize(pf::Vector2 size) override;
    void SetActorState(pf::Vector3 position, pf::Vector3 centre) override;

    void SearchTarget();
    void AttackTarget();
    void Attack_Shoot(pf::Vector3 _targetPos);
    void CreateRockerLight();
    pf::Vector3 getTargetPos(pf::Vector3 position, pf::Vector3 centre);
    // The clip name comes first and the state label second; both are strings, so a swap would
    // compile.
    void PlayAnimation(const std::string& _name, const std::string& _aniState, std::function<void()> action,
                       float _DelayTime);
    bool hasAnimation(const std::string& animName) const;

    float totalHp() const { return TotalHp; }
    int shotsLeftInBurst() const { return AttackTimeValue; }
    // Null when there is no target or it has been destroyed, so callers must test it.
    pf::GameObject* attackTarget() const { return _AttackTarget.get(); }
    // Reads a flag kept apart from _AttackTarget; ask attackTarget() whether there is an opponent.
    bool hasFleePoint() const { return isHasTarget; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void UpdateMarkers();
    void RevealBar(float oldHp, bool hideLater);
    void Die(pf::Vector3 pos);
    void RunStep(float dt);
    bool Dropped();
    // A count of shots despite its name, as shotsLeftInBurst() returns it.
    int AttackTimeValue = 1;
    float TotalHp = 1000;
    float curAttackTime = 0;
    float curAccumulatorTime = 0;
    pf::Handle<pf::GameObject> BoomImg;
    bool arrowMade_ = false;
    bool boomMade_ = false;
    pf::Handle<NpcPath> npcPath;
    pf::Handle<pf::GameObject> _AttackTarget;
    pf::Vector3 targetV3;
    int HurtEffectIndex = 0;
    float reNum = 0;
    bool isHasTarget = false;
    float RunAwayTime = 4;
    float CurRunTime = 0;
    float stuckRun_ = 0;
    bool steppedByItself_ = false;  // this frame the unit stepped at its target, not its agent
    pf::Vector3 lastRunPos_;
};
