// Driver script commands that play the HUD as a player would, through injected finger events only:
// "aim NAME [DX DZ]" presses the drag area and steers the finger until the crosshair's ground point lies on
// the object; "fire" lets the shot go the way this scene fires; "ability [S]" waits (at most S seconds on the
// driver's clock, 30 by default) until the charged ability button shows, then taps it. Every wait is limited
// from the command's start.
#include <cmath>
#include <memory>
#include <string>

#include "battle/camera/camera_control.h"
#include "battle/hud/drag_ui_control.h"
#include "battle/hud/game_view_ui.h"
#include "battle/units/base_unit.h"
#include "platform/driver/driver.h"
#include "platform/driver/script.h"
#include "platform/input.h"
#include "platform/numtext.h"
#include "platform/scene.h"
#include "platform/screen.h"
#include "platform/time.h"

using pf::Vector2;
using pf::Vector3;

namespace {

// The drag area while it takes the finger (the HUD hides it during a shot).
DragUIControl* Area(GameViewUI* h) {
    if (!h || !h->AimCtr) return nullptr;
    DragUIControl* a = h->AimCtr->GetComponent<DragUIControl>();
    return a && a->isActiveAndEnabled() ? a : nullptr;
}

// Where the finger presses: the middle of the lower half, clear of the crosshair and the buttons.
Vector2 PressPoint() { return {pf::Screen::width() * 0.5f, pf::Screen::height() * 0.36f}; }

constexpr float kLimit = 10.0f;  // game seconds to bring the target under the crosshair
constexpr double kWaitLimit = 30.0;  // seconds from the command's start, waiting for the controls included
constexpr float kClose = 0.25f;  // world units
constexpr float kGain = 4.0f;    // per second: how quickly the pan closes the gap

// A command that follows another in the same frame would see the HUD before the finger events the other one
// injected have been routed: both commands below look first on the next frame.
class FingerCommand : public pf::ScriptCommand {
protected:
    // The active scene's HUD. A command asks every frame, and searching the whole scene each time costs more
    // than the rest of the step: the one found is kept while it lives in the active scene.
    GameViewUI* Hud() {
        pf::Scene* s = pf::SceneManager::GetActiveScene();
        GameViewUI* h = hud_.get();
        if (!h || h->gameObject()->scene() != s) hud_ = h = GameViewUI::InScene();
        return h;
    }
    bool Settled() {
        if (settled_) return true;
        settled_ = true;
        return false;
    }
    // Presses the area until it holds the finger; a press that something over it took (a panel still
    // closing) is lifted and tried again. True once the area is held.
    bool Held(DragUIControl* area) {
        if (area->isDrag) return true;
        const int frame = pf::Time::frameCount();
        if (pressFrame_ < 0) {
            pf::Input::InjectPointerDown(PressPoint());
            pressFrame_ = frame;
        } else if (frame - pressFrame_ >= 2) {
            pf::Input::InjectPointerUp(PressPoint());
            pressFrame_ = -1;
        }
        return false;
    }

private:
    pf::Handle<GameViewUI> hud_;
    bool settled_ = false;
    int pressFrame_ = -1;
};

class AimCommand : public FingerCommand {
public:
    AimCommand(std::string name, float dx, float dz) : name_(std::move(name)), dx_(dx), dz_(dz) {}

    bool Step(pf::Driver& driver, std::string& failure) override {
        // The whole command's limit counts from its start on the driver's clock, so no wait (hidden controls,
        // a paused game) outlasts it.
        if (begun_ < 0) begun_ = driver.clock();
        if (driver.clock() - begun_ > kWaitLimit) {
            failure = "aim " + name_ + ": not under the crosshair within 30 s (the controls stayed hidden)";
            return true;
        }
        if (!Settled()) return false;
        pf::GameObject* target = Target();
        if (!target) {
            failure = "aim " + name_ + ": no such object";
            return true;
        }
        if (const BaseUnit* unit = target->GetComponent<BaseUnit>(); unit && unit->isDeath) {
            failure = "aim " + name_ + ": the target is dead";
            return true;
        }
        GameViewUI* h = Hud();
        CameraControl* cam = CameraControl::intance.get();
        DragUIControl* area = Area(h);
        if (!h || !cam || !area) return false;  // the controls are hidden during a shot: wait for them
        if (start_ < 0) start_ = driver.clock();
        if (driver.clock() - start_ > kLimit) {
            failure = "aim " + name_ + ": not under the crosshair within 10 s";
            return true;
        }
        if (!Held(area)) return false;
        const Vector3 goal = target->transform()->position() + Vector3{dx_, 0, dz_};
        // A walking target: the pan also keeps up with its pace, so the gap closes on it too.
        const float now = pf::Time::time();
        Vector3 pace;
        if (lastAt_ >= 0 && now > lastAt_) pace = (goal - lastGoal_) * (1.0f / (now - lastAt_));
        pace.y = 0;
        lastGoal_ = goal;
        lastAt_ = now;
        Vector3 gap = goal - h->AimPoint();
        gap.y = 0;
        if (gap.magnitude() < kClose) {
            // Back on the press point: the pan stops and the finger stays down.
            pf::Input::InjectPointerMove(area->InitDownPos);
            return true;
        }
        // The pan moves the camera by the finger's offset over the radius, along its screen axes.
        Vector3 right = cam->transform()->right(), up = cam->transform()->up();
        right.y = 0, up.y = 0;
        const float speed = std::fmax(cam->DragSpeed, 1e-3f);
        const Vector3 want = gap * kGain + pace;  // world units a second
        const float sx = right.sqrMagnitude() > 1e-6f ? Vector3::Dot(want, right) / right.sqrMagnitude() : 0;
        const float sy = up.sqrMagnitude() > 1e-6f ? Vector3::Dot(want, up) / up.sqrMagnitude() : 0;
        Vector2 offset = Vector2{sx, sy} * (area->radius / speed);
        if (offset.magnitude() > area->radius) offset = offset * (area->radius / offset.magnitude());
        pf::Input::InjectPointerMove(area->InitDownPos + offset);
        return false;
    }

private:
    // The first active object of that name. Searching the whole scene every frame costs more than the step
    // itself: the one found is kept while it stays active under that name in the active scene.
    pf::GameObject* Target() {
        pf::GameObject* t = target_.get();
        if (t && t->alive() && t->activeInHierarchy() && t->name == name_ && t->scene() == pf::SceneManager::GetActiveScene())
            return t;
        t = pf::GameObject::Find(name_);
        target_ = t;
        return t;
    }

    std::string name_;
    pf::Handle<pf::GameObject> target_;
    float dx_, dz_;
    double begun_ = -1;  // the command's start
    double start_ = -1;  // the steering's start, once the controls show
    Vector3 lastGoal_;
    float lastAt_ = -1;
};

class FireCommand : public FingerCommand {
public:
    bool Step(pf::Driver& driver, std::string& failure) override {
        if (begun_ < 0) begun_ = driver.clock();
        if (driver.clock() - begun_ > kWaitLimit) {
            failure = "fire: the controls did not take the shot within 30 s";
            return true;
        }
        if (!Settled()) return false;
        GameViewUI* h = Hud();
        if (!h) {
            failure = "fire: no HUD in this scene";
            return true;
        }
        DragUIControl* area = Area(h);
        if (h->isShowShootBtn) return Button(h, area, failure);
        if (!h->isDelayShoot) {
            failure = "fire: this HUD fires neither by its button nor by a held release";
            return true;
        }
        if (!area) return false;  // hidden while a shell flies: wait for the controls
        if (!Held(area)) return false;
        if (area->DownTime <= area->DownTimelimit) return false;  // hold as long as a release needs
        pf::Input::InjectPointerUp(area->CurMovePos);
        return true;
    }

private:
    // Lift the finger, then tap the fire button where it shows.
    bool Button(GameViewUI* h, DragUIControl* area, std::string& failure) {
        if (area && area->isDrag && !lifted_) {
            pf::Input::InjectPointerUp(area->CurMovePos);
            lifted_ = true;
            return false;
        }
        if (!h->ShootBtn || !h->ShootBtn->activeInHierarchy()) return false;
        Vector2 at;
        if (!pf::ResolveClickTarget(h->ShootBtn->name, at, failure)) {
            failure = "fire: " + failure;
            return true;
        }
        pf::Input::InjectPointerDown(at);
        pf::Input::InjectPointerUp(at);
        return true;
    }

    bool lifted_ = false;
    double begun_ = -1;
};

// Taps the ability button once it is charged and shown; the HUD itself calls the strike in.
class AbilityCommand : public FingerCommand {
public:
    explicit AbilityCommand(float limit) : limit_(limit) {}

    bool Step(pf::Driver& driver, std::string& failure) override {
        if (start_ < 0) start_ = driver.clock();
        if (driver.clock() - start_ > limit_) {
            failure = "ability: the button was not ready within " + pf::NumText(limit_) + " s";
            return true;
        }
        if (!Settled()) return false;
        GameViewUI* h = Hud();
        if (!h) {
            failure = "ability: no HUD in this scene";
            return true;
        }
        DragUIControl* area = Area(h);
        if (area && area->isDrag) {
            // A finger still on the drag area lets go first, as a player's would.
            pf::Input::InjectPointerUp(area->CurMovePos);
            return false;
        }
        if (!h->AbilityCooldownComplete || !h->btnAbility || !h->btnAbility->activeInHierarchy()) return false;
        Vector2 at;
        std::string why;
        if (!pf::ResolveClickTarget(h->btnAbility->name, at, why)) return false;  // covered: wait
        pf::Input::InjectPointerDown(at);
        pf::Input::InjectPointerUp(at);
        return true;
    }

private:
    float limit_;
    double start_ = -1;
};

}  // namespace

void RegisterHudScriptCommands() {
    static bool done = false;
    if (done) return;
    done = true;
    pf::ScriptCommands::Register("aim", [](const std::vector<std::string>& args, std::string& error)
                                            -> std::unique_ptr<pf::ScriptCommand> {
        if (args.size() != 1 && args.size() != 3) {
            error = "aim NAME [DX DZ]";
            return nullptr;
        }
        float dx = 0, dz = 0;
        if (args.size() == 3) {
            dx = dz = NAN;
            try {
                dx = std::stof(args[1]);
                dz = std::stof(args[2]);
            } catch (...) {
            }
            if (!std::isfinite(dx) || !std::isfinite(dz)) {
                error = "aim: DX and DZ are numbers";
                return nullptr;
            }
        }
        return std::make_unique<AimCommand>(args[0], dx, dz);
    });
    pf::ScriptCommands::Register("fire", [](const std::vector<std::string>& args, std::string& error)
                                             -> std::unique_ptr<pf::ScriptCommand> {
        if (!args.empty()) {
            error = "fire takes no arguments";
            return nullptr;
        }
        return std::make_unique<FireCommand>();
    });
    pf::ScriptCommands::Register("ability", [](const std::vector<std::string>& args, std::string& error)
                                                -> std::unique_ptr<pf::ScriptCommand> {
        if (args.size() > 1) {
            error = "ability [S]";
            return nullptr;
        }
        float limit = 30;
        if (!args.empty()) {
            limit = -1;
            try {
                limit = std::stof(args[0]);
            } catch (...) {
            }
            if (!std::isfinite(limit) || limit < 0 || limit > 1e7f) {
                error = "ability: S is a number of seconds";
                return nullptr;
            }
        }
        return std::make_unique<AbilityCommand>(limit);
    });
}
