/*
 * Registers the marker components' fields and implements their few behaviours: a timed wait, a
 * wall's break animation and a tile's change of material. Of a Bomb, the bake uses just its
 * position and CollisionRange.
 */
#include "flowfield/markers.h"

#include "platform/animator.h"
#include "platform/registry.h"
#include "platform/render/material_field.h"
#include "platform/render/mesh_renderer.h"

PF_ENUM_NAMES(WallItem::WallType, "Wall", "Pagoda");

PF_COMPONENT(Bomb) {
    r.Field("CollisionRange", &Bomb::CollisionRange);
    r.Field("BombRange", &Bomb::BombRange);
    r.Field("BombTime", &Bomb::BombTime);
    r.Field("Tags", &Bomb::Tags);
    r.Field("IsBlast", &Bomb::IsBlast);
}

PF_COMPONENT(WallItem) {
    r.Field("Blood", &WallItem::Blood);
    r.Field("MaxBlood", &WallItem::MaxBlood);
    r.Field("IsDamage", &WallItem::IsDamage);
    r.Field("wallType", &WallItem::wallType);
    r.Field("doorBoom", &WallItem::doorBoom);
}

PF_COMPONENT(FlowShowItem) {
    r.Field("Type", &FlowShowItem::Type);
    r.Field("Materials", &FlowShowItem::Materials);
}

pf::TaskHandle Bomb::DelayBlast(float time) {
    // The lambda is called again after its wait, and waited keeps its value between calls: the
    // first call asks for time seconds, the second reports Done.
    return StartCoroutine([time, waited = false]() mutable -> pf::Wait {
        if (waited) return pf::Wait::Done();
        waited = true;
        return pf::Wait::Seconds(time);
    });
}

void WallItem::ShowBoom() {
    pf::Animator* animator = GetComponent<pf::Animator>();
    if (!animator) return;
    animator->Play("GatesBoom");
    // The door is moved before it is activated, so it first appears at the wall's position.
    // Without an animator this is never reached.
    if (pf::GameObject* door = doorBoom.get()) {
        door->transform()->SetPosition(transform()->position());
        door->SetActive(true);
    }
}

void FlowShowItem::Show(int type, int material) {
    // Set before the material check, so the type changes even if the look cannot: with two
    // materials, Mubiao stores 0 and then returns, as index 2 is out of range.
    Type = type;
    // Fewer materials than kinds of tile, or no mesh: the tile keeps what it shows.
    if (material >= static_cast<int>(Materials.size())) return;
    if (pf::MeshRenderer* mesh = GetComponentInChildren<pf::MeshRenderer>(true))
        mesh->SetSharedMaterial(Materials[static_cast<size_t>(material)]);
}
