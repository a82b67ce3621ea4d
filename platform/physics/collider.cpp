/*
 * Turns collider fields into physics shapes, and reads and writes mesh data as JSON. Enabling a
 * collider hands it to the physics world and disabling takes it out again. Shape() asks the
 * subclass for a key made of its numbers and the scale, and calls Build only when that key differs
 * from the cached one. Scale is baked into the shape, so ShapePose carries just position and
 * rotation, and bounds and ClosestPoint combine the two.
 */
#include "platform/physics/collider.h"

#include "platform/log.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/shape.h"
#include "platform/registry.h"

namespace pf {

template <>
struct FieldTraits<MeshRef> {
    static bool Read(const Json& j, MeshRef& v, LoadContext&, std::string& err) {
        if (j.is_null()) {
            v.mesh.reset();
            return true;
        }
        if (!j.is_object() || !j.contains("vertices") || !j.contains("triangles") || !j["vertices"].is_array() ||
            !j["triangles"].is_array()) {
            err = "expected {\"vertices\": [...], \"triangles\": [...]} or null";
            return false;
        }
        // Filled apart from v and assigned only at the end, so a read that fails halfway leaves
        // the old mesh in place.
        auto m = std::make_shared<Mesh>();
        for (const Json& p : j["vertices"]) {
            Vector3 q;
            if (!ReadFloats(p, &q.x, 3, err)) return false;
            m->vertices.push_back(q);
        }
        for (const Json& i : j["triangles"]) {
            if (!i.is_number_integer() || i.get<int64_t>() < 0) {
                err = "triangle indices must be whole numbers of 0 or more";
                return false;
            }
            m->triangles.push_back(static_cast<uint32_t>(i.get<int64_t>()));
        }
        m->RecalculateBounds();
        v.mesh = std::move(m);
        return true;
    }
    static Json Write(const MeshRef& v) {
        if (!v.mesh) return nullptr;
        Json verts = Json::array(), tris = Json::array();
        for (Vector3 p : v.mesh->vertices) verts.push_back(Json::array({p.x, p.y, p.z}));
        for (uint32_t i : v.mesh->triangles) tris.push_back(i);
        return Json{{"vertices", verts}, {"triangles", tris}};
    }
    static void Copy(const MeshRef& s, MeshRef& d, const CloneMap&) { d = s; }
};

namespace {
uint64_t g_nextCollider = 1;

template <class T>
void ColliderFields(FieldTable<T>& r) {
    r.Field("isTrigger", &T::isTrigger);
    r.Field("center", &T::center);
    r.Field("terrain", &T::terrain);
    r.Field("navWalkable", &T::navWalkable);
    r.Field("navBlocker", &T::navBlocker);
}
}  // namespace

PF_COMPONENT(BoxCollider) {
    ColliderFields(r);
    r.Field("size", &BoxCollider::size);
}
PF_COMPONENT(SphereCollider) {
    ColliderFields(r);
    r.Field("radius", &SphereCollider::radius);
}
PF_COMPONENT(CapsuleCollider) {
    ColliderFields(r);
    r.Field("radius", &CapsuleCollider::radius);
    r.Field("height", &CapsuleCollider::height);
    r.Field("direction", &CapsuleCollider::direction);
}
PF_COMPONENT(MeshCollider) {
    ColliderFields(r);
    r.Field("convex", &MeshCollider::convex);
    r.Field("sharedMesh", &MeshCollider::mesh);
}

Collider::Collider() : creationIndex_(g_nextCollider++) {}

Collider::~Collider() {
    // The subclass part is already destroyed here, so the removal must not reach MakeKey or Build,
    // which are pure virtual at this point.
    if (slot_)
        if (PhysicsWorld* w = PhysicsWorld::Get()) w->RemoveCollider(this);
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->AddCollider(this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->RemoveCollider(this);
}

const std::shared_ptr<const ShapeData>& Collider::Shape(Vector3 lossyScale) const {
    const Key k = MakeKey(lossyScale);
    // built_ forces the first build, since a fresh key_ could equal a real key. A refused shape is
    // cached too: null is returned until the key changes.
    if (built_ && k == key_) return shape_;
    key_ = k;
    built_ = true;
    std::string problem;
    shape_ = Build(lossyScale, problem);
    // Logs a problem once while rebuilds keep reporting the same text. A build without a problem
    // empties lastProblem_, so the same text is logged again if it returns.
    if (!problem.empty() && problem != lastProblem_) {
        const std::string who = gameObject() ? gameObject()->name : std::string("?");
        LogWarning(std::string(typeName()) + " on \"" + who + "\": " + problem +
                   (shape_ ? "" : "; the collider is left out of physics"));
    }
    lastProblem_ = problem;
    return shape_;
}

const std::shared_ptr<const ShapeData>& Collider::Shape() const {
    const Transform* t = transform();
    return Shape(t ? t->lossyScale() : Vector3::one());
}

Pose Collider::ShapePose(Vector3 position, Quaternion rotation, Vector3 lossyScale) const {
    // The offset is scaled first, then rotated: a center of (1, 0, 0) at scale (2, 1, 1) sits two
    // units along the object's rotated x axis. A negative scale mirrors the offset, although box,
    // sphere and capsule sizes use absolute scale.
    return {position + rotation * Vector3::Scale(ShapeOffset(), lossyScale), rotation};
}

Pose Collider::ShapePose() const {
    const Transform* t = transform();
    if (!t) return {};
    return ShapePose(t->position(), t->rotation(), t->lossyScale());
}

Bounds Collider::bounds() const {
    auto s = Shape();
    const Pose pose = ShapePose();
    if (!s) return {pose.p, Vector3()};
    return s->WorldBounds(pose);
}

Vector3 Collider::ClosestPoint(Vector3 p) const {
    auto s = Shape();
    if (!s) return p;
    const Pose pose = ShapePose();
    return pose.ToWorld(s->Closest(pose.ToLocal(p)));
}

Rigidbody* Collider::attachedRigidbody() const { return gameObject() ? gameObject()->GetComponentInParent<Rigidbody>() : nullptr; }

// ---- shapes ----

namespace {
Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }
}  // namespace

Collider::Key BoxCollider::MakeKey(Vector3 scale) const {
    Key k;
    k.v[0] = size.x;
    k.v[1] = size.y;
    k.v[2] = size.z;
    k.scale = scale;
    return k;
}

std::shared_ptr<ShapeData> BoxCollider::Build(Vector3 scale, std::string& problem) const {
    return ShapeData::Box(Vector3::Scale(size, Abs(scale)), problem);
}

Collider::Key SphereCollider::MakeKey(Vector3 scale) const {
    Key k;
    k.v[0] = radius;
    k.scale = scale;
    return k;
}

std::shared_ptr<ShapeData> SphereCollider::Build(Vector3 scale, std::string& problem) const {
    // The largest axis wins, so the sphere stays round: radius 0.5 at scale (1, -3, 2) gives 1.5.
    const float s = std::max(std::fabs(scale.x), MaxAbs(scale.y, scale.z));
    return ShapeData::Sphere(radius * s, problem);
}

Collider::Key CapsuleCollider::MakeKey(Vector3 scale) const {
    Key k;
    k.v[0] = radius;
    k.v[1] = height;
    k.v[2] = static_cast<float>(direction);
    k.scale = scale;
    return k;
}

std::shared_ptr<ShapeData> CapsuleCollider::Build(Vector3 scale, std::string& problem) const {
    // A direction outside 0 to 2 counts as y.
    const int axis = direction < 0 || direction > 2 ? 1 : direction;
    // The radius scales with the larger of the two cross axes, the height with the capsule's axis.
    const float along = std::fabs(scale[axis]);
    // For axis 1 the cross axes are z and x: radius 0.5 and height 2 at scale (2, 3, 1) give 1 and
    // 6.
    const float across = MaxAbs(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    return ShapeData::Capsule(radius * across, height * along, axis, problem);
}

void MeshCollider::SetMesh(std::shared_ptr<Mesh> m) {
    mesh.mesh = std::move(m);
    // Counts even when the same pointer is set again, so vertices moved in place, which change
    // neither the address nor the counts in the key, still cause a rebuild.
    ++meshStamp_;
}

Collider::Key MeshCollider::MakeKey(Vector3 scale) const {
    Key k;
    k.v[0] = convex ? 1.0f : 0.0f;
    k.mesh = mesh.mesh.get();
    // Vertex count in the low 32 bits, index count above it: 8 vertices and 36 indices give 36 *
    // 2^32 + 8. A mesh that grows in place thus changes the key even without SetMesh. The shift
    // needs a 64-bit size_t.
    k.meshSize = mesh.mesh ? mesh.mesh->vertices.size() + (mesh.mesh->triangles.size() << 32) : 0;
    k.meshStamp = meshStamp_;
    k.scale = scale;
    return k;
}

std::shared_ptr<ShapeData> MeshCollider::Build(Vector3 scale, std::string& problem) const {
    if (!mesh.mesh) return nullptr;  // not yet given a mesh: quietly out of the world
    if (convex) return ShapeData::Convex(*mesh.mesh, scale, problem);
    return ShapeData::TriangleMesh(*mesh.mesh, scale, problem);
}

}  // namespace pf
