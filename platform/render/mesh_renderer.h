// Draws its object's MeshFilter with a material: colour, main texture and float properties; the shader name
// picks how ("" or "Standard": lit; "Unlit": flat; "Hidden/Gray": lit in grey scaled by "_Intensity").
//
//   {"type": "MeshRenderer", "material": {"color": [0.42, 0.45, 0.25]}}
//   {"type": "MeshRenderer", "materials": ["Material/Ground"]}
//
// "material" is the first of "materials"; either may be given. Both sides are drawn unless the material's
// float "_Cull" is 1 (front faces culled) or 2 (back faces culled, for closed meshes). Opaque renderers with an
// "_Anim" in their property block that share a mesh and a material are drawn as one instanced draw; a "_Flash"
// (0 to 1) in the block tints the renderer toward white (a unit's hit flash). Headless nothing is drawn.
#pragma once

#include <memory>
#include <vector>

#include "platform/material.h"
#include "platform/object.h"
#include "platform/render/material_field.h"

namespace pf {

class MeshRenderer;

// The "material" field: the first of the renderer's materials.
struct FirstMaterial {
    explicit FirstMaterial(MeshRenderer* o) : owner(o) {}
    MeshRenderer* owner;
};

template <>
struct FieldTraits<FirstMaterial> {
    static bool Read(const Json& j, FirstMaterial& v, LoadContext& ctx, std::string& err);
    static Json Write(const FirstMaterial& v);
    static void Copy(const FirstMaterial&, FirstMaterial&, const CloneMap&) {}  // "materials" carries it
};

class MeshRenderer : public Component {
public:
    std::vector<std::shared_ptr<Material>> materials;
    bool castShadows = true;  // into the sun's shadow map

    // The material drawn (the first); none draws in plain white.
    std::shared_ptr<Material> sharedMaterial() const { return materials.empty() ? nullptr : materials[0]; }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // The renderer's own copy of its first material, made on the first call, so changing it leaves other
    // objects that share the original alone.
    std::shared_ptr<Material> material();
    void SetMaterial(std::shared_ptr<Material> m) { SetSharedMaterial(std::move(m)); }

    // The world box round the drawn mesh; empty (zero size at the object) without a mesh.
    Bounds bounds() const;

    // The block's values are copied here: changing the block afterwards leaves this renderer alone. An empty
    // block removes the renderer's own values.
    void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
    bool HasPropertyBlock() const { return !block_.isEmpty(); }
    const MaterialPropertyBlock& propertyBlock() const { return block_; }

private:
    friend struct MeshRendererFields;
    FirstMaterial first_{this};
    std::shared_ptr<Material> own_;  // the copy material() made
    MaterialPropertyBlock block_;
};

}  // namespace pf
