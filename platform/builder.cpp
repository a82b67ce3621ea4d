/*
 * Turns scene and template JSON into object trees, copies existing trees, and places the result in
 * a scene. Building goes in two passes: BuildNode and ApplyNode create the objects and components
 * and queue the component fields, then RunPending writes those fields once the tree is complete,
 * so a field can refer to an object that comes later in the file. Clone works the same way,
 * creating everything first and copying fields second. A new tree belongs to its unique_ptr and
 * has no scene until Adopt; the Instantiate functions are Clone, in some cases a new pose, then
 * Adopt.
 */
#include "platform/builder.h"

#include <fstream>
#include <sstream>

#include "platform/engine.h"
#include "platform/json_text.h"
#include "platform/layers.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace pf {

// A component field read from the file but not yet written. The raw component pointer holds
// because the tree owns the component through a unique_ptr and outlives the queue's use in
// RunPending.
struct ObjectBuilder::Pending {
    Component* component;
    const FieldInfo* field;
    Json value;
    std::string where;  // object path and component, for errors
};

// Resolves object paths against the tree just built. In a scene the first segment names a root and
// the rest is looked up below it: "Tank/Gun" splits into root Tank and child path Gun. In a
// template "Gun" is enough, and an empty path or "." means the root itself.
struct ObjectBuilder::Context : LoadContext {
    std::vector<GameObject*> roots;
    bool templateRooted = false;  // paths start below the single root
    GameObject* ResolveObject(const std::string& path) override {
        if (roots.empty()) return nullptr;
        if (templateRooted) {
            if (path.empty() || path == ".") return roots[0];
            Transform* t = roots[0]->transform()->Find(path);
            return t ? t->gameObject() : nullptr;
        }
        size_t slash = path.find('/');
        std::string head = path.substr(0, slash);
        for (GameObject* r : roots)
            if (r->name == head) {
                if (slash == std::string::npos) return r;
                Transform* t = r->transform()->Find(path.substr(slash + 1));
                // Several roots may share a name, so a failed lookup goes on to the next one.
                if (t) return t->gameObject();
            }
        return nullptr;
    }
};

namespace {
bool ReadFile(const std::string& file, Json& doc, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file + ": cannot be read";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string why;
    if (!ParseJson(ss.str(), doc, why)) {
        error = file + ": not valid JSON: " + why;
        return false;
    }
    return true;
}
}  // namespace

// Component internals the builder sets without running callbacks.
struct BuilderAccess {
    static void Own(GameObject* go, std::unique_ptr<Component> c, const TypeInfo* t, bool enabled) {
        c->owner_ = go;
        c->type_ = t;
        c->enabled_ = enabled;
        go->components_.push_back(std::move(c));
    }
    static void AddChild(GameObject* parent, std::unique_ptr<GameObject> child) {
        child->transform_.parent_ = parent->transform();
        parent->children_.push_back(std::move(child));
    }
    static void SetActiveFlag(GameObject* go, bool a) { go->activeSelf_ = a; }
    static void SetEnabledFlag(Component* c, bool e) { c->enabled_ = e; }
    static bool Enabled(const Component* c) { return c->enabled_; }
    static bool Destroyed(const Component* c) { return c->destroyed_; }
};

std::unique_ptr<StagedObjects> ObjectBuilder::BuildScene(const std::string& file, std::string& error) {
    Json doc;
    if (!ReadFile(file, doc, error)) return nullptr;
    return BuildSceneFromJson(doc, file, error);
}

std::unique_ptr<StagedObjects> ObjectBuilder::BuildSceneFromJson(const Json& doc, const std::string& file,
                                                                 std::string& error) {
    file_ = file;
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        error = file + ": a scene file needs an \"objects\" list";
        return nullptr;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects" && it.key()[0] != '_') {
            error = file + ": unknown key \"" + it.key() + "\"";
            return nullptr;
        }
    auto staged = std::make_unique<StagedObjects>();
    std::vector<Pending> pending;
    for (const auto& spec : doc["objects"]) {
        std::string name = spec.is_object() && spec.contains("name") && spec["name"].is_string()
                               ? spec["name"].get<std::string>() : "GameObject";
        auto node = BuildNode(spec, name, 1, pending, error);
        if (!node) return nullptr;
        staged->roots.push_back(std::move(node));
    }
    // Made only after the last root is built, so a field in the first object can point into the
    // last.
    Context ctx;
    for (auto& r : staged->roots) ctx.roots.push_back(r.get());
    if (!RunPending(pending, ctx, error)) return nullptr;
    return staged;
}

std::unique_ptr<GameObject> ObjectBuilder::BuildTemplate(const std::string& file, std::string& error) {
    Json doc;
    if (!ReadFile(file, doc, error)) return nullptr;
    file_ = file;
    std::vector<Pending> pending;
    std::string name = doc.is_object() && doc.contains("name") && doc["name"].is_string()
                           ? doc["name"].get<std::string>() : "GameObject";
    auto node = BuildNode(doc, name, 1, pending, error);
    if (!node) return nullptr;
    Context ctx;
    ctx.roots.push_back(node.get());
    ctx.templateRooted = true;
    if (!RunPending(pending, ctx, error)) return nullptr;
    return node;
}

// Makes one object and its subtree, or returns null with error set. depth is 1 at a root, so in
// nested entries the 64th level is accepted and the 65th refused, which also bounds the recursion
// with ApplyNode.
std::unique_ptr<GameObject> ObjectBuilder::BuildNode(const Json& spec, const std::string& path, int depth,
                                                     std::vector<Pending>& pending, std::string& error) {
    if (!spec.is_object()) {
        error = file_ + ": object " + path + ": expected an object";
        return nullptr;
    }
    if (depth > kMaxObjectDepth) {
        error = file_ + ": object " + path + ": nested deeper than 64 objects";
        return nullptr;
    }
    std::unique_ptr<GameObject> go;
    bool fromTemplate = false;
    if (spec.contains("template")) {
        if (!spec["template"].is_string()) {
            error = file_ + ": object " + path + ": \"template\" must be a path";
            return nullptr;
        }
        std::string tpath = spec["template"].get<std::string>();
        // Must come before LoadTemplate: a template whose own build leads back here is reported as
        // a cycle instead of being requested again.
        if (Resources::TemplateLoading(tpath)) {
            error = file_ + ": object " + path + ": template \"" + tpath + "\" contains itself";
            return nullptr;
        }
        const Template* t = Resources::LoadTemplate(tpath);
        if (!t) {
            error = file_ + ": object " + path + ": template \"" + tpath + "\" cannot be loaded";
            return nullptr;
        }
        // The prototype stays unchanged for later uses; the overrides in spec go onto a copy.
        go = Clone(t->prototype());
        fromTemplate = true;
    } else {
        go = std::make_unique<GameObject>();
    }
    if (!ApplyNode(go.get(), spec, path, depth, fromTemplate, pending, error)) return nullptr;
    return go;
}

// Writes spec over go, which is either fresh or copied from a template: its own keys first, then
// components, then children. Component fields wait in pending; the rest takes effect here. A
// failure can leave go half changed, and the false result makes the callers drop the whole tree.
bool ObjectBuilder::ApplyNode(GameObject* go, const Json& spec, const std::string& path, int depth,
                              bool fromTemplate, std::vector<Pending>& pending, std::string& error) {
    auto fail = [&](const std::string& msg) {
        error = file_ + ": object " + path + ": " + msg;
        return false;
    };
    std::string err;
    for (auto it = spec.begin(); it != spec.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        if (key.empty() || key[0] == '_' || key == "template" || key == "components" || key == "children") continue;
        if (key == "name") {
            if (!v.is_string()) return fail("\"name\" must be a string");
            go->name = v.get<std::string>();
        } else if (key == "tag") {
            if (!v.is_string()) return fail("\"tag\" must be a string");
            go->tag = v.get<std::string>();
        } else if (key == "layer") {
            if (v.is_number_integer() && v.get<int>() >= 0 && v.get<int>() < 32) go->layer = v.get<int>();
            else if (v.is_string() && LayerMask::NameToLayer(v.get<std::string>()) >= 0)
                go->layer = LayerMask::NameToLayer(v.get<std::string>());
            else return fail("unknown layer " + v.dump());
        } else if (key == "active") {
            if (!v.is_boolean()) return fail("\"active\" must be true or false");
            BuilderAccess::SetActiveFlag(go, v.get<bool>());
        } else if (key == "position" || key == "rotation" || key == "scale") {
            Vector3 vec;
            if (!ReadFloats(v, &vec.x, 3, err)) return fail("\"" + key + "\": " + err);
            if (key == "position") go->transform()->SetLocalPosition(vec);
            else if (key == "rotation") go->transform()->SetLocalEulerAngles(vec);
            else go->transform()->SetLocalScale(vec);
        } else {
            return fail("unknown key \"" + key + "\"");
        }
    }
    if (spec.contains("components")) {
        const Json& comps = spec["components"];
        if (!comps.is_array()) return fail("\"components\" must be a list");
        // Components already matched by an entry of this list. With one AudioSource in the
        // template and two entries of that type, the first entry changes the existing one and the
        // second adds another, instead of both writing to the same component.
        std::vector<Component*> claimed;
        for (const auto& cs : comps) {
            if (!cs.is_object() || !cs.contains("type") || !cs["type"].is_string())
                return fail("a component needs a \"type\"");
            std::string type = cs["type"].get<std::string>();
            const TypeInfo* info = TypeRegistry::instance().Find(type);
            if (!info) return fail("unknown component \"" + type + "\"");
            Component* target = nullptr;
            if (fromTemplate) {
                for (const auto& c : go->components())
                    if (c->type() == info && std::find(claimed.begin(), claimed.end(), c.get()) == claimed.end()) {
                        target = c.get();
                        break;
                    }
            }
            if (!target) {
                auto c = info->create();
                target = c.get();
                BuilderAccess::Own(go, std::move(c), info, true);
            }
            claimed.push_back(target);
            for (auto f = cs.begin(); f != cs.end(); ++f) {
                const std::string& key = f.key();
                if (key == "type" || key.empty() || key[0] == '_') continue;
                if (key == "enabled") {
                    if (!f.value().is_boolean()) return fail("component " + type + ": \"enabled\" must be true or false");
                    BuilderAccess::SetEnabledFlag(target, f.value().get<bool>());
                    continue;
                }
                const FieldInfo* field = info->field(key);
                if (!field) return fail("component " + type + ": unknown field \"" + key + "\"");
                // The field is looked up now, so an unknown name fails here, but its value waits
                // until the object paths it may hold can be resolved.
                pending.push_back({target, field, f.value(), path + ": component " + type});
            }
        }
    }
    if (spec.contains("children")) {
        const Json& kids = spec["children"];
        if (!kids.is_array()) return fail("\"children\" must be a list");
        for (const auto& ks : kids) {
            std::string name = ks.is_object() && ks.contains("name") && ks["name"].is_string()
                                   ? ks["name"].get<std::string>() : "GameObject";
            std::string childPath = path + "/" + name;
            if (fromTemplate && ks.is_object() && !ks.contains("template")) {
                // A matching entry changes the template's child in place. The test for "name" is
                // needed because an unnamed entry got the fallback "GameObject" above and could
                // otherwise hit a child that happens to be called that.
                if (Transform* existing = go->transform()->Find(name); existing && ks.contains("name")) {
                    // This path skips BuildNode, so the depth limit is repeated here.
                    if (depth + 1 > kMaxObjectDepth) return fail("nested deeper than 64 objects");
                    if (!ApplyNode(existing->gameObject(), ks, childPath, depth + 1, true, pending, error)) return false;
                    continue;
                }
            }
            auto child = BuildNode(ks, childPath, depth + 1, pending, error);
            if (!child) return false;
            BuilderAccess::AddChild(go, std::move(child));
        }
    }
    return true;
}

// Writes the fields in the order they were queued and stops at the first that cannot be read; the
// caller then discards the tree. On objects from a template the cloned values are already in
// place, so these writes override them.
bool ObjectBuilder::RunPending(std::vector<Pending>& pending, Context& ctx, std::string& error) {
    for (auto& p : pending) {
        std::string err;
        if (!p.field->read(p.component, p.value, ctx, err)) {
            error = file_ + ": object " + p.where + ": field " + p.field->name + ": " + err;
            return false;
        }
    }
    return true;
}

namespace {
// First pass of Clone: creates the objects and components of a subtree with their transforms and
// flags, but does not copy the components' registered fields. map ties each original to its copy,
// for field copiers that must turn a pointer to the one into a pointer to the other; pairs lists
// the components still to be filled.
std::unique_ptr<GameObject> CloneNode(const GameObject* src, CloneMap& map,
                                      std::vector<std::pair<const Component*, Component*>>& pairs) {
    auto go = std::make_unique<GameObject>(src->name);
    go->tag = src->tag;
    go->layer = src->layer;
    BuilderAccess::SetActiveFlag(go.get(), src->activeSelf());
    const Transform* st = src->transform();
    go->transform()->SetLocalPosition(st->localPosition());
    go->transform()->SetLocalRotation(st->localRotation());
    go->transform()->SetLocalScale(st->localScale());
    map.objects[src] = go.get();
    for (const auto& c : src->components()) {
        if (BuilderAccess::Destroyed(c.get())) continue;
        const TypeInfo* t = c->type();
        // Without a TypeInfo there is neither a create function nor a field list to copy by.
        if (!t) {
            LogWarning("cannot copy unregistered component on " + src->name);
            continue;
        }
        auto copy = t->create();
        Component* raw = copy.get();
        BuilderAccess::Own(go.get(), std::move(copy), t, BuilderAccess::Enabled(c.get()));
        map.components[c.get()] = raw;
        pairs.emplace_back(c.get(), raw);
    }
    for (int i = 0; i < st->childCount(); ++i)
        BuilderAccess::AddChild(go.get(), CloneNode(st->GetChild(i)->gameObject(), map, pairs));
    return go;
}
}  // namespace

// Fields are copied only after the whole tree exists, because a component near the root may point
// to an object deeper down that is created later. Components without a type never get into pairs,
// so type() is used unchecked here.
std::unique_ptr<GameObject> ObjectBuilder::Clone(const GameObject* src) {
    CloneMap map;
    std::vector<std::pair<const Component*, Component*>> pairs;
    auto root = CloneNode(src, map, pairs);
    for (auto& [s, d] : pairs)
        for (const auto& f : s->type()->fields) f.copy(s, d, map);
    return root;
}

// Hands the tree over to parent, or to the scene's roots when there is none. A parent decides the
// scene, even over the engine's current one. Without a scene the result is null and the tree is
// destroyed with node, so a caller must not go on using pointers into it.
GameObject* ObjectBuilder::Adopt(std::unique_ptr<GameObject> node, Transform* parent) {
    Engine* e = Engine::current();
    Scene* scene = parent ? parent->gameObject()->scene() : (e ? e->scene() : nullptr);
    if (!scene) {
        LogError("no scene to place " + node->name + " in");
        return nullptr;
    }
    GameObject* go = node.get();
    go->SetSceneRecursive(scene);
    if (parent) {
        go->transform_.parent_ = parent;
        parent->gameObject()->children_.push_back(std::move(node));
    } else {
        scene->roots_.push_back(std::move(node));
    }
    // Comes last, because activation can run callbacks and they need the scene and parent links in
    // place. A root is treated as if it had an active parent.
    go->UpdateActiveInHierarchy(parent ? parent->gameObject()->activeInHierarchy() : true);
    return go;
}

// ---------------- Instantiate ----------------

GameObject* Instantiate(const Template* t, Transform* parent) {
    if (!t) {
        LogWarning("Instantiate of a missing template");
        return nullptr;
    }
    // The copy keeps the template's local pose, taken relative to parent if there is one.
    return ObjectBuilder::Adopt(ObjectBuilder::Clone(t->prototype()), parent);
}

namespace {
// Sets a world pose on a hierarchy not yet adopted, so creation callbacks see the final pose.
void PlaceBeforeAdopt(GameObject* raw, Vector3 position, Quaternion rotation, Transform* parent) {
    if (parent) {
        Quaternion pr = parent->rotation();
        Vector3 ps = parent->lossyScale();
        // Undoes the parent's transform in reverse: subtract its position, turn back its rotation,
        // divide by its scale. Under an unrotated parent at x 10 with scale 2, world x 14 gives
        // d.x 4 and local x 2. An axis with scale 0 cannot be divided by, so its offset is used as
        // it is.
        Vector3 d = pr.inverse() * (position - parent->position());
        raw->transform()->SetLocalPosition({ps.x != 0 ? d.x / ps.x : d.x, ps.y != 0 ? d.y / ps.y : d.y,
                                            ps.z != 0 ? d.z / ps.z : d.z});
        raw->transform()->SetLocalRotation(pr.inverse() * rotation);
    } else {
        raw->transform()->SetLocalPosition(position);
        raw->transform()->SetLocalRotation(rotation);
    }
}
}  // namespace

GameObject* Instantiate(const Template* t, Vector3 position, Quaternion rotation, Transform* parent) {
    if (!t) {
        LogWarning("Instantiate of a missing template");
        return nullptr;
    }
    auto node = ObjectBuilder::Clone(t->prototype());
    PlaceBeforeAdopt(node.get(), position, rotation, parent);
    return ObjectBuilder::Adopt(std::move(node), parent);
}

// A null or destroyed original gives null without a log line here. With a parent the copy keeps
// the original's local pose, so it may stand elsewhere in the world: local x 1 under a plain
// parent at x 5 is world x 6, and under one at x 20 it is 21.
GameObject* Instantiate(const GameObject* original, Transform* parent) {
    if (!original || !original->alive()) return nullptr;
    auto node = ObjectBuilder::Clone(original);
    if (!parent) {
        // A copy without a parent keeps the original's world pose.
        node->transform()->SetLocalPosition(original->transform()->position());
        node->transform()->SetLocalRotation(original->transform()->rotation());
        node->transform()->SetLocalScale(original->transform()->lossyScale());
    }
    return ObjectBuilder::Adopt(std::move(node), parent);
}

GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation, Transform* parent) {
    if (!original || !original->alive()) return nullptr;
    auto node = ObjectBuilder::Clone(original);
    // The pose is in world space even with a parent. Scale is not part of it and stays the
    // original's local one: an object scaled 1 under a parent scaled 2 gives a copy of scale 1
    // when placed without a parent.
    PlaceBeforeAdopt(node.get(), position, rotation, parent);
    return ObjectBuilder::Adopt(std::move(node), parent);
}

}  // namespace pf
