/*
 * Fills the component's object with a grid of copies of one template on the first frame and,
 * unless the clip list is empty, writes a random value and the next clip of that list to each copy
 * through one reused property block.
 */
#include "battle/instancing/gpu_instancing_test.h"

#include "platform/log.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/render/mesh_renderer.h"

PF_COMPONENT(GPUInstancingTest) {
    r.Field("item", &GPUInstancingTest::item);
    r.Field("size", &GPUInstancingTest::size);
    r.Field("AnimClipsIndex", &GPUInstancingTest::AnimClipsIndex);
}

void GPUInstancingTest::Start() {
    for (int k = 0; k < size; ++k) AddBath(10);
}

void GPUInstancingTest::AddBath(int num) {
    if (!propertyBlock) propertyBlock = std::make_unique<pf::MaterialPropertyBlock>();
    if (AnimClipsIndex.empty()) pf::LogOnce("GPUInstancingTest: no AnimClipsIndex; the copies keep their material's values");
    pf::Transform* me = transform();
    for (int i = 0; i < num; ++i) {
        const int n = me->childCount();
        pf::GameObject* copy = pf::Instantiate(item, me);
        if (!copy) return;
        // n is read before the copy is made, so a later batch goes on where the last one ended. n
        // = 0 gives x = -5.5 and n = 8 gives 6.5; n = 9 wraps to -7 in the same row, and n = 10
        // opens the next row at z = -1.
        copy->transform()->SetLocalPosition({static_cast<float>((n + 1) % 10) * 1.5f - 7, 0, -static_cast<float>(n / 10)});
        copy->transform()->SetLocalEulerAngles(pf::Vector3::zero());
        if (AnimClipsIndex.empty()) continue;
        const pf::Vector2 clip = AnimClipsIndex[static_cast<size_t>(i) % AnimClipsIndex.size()];
        propertyBlock->SetColor("_Anim", pf::Color(pf::Random::value(), clip.x, clip.y, 1));
        // The renderer copies the values: the shared block is rewritten for the next copy.
        if (auto* r = copy->GetComponentInChildren<pf::MeshRenderer>()) r->SetPropertyBlock(*propertyBlock);
    }
}
