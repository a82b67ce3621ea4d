// Builds objects from scene and template files, and copies live hierarchies.
//
// A file object:
//   { "name": "Tank", "tag": "Untagged", "layer": "posui" | 6, "active": true,
//     "position": [x, y, z], "rotation": [pitch, yaw, roll], "scale": [x, y, z],
//     "template": "Prefabs/Unit/Tank",            // start from a template, then override
//     "components": [ { "type": "Rocket", "enabled": true, "speed": 3, "target": "Path/To/Object" } ],
//     "children": [ ... ] }
// A scene file is { "objects": [ ... ] }; a template file is one object. Keys starting with "_" are comments.
// With a template, a component entry of a type the template has sets that component's fields, and a child
// entry named like a template child (and without a template of its own) overrides that child.
// Nothing is half-built: any error refuses the whole file. So is a file nested deeper than kMaxObjectDepth
// objects, a template that contains itself (directly or through others) and a JSON syntax error (with its
// line and column).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/json.h"
#include "platform/registry.h"

namespace pf {

struct StagedObjects {
    std::vector<std::unique_ptr<GameObject>> roots;
};

class ObjectBuilder {
public:
    static constexpr int kMaxObjectDepth = 64;

    explicit ObjectBuilder(std::string assetsDir) : assetsDir_(std::move(assetsDir)) {}

    // Objects with no scene and no callbacks run; false-y with an error naming file, object, component, field.
    std::unique_ptr<StagedObjects> BuildScene(const std::string& file, std::string& error);
    std::unique_ptr<GameObject> BuildTemplate(const std::string& file, std::string& error);
    std::unique_ptr<StagedObjects> BuildSceneFromJson(const Json& doc, const std::string& file, std::string& error);

    // A copy of a hierarchy: objects, transforms, active flags and every registered field.
    static std::unique_ptr<GameObject> Clone(const GameObject* src);
    // Puts a staged or copied hierarchy into the active scene and runs its creation callbacks.
    static GameObject* Adopt(std::unique_ptr<GameObject> node, Transform* parent);

private:
    struct Pending;
    struct Context;
    std::unique_ptr<GameObject> BuildNode(const Json& spec, const std::string& path, int depth,
                                          std::vector<Pending>& pending, std::string& error);
    bool ApplyNode(GameObject* go, const Json& spec, const std::string& path, int depth, bool fromTemplate,
                   std::vector<Pending>& pending, std::string& error);
    bool RunPending(std::vector<Pending>& pending, Context& ctx, std::string& error);

    std::string assetsDir_;
    std::string file_;
};

}  // namespace pf
