/*
 * Carries a strike from its order to its end. SetTarget stores the destination and starts the
 * movement; a kind's Update decides when to call ShootOrReport, which spreads the launches over
 * time through Shoot. The first projectile carries a closure back to BulletArriveTarget, from
 * where ScheduleEnd starts the wait and RunEnd finishes it. Delayed work holds a handle instead of
 * a bare pointer, and endPending_ and endDone_ keep one ability from running its end twice.
 */
#include "battle/abilities/base_ability.h"

#include <algorithm>

#include "battle/abilities/bullet_ctr.h"
#include "battle/camera/camera_control.h"
#include "battle/hud/game_view_ui.h"
#include "battle/view_manager.h"
#include "core/constant.h"
#include "core/constant_config.h"
#include "platform/engine.h"
#include "platform/events.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/time.h"

using pf::Quaternion;
using pf::Vector3;

const char* AbilityName(AbilityType t) {
    switch (t) {
        case AbilityType::Bomber: return "Bomber";
        case AbilityType::Fighter: return "Fighter";
        case AbilityType::Missile: return "Missile";
    }
    return "?";
}

namespace {

// Row (level - 1) of a level table, the level kept inside the table.
template <class Row>
const Row* LevelRow(const std::vector<Row>& rows, int level) {
    // Has to come first: with no rows the upper bound would be -1, and std::clamp needs low <=
    // high. With three rows, level 5 gives index 2 and level 0 gives index 0.
    if (rows.empty()) return nullptr;
    return &rows[std::clamp(level - 1, 0, static_cast<int>(rows.size()) - 1)];
}

}  // namespace

BaseAbility* FindAbility(const pf::GameObject* go) {
    if (!go) return nullptr;
    for (const auto& c : go->components())
        if (auto* a = dynamic_cast<BaseAbility*>(c.get()); a && a->alive()) return a;
    return nullptr;
}

void BaseAbility::EndStrike() {
    // A scene being torn down destroys the camera and the HUD with the ability: its end runs no step on them.
    if (const pf::Engine* engine = pf::Engine::current(); engine && engine->sceneEnding()) return;
    if (ViewManager* vm = ViewManager::instance.get())
        if (GameViewUI* hud = vm->gameViewUI.get()) {
            hud->StartAbilityCD();
            hud->ShowOrHideBtn(true);
        }
    if (CameraControl* cam = CameraControl::intance.get()) {
        cam->IsAbilityConduct = false;
        cam->ChangeCamera();
    }
}

void BaseAbility::Emit(const char* state) const {
    if (!pf::Events::listening()) return;
    const Vector3 p = transform()->position();
    // After ExitPoint targetPos is the way out, so a later "arrived" or "ended" from a bomber or
    // fighter carries that point, not the unit's position.
    pf::Events::Emit("strike", {{"state", state},
                                {"kind", AbilityName(abilitType)},
                                {"position", {p.x, p.y, p.z}},
                                {"target", {targetPos.x, targetPos.y, targetPos.z}}});
}

void BaseAbility::FaceLevel(Vector3 point) {
    Vector3 d = point - transform()->position();
    d.y = 0;
    // A point straight above or below leaves no level direction for LookRotation, so the heading
    // stays as it is.
    if (d.sqrMagnitude() > 1e-10f) transform()->SetRotation(Quaternion::LookRotation(d));
}

void BaseAbility::SetTarget(pf::Transform* _target, std::function<void(bool)> _callback) {
    if (_target) targetPos = OldTargetPos = _target->position();
    target = _target;
    callback = std::move(_callback);
    FaceLevel(targetPos);
    isMove = true;
    PlaySoundFly();
    Emit("called");
}

void BaseAbility::ShootBomb() {
    for (int k = 0; k < static_cast<int>(bulletPosList.size()); ++k) Shoot(k, targetPos);
}

void BaseAbility::Shoot(int index, Vector3 _targetPos) {
    pf::Handle<BaseAbility> self(this);
    // With the default interval, indices 0 to 3 launch after 0, 0.3, 0.6 and 0.9 s. The aim is
    // fixed now, but the launch point is read at launch and so moves with the aircraft.
    StartDelay(ShootInterval * static_cast<float>(index), [self, index, _targetPos] {
        BaseAbility* a = self.get();
        if (!a || !a->Bullet) return;
        pf::Transform* point = index < static_cast<int>(a->bulletPosList.size()) ? a->bulletPosList[index].get() : nullptr;
        if (!point) point = a->transform();
        pf::GameObject* shell = pf::Instantiate(a->Bullet, point->position(), point->rotation());
        a->bulletList.push_back(shell);
        if (a->callback) {
            // Emptied before the call, so the launch is confirmed once, by whichever shot goes
            // first, even if cb leads back here.
            auto cb = std::move(a->callback);
            a->callback = nullptr;
            cb(true);
        }
        a->PlaySoundShoot();
        Vector3 aim = _targetPos;
        std::function<void()> arrive;
        if (index == 0) {
            // The projectile may outlive the ability (it leaves the scene): the strike still ends once.
            arrive = [self] {
                if (BaseAbility* b = self.get()) b->BulletArriveTarget();
                else BaseAbility::EndStrike();
            };
        } else {
            // Later projectiles scatter up to 3 units in x and z: an aim of (10, 0, 20) becomes 7
            // to 13 in x and 17 to 23 in z. They carry no arrival closure.
            aim = {pf::Random::Range(aim.x - 3, aim.x + 3), aim.y, pf::Random::Range(aim.z - 3, aim.z + 3)};
        }
        if (BaseBullet* b = shell->GetComponentInChildren<BaseBullet>(true))
            b->SetBullet(aim, a->target.get(), a->damagerange, a->damage, a->abilitType, std::move(arrive));
        if (index == 0) a->Emit("launched");
    });
}

void BaseAbility::ShootOrReport() {
    if (Bullet) {
        ShootBomb();
    } else if (callback) {
        auto cb = std::move(callback);
        callback = nullptr;
        cb(false);
    }
}

void BaseAbility::ScaleFromTables(const char* name) {
    StartPosition = transform()->position();
    const ConstantConfig& cfg = ConstantConfig::Instance();
    const Constant& c = Constant::Instance();
    for (const auto& row : cfg.abilityData)
        if (row.name == name) {
            damage = row.damageValue;
            damagerange = row.damagerange;
            break;
        }
    float addDamage = 0, rangeScale = 1;
    auto take = [&](const auto* r) {
        if (r) addDamage = r->damage, rangeScale = r->damagerange;
    };
    switch (abilitType) {
        case AbilityType::Bomber: take(LevelRow(cfg.bomberData, c.CurBomberLevel)); break;
        case AbilityType::Fighter: take(LevelRow(cfg.fighterData, c.CurFighterLevel)); break;
        case AbilityType::Missile: take(LevelRow(cfg.rocketData, c.CurMissileLevel)); break;
    }
    // The level row's damage is a fraction to add and its range a factor: 50 with 0.2 becomes 60,
    // and 10 with 1.5 becomes 15. An empty table leaves both unchanged. The results overwrite
    // their inputs, so this belongs in Start, run once.
    damage = damage * (1 + addDamage);
    damagerange = damagerange * rangeScale;
}

float BaseAbility::FlyStep(float dt) {
    pf::Transform* me = transform();
    const Vector3 p = me->position();
    // Taking the goal at the own height keeps the flight level. The move goes straight to the goal
    // even while the slerp is still turning the nose, and MoveTowards stops there instead of
    // overshooting.
    const Vector3 g{targetPos.x, p.y, targetPos.z};
    const Vector3 d = g - p;
    if (d.sqrMagnitude() > 1e-10f)
        me->SetRotation(Quaternion::Slerp(me->rotation(), Quaternion::LookRotation(d), RotateSpeed * dt));
    me->SetPosition(Vector3::MoveTowards(p, g, MoveSpeed * dt));
    return Vector3::Distance(me->position(), g);
}

void BaseAbility::ExitPoint() { targetPos = transform()->position() + transform()->forward() * 100.0f; }

void BaseAbility::ScheduleEnd(const char* kindName, std::function<void()> after) {
    pf::Log(std::string("First   BulletArriveTarget ") + kindName);
    Emit("arrived");
    // Repeated arrivals are still logged and emitted above, but they start no second wait and
    // their after is dropped.
    if (endDone_ || endPending_) return;
    endPending_ = true;
    pf::Handle<BaseAbility> self(this);
    endTimer_ = StartDelay(StrikeEndDelay, [self, after = std::move(after)] {
        if (BaseAbility* a = self.get()) a->RunEnd();
        if (after) after();
    });
}

void BaseAbility::RunEnd() {
    if (endDone_) return;
    // Both flags change before EndStrike, so a destruction that follows finds nothing pending in
    // OnDestroy.
    endDone_ = true;
    endPending_ = false;
    endTimer_ = {};
    Emit("ended");
    EndStrike();
}

void BaseAbility::OnDestroy() {
    // Leaving the scene before the 3 s are up ends the strike now.
    if (endPending_) {
        // This path skips the after step. An ability destroyed before the first landing has
        // nothing pending here; the closure of a first projectile still in flight then calls
        // EndStrike itself.
        endTimer_.Stop();
        RunEnd();
    }
}
