// The controller of a level scene: set-up of the chosen task root, the unit lists every battle class
// queries, blasts and their damage, death bookkeeping, and the win and loss rules.
#pragma once

#include <string>
#include <vector>

#include "battle/units/base_unit.h"
#include "platform/resources.h"

class LevelManager : public pf::Component {
public:
    static inline pf::Handle<LevelManager> Instance;

    static inline const std::string BomberName = "Bomber";
    static inline const std::string FighterName = "Fighter";
    static inline const std::string RocketMissileName = "RocketMissile";
    static inline const std::string ArmedName = "ArmedForces";
    static inline const std::string TankName = "TankForces";
    static inline const std::string AircraftName = "AircraftForces";

    std::vector<pf::Handle<pf::GameObject>> ListLine;
    std::vector<pf::Handle<BaseUnit>> ListEnemyControl;
    std::vector<pf::Handle<BaseUnit>> ListTask;
    bool isShowDrop = false;
    pf::Handle<pf::GameObject> Btn;
    pf::Handle<pf::GameObject> MayAttackObj;
    pf::Handle<pf::GameObject> TaskObj;
    std::string LevelTip = "None";
    float LevelBulletNum = 10;
    float CurLevelEnemyNum = 0;
    float CurHostageNum = 0;
    float TotalEnemyNum = 0;
    float DelayTimeBack = 3.5f;
    std::vector<pf::Handle<pf::GameObject>> TotalTaskList;
    std::vector<pf::Handle<pf::GameObject>> TotalTaskListA;
    std::vector<pf::Handle<pf::GameObject>> TotalTaskListB;
    std::string TaskName = "Task";
    std::vector<std::string> LevelEnemy;
    std::vector<float> KillNum;
    pf::Handle<pf::GameObject> BomberNode, FighterNode, RocketMissileNode;
    pf::Handle<pf::GameObject> ArmyArmedNode, ArmyTankNode, ArmyAircraftNode;

    // The level's own first frame must follow the screen switcher's, which runs at -100.
    int executionOrder() const override { return -50; }

    void SetBulletNum();
    void CreateAbilityObj(pf::GameObject* targetPos);
    void CreateArmyObj();
    pf::GameObject* SearchTarget(CampType camptype, pf::GameObject* unit, float attackRange);
    pf::GameObject* SearchTarget(CampType camptype, pf::GameObject* unit);
    void AddEnemyList(BaseUnit* e_control);
    void SetHpUIShow(bool type);
    void SetKuangSize(pf::Vector2 size);
    void DrawLine(pf::Vector3 m_position);
    void ClearLine();

    // Blasts and bookkeeping.
    void MakeDamage(BaseUnit* m_control, pf::Vector3 centerPos, float m_Radius, float damage, pf::Vector3 targetpos,
                    bool isAbility);
    void MakeDamage(BaseUnit* m_control, pf::Vector3 centerPos, float m_Radius, float damage, CampType _campType);
    void Restore(BaseUnit* m_control, pf::Vector3 centerPos, float m_Radius, float DamageValue, pf::Vector3 targetpos);
    void ActorAffectRange(pf::Vector3 centerPos, float m_Radius);
    void BoomCheckUnit(pf::Vector3 pos, float disRange, float damage, bool SelfBoom_IsOnlyRoleUnit);
    void ClearListControl(BaseUnit* item, CampType camptype, EnemyCampType _enemyCampType);
    void CreatePrintEffrct(const pf::Template* PrintEffrct, pf::Vector3 _position);

    static pf::Vector3 GetBetweenPoint(pf::Vector3 start, pf::Vector3 end, float percent);
    static bool IsInside(pf::Vector3 point, const std::vector<pf::Vector3>& vertexs);
    static bool PolygonIsContainPoint(pf::Vector3 point, const std::vector<pf::Vector3>& vertexs);

    // The friendly units of role Enemy that enemy units aim at.
    const std::vector<pf::Handle<BaseUnit>>& MayAttackList() const { return ListMayAttack; }

protected:
    void Awake() override;
    void Start() override;

private:
    void initData();
    void CreateWeapon();
    void EmitUnits();
    // Colliders the blast reaches in a straight line, as units, in query order and not de-duplicated.
    void CollectSeenUnits(BaseUnit* m_control, pf::Vector3 centre, float radius, std::vector<BaseUnit*>& out);

    std::vector<pf::Handle<BaseUnit>> ListMayAttack;
    // Units counted at set-up (or added as spawned targets) and hostages tallied: only they count down.
    std::vector<pf::Handle<BaseUnit>> countedHostages_;
};
