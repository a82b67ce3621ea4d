/*
 * Fills a reel with picture cells and rolls it to its result. InitData builds the strip, measures
 * the distance and starts the roll; Update then moves the strip along an eased curve until the
 * time is up.
 */
#include "menus/level_loop/roll_item.h"

#include <algorithm>
#include <string>

#include "battle/weapon/weapon_control.h"
#include "core/data_manager.h"
#include "platform/registry.h"
#include "platform/time.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"

PF_COMPONENT(RollItem) {
    r.Field("Items", &RollItem::Items);
    r.Field("celljiange", &RollItem::celljiange);
}

namespace {
constexpr float kRollSeconds = 2;

// Slow at both ends and fast in the middle: 0.25 gives about 0.016, and both halves meet at 0.5.
float Quint(float p) {
    if (p < 0.5f) return 16 * p * p * p * p * p;
    const float q = p - 1;
    return 1 + 16 * q * q * q * q * q;
}

// Kind 2 (the cluster pictures, scale 1.6) for a shell template named "Shell..." that is no mortar's.
int ShellKind() {
    const WeaponControl* w = WeaponControl::Current();
    const pf::Template* res = w ? w->WeaponRes : nullptr;
    const std::string name = res && res->prototype() ? res->prototype()->name : std::string();
    if (name.find("MortarShell") == std::string::npos && name.rfind("Shell", 0) == 0) {
        DataManager::Instance().LetterBulletScale = 1.6f;
        return 2;
    }
    return 1;
}
}  // namespace

float RollItem::easeInOutQuint(float start, float end, float value) { return start + (end - start) * Quint(value); }

void RollItem::InitData(std::vector<int> Data) {
    // The cells run downwards and the roll ends on the last, so reversing makes the first value
    // the result: 4, 1, 2 settles on 4.
    std::reverse(Data.begin(), Data.end());
    const int kind = ShellKind();
    pf::Transform* strip = transform()->childCount() > 0 ? transform()->GetChild(0) : nullptr;
    if (!strip) return;
    for (const int v : Data) {
        if (v < 0 || v >= static_cast<int>(Items.size()) || !Items[static_cast<size_t>(v)].alive()) continue;
        pf::GameObject* cell = pf::Instantiate(Items[static_cast<size_t>(v)].get(), strip);
        // Placed by cells made, not by position in Data, so a skipped value leaves no gap.
        const int j = static_cast<int>(objects.size());
        objects.emplace_back(cell);
        cell->transform()->SetLocalPosition({0, -celljiange * static_cast<float>(j), 0});
        cell->SetActive(true);
        if (cell->transform()->childCount() > 1)
            if (auto* img = cell->transform()->GetChild(1)->gameObject()->GetComponent<pf::Image>()) {
                const std::string path = std::string("UI/weaponselect/Shell_00") + (kind == 2 ? "2" : "1") +
                                         (v == 2 ? "b" : "a");
                if (auto s = pf::Sprite::Load(path)) img->sprite = s;
            }
    }
    // The last cell's depth below the first: 3 cells spaced 307 apart give 614, and a single cell
    // gives 0.
    height_ = celljiange * static_cast<float>(std::max<int>(static_cast<int>(objects.size()) - 1, 0));
    elapsed_ = 0;
    rolling_ = true;
}

void RollItem::Update() {
    if (!rolling_ || transform()->childCount() == 0) return;
    // Unscaled time keeps the reel rolling while the game's time is stopped.
    elapsed_ += pf::Time::unscaledDeltaTime();
    const float p = std::min(elapsed_ / kRollSeconds, 1.0f);
    pf::Transform* strip = transform()->GetChild(0);
    pf::Vector3 at = strip->localPosition();
    at.y = easeInOutQuint(0, height_, p);
    strip->SetLocalPosition(at);
    if (p >= 1) rolling_ = false;
}
