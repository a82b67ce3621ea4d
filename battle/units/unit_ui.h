// Small look-ups the units and screens of a level share: the HUD, shown flags, health bars.
#pragma once

#include "battle/hud/game_view_ui.h"
#include "battle/hud/hp_ui.h"
#include "battle/view_manager.h"

// The level's HUD, or none outside a level scene.
inline GameViewUI* Hud() {
    ViewManager* vm = ViewManager::instance.get();
    return vm ? vm->gameViewUI.get() : nullptr;
}

inline void Show(const pf::Handle<pf::GameObject>& h, bool on) {
    if (pf::GameObject* g = h.get()) g->SetActive(on);
}

inline HpUI* BarOf(const pf::Handle<pf::GameObject>& h) {
    pf::GameObject* g = h.get();
    return g ? g->GetComponent<HpUI>() : nullptr;
}
