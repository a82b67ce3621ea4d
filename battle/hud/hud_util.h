// The few reads and writes the battle HUD makes on its labels, pictures and groups, each a no-op on a
// missing object or component.
#pragma once

#include <string>

#include "platform/handle.h"
#include "platform/object.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace hud {
inline pf::Text* Text(const pf::Handle<pf::GameObject>& g) { return g ? g->GetComponent<pf::Text>() : nullptr; }
inline pf::Image* Image(const pf::Handle<pf::GameObject>& g) { return g ? g->GetComponent<pf::Image>() : nullptr; }
inline pf::Button* Button(const pf::Handle<pf::GameObject>& g) { return g ? g->GetComponent<pf::Button>() : nullptr; }
inline void SetText(const pf::Handle<pf::GameObject>& g, const std::string& s) {
    if (pf::Text* t = Text(g)) t->text = s;
}
inline void SetColor(const pf::Handle<pf::GameObject>& g, pf::Color c) {
    if (pf::Text* t = Text(g)) t->color = c;
    else if (pf::Image* i = Image(g)) i->color = c;
}
// Draws the picture in part, by its fill method (files cannot say so: their "type" names the component).
inline void MakeFilled(const pf::Handle<pf::GameObject>& g) {
    if (pf::Image* i = Image(g)) i->type = pf::Image::Type::Filled;
}
inline void SetFill(const pf::Handle<pf::GameObject>& g, float f) {
    if (pf::Image* i = Image(g)) i->SetFillAmount(f);
}
// A picture by resource path ("UI/game/game_62_qvx").
inline void SetSprite(const pf::Handle<pf::GameObject>& g, const std::string& path) {
    if (pf::Image* i = Image(g)) i->sprite = pf::Sprite::Load(path);
}
inline void SetSize(const pf::Handle<pf::GameObject>& g, pf::Vector2 size) {
    if (pf::RectTransform* r = g ? pf::RectTransform::Find(g.get()) : nullptr) r->SetSizeDelta(size);
}
inline void Show(const pf::Handle<pf::GameObject>& g, bool on) {
    if (g) g->SetActive(on);
}
inline bool Shown(const pf::Handle<pf::GameObject>& g) { return g && g->activeSelf(); }
}  // namespace hud
