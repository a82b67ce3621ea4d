// Scenes: ordered root objects, loaded by name from assets/Scenes/<name>.json.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/object.h"

namespace pf {

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    std::vector<GameObject*> GetRootGameObjects() const;
    // A new empty root object of this scene (created active, Awake and OnEnable run at once).
    GameObject* CreateObject(const std::string& name);
    // First object of that name, depth-first over the roots; active only unless asked.
    GameObject* FindObject(const std::string& name, bool includeInactive = false) const;

private:
    friend class Engine;
    friend class GameObject;
    friend class Transform;
    friend class ObjectBuilder;
    std::string name_;
    int buildIndex_ = -1;
    std::vector<std::unique_ptr<GameObject>> roots_;
    size_t objectCount_ = 0;
};

class SceneManager {
public:
    // Deferred to the end of the frame; an unknown name is refused with a log line and the scene stays.
    static bool LoadScene(const std::string& name);
    static bool LoadScene(int buildIndex);
    static Scene* GetActiveScene();
    static bool Exists(const std::string& name);
};

}  // namespace pf
