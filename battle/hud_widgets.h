// The few widget pieces the HUD reads and writes: a label, a picture with a fill, a button's run-time
// listeners. Kept to what the battle HUD needs until the shared UI canvas takes their place.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

class HudText : public pf::Component {
public:
    ~HudText() override;
    std::string text;
    pf::Color color = pf::Color::white();
};

class HudImage : public pf::Component {
public:
    ~HudImage() override;
    std::string sprite;  // resource path, "UI/..."
    pf::Color color = pf::Color::white();
    float fillAmount = 1;
    bool raycastTarget = true;
    pf::Vector2 size{100, 100};  // the rect's size in canvas units
    void SetFill(float f) { fillAmount = pf::Mathf::Clamp01(f); }
};

class HudButton : public pf::Component {
public:
    ~HudButton() override;
    // What the scene binds (its owner's operation); run-time listeners never remove it.
    std::function<void()> authored;
    std::vector<std::function<void()>> listeners;  // added at run time
    void RemoveAllListeners() { listeners.clear(); }
    void AddListener(std::function<void()> f) { listeners.push_back(std::move(f)); }
    // A click: the scene's binding, then the run-time listeners.
    void Click();
};

namespace hud {
inline HudText* Text(const pf::Handle<pf::GameObject>& g) { return g ? g->GetComponent<HudText>() : nullptr; }
inline HudImage* Image(const pf::Handle<pf::GameObject>& g) { return g ? g->GetComponent<HudImage>() : nullptr; }
inline void SetText(const pf::Handle<pf::GameObject>& g, const std::string& s) {
    if (HudText* t = Text(g)) t->text = s;
}
inline void SetColor(const pf::Handle<pf::GameObject>& g, pf::Color c) {
    if (HudText* t = Text(g)) t->color = c;
    else if (HudImage* i = Image(g)) i->color = c;
}
inline void Show(const pf::Handle<pf::GameObject>& g, bool on) {
    if (g) g->SetActive(on);
}
inline bool Shown(const pf::Handle<pf::GameObject>& g) { return g && g->activeSelf(); }
}  // namespace hud
