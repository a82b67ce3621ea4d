/*
 * Runs a pop-up that holds the game at time scale 0 while it offers boosts. Start freezes time,
 * hands the reels their lists and hides the HUD; after that a boost button leads through a video,
 * and the close button leaves without one. Both ways end in CloseOff, which brings back the HUD
 * and the time scale, destroys the pop-up and calls CloseBack. With game time standing still,
 * Update advances the clip by hand and the delays ask for real time.
 */
#include "menus/level_loop/start_rv_view.h"

#include <cstdlib>

#include "battle/hud/drag_ui_control.h"
#include "battle/hud/game_view_ui.h"
#include "battle/view_manager.h"
#include "core/data_manager.h"
#include "core/krelmo_ad_manager.h"
#include "core/report_manager.h"
#include "core/static_utils.h"
#include "core/tween_value.h"
#include "menus/level_loop/roll_item.h"
#include "menus/menu_events.h"
#include "platform/numtext.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/time.h"

PF_COMPONENT(StartRVView) {
    r.Field("animation_", &StartRVView::animation_);
    r.Field("jump", &StartRVView::jump);
    r.Field("CloseBtn", &StartRVView::CloseBtn);
}
PF_INVOKABLE(StartRVView, Skill);

// The list holds length + 1 entries, as the loop's k = 0 adds start a second time. abs keeps the
// remainder from going negative: start 2, step -1, length 4 gives 2, 2, 1, 0, 1, the last from |2
// - 3| % 3.
std::vector<int> StartRVView::ReelList(int start, int step, int length) {
    std::vector<int> list{start};
    for (int k = 0; k < length; ++k) list.push_back(std::abs(start + k * step) % 3);
    return list;
}

std::vector<std::vector<int>> StartRVView::RollLists() {
    std::vector<int> order{0, 1, 2};
    // Shuffling in place keeps order a permutation of 0, 1 and 2, so no two reels start on the
    // same value.
    for (int i = 2; i > 0; --i) std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(pf::Random::Range(0, i + 1))]);
    const int draw = pf::Random::Range(0, 10);
    // An odd draw is the step itself and an even one gives -1: 7 stays 7, 4 becomes -1. The reels
    // share this step and differ in start and length.
    const int step = draw % 2 == 1 ? draw : -1;
    std::vector<std::vector<int>> reels;
    for (const int s : order) reels.push_back(ReelList(s, step, pf::Random::Range(8, 15)));
    return reels;
}

void StartRVView::OnEnable() { menus::ScreenEvent("StartRV", true); }
void StartRVView::OnDisable() { menus::ScreenEvent("StartRV", false); }

void StartRVView::Start() {
    ReportManager::Instance().ReportEvent("RV_startrv_UIShow");
    DataManager::Instance().LetterBulletScale = 1;
    pf::Time::SetTimeScale(0);
    transform()->SetLocalScale({0, 0, 0});
    pf::Handle<pf::Transform> self(transform());
    TweenValue::StopTween(gameObject(), 0.2f, [self](float v) {
        if (pf::Transform* t = self.get()) t->SetLocalScale({v, v, v});
    });
    if (pf::Animation* a = animation_.get()) clipPlaying_ = a->state("huadong") != nullptr;
    transform()->SetAsLastSibling();
    const std::vector<RollItem*> reels = gameObject()->GetComponentsInChildren<RollItem>(true);
    if (reels.size() == 3) {
        const auto lists = RollLists();
        for (size_t i = 0; i < 3; ++i) reels[i]->InitData(lists[i]);
    }
    if (pf::GameObject* j = jump.get()) j->SetActive(false);
    pf::Handle<StartRVView> me(this);
    // The close button works only once it shows, 2 s of real time after opening.
    StaticUtils::DelayToDo(this, 2.0f, [me] {
        StartRVView* v = me.get();
        if (!v) return;
        if (pf::GameObject* j = v->jump.get()) j->SetActive(true);
        if (pf::Button* b = v->CloseBtn.get()) b->onClick.AddListener([me] {
            if (StartRVView* o = me.get()) o->Close();
        });
    }, true);
    HideHud();
}

void StartRVView::Update() {
    if (!clipPlaying_) return;
    pf::Animation* a = animation_.get();
    pf::AnimationState* s = a ? a->state("huadong") : nullptr;
    if (!s) {
        clipPlaying_ = false;
        return;
    }
    // Scaled time would add nothing at time scale 0, hence the unscaled delta. A looping clip
    // keeps its overshoot: 1.05 s into a 1 s clip goes on at 0.05 s.
    s->time += pf::Time::unscaledDeltaTime();
    if (s->time >= s->length) {
        if (s->wrapMode == pf::WrapMode::Loop) s->time -= s->length;
        else {
            // The clip is still sampled once below, so it comes to rest on its last pose.
            s->time = s->length;
            clipPlaying_ = false;
        }
    }
    a->Sample();
}

void StartRVView::HideHud() {
    GameViewUI* hud = GameViewUI::InScene();
    if (!hud) return;
    pf::Transform* t = hud->transform();
    for (int i = 0; i < t->childCount(); ++i) {
        pf::GameObject* child = t->GetChild(i)->gameObject();
        // Children already hidden are not recorded, or CloseOff would switch on things that were
        // off before.
        if (!child->activeSelf()) continue;
        hidegameobjs.emplace_back(child);
        child->SetActive(false);
        // The drag area stays, so the finger still moves the camera.
        if (child->GetComponent<DragUIControl>()) child->SetActive(true);
    }
}

void StartRVView::Skill(int Skilltype) {
    // One video at a time; its outcome decides.
    if (videoPending_ || closed_) return;
    ReportManager::Instance().ReportEvent("RV_startrv_" + pf::NumText(Skilltype + 1) + "_click");
    // Set before the call, so that an outcome reported at once clears the flag instead of being
    // overwritten.
    videoPending_ = true;
    pf::Handle<StartRVView> me(this);
    KrelmoAdManager::instance().ShowVideo(
        [me, Skilltype](bool watched) {
            StartRVView* v = me.get();
            if (!v) return;
            v->videoPending_ = false;
            if (!watched) {
                v->TipForTwoSeconds("Video not completed playing");
                return;
            }
            // CloseOff calls CloseBack, so that callback runs before the boost flag below is set.
            v->CloseOff();
            DataManager& dm = DataManager::Instance();
            if (Skilltype == 0) dm.IsAddMaxBulletSpeed = true;
            else if (Skilltype == 1) dm.IsAddAddBulletDamage = true;
            else if (Skilltype == 2) dm.IsLetterBullet = true;
        },
        [me] {
            StartRVView* v = me.get();
            if (!v) return;
            v->videoPending_ = false;
            v->TipForTwoSeconds("Video loading failed");
        });
}

void StartRVView::TipForTwoSeconds(const std::string& text) {
    ViewManager* vm = ViewManager::instance.get();
    if (!vm) return;
    vm->ShowTip(text);
    // The level's own tip hides on game time, which stands still here.
    pf::Handle<pf::GameObject> tip(vm->GetTipsObj());
    StaticUtils::DelayToDo(this, 2.0f, [tip] {
        if (pf::GameObject* g = tip.get()) g->SetActive(false);
    }, true);
}

void StartRVView::Close() {
    // Tested ahead of the report, so a repeated click does not count a second close.
    if (closed_) return;
    ReportManager::Instance().ReportEvent("RV_startrv_UIClose");
    CloseOff();
}

void StartRVView::CloseOff() {
    if (closed_) return;
    // Set before anything else, so a CloseBack that closes again finds the work done.
    closed_ = true;
    for (auto& h : hidegameobjs)
        if (pf::GameObject* g = h.get()) g->SetActive(true);
    pf::Time::SetTimeScale(1);
    pf::Destroy(gameObject());
    if (CloseBack) CloseBack();
}
