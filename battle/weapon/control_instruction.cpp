/*
 * Carries out scripted instructions: placing weapons, firing them, toggling the aim controls and
 * adjusting the camera anchor of a fired shell. The methods that take a name resolve it through
 * Named and pass the object on to the version that does the work. Delayed steps look their objects
 * up again when they run, since these may have gone. RunFollw needs FollowTrget to be set before
 * it is called.
 */
#include "battle/weapon/control_instruction.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "battle/hud/game_view_ui.h"
#include "battle/weapon/rocket.h"
#include "battle/weapon/weapon_control.h"
#include "core/constant.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/ui/ui_event.h"

PF_COMPONENT(ControlInstruction) {}
PF_INVOKABLE(ControlInstruction, HideUI);
PF_INVOKABLE(ControlInstruction, ProhibitTouche);
PF_INVOKABLE(ControlInstruction, OpenTouche);
PF_INVOKABLE(ControlInstruction, SetFollowDistance);
PF_INVOKABLE(ControlInstruction, RunFollw);
PF_INVOKABLE(ControlInstruction, CreatorWeaponAt);
PF_INVOKABLE(ControlInstruction, OpenFireAt);
PF_INVOKABLE(ControlInstruction, SetFollowTrgetNamed);

namespace {
// Every component of a type in the scene, roots in order, each depth-first.
template <class T>
std::vector<T*> AllInScene() {
    std::vector<T*> out;
    if (pf::Scene* s = pf::SceneManager::GetActiveScene())
        for (pf::GameObject* root : s->GetRootGameObjects())
            for (T* t : root->GetComponentsInChildren<T>(true)) out.push_back(t);
    return out;
}

// An unknown name gives a warning and null, and the calling instruction is then skipped.
pf::GameObject* Named(const std::string& name) {
    pf::Scene* s = pf::SceneManager::GetActiveScene();
    pf::GameObject* go = s ? s->FindObject(name, true) : nullptr;
    if (!go) pf::LogWarning("ControlInstruction: no object " + name);
    return go;
}
}  // namespace

// Reads a marker's name as seconds: "1.5" and "+1.5" give 1.5, while "1.5s", "inf" and an empty
// name give 0. A negative number is returned as it is.
float MarkerDelay(const std::string& name) {
    // Decimal only, whatever the C locale: "0x2" is a name, not two seconds.
    const char* begin = name.data();
    const char* const end = begin + name.size();
    // from_chars does not accept a leading plus, so it is stepped over here.
    if (begin != end && *begin == '+') ++begin;
    float v = 0;
    const auto [stop, ec] = std::from_chars(begin, end, v, std::chars_format::general);
    if (ec != std::errc() || stop != end || !std::isfinite(v)) return 0;
    return v;
}

void ControlInstruction::CreatorWeapon(pf::Transform* Weapons) {
    if (!Weapons) return;
    const Constant& c = Constant::Instance();
    const WeaponData* row = nullptr;
    for (const auto& r : c.weaponData)
        if (r.Index == c.CurUseWeapon) {
            row = &r;
            break;
        }
    // CurUseWeapon is matched against Index first and only then used as a position: with rows
    // indexed 10 and 20, a value of 1 matches neither and picks the second row.
    if (!row && c.CurUseWeapon >= 0 && c.CurUseWeapon < static_cast<int>(c.weaponData.size()))
        row = &c.weaponData[c.CurUseWeapon];
    if (!row) return;
    const pf::Template* t = pf::Resources::LoadTemplate("Prefabs/" + row->ResPath);
    if (!t) return;
    // Each direct child of Weapons is a mount and gets its own copy, placed at the mount's
    // position and rotation before it is attached.
    for (int i = 0; i < Weapons->childCount(); ++i) {
        pf::Transform* spot = Weapons->GetChild(i);
        pf::GameObject* copy = pf::Instantiate(t, spot->position(), spot->rotation());
        copy->transform()->SetParent(spot);
    }
}

void ControlInstruction::AimControls(bool show) {
    StartDelay(0.1f, [show] {
        // The search runs after the delay, so a HUD created in the meantime is found. Only the
        // first HUD is changed.
        for (GameViewUI* hud : AllInScene<GameViewUI>()) {
            if (hud->AimCtr) hud->AimCtr->SetActive(show);
            if (hud->aimImage) hud->aimImage->SetActive(show);
            return;
        }
    });
}

void ControlInstruction::ProhibitTouche() { AimControls(false); }
void ControlInstruction::OpenTouche() { AimControls(true); }

void ControlInstruction::OpenFire(pf::Transform* Node) {
    // The child count is the divisor below, so a node without markers must be turned away here.
    if (!Node || Node->childCount() == 0) return;
    const std::vector<WeaponControl*> weapons = AllInScene<WeaponControl>();
    for (size_t i = 0; i < weapons.size(); ++i) {
        // Weapons take the markers in turn: five weapons and two markers give 0, 1, 0, 1, 0.
        pf::GameObject* marker = Node->GetChild(static_cast<int>(i % Node->childCount()))->gameObject();
        pf::Handle<WeaponControl> w(weapons[i]);
        pf::Handle<pf::GameObject> m(marker);
        // The delay is read from the name now, but ShootRocket gets the marker as it stands when
        // the timer fires.
        StartDelay(MarkerDelay(marker->name), [w, m] {
            // The weapon or its marker may be gone by then.
            if (WeaponControl* wc = w.get())
                if (pf::GameObject* mk = m.get()) wc->ShootRocket(mk);
        });
    }
}

void ControlInstruction::RunFollw(float time) {
    // This checks the target at the time of the call; the delayed step checks again because the
    // target can vanish while it waits.
    if (!FollowTrget) {
        pf::LogError("设置跟踪目标 SetFollowTrget");
        return;
    }
    pf::Handle<ControlInstruction> self(this);
    StartDelay(time, [self] {
        ControlInstruction* ci = self.get();
        pf::GameObject* root = ci ? ci->FollowTrget.get() : nullptr;
        WeaponControl* w = root ? root->GetComponentInChildren<WeaponControl>(true) : nullptr;
        // Lastrocket is read when the timer fires, so a shell fired during the wait is the one
        // used.
        Rocket* shell = w ? w->Lastrocket.get() : nullptr;
        pf::Transform* anchor = shell ? shell->FollewGbj.get() : nullptr;
        if (!shell || !anchor) return;  // nothing fired yet, or the shell has gone
        shell->DelayCameraFollew = 0;
        // The offset is scaled in place: a FollowDistance of 2 doubles it, and a second run on the
        // same shell makes it four times the original.
        anchor->SetLocalPosition(anchor->localPosition() * ci->FollowDistance);
    });
}

void ControlInstruction::CreatorWeaponAt(std::string weapons) {
    if (pf::GameObject* g = Named(weapons)) CreatorWeapon(g->transform());
}

void ControlInstruction::OpenFireAt(std::string node) {
    if (pf::GameObject* g = Named(node)) OpenFire(g->transform());
}

void ControlInstruction::SetFollowTrgetNamed(std::string obj) {
    if (pf::GameObject* g = Named(obj)) SetFollowTrget(g);
}
