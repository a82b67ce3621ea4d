/*
 * Switches a level's screens by showing and hiding their objects. Awake publishes the instance and
 * builds the ammo screen; Start finds the other screens by child name and hides them. StartGame
 * then brings up the HUD, and ShowOverView ends the level, with the shared GameState letting only
 * the first ending through. Tips reuse one handle and one hide timer.
 */
#include "battle/view_manager.h"

#include "battle/hud/ammo_view_ui.h"
#include "battle/camera/camera_control.h"
#include "battle/hud/game_view_ui.h"
#include "battle/hud/tip_popup.h"
#include "battle/units/unit_ui.h"
#include "core/audio_manager.h"
#include "core/constant.h"
#include "core/report_manager.h"
#include "platform/events.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"

using pf::GameObject;

PF_COMPONENT(ViewManager) {}

namespace {
GameObject* Child(pf::Transform* t, const char* name) {
    pf::Transform* c = t->Find(name);
    return c ? c->gameObject() : nullptr;
}

void PlayByName(const char* name) {
    if (AudioManager* a = AudioManager::instance()) a->AudioPlayByRes(name);
}
}  // namespace

void ViewManager::Awake() {
    instance = this;
    // Without a canvas the static sizes keep their earlier values, 1080 by 1920 at first.
    if (const pf::Canvas* canvas = GetComponent<pf::Canvas>()) {
        const pf::Vector2 size = canvas->canvasSize();
        CanvasWidth = size.x;
        CanvasHeight = size.y;
    }
    // If the template is missing, both ammo handles stay empty and ShowAmmoView does nothing.
    if (const pf::Template* t = pf::Resources::LoadTemplate("UI/AmmoUI")) {
        GameObject* copy = pf::Instantiate(t, transform());
        AmmoViewUI_ = copy;
        ammoViewUI = copy->GetComponent<AmmoViewUI>();
    }
}

void ViewManager::Start() {
    StartViewUI = Child(transform(), "Start");
    GameViewUI_ = Child(transform(), "Game");
    OverViewUI = Child(transform(), "Over");
    UnlockViewUI = Child(transform(), "Unlock");
    if (GameObject* g = GameViewUI_.get()) gameViewUI = g->GetComponent<GameViewUI>();
    // LevelOverScreen is not itself a component, so the result is cast across to Component to fit
    // the handle; ShowOverView casts it back.
    if (GameObject* g = OverViewUI.get()) overViewUI = dynamic_cast<pf::Component*>(g->GetComponent<LevelOverScreen>());
    Show(StartViewUI, false);
    Show(GameViewUI_, false);
    Show(OverViewUI, false);
    Show(UnlockViewUI, false);
    const Constant& c = Constant::Instance();
    // Level 1 goes without the start screen. If OpenBuildLvl were 5, levels 2 to 5 would show it
    // and level 6 would not.
    if (c.CurLevel != 1 && c.CurLevel <= c.OpenBuildLvl) Show(StartViewUI, true);
}

void ViewManager::StartGame() {
    // Leaving the Over state is what allows ShowOverView to act again.
    Constant::Instance().GameState = _GameState::Game;
    Show(StartViewUI, false);
    Show(OverViewUI, false);
    Show(GameViewUI_, true);
    if (GameViewUI* hud = gameViewUI.get()) hud->SetGameShowUI();
    if (CameraControl* cam = CameraControl::intance.get()) cam->ChangeCamera();
    PlayByName("Gogogo");
    pf::Events::Emit("gameStart", {{"level", Constant::Instance().CurLevel}});
}

void ViewManager::ShowOverView(bool type, int indexFail) {
    Constant& c = Constant::Instance();
    // When a win and a loss both arrive, the first one counts: the second returns before it can
    // emit an event or schedule a screen.
    if (c.GameState == _GameState::Over) return;
    c.GameState = _GameState::Over;
    pf::Events::Emit("levelEnd", {{"win", type}, {"failIndex", indexFail}});
    if (c.CurLevel == 1) ReportManager::Instance().ReportEvent("gameOver");
    // The delayed steps hold a handle instead of this, so they do nothing if the scene's switcher
    // has gone.
    pf::Handle<ViewManager> self(this);
    auto switchScreens = [self, type, indexFail] {
        if (ViewManager* v = self.get()) {
            Show(v->StartViewUI, false);
            Show(v->GameViewUI_, false);
            Show(v->OverViewUI, true);
            if (auto* over = dynamic_cast<LevelOverScreen*>(v->overViewUI.get())) over->ShowOverView(type, indexFail);
        }
    };
    if (type) {
        StartDelay(0.5f, [] { PlayByName("MissionCompleted"); });
        StartDelay(2.5f, switchScreens);
    } else {
        std::string text;
        // An index outside the table, such as -1, leaves the text empty.
        if (indexFail >= 0 && indexFail < static_cast<int>(c.FailText.size())) text = c.FailText[indexFail];
        // The end-of-level text replaces whatever tip shows, so a hit's tip cannot swallow it.
        StartDelay(0.5f, [self, text] {
            if (ViewManager* v = self.get()) v->ShowTipNow(text, true);
        });
        // The failure tip appears at 0.5 s and hides 2 s later, at 2.5 s, so it is gone before the
        // screens change at 3 s.
        StartDelay(3.0f, switchScreens);
    }
}

void ViewManager::ShowAmmoView() {
    Show(AmmoViewUI_, true);
    if (AmmoViewUI* a = ammoViewUI.get()) a->ShowOrHide(true);
}

void ViewManager::ShowUnlockView() {
    Show(OverViewUI, false);
    Show(UnlockViewUI, true);
}

void ViewManager::ShowTip(const std::string& str) { ShowTipNow(str, false); }

void ViewManager::ShowTipNow(const std::string& str, bool replace) {
    GameObject* tip = tipObj.get();
    // A plain tip that arrives while another is visible is dropped, not queued.
    if (tip && tip->activeSelf() && !replace) return;
    // On failure the stored text and the running hide timer stay as they were.
    if (!ShowTipPopup(tipObj, transform(), str)) return;
    tipText_ = str;
    // A newer tip owns the hide; the older hide is dropped.
    tipHide_.Stop();
    pf::Handle<ViewManager> self(this);
    // Each accepted tip gets its full time: one shown at 0 s and replaced at 1 s hides at 3 s, not
    // at 2 s.
    tipHide_ = StartDelay(2.0f, [self] {
        if (ViewManager* v = self.get())
            if (GameObject* t = v->tipObj.get()) t->SetActive(false);
    });
}

std::string ViewManager::CurrentTip() const {
    GameObject* tip = tipObj.get();
    if (!tip || !tip->activeSelf()) return {};
    const pf::Text* label = tip->GetComponentInChildren<pf::Text>(true);
    // The label is the first source; tipText_ answers when the tip object has no Text.
    return label ? label->text : tipText_;
}

GameObject* ViewManager::CreateStartTip() {
    const pf::Template* t = pf::Resources::LoadTemplate("UI/StartTip");
    return t ? pf::Instantiate(t, transform()) : nullptr;
}
