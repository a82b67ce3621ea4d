// Scene objects, their transforms and their components.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/tasks.h"

namespace pf {

class Collider;
class Component;
class GameObject;
class Scene;
class Template;
struct Collision;
struct TypeInfo;

class Transform : public Object {
public:
    explicit Transform(GameObject* owner);

    GameObject* gameObject() const { return owner_; }
    Transform* parent() const { return parent_; }
    Transform* root();
    int childCount() const;
    Transform* GetChild(int index) const;
    // A direct child by name, or a path of names separated by '/'.
    Transform* Find(const std::string& path) const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* other) const;

    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalPosition(Vector3 p);
    void SetLocalRotation(Quaternion q);
    void SetLocalScale(Vector3 s);
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    Vector3 lossyScale() const;
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    void SetForward(Vector3 f) { SetRotation(Quaternion::LookRotation(f)); }

    Vector3 TransformPoint(Vector3 p) const;
    Vector3 InverseTransformPoint(Vector3 p) const;
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return rotation().inverse() * d; }
    Vector3 TransformVector(Vector3 v) const;
    Vector3 InverseTransformVector(Vector3 v) const;
    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

    void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());
    void LookAt(const Transform* target, Vector3 worldUp = Vector3::up()) { if (target) LookAt(target->position(), worldUp); }
    void Rotate(Vector3 eulerDegrees, bool world = false);
    void RotateAround(Vector3 point, Vector3 axis, float degrees);
    void Translate(Vector3 delta, bool world = false);

    // Bumped whenever this transform or an ancestor moves; physics and UI use it to resync.
    uint64_t version() const;
    // Bumped by every transform change anywhere: lets physics skip a resync when nothing moved.
    static uint64_t changeCount();

private:
    friend class GameObject;
    friend class ObjectBuilder;
    friend struct BuilderAccess;
    static std::vector<std::unique_ptr<GameObject>>* OwnerList(GameObject* go, Transform* parent);
    void Touch();
    GameObject* owner_;
    Transform* parent_ = nullptr;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    uint64_t localVersion_ = 1;
};

class GameObject : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;
    // A new active root object (or child of parent) in the active scene; Awake and OnEnable run at once.
    static GameObject* Create(const std::string& name, Transform* parent = nullptr);

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform* transform() { return &transform_; }
    const Transform* transform() const { return &transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Runs Awake (first activation only) and OnEnable or OnDisable at once, down the hierarchy.
    void SetActive(bool active);
    bool CompareTag(const std::string& t) const { return tag == t; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    // By registered type name; none (with a log line) for an unknown name.
    Component* AddComponent(const std::string& typeName);

    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    // Self first, then children depth-first; inactive children only when asked.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // Self, then ancestors.
    template <class T> T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // The first active object of that name in the current scene.
    static GameObject* Find(const std::string& name);

private:
    friend class Component;
    friend class Scene;
    friend class Transform;
    friend class ObjectBuilder;
    friend class Engine;
    friend struct BuilderAccess;
    friend struct TaskState;
    void Attach(std::unique_ptr<Component> c);
    void UpdateActiveInHierarchy(bool parentActive);
    void CollectHierarchy(std::vector<GameObject*>& out, bool includeInactive);
    void SetSceneRecursive(Scene* s);

    Transform transform_;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::weak_ptr<TaskState>> tasks_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    uint64_t seq_ = 0;
};

// Base of every component. Hooks run on the main thread in the frame order of the engine.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject* gameObject() const { return owner_; }
    Transform* transform() const { return owner_ ? owner_->transform() : nullptr; }
    const std::string& name() const;
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy() && awoken_; }
    // Lower runs earlier: first frames and per-frame calls go by this order, then by creation.
    virtual int executionOrder() const { return 0; }
    const TypeInfo* type() const { return type_; }
    const char* typeName() const;

    template <class T> T* GetComponent() const { return owner_->GetComponent<T>(); }
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        return owner_->GetComponentInChildren<T>(includeInactive);
    }
    template <class T> T* GetComponentInParent() const { return owner_->GetComponentInParent<T>(); }

    // A waiting task owned by this component's object: stopped for good when the object becomes inactive
    // in hierarchy or is destroyed; nothing starts on an inactive object. See tasks.h.
    TaskHandle StartCoroutine(TaskStep step);
    TaskHandle StartDelay(float seconds, std::function<void()> action, bool realTime = false);
    void StopCoroutine(TaskHandle& handle) { handle.Stop(); }
    void StopAllCoroutines();

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // Reaching one of these three means the class has none of its own: the frame loop stops calling it.
    virtual void Update() { lacks_ |= kLacksUpdate; }
    virtual void LateUpdate() { lacks_ |= kLacksLateUpdate; }
    virtual void FixedUpdate() { lacks_ |= kLacksFixedUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

public:
    // Physics callbacks (physics layer).
    virtual void OnTriggerEnter(Collider* other) {}
    virtual void OnTriggerStay(Collider* other) {}
    virtual void OnTriggerExit(Collider* other) {}
    virtual void OnCollisionEnter(const Collision& collision) {}

private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;
    friend class ObjectBuilder;
    friend struct BuilderAccess;
    friend struct DestroyAccess;
    friend struct TypeInfo;
    GameObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enabledCalled_ = false;
    bool destroyed_ = false;
    static constexpr unsigned char kLacksUpdate = 1, kLacksLateUpdate = 2, kLacksFixedUpdate = 4;
    unsigned char lacks_ = 0;  // per-frame callbacks found empty
    uint64_t seq_ = 0;
};

// Instantiation and destruction.
GameObject* Instantiate(const Template* t, Transform* parent = nullptr);
GameObject* Instantiate(const Template* t, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
// A copy of a live object: its hierarchy and every registered field; references inside the copy point into it.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
// Deferred to the end of the frame; a delay is game time and runs even while the object is inactive.
void Destroy(GameObject* go, float delay = 0.0f);
void Destroy(Component* c, float delay = 0.0f);
void DestroyImmediate(GameObject* go);
void DestroyImmediate(Component* c);

// ---- template definitions ----

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : children_)
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<GameObject*> all;
    const_cast<GameObject*>(this)->CollectHierarchy(all, includeInactive);
    std::vector<T*> out;
    for (GameObject* go : all)
        for (T* t : go->GetComponents<T>()) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (T* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
}

}  // namespace pf
