/*
 * Keeps the scene tree and runs the component life cycle on it. A node in the tree is owned by one
 * unique_ptr list, its parent's children_ or the scene's roots_, while parent_ is a plain back
 * pointer. World poses are not cached: reads walk up the parents, and writes convert to local
 * values and stamp a shared change counter. Changes of activity flow down through
 * UpdateActiveInHierarchy, which calls Awake, OnEnable and OnDisable and queues Start. Coroutines
 * take their first step here and are then handed to the Engine, as are destructions.
 */
#include "platform/object.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/task_state.h"

namespace pf {

void LogDeadHandle(std::string_view what) { LogWarning(std::string("call through a dead ") + std::string(what) + " ignored"); }

// ---------------- Transform ----------------

Transform::Transform(GameObject* owner) : Object(owner->life()), owner_(owner) {}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

int Transform::childCount() const { return static_cast<int>(owner_->children_.size()); }

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return owner_->children_[static_cast<size_t>(index)]->transform();
}

// Walks one child name per path segment, taking the first match among siblings, inactive ones
// included. For "a/b" it looks for "a" below this transform, then "b" below that; a missing
// segment ends the walk with null.
Transform* Transform::Find(const std::string& path) const {
    const Transform* cur = this;
    size_t start = 0;
    // start may equal the size: "a/" leaves an empty last segment, which is looked up like any
    // other name.
    while (cur && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (const auto& c : cur->owner_->children_)
            if (c->name == part) { next = c->transform(); break; }
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(cur);
}

// The list whose unique_ptr owns go. Null when it has neither parent nor scene; callers must
// handle that.
std::vector<std::unique_ptr<GameObject>>* Transform::OwnerList(GameObject* go, Transform* parent) {
    if (parent) return &parent->gameObject()->children_;
    if (go->scene()) return &go->scene()->roots_;
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    auto* list = OwnerList(owner_, parent_);
    if (!list) return 0;
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].get() == owner_) return static_cast<int>(i);
    return 0;
}

// Takes the node out before clamping, so index is its final place. With three siblings, two remain
// after the erase and index 2 puts the node last, which is what SetAsLastSibling asks for.
void Transform::SetSiblingIndex(int index) {
    auto* list = OwnerList(owner_, parent_);
    if (!list) return;
    int cur = GetSiblingIndex();
    auto node = std::move((*list)[static_cast<size_t>(cur)]);
    list->erase(list->begin() + cur);
    index = std::clamp(index, 0, static_cast<int>(list->size()));
    list->insert(list->begin() + index, std::move(node));
}

void Transform::SetAsLastSibling() {
    auto* list = OwnerList(owner_, parent_);
    if (list) SetSiblingIndex(static_cast<int>(list->size()) - 1);
}

// Counts a transform as a child of itself; SetParent relies on this to refuse parenting an object
// to itself.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

// Moves the owning pointer between lists, then fixes scene, pose and activity in that order. With
// worldPositionStays false the local values are kept, so the object takes up the same offset under
// its new parent.
void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(this)) {
        LogError("cannot parent " + owner_->name + " under its own descendant");
        return;
    }
    auto* from = OwnerList(owner_, parent_);
    Scene* targetScene = newParent ? newParent->owner_->scene_ : owner_->scene_;
    // Without an owning list there is no unique_ptr to move, and becoming a root needs a scene
    // whose roots_ can take it.
    if (!from || (!newParent && !targetScene)) {
        LogError("cannot re-parent " + owner_->name + ": it belongs to no scene");
        return;
    }
    // Read before parent_ changes, since these are computed through the old parent chain.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    std::unique_ptr<GameObject> node;
    // The emptied slot is erased at once, so no null entry stays in the list.
    for (auto it = from->begin(); it != from->end(); ++it)
        if (it->get() == owner_) { node = std::move(*it); from->erase(it); break; }
    parent_ = newParent;
    auto& to = newParent ? newParent->owner_->children_ : targetScene->roots_;
    to.push_back(std::move(node));
    owner_->SetSceneRecursive(targetScene);
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vector3 ps = newParent ? newParent->lossyScale() : Vector3::one();
        // A world scale of 2 under a parent scaled 4 becomes a local 0.5. On an axis where the
        // parent's scale is 0 no local value can restore it, so the world scale is stored as it
        // is.
        auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
        localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    }
    Touch();
    // Last, because it may run component callbacks, which should find the new parent, scene and
    // pose in place.
    owner_->UpdateActiveInHierarchy(newParent ? newParent->owner_->activeInHierarchy() : true);
}

namespace {
uint64_t g_transformChanges = 1;
}

// A stamp from one counter: the newest stamp on the chain changes with any move, even across a reparent
// (a sum of per-transform counters can repeat when the new ancestors' sum is lower).
void Transform::Touch() { localVersion_ = ++g_transformChanges; }

// The newest stamp from here to the root. A child stamped 5 under a parent stamped 9 reports 9;
// moving it under a parent stamped 3 stamps the child 10, so the result still rises.
uint64_t Transform::version() const {
    uint64_t v = 0;
    for (const Transform* t = this; t; t = t->parent_) v = std::max(v, t->localVersion_);
    return v;
}

// An unchanged count means that no transform at all was touched in between, which is cheaper to
// test than versions one by one.
uint64_t Transform::changeCount() { return g_transformChanges; }

void Transform::SetLocalPosition(Vector3 p) { localPosition_ = p; Touch(); }
// Normalized so that products of rotations do not drift away from unit length.
void Transform::SetLocalRotation(Quaternion q) { localRotation_ = q.normalized(); Touch(); }
void Transform::SetLocalScale(Vector3 s) { localScale_ = s; Touch(); }

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

Quaternion Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

// Multiplies scales axis by axis and ignores rotation, so under a rotated, unevenly scaled parent
// it only approximates the true world scale.
Vector3 Transform::lossyScale() const {
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::SetPosition(Vector3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Touch();
}

// Solves parent * local = q for local, hence the parent's inverse on the left.
void Transform::SetRotation(Quaternion q) {
    localRotation_ = (parent_ ? parent_->rotation().inverse() * q : q).normalized();
    Touch();
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

// Scale, then rotation, then offset, repeated up to the root. With scale 2, no rotation and offset
// 10, a local 3 becomes 16.
Vector3 Transform::TransformPoint(Vector3 p) const {
    Vector3 local = localRotation_ * Vector3::Scale(localScale_, p) + localPosition_;
    return parent_ ? parent_->TransformPoint(local) : local;
}

// Undoes TransformPoint from the root down, so the parents' part comes first: 16 less offset 10,
// divided by scale 2, is 3 again. An axis scaled to 0 has no inverse and yields 0.
Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    Vector3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
    Vector3 v = localRotation_.inverse() * (inParent - localPosition_);
    auto div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {div(v.x, localScale_.x), div(v.y, localScale_.y), div(v.z, localScale_.z)};
}

// As TransformPoint without the offsets: for directions and extents, which do not depend on where
// the object stands.
Vector3 Transform::TransformVector(Vector3 v) const {
    Vector3 local = localRotation_ * Vector3::Scale(localScale_, v);
    return parent_ ? parent_->TransformVector(local) : local;
}

Vector3 Transform::InverseTransformVector(Vector3 v) const {
    Vector3 inParent = parent_ ? parent_->InverseTransformVector(v) : v;
    Vector3 r = localRotation_.inverse() * inParent;
    auto div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {div(r.x, localScale_.x), div(r.y, localScale_.y), div(r.z, localScale_.z)};
}

// The parent's matrix goes on the left, so a point passes through the local transform first, as in
// TransformPoint.
Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
    Vector3 d = worldPoint - position();
    // Closer than a millionth of a unit there is no usable direction, so the rotation is left
    // alone.
    if (d.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, worldUp));
}

void Transform::Rotate(Vector3 euler, bool world) {
    Quaternion q = Quaternion::Euler(euler);
    // Multiplying on the left turns about the world's axes, on the right about the object's own.
    if (world) SetRotation(q * rotation());
    else SetLocalRotation(localRotation_ * q);
}

// Swings the position around point and turns the object by the same angle, so it keeps the same
// side towards point.
void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
    Quaternion q = Quaternion::AngleAxis(degrees, axis);
    Vector3 p = position();
    SetPosition(point + q * (p - point));
    SetRotation(q * rotation());
}

// A local delta is rotated into world axes but not scaled: one unit forward is one world unit even
// on an object scaled by 2.
void Transform::Translate(Vector3 delta, bool world) {
    SetPosition(position() + (world ? delta : rotation() * delta));
}

// ---------------- GameObject ----------------

namespace {
// One sequence for GameObjects and components, so their numbers can be compared. A component gets
// its number when attached, not when constructed.
uint64_t g_seq = 0;
}

GameObject::GameObject(std::string n) : name(std::move(n)), transform_(this), seq_(++g_seq) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
    Engine* e = Engine::current();
    // A parent decides the scene; the engine's current scene serves just for new roots.
    Scene* s = parent ? parent->gameObject()->scene() : (e ? e->scene() : nullptr);
    if (!s) {
        LogError("no scene to create " + name + " in");
        return nullptr;
    }
    auto node = std::make_unique<GameObject>(name);
    GameObject* go = node.get();
    go->scene_ = s;
    if (parent) {
        // Linked directly, not through SetParent, which refuses an object that is in no list yet.
        // The node joins its list before activation, so ownership is settled by then.
        go->transform_.parent_ = parent;
        parent->gameObject()->children_.push_back(std::move(node));
    } else {
        s->roots_.push_back(std::move(node));
    }
    go->UpdateActiveInHierarchy(parent ? parent->gameObject()->activeInHierarchy() : true);
    return go;
}

void GameObject::SetSceneRecursive(Scene* s) {
    scene_ = s;
    for (auto& c : children_) c->SetSceneRecursive(s);
}

// Takes ownership and, on an active object, brings the component to life at once: Awake, OnEnable,
// then a queued start. On an inactive object all of this waits for UpdateActiveInHierarchy.
void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner_ = this;
    raw->seq_ = ++g_seq;
    if (!raw->type_) raw->type_ = TypeRegistry::instance().Of(raw);
    components_.push_back(std::move(c));
    if (activeInHierarchy_ && scene_) {
        Engine* e = Engine::current();
        // Set before Awake runs, so a change of activity made inside Awake does not call Awake a
        // second time.
        raw->awoken_ = true;
        if (e) e->AddLive(raw);
        raw->Awake();
        // Awake may have disabled or destroyed the component or deactivated its object, so the
        // state is read again.
        if (raw->enabled_ && activeInHierarchy_ && !raw->destroyed_) {
            raw->enabledCalled_ = true;
            raw->OnEnable();
            if (e) e->QueueStart(raw);
        }
    }
}

Component* GameObject::AddComponent(const std::string& typeName) {
    const TypeInfo* t = TypeRegistry::instance().Find(typeName);
    if (!t) {
        LogError("unknown component type " + typeName);
        return nullptr;
    }
    auto c = t->create();
    // Set first, so that Attach skips its own type lookup.
    c->type_ = t;
    Component* raw = c.get();
    Attach(std::move(c));
    return raw;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Transform* p = transform_.parent();
    UpdateActiveInHierarchy(p ? p->gameObject()->activeInHierarchy() : true);
}

// Brings this object and its subtree in line with parentActive and its own flags. Being destroyed
// or outside a scene counts as inactive, whatever activeSelf_ says.
void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_ && !destroying_ && scene_ != nullptr;
    if (now == activeInHierarchy_) {
        // Children may still differ (re-parenting), so keep walking.
        for (size_t i = 0; i < children_.size(); ++i) children_[i]->UpdateActiveInHierarchy(now);
        return;
    }
    // Stored before any callback, so code run from Awake or OnDisable sees the new state, and a
    // nested SetActive compares against it.
    activeInHierarchy_ = now;
    Engine* e = Engine::current();
    if (now) {
        // Awake and OnEnable for each component in order; children after their parent.
        for (size_t i = 0; i < components_.size(); ++i) {
            // Indexed loops, because callbacks may add components and reallocate the vector. One
            // added from an Awake here has already been through Attach; its flags keep it from
            // being woken twice.
            Component* c = components_[i].get();
            if (c->destroyed_ || !activeInHierarchy_) continue;
            if (!c->awoken_) {
                c->awoken_ = true;
                if (e) e->AddLive(c);
                c->Awake();
            }
            // enabledCalled_ pairs the callbacks: OnEnable does not run twice without an OnDisable
            // between. Re-activation repeats OnEnable but not Awake, and queues a start just if
            // none has happened yet.
            if (c->enabled_ && !c->enabledCalled_ && activeInHierarchy_ && !c->destroyed_) {
                c->enabledCalled_ = true;
                c->OnEnable();
                if (e && !c->started_) e->QueueStart(c);
            }
        }
    } else {
        // Tasks stop for good: they are flagged and forgotten before OnDisable runs, so activating
        // the object again does not resume them.
        for (auto& w : tasks_)
            if (auto t = w.lock()) t->stopped = true;
        tasks_.clear();
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->enabledCalled_ && !c->destroyed_) {
                c->enabledCalled_ = false;
                c->OnDisable();
            }
        }
    }
    // Passes the member, not now, since a callback above may have switched this object again.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->UpdateActiveInHierarchy(activeInHierarchy_);
}

// Lists parents before their children. Skipping an inactive object skips its whole subtree, as
// nothing below it counts as active.
void GameObject::CollectHierarchy(std::vector<GameObject*>& out, bool includeInactive) {
    if (!includeInactive && !activeInHierarchy_) return;
    out.push_back(this);
    for (auto& c : children_) c->CollectHierarchy(out, includeInactive);
}

GameObject* GameObject::Find(const std::string& name) {
    Engine* e = Engine::current();
    return e && e->scene() ? e->scene()->FindObject(name) : nullptr;
}

// ---------------- Component ----------------

const std::string& Component::name() const {
    static const std::string none;
    return owner_ ? owner_->name : none;
}

const char* Component::typeName() const { return type_ ? type_->name.c_str() : "Component"; }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // While the object is inactive or the component not yet awake, just the flag is stored;
    // UpdateActiveInHierarchy reads it on activation.
    if (!owner_ || !owner_->activeInHierarchy() || !awoken_ || destroyed_) return;
    if (enabled && !enabledCalled_) {
        enabledCalled_ = true;
        OnEnable();
        if (!started_)
            if (Engine* e = Engine::current()) e->QueueStart(this);
    } else if (!enabled && enabledCalled_) {
        enabledCalled_ = false;
        OnDisable();
    }
}

// Runs the first step inside this call, and schedules the task just if that step asks to wait. An
// empty handle means nothing ran.
TaskHandle Component::StartCoroutine(TaskStep step) {
    if (!owner_ || !owner_->activeInHierarchy() || destroyed_) return {};
    Engine* e = Engine::current();
    if (!e) return {};
    auto t = std::make_shared<TaskState>();
    t->owner = owner_;
    t->step = std::move(step);
    t->startFrame = e->frameCount();
    t->realStart = e->realtime();
    Wait w = t->step();
    if (w.kind == Wait::Kind::Done || t->stopped) return TaskHandle(t);
    // The first step may have deactivated or destroyed its owner. The task was not in tasks_ then,
    // so that sweep missed it and it has to be stopped here.
    if (!owner_->alive() || !owner_->activeInHierarchy()) {
        t->stopped = true;
        return TaskHandle(t);
    }
    t->wait = w;
    owner_->tasks_.push_back(t);
    e->AddTask(t);
    return TaskHandle(t);
}

TaskHandle Component::StartDelay(float seconds, std::function<void()> action, bool realTime) {
    if (realTime) {
        Engine* e = Engine::current();
        double start = e ? e->realtime() : 0.0;
        return StartCoroutine([start, seconds, action = std::move(action)]() -> Wait {
            Engine* en = Engine::current();
            // Polled once per resume against the real clock: started at 10.0 with 0.5 seconds, it
            // waits at 10.3 and acts at 10.5. With 0 seconds the action runs before StartDelay
            // returns.
            if (en && en->realtime() - start >= seconds) {
                action();
                return Wait::Done();
            }
            return Wait::NextFrame();
        });
    }
    // The lambda is mutable, so its copy of waited lasts between steps: the first step asks for
    // the wait, the second acts. Even with 0 seconds the action therefore runs after StartDelay
    // has returned.
    bool waited = false;
    return StartCoroutine([waited, seconds, action = std::move(action)]() mutable -> Wait {
        if (!waited) {
            waited = true;
            return Wait::Seconds(seconds);
        }
        action();
        return Wait::Done();
    });
}

void Component::StopAllCoroutines() {
    if (!owner_) return;
    for (auto& w : owner_->tasks_)
        if (auto t = w.lock()) t->stopped = true;
    owner_->tasks_.clear();
}

void TaskHandle::Stop() {
    // Just raises a flag; the state is shared with other holders of the task, which see it there.
    if (state_) state_->stopped = true;
}

bool TaskHandle::running() const { return state_ && !state_->stopped && !state_->done; }

// ---------------- destruction ----------------

void Destroy(GameObject* go, float delay) {
    // Null and dead objects are ignored, so repeated calls do no harm. The engine does the
    // removal, and without a current engine nothing happens.
    if (!go || !go->alive()) return;
    if (Engine* e = Engine::current()) e->QueueDestroy(go, delay);
}

void Destroy(Component* c, float delay) {
    if (!c || !c->alive()) return;
    if (Engine* e = Engine::current()) e->QueueDestroy(c, delay);
}

void DestroyImmediate(GameObject* go) {
    if (!go || !go->alive()) return;
    if (Engine* e = Engine::current()) e->KillNow(go);
}

void DestroyImmediate(Component* c) {
    if (!c || !c->alive()) return;
    if (Engine* e = Engine::current()) e->KillNow(c);
}

}  // namespace pf
