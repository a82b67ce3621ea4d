#include "battle/hud/tip_popup.h"

#include "platform/events.h"
#include "platform/resources.h"
#include "platform/ui/text.h"

pf::GameObject* ShowTipPopup(pf::Handle<pf::GameObject>& tip, pf::Transform* parent, const std::string& text) {
    pf::GameObject* g = tip.get();
    if (!g) {
        const pf::Template* t = pf::Resources::LoadTemplate("UI/imgTip");
        if (!t) return nullptr;
        g = pf::Instantiate(t, parent);
        g->transform()->SetAsLastSibling();
        tip = g;
    }
    g->SetActive(true);
    // The player reads the first text among the tip's children; without one only the log has it.
    if (pf::Text* label = g->GetComponentInChildren<pf::Text>(true)) label->text = text;
    pf::Events::Emit("tip", {{"text", text}});
    return g;
}
