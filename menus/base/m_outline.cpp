/*
 * Surrounds a text or image with an outline by growing its vertex list from N to 9N, working in a
 * pooled list that goes back to the pool at the end.
 */
#include "menus/base/m_outline.h"

#include "platform/registry.h"

PF_COMPONENT(M_Outline) {
    r.Field("effectColor", &M_Outline::effectColor);
    r.Field("effectDistance", &M_Outline::effectDistance);
    r.Field("useGraphicAlpha", &M_Outline::useGraphicAlpha);
    r.Field("bevelAngleCoefficient", &M_Outline::bevelAngleCoefficient);
}

void M_Outline::ModifyMesh(std::vector<pf::UIVertex>& verts) {
    const float dx = effectDistance.x, dy = effectDistance.y;
    if (!IsActive() || (dx == 0 && dy == 0)) return;
    // Pooled and sized once to the final 9 x N, so a rebuild allocates nothing.
    std::vector<pf::UIVertex>* list = pf::ListPool<pf::UIVertex>::Get();
    const size_t n = verts.size();
    list->reserve(9 * n);
    list->assign(verts.begin(), verts.end());
    const pf::Color32 c = pf::Color32::From(effectColor);
    const float k = bevelAngleCoefficient;
    // With a distance of (2, 2) and k = 0.7071 the corner copies shift by 2 on both axes and the
    // axis copies by about 1.41.
    const float offsets[8][2] = {{dx, dy}, {k * dx, 0}, {dx, -dy}, {0, k * dy},
                                 {-dx, dy}, {-k * dx, 0}, {-dx, -dy}, {0, -k * dy}};
    for (const auto& o : offsets) {
        // Each pass works on the last n vertices: for n = 4 the ranges are 0-4, 4-8 and so on,
        // ending at 36.
        const size_t start = list->size() - n;
        ApplyShadow(*list, c, start, list->size(), o[0], o[1]);
    }
    verts.assign(list->begin(), list->end());
    pf::ListPool<pf::UIVertex>::Release(list);
}
