/*
 * Drives one computer-run unit from its first idle clip to its wreck. Update runs a state machine
 * on aiState: SearchTarget finds a target and closes in, AttackTarget times the shots, and
 * Attack_Shoot fires when the attack animation calls back. Two calls come from outside:
 * SetActorState sends the unit running, and MakeDamage lowers Hp and may end in Die. The states
 * share _AttackTarget, the reload timer curAccumulatorTime and the agent's stopped flag, which
 * several branches read to decide whether to drive on. Once isDeath is set, updates, hits and late
 * shots are ignored.
 */
#include "battle/units/enemy_control.h"

#include <algorithm>
#include <cmath>

#include "battle/camera/camera_control.h"
#include "battle/destruction/boom_ctr.h"
#include "battle/hud/game_view_ui.h"
#include "battle/hud/hp_ui.h"
#include "battle/level_manager.h"
#include "battle/units/npc_path.h"
#include "battle/units/ragdoll_ctr.h"
#include "battle/units/unit_death.h"
#include "battle/weapon/rocket.h"
#include "battle/units/unit_nav.h"
#include "battle/units/unit_ui.h"
#include "battle/view_manager.h"
#include "core/animator_manager.h"
#include "core/constant.h"
#include "core/position_convert.h"
#include "platform/events.h"
#include "platform/physics/joints.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/time.h"

using pf::GameObject;
using pf::Vector3;

PF_COMPONENT(EnemyControl) {
    BaseUnitFields(r);
    r.Field("ShootPos", &EnemyControl::ShootPos);
    r.Field("animator", &EnemyControl::animator);
    r.Field("WeaponMotionMode_IsCurve", &EnemyControl::WeaponMotionMode_IsCurve);
    r.Field("IsBoom", &EnemyControl::IsBoom);
    r.Field("BoomRange", &EnemyControl::BoomRange);
    r.Field("AniNameIdle", &EnemyControl::AniNameIdle);
    r.Field("AniNameIdle2", &EnemyControl::AniNameIdle2);
    r.Field("AniNameIdle3", &EnemyControl::AniNameIdle3);
    r.Field("AniNameMove", &EnemyControl::AniNameMove);
    r.Field("AniNameAttack", &EnemyControl::AniNameAttack);
    r.Field("AniNameDie", &EnemyControl::AniNameDie);
    r.Field("AniNameRun", &EnemyControl::AniNameRun);
    r.Field("AniNameHelp", &EnemyControl::AniNameHelp);
    r.Field("WeaponRes", &EnemyControl::WeaponRes);
    r.Field("BoomClip", &EnemyControl::BoomClip);
    r.Field("ShootEffect", &EnemyControl::ShootEffect);
    r.Field("BoomEffect", &EnemyControl::BoomEffect);
    r.Field("BurnEffrct", &EnemyControl::BurnEffrct);
    r.Field("SelfBoomEffext", &EnemyControl::SelfBoomEffext);
    r.Field("WaterEffect", &EnemyControl::WaterEffect);
    r.Field("ShowObj", &EnemyControl::ShowObj);
    r.Field("HideObj", &EnemyControl::HideObj);
    r.Field("HideObj2", &EnemyControl::HideObj2);
    r.Field("RangePos", &EnemyControl::RangePos);
}

namespace {
// An empty list means single shots, one value a fixed burst, and two values a range with both ends
// included: {2, 4} gives 2, 3 or 4. The upper bound of Range is exclusive, hence the + 1.
int BurstSize(const std::vector<int>& n) {
    if (n.size() < 2) return n.empty() ? 1 : n[0];
    return pf::Random::Range(n[0], n[1] + 1);
}
// The roles that get a health bar and, if hostile, an arrow; hostages get neither.
bool IsTargetRole(EnemyCampType r) { return r == EnemyCampType::Enemy || r == EnemyCampType::Boss; }
}  // namespace

// Stays null on a unit without a route component, so each use checks it first.
void EnemyControl::Awake() { npcPath = GetComponent<NpcPath>(); }

void EnemyControl::OnEnable() { Show(HpImg, true); }

void EnemyControl::OnDisable() { Show(HpImg, false); }

// The bar is made by the HUD, so it is destroyed here by hand together with its unit.
void EnemyControl::OnDestroy() {
    if (GameObject* bar = HpImg.get()) pf::Destroy(bar);
}

void EnemyControl::Start() {
    isDeath = false;
    if (!animator) animator = GetComponent<pf::Animator>();
    if (pf::Animator* a = animator.get()) animNames = AnimatorManager::GetAnimatonClipArray(a);
    const std::string* idles[] = {&AniNameIdle, &AniNameIdle2, &AniNameIdle3};
    PlayAnimation(*idles[pf::Random::Range(0, 3)], "idle", nullptr, 1);
    const Constant& c = Constant::Instance();
    if (!c.LevelUnitAddScale.empty()) {
        // Level 1 reads row 0, and levels past the end of the table keep the last row: with three
        // rows, level 7 uses index 2.
        const size_t i = std::min<size_t>(std::max(c.CurLevel - 1, 0), c.LevelUnitAddScale.size() - 1);
        const LevelUnitAddData& row = c.LevelUnitAddScale[i];
        Hp = std::floor(Hp * row.AddHpScale);
        Damage = std::floor(Damage * row.AddDamageScale);
    }
    // Taken after the scaling, because the bar's fraction and the damage thresholds are measured
    // against it.
    TotalHp = Hp;
    curAccumulatorTime = 0;
    AttackTimeValue = BurstSize(AttackNumber);
    NpcPath* p = npcPath.get();
    // A unit with a live path sets off at once; the others wait in Idle, where they look for
    // targets.
    aiState = p && p->PathParent.alive() ? AIState::Move : AIState::Idle;
    if (pf::Transform* body = transform()->Find("Body")) {
        pf::Bounds b;
        // The shooter's own size widens the scatter of its aim: a body 3 wide and 2 high adds 3 to
        // RandomRange.
        if (BodyBoxBounds(body->gameObject(), b)) RandomRange += std::max(b.size().x, b.size().y);
    }
    if (!UnitNav::Enabled(gameObject())) UnitNav::SetEnabled(gameObject(), true);
}

bool EnemyControl::hasAnimation(const std::string& animName) const { return HasClip(animName); }

void EnemyControl::PlayAnimation(const std::string& _name, const std::string& _aniState, std::function<void()> action,
                                 float _DelayTime) {
    PlayUnitAnimation(animator.get(), _name, _aniState, std::move(action), _DelayTime);
}

// Markers are made during play, on the first update that finds a HUD. A health bar that has gone
// is made again, while the arrow and the BoomObj icon have flags and are asked for once.
void EnemyControl::UpdateMarkers() {
    GameViewUI* hud = Hud();
    if (!hud) return;
    pf::Transform* me = transform();
    if (IsTargetRole(enemyCampType)) {
        if (!HpImg) {
            HpImg = hud->CreateHpUI(me);
            if (HpUI* bar = BarOf(HpImg)) bar->SetProCamp(this);
        }
        if (HpUI* bar = BarOf(HpImg)) bar->UpdatePosition(me->position(), me);
    }
    if (IsTargetRole(enemyCampType) && campType == CampType::Enemy && !arrowMade_) {
        arrowMade_ = true;
        ArrowImg = hud->CreateArrowUI(me);
        if (Arrow* a = ArrowImg ? ArrowImg->GetComponent<Arrow>() : nullptr) {
            CameraControl* cam = CameraControl::intance.get();
            a->SetTarget(cam ? cam->transform() : nullptr, me);
        }
    }
    if (unitCampType == UnitCampType::BoomObj) {
        if (!boomMade_) {
            boomMade_ = true;
            BoomImg = hud->CreateBoomObjUI(me);
        } else if (GameObject* b = BoomImg.get()) {
            // The icon lives in screen space, so the unit's world position is projected anew each
            // frame, starting with the frame after its creation.
            const pf::Vector2 s = PositionConvert::WorldPointToScreenPoint(me->position());
            b->transform()->SetPosition({s.x, s.y, 0});
        }
    }
}

// A hit shows the bar's fill in place of its aim frame; a weapon hit hides it again 1.4 s later.
void EnemyControl::RevealBar(float oldHp, bool hideLater) {
    HpUI* bar = RevealHitBar();
    if (!bar) return;
    if (Constant::Instance().ABVersion == "BaseB") {
        const bool boss = enemyCampType == EnemyCampType::Boss;
        if (enemyCampType == EnemyCampType::Enemy || boss)
            for (const pf::Handle<GameObject>& i : {bar->proground, bar->greenPro, bar->progress})
                if (GameObject* g = i.get()) {
                    // The three parts get the same scale and offset, so they stay lined up; a boss
                    // has a larger bar set higher up.
                    g->transform()->SetLocalScale(boss ? Vector3{3, 2, 1} : Vector3{1.5f, 1, 1});
                    g->transform()->SetLocalPosition(boss ? Vector3{0, 120, 0} : Vector3{0, 86, 0});
                }
    }
    // Hp is already lowered here, which is why the old value is passed in: a hit of 30 on 80 out
    // of 100 sends 0.5, 80, 50 and 100.
    bar->ReviseProgress(Hp / TotalHp, oldHp, Hp, TotalHp);
    if (hideLater) HideHitBarLater();
}

void EnemyControl::Update() {
    if (Constant::Instance().GameState != _GameState::Game || isDeath) return;
    UpdateMarkers();
    NpcPath* p = npcPath.get();
    // Cleared before the states run; SearchTarget sets it when it moves the unit itself, and the
    // last line of Update reads it.
    steppedByItself_ = false;
    switch (aiState) {
        case AIState::Idle:
            if (p) p->isMove = false;
            if (enemyCampType == EnemyCampType::Hostage) {
                PlayAnimation(AniNameHelp, "help", nullptr, 1);
            } else {
                const std::string* idles[] = {&AniNameIdle, &AniNameIdle2, &AniNameIdle3};
                // A clip is drawn only on entering idle; without the check a new random one would
                // be picked every frame.
                if (AniState != "idle") PlayAnimation(*idles[pf::Random::Range(0, 3)], "idle", nullptr, 1);
                SearchTarget();
            }
            Show(WaterEffect, false);
            break;
        case AIState::Move:
            if (p) p->isMove = true;
            PlayAnimation(AniNameMove, "move", nullptr, 1);
            // In version BaseB, units of the enemy camp do not look for targets while they move.
            if (isAttack && !(Constant::Instance().ABVersion == "BaseB" && campType == CampType::Enemy))
                SearchTarget();
            Show(WaterEffect, true);
            break;
        case AIState::Run:
            RunStep(pf::Time::deltaTime());
            break;
        case AIState::Attack: {
            // Must come first: past this line the target is known to exist, so it can be read
            // without a null check.
            if (Dropped()) break;
            GameObject* t = _AttackTarget.get();
            Vector3 look = t->transform()->position() - transform()->position();
            // A direction of almost zero length has no heading, so the unit then keeps its
            // rotation.
            if (look.sqrMagnitude() > 1e-10f) {
                // The speed sets the share of the remaining angle covered per frame: 2 at 0.02 s
                // is 4 percent, so the turn slows as it nears its goal.
                const float speed = p ? p->RotateSpeed : 2;
                transform()->SetRotation(pf::Quaternion::Slerp(transform()->rotation(), pf::Quaternion::LookRotation(look),
                                                               speed * pf::Time::deltaTime()));
            }
            AttackTarget();
            break;
        }
    }
    // Turning follows whoever moves the unit: its own step at a target this frame, else its agent.
    UnitNav::SetUpdateRotation(gameObject(), !steppedByItself_);
}

// A vanished or dead target is dropped before anything reads it.
bool EnemyControl::Dropped() {
    GameObject* t = _AttackTarget.get();
    BaseUnit* u = t ? t->GetComponent<BaseUnit>() : nullptr;
    // A target without a BaseUnit cannot be dead and is dropped only when it vanishes.
    if (t && !(u && u->isDeath)) return false;
    _AttackTarget = nullptr;
    aiState = AIState::Move;
    return true;
}

// Works in two halves. With a target it closes in, attacks or gives way by distance; without one
// it waits for the reload to end and then asks the level for the nearest rules of camp and range
// to apply.
void EnemyControl::SearchTarget() {
    if (!isAttack) return;
    const float dt = pf::Time::deltaTime();
    // The reload also runs here, so it goes on while the unit drives or idles. AttackTarget counts
    // the same timer down, but in another state, so a frame is not counted twice.
    if (curAccumulatorTime > 0) curAccumulatorTime -= dt;
    NpcPath* p = npcPath.get();
    GameObject* me = gameObject();
    const bool onRoute = p && p->isPathMove;
    if (GameObject* t = _AttackTarget.get()) {
        BaseUnit* tu = t->GetComponent<BaseUnit>();
        if (tu && tu->isDeath) {
            _AttackTarget = nullptr;
            return;
        }
        const Vector3 tp = t->transform()->position();
        if (p && p->StepsStraight()) {
            steppedByItself_ = true;
            // The step is capped at MoveSpeed times the frame time and cannot overshoot the
            // target. The distance below is measured after it.
            transform()->SetPosition(Vector3::MoveTowards(transform()->position(), tp, p->MoveSpeed * dt));
            // Off the mesh nothing else turns it: it faces where it steps.
            const Vector3 look = tp - transform()->position();
            if (look.sqrMagnitude() > 1e-10f)
                transform()->SetRotation(
                    pf::Quaternion::Slerp(transform()->rotation(), pf::Quaternion::LookRotation(look), p->RotateSpeed * dt));
        }
        const float d = Vector3::Distance(transform()->position(), tp);
        // With AttackRange 10 and WarningRange 20, a target at 8 is attacked. At 15 a free unit
        // chases it, and at 25 it stops and keeps the target in mind. A unit on a route does not
        // chase: at 10 or more it returns to its road.
        if (d < AttackRange) {
            aiState = AIState::Attack;
            if (UnitNav::Enabled(me) && !UnitNav::Stopped(me)) UnitNav::SetStopped(me, true);
        } else if (onRoute) {
            if (UnitNav::Enabled(me) && UnitNav::Stopped(me)) {
                aiState = AIState::Move;
                UnitNav::SetStopped(me, false);
            }
        } else if (d < WarningRange) {
            if (UnitNav::Enabled(me) && UnitNav::Stopped(me)) UnitNav::SetStopped(me, false);
            UnitNav::SetDestination(me, tp);
            aiState = AIState::Move;
        } else {
            UnitNav::SetStopped(me, true);
        }
        return;
    }
    if (curAccumulatorTime > 0) return;
    LevelManager* lm = LevelManager::Instance.get();
    if (!lm) return;
    if (!onRoute) {
        // A free unit looks as far as WarningRange, since it can drive up to what it finds;
        // finding nothing sends it to Idle.
        GameObject* found = lm->SearchTarget(campType, me, WarningRange);
        _AttackTarget = found;
        if (!found && aiState != AIState::Idle) aiState = AIState::Idle;
    } else {
        // On a route the search covers AttackRange alone, as the unit will not leave its road to
        // get closer.
        _AttackTarget = lm->SearchTarget(campType, me, AttackRange);
    }
}

void EnemyControl::AttackTarget() {
    if (Dropped()) return;
    const float dt = pf::Time::deltaTime();
    NpcPath* p = npcPath.get();
    GameObject* me = gameObject();
    const bool onRoute = p && p->isPathMove;
    curAccumulatorTime -= dt;
    if (curAccumulatorTime > 0) {
        // While reloading, a unit on a route drives on and forgets its target; SearchTarget picks
        // a new one once the reload is over. A free unit holds its place.
        if (onRoute && UnitNav::Enabled(me) && UnitNav::Stopped(me)) {
            aiState = AIState::Move;
            UnitNav::SetStopped(me, false);
            _AttackTarget = nullptr;
        }
        return;
    }
    if (p) p->isMove = false;
    const Vector3 tp = _AttackTarget->transform()->position();
    curAttackTime += dt;
    if (curAttackTime >= AttackInterval) {
        curAttackTime = 0;
        // The aim point is random within a square around the target, at the target's height: x =
        // 10 with RandomRange 2 gives 8 to 12. It is fixed when the animation starts, so later
        // movement of the target does not change it.
        const Vector3 aim{pf::Random::Range(tp.x - RandomRange, tp.x + RandomRange), tp.y,
                          pf::Random::Range(tp.z - RandomRange, tp.z + RandomRange)};
        // The unit may be destroyed before the animation calls back, so the callback holds a
        // handle and not the bare pointer.
        pf::Handle<EnemyControl> self(this);
        PlayAnimation(AniNameAttack, "attack", [self, aim] {
            if (EnemyControl* e = self.get()) e->Attack_Shoot(aim);
        }, DelayTimeAttack);
    }
    const float d = Vector3::Distance(transform()->position(), tp);
    if (!onRoute) {
        // The range is checked again after the shot: a free unit follows a target that slipped out
        // of AttackRange and goes idle once it is beyond WarningRange.
        if (d >= AttackRange && d < WarningRange) {
            aiState = AIState::Move;
            if (UnitNav::Stopped(me)) UnitNav::SetStopped(me, false);
            UnitNav::SetDestination(me, tp);
        } else if (d >= WarningRange && UnitNav::Enabled(me) && UnitNav::Stopped(me)) {
            aiState = AIState::Idle;
        }
    } else if (d >= AttackRange && UnitNav::Enabled(me) && UnitNav::Stopped(me)) {
        aiState = AIState::Move;
        UnitNav::SetStopped(me, false);
    }
}

void EnemyControl::Attack_Shoot(Vector3 _targetPos) {
    // The attack clip is over whether or not a shot follows, so the state is cleared ahead of the
    // death check.
    AniState = "None";
    // A shot whose animation ends after the unit's death is not fired.
    if (isDeath) return;
    const int before = AttackTimeValue;
    AttackTimeValue -= 1;
    // The last shot of a burst starts the reload and draws the size of the next one. A burst of 3
    // counts 3, 2, 1, and the third call lands here. This happens even for a unit without a
    // WeaponRes.
    if (before <= 1) {
        curAccumulatorTime = AttackAccumulator;
        AttackTimeValue = BurstSize(AttackNumber);
    }
    pf::Transform* sp = ShootPos.get();
    // Without a muzzle the shell leaves from the unit's own position, and CreateRockerLight shows
    // no flash.
    if (!sp) sp = transform();
    if (!WeaponRes) return;
    GameObject* shell = pf::Instantiate(WeaponRes, sp->position(), pf::Quaternion::identity());
    shell->transform()->LookAt(_targetPos);
    CreateRockerLight();
    pf::Events::Emit("unitShot", {{"name", gameObject()->name}, {"aim", {_targetPos.x, _targetPos.y, _targetPos.z}}});
    if (Rocket* r = shell->GetComponentInChildren<Rocket>(true))
        r->SetTarget(_targetPos, Damage, BoomRange, campType, BoomClip, BoomEffect, WeaponMotionMode_IsCurve, IsBoom);
    // Puts an upper limit of 12 s on the shell's life, whatever becomes of its flight.
    pf::Destroy(shell, 12.0f);
}

void EnemyControl::CreateRockerLight() {
    if (ShootEffect)
        if (pf::Transform* sp = ShootPos.get()) pf::Instantiate(ShootEffect, sp->position(), pf::Quaternion::identity());
}

// Picks a point to flee to: level with the unit, in the direction from centre to position, at a
// random whole distance. From a centre at x = 1 and a position at x = 4, a unit standing at x = 4
// with distance 6 heads for x = 10.
Vector3 EnemyControl::getTargetPos(Vector3 position, Vector3 centre) {
    Vector3 dir = position - centre;
    dir.y = 0;
    dir = dir.normalized();
    const Vector3 own = transform()->position();
    const int lo = RangePos.empty() ? 6 : RangePos[0];
    const int hi = RangePos.size() < 2 ? lo : RangePos[1];
    Vector3 point;
    while (true) {
        const float dist = static_cast<float>(pf::Random::Range(lo, hi));
        point = own + dir * dist;
        point.y = own.y;
        Vector3 onMesh;
        if (UnitNav::SamplePosition(point, 1.0f, onMesh)) {
            isHasTarget = true;
            // Steer to the mesh point itself, so arrival can be reached.
            return onMesh;
        }
        reNum += 1;
        // Counts failed tries: the sixth gives up and returns the point off the mesh, with
        // isHasTarget still false. RunStep then ends the flight by time.
        if (reNum > 5) return point;
    }
}

void EnemyControl::SetActorState(Vector3 position, Vector3 centre) {
    // These resets must come before getTargetPos, which counts on from reNum and sets isHasTarget
    // only to true.
    isHasTarget = false;
    reNum = 0;
    CurRunTime = 0;
    stuckRun_ = 0;
    GameObject* me = gameObject();
    if (UnitNav::Stopped(me)) UnitNav::SetStopped(me, false);
    targetV3 = getTargetPos(position, centre);
    UnitNav::SetDestination(me, targetV3);
    if (NpcPath* p = npcPath.get()) {
        UnitNav::SetSpeed(me, p->RunSpeed);
        p->isMove = true;
    }
    // The starting point for RunStep's check on progress.
    lastRunPos_ = transform()->position();
    PlayAnimation(AniNameRun, "run", nullptr, 1);
    aiState = AIState::Run;
    pf::Events::Emit("flee", {{"name", me->name}, {"to", {targetV3.x, targetV3.y, targetV3.z}}, {"onMesh", isHasTarget}});
}

void EnemyControl::RunStep(float dt) {
    GameObject* me = gameObject();
    const Vector3 p = transform()->position();
    const float dx = p.x - targetV3.x, dz = p.z - targetV3.z;
    if (dx * dx + dz * dz < UnitNav::Radius(me) * transform()->localScale().x) {
        UnitNav::SetStopped(me, true);
        CurRunTime += dt;
        // After arriving, the unit stays in Run for another 0.35 s before it goes idle.
        if (CurRunTime > 0.35f) {
            CurRunTime = 0;
            aiState = AIState::Idle;
        }
    }
    // With no point on the mesh, arrival cannot be relied on, so the flight also ends after
    // RunAwayTime.
    if (!isHasTarget) {
        CurRunTime += dt;
        if (CurRunTime >= RunAwayTime) {
            CurRunTime = 0;
            UnitNav::SetStopped(me, true);
            aiState = AIState::Idle;
        }
        return;
    }
    // A flight that makes no progress for 3 s ends.
    if (Vector3::Distance(p, lastRunPos_) < 0.05f) {
        stuckRun_ += dt;
        if (stuckRun_ >= 3) {
            stuckRun_ = 0;
            UnitNav::SetStopped(me, true);
            aiState = AIState::Idle;
        }
    } else {
        stuckRun_ = 0;
        // The mark moves only once the unit is 0.05 away from it, so slow steps add up: at 0.02 a
        // frame, the third frame counts as progress.
        lastRunPos_ = p;
    }
}

// Takes one hit. For enemies and bosses a weapon hit is first judged by where it landed, then Hp
// falls and the unit either dies or shows its wounds. The level's end is checked last, for both
// outcomes.
void EnemyControl::MakeDamage(float damage, Vector3 pos, Vector3 targetpos, bool isWeapon) {
    if (isDeath) return;
    const Constant& c = Constant::Instance();
    bool perfect = false;
    if (isWeapon && (enemyCampType == EnemyCampType::Enemy || enemyCampType == EnemyCampType::Boss)) {
        if (CheckDamageValue(targetpos)) {
            perfect = true;
            damage = std::floor(c.InRangeDamage * damage);
            if (GameViewUI* hud = Hud()) hud->ShowInRange();
            pf::Events::Emit("perfectHit", {{"name", gameObject()->name}});
            // A perfect hit kills whatever the health: Hp is emptied before the damage is taken
            // off, and the clamp below is skipped.
            Hp = 0;
        } else {
            damage = std::floor(c.OutRangeDamage * damage);
            if (GameViewUI* hud = Hud()) hud->ShowOutRange();
        }
    }
    if (isWeapon && !perfect) damage = ClampWeaponHit(damage, Hp, TotalHp);
    const float oldHp = Hp;
    Hp -= damage;
    if (Hp <= 0) {
        Die(pos);
    } else {
        // Weapon hits show the bar for a while. Other damage shows it only in version BaseB, and
        // there it is not hidden again from here.
        if (isWeapon && !perfect) RevealBar(oldHp, true);
        else if (!isWeapon && c.ABVersion == "BaseB") RevealBar(oldHp, false);
        // With several thresholds, one hit lights at most one effect. With {0.7, 0.4} and TotalHp
        // 100, a fall to 30 shows the first, and the second waits for the next hit.
        if (HurtValueShowEft.size() >= 2) {
            const size_t i = static_cast<size_t>(HurtEffectIndex);
            if (i < HurtValueShowEft.size() && i < HurtEffectList.size() && Hp < HurtValueShowEft[i] * TotalHp) {
                Show(HurtEffectList[i], true);
                HurtEffectIndex += 1;
            }
        } else if (HurtValueShowEft.size() == 1 && !HurtEffectList.empty() && Hp < HurtValueShowEft[0] * TotalHp) {
            Show(HurtEffectList[0], true);
        }
        GameObject* me = gameObject();
        // At 80 percent health or less, a moving unit may break down for good. The roll is 1 to
        // 100, so a TriggerRetardValue of 70 gives a 30 percent chance. The zero speed set below
        // keeps this from happening twice.
        if (Hp <= 0.8f * TotalHp && UnitNav::Enabled(me) && UnitNav::Speed(me) != 0 &&
            pf::Random::Range(1, 101) > c.TriggerRetardValue) {
            UnitNav::SetStopped(me, true);
            UnitNav::SetSpeed(me, 0);
            UnitNav::SetEnabled(me, false);
            UnitNav::CarveObstacle(me);
            if (NpcPath* p = npcPath.get()) {
                p->isMove = false;
                p->SetEnabled(false);
            }
        }
    }
    // Read after Die, so that a kill which changes the count can win the level within the same
    // hit.
    if (LevelManager* lm = LevelManager::Instance.get(); lm && lm->CurLevelEnemyNum <= 0)
        if (ViewManager* vm = ViewManager::instance.get()) vm->ShowOverView(true, 0);
}

// Death has two stages: the swapped models, the halted route and the ragdoll come at once, and the
// wreck with its fire follows after UnitDeath's delay.
void EnemyControl::Die(Vector3 pos) {
    UnitDeath::Begin(*this);
    Show(ShowObj, true);
    Show(HideObj, false);
    Show(HideObj2, false);
    if (NpcPath* p = npcPath.get()) p->SetEnabled(false);
    if (unitCampType == UnitCampType::Person)
        if (RagdollCtr* ragdoll = GetComponent<RagdollCtr>()) {
            const Vector3 away = transform()->position() - pos;
            // The body is thrown away from the hit with strength 100 at any distance: a hit 2
            // behind it along z gives (0, 0, 100). A hit at the unit's own position has no
            // direction and gives no push.
            ragdoll->Death((away.magnitude() < 1e-5f ? Vector3::zero() : away.normalized()) * 100.0f);
        }
    if (pf::HingeJoint* j = GetComponent<pf::HingeJoint>()) j->connectedBody = nullptr;
    // The delayed part works on the unit handed to it and captures nothing; the route and the
    // BoomCtr are looked up then, as a unit may have neither.
    UnitDeath::AfterDelay<EnemyControl>(*this, [](EnemyControl& e) {
        NpcPath* p = e.npcPath.get();
        if (p) p->isMove = false;
        UnitDeath::Wreck(e, p, e.ArrowImg.get(), e.BurnEffrct);
        if (BoomCtr* wreck = e.GetComponent<BoomCtr>()) wreck->SetBoom();
        Show(e.WaterEffect, false);
    });
}

// Switches the three markers together, whereas enabling or disabling the unit touches the health
// bar alone.
void EnemyControl::SetHpUIShow(bool type) {
    Show(HpImg, type);
    Show(ArrowImg, type);
    Show(BoomImg, type);
}

void EnemyControl::SetKuangSize(pf::Vector2 size) {
    // The size goes straight to the bar and is not stored, so a call made before the bar exists
    // has no effect.
    if (HpUI* bar = BarOf(HpImg)) bar->SetImgSize(size.x, size.y);
}
