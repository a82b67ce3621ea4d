/*
 * Walks the scene's root objects to list them or search them by name, and hands creation to
 * GameObject while this scene is the engine's current one.
 */
#include "platform/scene.h"

#include "platform/engine.h"

namespace pf {

Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (const auto& r : roots_)
        if (r->alive()) out.push_back(r.get());  // an unloading scene keeps its dead roots until the end
    return out;
}

GameObject* Scene::CreateObject(const std::string& name) {
    Engine* e = Engine::current();
    // Create is told only the name, not the scene, so any scene but the engine's current one gets
    // null.
    if (!e || e->scene() != this) return nullptr;
    return GameObject::Create(name);
}

namespace {
GameObject* FindIn(GameObject* go, const std::string& name, bool includeInactive) {
    // Returning here also skips the children, so nothing below an inactive parent is found unless
    // inactive objects are asked for.
    if (!go->alive() || (!includeInactive && !go->activeInHierarchy())) return nullptr;
    if (go->name == name) return go;
    for (int i = 0; i < go->transform()->childCount(); ++i)
        if (GameObject* f = FindIn(go->transform()->GetChild(i)->gameObject(), name, includeInactive)) return f;
    return nullptr;
}
}  // namespace

GameObject* Scene::FindObject(const std::string& name, bool includeInactive) const {
    for (const auto& r : roots_)
        if (GameObject* f = FindIn(r.get(), name, includeInactive)) return f;
    return nullptr;
}

}  // namespace pf
