// The battle HUD types its tips with the menus' typewriter.
#include "battle/hud/game_view_ui.h"
#include "menus/widgets/typewriter_effect.h"

namespace {
[[maybe_unused]] const bool g_installed = [] {
    GameViewUI::TypeTip = [](pf::GameObject* text, const std::string& words, std::function<void()> done) {
        TypewriterEffect* t = text ? text->GetComponent<TypewriterEffect>() : nullptr;
        if (!t) return false;
        t->StartEffect(words, std::move(done));
        return true;
    };
    return true;
}();
}  // namespace
