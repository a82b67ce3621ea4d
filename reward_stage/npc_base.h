// The reward stage's enemies: soldiers and tanks that walk in on the navigation mesh, stop within range
// of the player's body and fire at it. Hits flash them grey; a lethal hit throws the ragdoll.
#pragma once

#include <string>
#include <vector>

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/registry.h"

namespace pf {
class Animator;
class NavMeshAgent;
class Template;
}  // namespace pf
class ObjFilterGray;

class NpcBase : public pf::Component {
public:
    enum class NpcType { MiniArms, Boss, Tank };

    pf::Handle<pf::NavMeshAgent> agent;
    pf::Handle<pf::GameObject> trget;
    float Hp = 1000;
    pf::Handle<pf::Animator> animator;
    std::vector<pf::Handle<ObjFilterGray>> objFilterGrays;
    bool IsAttack = false;
    pf::Handle<pf::GameObject> BloodHead;
    NpcType npcType = NpcType::MiniArms;
    float Damage = 10;
    bool ProhibitAttack = false;

    virtual void Begin(pf::GameObject* target);
    virtual void Move();
    virtual void OnUpdate() {}
    virtual void Death();
    virtual void OnStart() {}
    // A hit of `damage` from `pos`; nothing once dead.
    void ReDamage(float damage, pf::Vector3 pos);

    static const char* KindName(NpcType t);

protected:
    void Start() override;
    void Update() override;
    pf::GameObject* Body() const;
};

class EnemyNpc : public NpcBase {
public:
    float AttackDistance = 10;
    pf::Vector2 AttackTime{2, 3};
    const pf::Template* bullet = nullptr;
    pf::Handle<pf::GameObject> ShootNode;
    float attackTime = 0;

    EnemyNpc();
    void Begin(pf::GameObject* target) override;
    void OnUpdate() override;
    void OnStart() override;
    void Attack();
};

class TankNpc : public EnemyNpc {
public:
    pf::Handle<pf::GameObject> defaultmodel;
    pf::Handle<pf::GameObject> deathmodel;

    void Begin(pf::GameObject* target) override;
    void Death() override;
};

// Marks an object of the stage; it does nothing.
class BigMove : public pf::Component {};

PF_ENUM_NAMES(NpcBase::NpcType, "MiniArms", "Boss", "Tank");
