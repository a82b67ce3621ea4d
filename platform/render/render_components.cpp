// Registration and the small behaviour of the scene's drawing components.
#include "platform/log.h"
#include "platform/render/effect_style.h"
#include "platform/render/light.h"
#include "platform/render/mesh_file.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace pf {

// A path that does not load still counts as read and leaves no material, whereas a mesh field
// refuses the file in that case.
bool FieldTraits<std::shared_ptr<Material>>::Read(const Json& j, std::shared_ptr<Material>& v, LoadContext&,
                                                 std::string& err) {
    if (j.is_null()) {
        v = nullptr;
        return true;
    }
    if (j.is_string()) {
        v = Material::Load(j.get<std::string>());  // missing: none, logged by the loader
        return true;
    }
    if (!j.is_object()) {
        err = "expected a material path or a material object";
        return false;
    }
    auto m = std::make_shared<Material>();
    // The parser takes text, so the object is turned back into text first. V is set only after
    // success, so a bad object leaves the old material in place.
    if (!Material::FromJsonText(j.dump(), *m, err)) return false;
    v = std::move(m);
    return true;
}

Json FieldTraits<std::shared_ptr<Material>>::Write(const std::shared_ptr<Material>& v) {
    if (!v) return nullptr;
    // A slash marks the name as a path, which Read can load again; a material without one is
    // written as an object.
    if (!v->name.empty() && v->name.find('/') != std::string::npos) return v->name;
    Json j = Json::object();
    if (!v->shader.empty()) j["shader"] = v->shader;
    for (const auto& [k, c] : v->colors()) {
        // The main colour has a key of its own; the others go under "colors", which comes into
        // being with its first entry.
        if (k == "_Color") j["color"] = FieldTraits<Color>::Write(c);
        else j["colors"][k] = FieldTraits<Color>::Write(c);
    }
    for (const auto& [k, f] : v->floats()) j["floats"][k] = f;
    return j;
}

bool FieldTraits<std::shared_ptr<Mesh>>::Read(const Json& j, std::shared_ptr<Mesh>& v, LoadContext&,
                                             std::string& err) {
    if (j.is_null()) {
        v = nullptr;
        return true;
    }
    if (!j.is_string()) {
        err = "expected a primitive name or a mesh file path";
        return false;
    }
    // The slash alone decides: "Capsule" is looked up among the primitives, "Meshes/Tank/Hull"
    // among the files. Either way a failure leaves V empty and the error set.
    if (j.get<std::string>().find('/') != std::string::npos) {
        v = MeshFile::Load(j.get<std::string>(), err);
        return v != nullptr;
    }
    v = Primitives::Get(j.get<std::string>());
    if (!v) {
        err = "unknown primitive \"" + j.get<std::string>() + "\" (Cube, Sphere, Cylinder, Capsule, Plane, Quad)";
        return false;
    }
    return true;
}

PF_COMPONENT(MeshFilter) { r.Field("mesh", &MeshFilter::sharedMesh); }

bool FieldTraits<FirstMaterial>::Read(const Json& j, FirstMaterial& v, LoadContext& ctx, std::string& err) {
    std::shared_ptr<Material> m;
    if (!FieldTraits<std::shared_ptr<Material>>::Read(j, m, ctx, err)) return false;
    // Going through the setter makes room for the first slot when the list is empty and drops a
    // copy that material() made earlier.
    v.owner->SetSharedMaterial(std::move(m));
    return true;
}

Json FieldTraits<FirstMaterial>::Write(const FirstMaterial& v) {
    return FieldTraits<std::shared_ptr<Material>>::Write(v.owner->sharedMaterial());
}

// The member is private, and the renderer names this struct as its friend so that the pointer to
// it can be taken here.
struct MeshRendererFields {
    static void Register(FieldTable<MeshRenderer>& r) { r.Field("material", &MeshRenderer::first_); }
};

// Replaces the first slot only and keeps the rest. Forgetting the own copy makes the next
// material() call copy the new material.
void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (materials.empty()) materials.resize(1);
    materials[0] = std::move(m);
    own_.reset();
}

std::shared_ptr<Material> MeshRenderer::material() {
    // The list is public and can be changed without the setter, so the copy counts only while it
    // still sits in the first slot. Otherwise a new copy is made of whatever is there now, or of a
    // default material when there is none.
    if (own_ && !materials.empty() && materials[0] == own_) return own_;
    auto copy = std::make_shared<Material>(materials.empty() || !materials[0] ? Material() : *materials[0]);
    if (materials.empty()) materials.resize(1);
    materials[0] = copy;
    own_ = copy;
    return copy;
}

// Moves the eight corners of the mesh's local box into the world and takes the box round them.
// Under rotation it can be larger than the mesh needs: a unit cube turned 45 degrees about y gets
// a box about 1.41 wide in x and z.
Bounds MeshRenderer::bounds() const {
    const MeshFilter* f = GetComponent<MeshFilter>();
    const Transform* t = transform();
    if (!f || !f->mesh()) return Bounds{t->position(), Vector3::zero()};
    const Bounds b = f->mesh()->bounds;
    const Matrix4x4 m = t->localToWorldMatrix();
    Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (int i = 0; i < 8; ++i) {
        // Each bit of i picks the sign on one axis: i = 5 is binary 101, so +x, -y, +z.
        const Vector3 c = b.center + Vector3{(i & 1) ? b.extents.x : -b.extents.x, (i & 2) ? b.extents.y : -b.extents.y,
                                             (i & 4) ? b.extents.z : -b.extents.z};
        const Vector4 w = m * Vector4{c.x, c.y, c.z, 1.0f};
        lo = Vector3::Min(lo, {w.x, w.y, w.z});
        hi = Vector3::Max(hi, {w.x, w.y, w.z});
    }
    return Bounds::FromMinMax(lo, hi);
}

PF_COMPONENT(MeshRenderer) {
    r.Field("materials", &MeshRenderer::materials);
    MeshRendererFields::Register(r);
    r.Field("castShadows", &MeshRenderer::castShadows);
}

PF_COMPONENT(Light) {
    // Named "lightType" because "type" already names the component in a file.
    r.Field("lightType", &Light::type);
    r.Field("color", &Light::color);
    r.Field("intensity", &Light::intensity);
    r.Field("range", &Light::range);
}

// Walks the active scene anew on each call and keeps nothing; without a scene the list is empty.
std::vector<Light*> Light::FindAll() {
    std::vector<Light*> out;
    Scene* s = SceneManager::GetActiveScene();
    if (!s) return out;
    for (GameObject* root : s->GetRootGameObjects())
        for (Light* l : root->GetComponentsInChildren<Light>(false)) out.push_back(l);
    return out;
}

Light* Light::Sun() {
    Light* sun = nullptr;
    // With several active directional lights the last one in FindAll's order wins; with none the
    // answer is null.
    for (Light* l : FindAll())
        if (l->type == LightType::Directional && l->isActiveAndEnabled()) sun = l;
    return sun;
}

PF_COMPONENT(EffectStyle) {
    r.Field("kind", &EffectStyle::kind);
    r.Field("color", &EffectStyle::color);
    r.Field("size", &EffectStyle::size);
    r.Field("duration", &EffectStyle::duration);
    r.Field("crater", &EffectStyle::crater);
    r.Field("smoke", &EffectStyle::smoke);
}

// Stamps the time from which age() counts, so an age is only meaningful after this has run.
void EffectStyle::Awake() { born_ = Time::time(); }

float EffectStyle::age() const { return Time::time() - born_; }

}  // namespace pf
