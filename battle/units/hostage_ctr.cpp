/*
 * Runs a hostage from its set-up to its wreck. While the game is in play and the hostage lives,
 * Update keeps the HUD markers in place, times the calls for help and matches path and animation
 * to aiState. MakeDamage takes hits and passes a fatal one to Die, which throws the ragdolls and
 * leaves the wreck for later. IsShowUI, set by SetHpUIShow, decides whether a call is seen.
 */
#include "battle/units/hostage_ctr.h"

#include <algorithm>

#include "battle/hud/game_view_ui.h"
#include "battle/hud/hp_ui.h"
#include "battle/level_manager.h"
#include "battle/units/npc_path.h"
#include "battle/units/ragdoll_ctr.h"
#include "battle/units/unit_death.h"
#include "battle/units/unit_nav.h"
#include "battle/units/unit_scaling.h"
#include "battle/units/unit_ui.h"
#include "battle/view_manager.h"
#include "core/animator_manager.h"
#include "core/constant.h"
#include "core/position_convert.h"
#include "platform/events.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/time.h"

using pf::GameObject;
using pf::Vector3;

PF_COMPONENT(HostageCtr) {
    BaseUnitFields(r);
    r.Field("AniNameIdle", &HostageCtr::AniNameIdle);
    r.Field("AniNameIdle2", &HostageCtr::AniNameIdle2);
    r.Field("AniNameIdle3", &HostageCtr::AniNameIdle3);
    r.Field("AniNameMove", &HostageCtr::AniNameMove);
    r.Field("AniNameAttack", &HostageCtr::AniNameAttack);
    r.Field("AniNameDie", &HostageCtr::AniNameDie);
    r.Field("AniNameRun", &HostageCtr::AniNameRun);
    r.Field("AniNameHelp", &HostageCtr::AniNameHelp);
    r.Field("SelfBoomEffext", &HostageCtr::SelfBoomEffext);
    r.Field("BurnEffrct", &HostageCtr::BurnEffrct);
    r.Field("animator", &HostageCtr::animator);
    r.Field("ShowObj", &HostageCtr::ShowObj);
    r.Field("HideObj", &HostageCtr::HideObj);
}

namespace {
void MoveToScreenPoint(GameObject* marker, Vector3 world) {
    if (!marker) return;
    const pf::Vector2 s = PositionConvert::WorldPointToScreenPoint(world);
    marker->transform()->SetPosition({s.x, s.y, 0});
}
}  // namespace

void HostageCtr::Awake() {
    npcPath = GetComponent<NpcPath>();
    // Looks at direct children only; a ragdoll deeper in the hierarchy is not collected.
    for (int i = 0; i < transform()->childCount(); ++i)
        if (RagdollCtr* r = transform()->GetChild(i)->gameObject()->GetComponent<RagdollCtr>())
            ragdollCtrList.push_back(r);
}

void HostageCtr::OnEnable() {
    Show(HpImg, true);
    Show(HostageImg, true);
}

void HostageCtr::Start() {
    isDeath = false;
    animator = GetComponent<pf::Animator>();
    if (pf::Animator* a = animator.get()) animNames = AnimatorManager::GetAnimatonClipArray(a);
    ScaleByLevel(Hp, Damage);
    // Taken after the scaling, so that Hp / TotalHp starts at 1 whatever the level.
    TotalHp = Hp;
    NpcPath* p = npcPath.get();
    // A hostage without a living path parent stands still from the outset.
    aiState = p && p->PathParent.alive() ? AIState::Move : AIState::Idle;
    // The first call for help; a hostage whose tip is not made by then (play not started) never calls.
    pf::Handle<HostageCtr> self(this);
    // Opens the series of calls: the first comes at about 5 s and hides at 7 s, when the interval
    // timer in Update takes over. In unbroken play three more follow at about 13, 19 and 25 s.
    StartDelay(5.0f, [self] {
        HostageCtr* h = self.get();
        if (!h || !h->HostageTip.alive()) return;
        h->ShowTipFor(h->HelpShowTime);
        h->StartDelay(h->HelpShowTime, [self] {
            if (HostageCtr* h = self.get()) h->IsintervalShow = true;
        });
    });
}

void HostageCtr::ShowTipFor(float seconds) {
    if (IsShowUI) Show(HostageTip, true);
    // The event goes out even with the UI hidden; its "shown" value tells the two cases apart.
    pf::Events::Emit("hostageCall", {{"name", gameObject()->name}, {"shown", IsShowUI}});
    // The hostage may be destroyed before the delay is up, so the callback holds a handle and not
    // this.
    pf::Handle<HostageCtr> self(this);
    StartDelay(seconds, [self] {
        if (HostageCtr* h = self.get()) Show(h->HostageTip, false);
    });
}

void HostageCtr::PlayAnimation(const std::string& _name, const std::string& _aniState, std::function<void()> action,
                               float _DelayTime) {
    PlayUnitAnimation(animator.get(), _name, _aniState, std::move(action), _DelayTime);
}

void HostageCtr::UpdateMarkers() {
    GameViewUI* hud = Hud();
    if (!hud) return;
    pf::Transform* me = transform();
    // The bar is tested by its handle and so is made again if lost, whereas the two images below
    // have flags and are asked for once, even if the HUD returns nothing.
    if (!HpImg) {
        HpImg = hud->CreateHpUI(me);
        if (HpUI* bar = BarOf(HpImg)) bar->SetProCamp(this);
    }
    if (HpUI* bar = BarOf(HpImg)) bar->UpdatePosition(me->position(), me);
    if (!imgMade_) {
        imgMade_ = true;
        HostageImg = hud->CreateHostageUI(me);
    } else {
        MoveToScreenPoint(HostageImg.get(), me->position());
    }
    if (!tipMade_) {
        tipMade_ = true;
        HostageTip = hud->CreateHostageTipUI(me);
        // Starts hidden, since the tip belongs to the calls and ShowTipFor brings it up.
        Show(HostageTip, false);
    } else {
        MoveToScreenPoint(HostageTip.get(), me->position());
    }
}

void HostageCtr::Update() {
    if (Constant::Instance().GameState != _GameState::Game || isDeath) return;
    UpdateMarkers();
    if (IsintervalShow) {
        CurTime += pf::Time::deltaTime();
        if (CurTime > 6) {
            CurTime = 0;
            ShowTipFor(HelpShowTime);
            ShowNum += 1;
            if (ShowNum >= 3) IsintervalShow = false;
        }
    }
    NpcPath* p = npcPath.get();
    if (aiState == AIState::Move) {
        // NpcPath steers only while isMove is set, so the state is passed on to it each frame.
        if (p) p->isMove = true;
        PlayAnimation(AniNameMove, "move", nullptr, 1);
    } else if (aiState == AIState::Idle) {
        if (p) p->isMove = false;
        if (enemyCampType == EnemyCampType::Hostage) {
            PlayAnimation(AniNameHelp, "help", nullptr, 1);
        } else if (AniState != "idle") {
            // Drawn only on entering idle; without the AniState test a new clip would be picked
            // each frame.
            const std::string* idles[] = {&AniNameIdle, &AniNameIdle2, &AniNameIdle3};
            PlayAnimation(*idles[pf::Random::Range(0, 3)], "idle", nullptr, 1);
        }
    }
}

void HostageCtr::MakeDamage(float damage, Vector3 pos, Vector3 targetpos, bool isWeapon) {
    (void)targetpos;
    // Comes first so that a dead hostage neither brings up the tip nor dies twice.
    if (isDeath) return;
    if (ViewManager* vm = ViewManager::instance.get()) vm->ShowTip("Do not shoot hostage!");
    if (isWeapon) damage = ClampWeaponHit(damage, Hp, TotalHp);
    // Read after the clamp and before the subtraction, because the bar is given both the old and
    // the new value.
    const float oldHp = Hp;
    Hp -= damage;
    if (Hp <= 0) {
        Die(pos);
    } else if (isWeapon) {
        // Other damage lowers Hp just the same but does not bring up the bar.
        if (HpUI* bar = RevealHitBar()) {
            bar->ReviseProgress(Hp / TotalHp, oldHp, Hp, TotalHp);
            HideHitBarLater();
        }
    }
    if (LevelManager* lm = LevelManager::Instance.get(); lm && lm->CurHostageNum <= 0)
        if (ViewManager* vm = ViewManager::instance.get()) vm->ShowOverView(false, 1);
}

void HostageCtr::Die(Vector3 pos) {
    UnitDeath::Begin(*this);
    Show(ShowObj, true);
    Show(HideObj, false);
    // Switching the path off keeps it from giving the agent new destinations after death.
    if (NpcPath* p = npcPath.get(); p && UnitNav::HasAgent(gameObject())) p->SetEnabled(false);
    // Points away from pos with length 100: a hostage standing at (3, 0, 4) from it is pushed by
    // (60, 0, 80).
    const Vector3 push = (transform()->position() - pos).normalized() * 100;
    for (auto& h : ragdollCtrList)
        if (RagdollCtr* r = h.get()) r->Death(push);
    // The lambda captures nothing and reads path, image and effect from the hostage it is handed,
    // so it sees their values at the end of the delay.
    UnitDeath::AfterDelay<HostageCtr>(*this, [](HostageCtr& h) {
        UnitDeath::Wreck(h, h.npcPath.get(), h.HostageImg.get(), h.BurnEffrct);
    });
}

void HostageCtr::SetHpUIShow(bool type) {
    Show(HpImg, type);
    Show(HostageImg, type);
    IsShowUI = type;
    // Showing the UI again does not bring the tip back; it waits for the next call.
    if (!type) Show(HostageTip, false);
}
