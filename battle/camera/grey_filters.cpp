/*
 * Switches the battle view between colour and grey. In grey the camera gets a post pass, the
 * directional light's object is switched off and registered objects swap to a grey material of
 * their own; colour reverses this. Objects join the main camera's filter in Start and leave it in
 * OnDestroy. ApplyPass uses the light's active flag to tell whether colour still has to be
 * restored. Apart from that, an object can flash by itself through Tween.
 */
#include "battle/camera/grey_filters.h"

#include <algorithm>

#include "core/tween_value.h"
#include "platform/camera.h"
#include "platform/render/light.h"
#include "platform/render/material_field.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene.h"

PF_COMPONENT(CameraFilterGray) {
    r.Field("material", &CameraFilterGray::material);
    r.Field("filterType", &CameraFilterGray::filterType);
    r.Field("Intensity", &CameraFilterGray::Intensity);
}

PF_COMPONENT(ObjFilterGray) {
    r.Field("shader", &ObjFilterGray::shader);
    r.Field("Intensity", &ObjFilterGray::Intensity);
}

namespace {
const char* const kIntensity = "_Intensity";

// Active by its own flags and its ancestors': during a scene's creation callbacks, objects later in the file
// are not yet active in hierarchy, though they will be.
bool ActiveChain(const pf::GameObject* go) {
    for (const pf::Transform* t = go->transform(); t; t = t->parent())
        if (!t->gameObject()->activeSelf()) return false;
    return true;
}
}  // namespace

// ---- camera ----

void CameraFilterGray::InitData() {
    material = pf::Material::Load("Material/Camera");
    DirectionalLight = nullptr;
    pf::Scene* scene = pf::SceneManager::GetActiveScene();
    if (!scene) return;
    // The search does not stop at the first match, so with several active directional lights the
    // last one found is used.
    for (pf::GameObject* root : scene->GetRootGameObjects())
        for (pf::Light* l : root->GetComponentsInChildren<pf::Light>(true))
            if (l->type == pf::LightType::Directional && ActiveChain(l->gameObject())) DirectionalLight = l;
}

void CameraFilterGray::ApplyPass() {
    pf::Camera* cam = GetComponent<pf::Camera>();
    pf::Light* light = DirectionalLight.get();
    std::erase_if(objFilterGrays, [](const pf::Handle<ObjFilterGray>& h) { return !h.alive(); });
    if (filterType == FilterType::GRAY) {
        if (material) {
            // The intensity is written on each pass, so a changed field takes effect at once,
            // while the check below keeps repeated calls from stacking the post pass.
            material->SetFloat(kIntensity, Intensity);
            if (cam && !cam->HasPostPass(material.get())) cam->AddPostPass(material);
        }
        if (!light) return;
        if (light->gameObject()->activeSelf()) light->gameObject()->SetActive(false);
        const auto objs = objFilterGrays;
        for (const auto& o : objs)
            if (ObjFilterGray* g = o.get()) g->SetGray();
    } else {
        if (cam && material) cam->RemovePostPass(material.get());
        // Objects are restored only on the change from grey, when the light is still off. Later
        // calls in colour return here, so they do not overwrite the material of an object that is
        // flashing.
        if (!light || light->gameObject()->activeSelf()) return;
        light->gameObject()->SetActive(true);
        const auto objs = objFilterGrays;
        for (const auto& o : objs)
            if (ObjFilterGray* g = o.get()) g->SetColor();
    }
}

void CameraFilterGray::Remove(const ObjFilterGray* obj) {
    // Dead handles go as well, since the handle of an object being destroyed may no longer resolve
    // to its pointer.
    std::erase_if(objFilterGrays, [obj](const pf::Handle<ObjFilterGray>& h) { return !h.alive() || h.get() == obj; });
}

void CameraFilterGray::OnDestroy() {
    if (pf::Camera* cam = GetComponent<pf::Camera>(); cam && material) cam->RemovePostPass(material.get());
}

// ---- object ----

void ObjFilterGray::Start() {
    pf::MeshRenderer* r = GetComponent<pf::MeshRenderer>();
    meshrender = r;
    if (!r) return;
    // Each object has its own grey material, so fading one leaves the others alone. Without a mesh
    // renderer none is made, the object does not join the filter, and SetGray and Tween do
    // nothing.
    Graymaterial = std::make_shared<pf::Material>(shader);
    material = r->material();
    Graymaterial->mainTexture = material->mainTexture;
    Graymaterial->SetFloat(kIntensity, Intensity);
    if (pf::Camera* cam = pf::Camera::main())
        if (auto* f = cam->GetComponent<CameraFilterGray>()) {
            f->objFilterGrays.emplace_back(this);
            // The filter joined is remembered because the main camera may be a different one by
            // the time this object is destroyed.
            joined_ = f;
        }
}

void ObjFilterGray::OnDestroy() {
    if (CameraFilterGray* f = joined_.get()) f->Remove(this);
}

void ObjFilterGray::SetIntensity(float v) {
    if (Graymaterial) Graymaterial->SetFloat(kIntensity, v);
}

void ObjFilterGray::SetGray() {
    pf::MeshRenderer* r = meshrender.get();
    if (!r || !Graymaterial) return;
    // A flash may have left another intensity in the grey material, so the authored one is written
    // back first.
    SetIntensity(Intensity);
    r->SetSharedMaterial(Graymaterial);
}

void ObjFilterGray::SetColor() {
    if (pf::MeshRenderer* r = meshrender.get(); r && material) r->SetSharedMaterial(material);
}

bool ObjFilterGray::flashing() const {
    const TweenValue* t = GetComponent<TweenValue>();
    return t && t->UpdateValue;  // a finished tween waits for the end of the frame without its callback
}

// Fades the grey intensity from one value to another: from 0.2 to 1, halfway gives 0.6. A call
// during a running flash is refused and its callback dropped. The grey material stays on at the
// end, so the callback has to call SetColor if the object should regain its colour.
void ObjFilterGray::Tween(float time, float from, float to, std::function<void()> callback) {
    pf::MeshRenderer* r = meshrender.get();
    if (flashing() || !r || !Graymaterial) return;
    SetIntensity(from);
    r->SetSharedMaterial(Graymaterial);
    tween_ = TweenValue::Tween(gameObject(), time,
                               [self = pf::Handle<ObjFilterGray>(this), from, to, callback](float t) {
                                   ObjFilterGray* g = self.get();
                                   if (!g) return;
                                   g->SetIntensity(from + (to - from) * t);
                                   if (t >= 1.0f && callback) callback();
                               });
}

void ObjFilterGray::Clear() {
    // At once, so a flash started right after is not refused as running.
    TweenValue* t = tween_.get();
    // flashing() checks the object's TweenValue component rather than tween_, so one that tween_
    // does not hold must be removed too.
    if (!t) t = GetComponent<TweenValue>();
    if (t) pf::DestroyImmediate(t);
    tween_ = nullptr;
}
