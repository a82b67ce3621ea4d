/*
 * Bakes the colliders of a loaded scene into a Detour mesh, then moves agents over it and cuts
 * carving obstacles out of it. Components hold bare pointers to slots owned here; the slots
 * outlive a mesh and its crowd, so after a new bake agents can resume their destinations and
 * obstacles are cut again. Each frame Update re-cuts changed obstacles, binds or warps agents,
 * steers them, advances the crowd once and writes the results to the transforms, in that order.
 * Mesh heights differ from world heights by Bias, so queries and transforms convert between the
 * two.
 */
#include "platform/navigation/nav_world.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/DetourPathQueue.h>
#include <recastnavigation/DetourTileCache.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/log.h"
#include "platform/navigation/nav_cache.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_obstacle.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/shape.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace pf {

PF_MODULE(NavWorld, 40);

namespace {
constexpr int kMaxAgents = 512;
constexpr float kMaxAgentRadius = 4.0f;
constexpr float kInf = std::numeric_limits<float>::infinity();

Vector3 V(const float* p) { return {p[0], p[1], p[2]}; }

// NaN, infinite and negative settings all become 0, so fields set to nonsense stop an agent
// instead of spreading through the crowd's arithmetic.
float Usable(float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; }

std::string Who(const Component* c) { return "\"" + c->name() + "\""; }

// Convex hull on the x-z plane (monotone chain), at height y.
std::vector<Vector3> Footprint(std::vector<Vector3> pts, float y) {
    // The chain needs points ordered by x, then z. Popping on a cross product of 0 as well drops
    // duplicates and points along an edge: the corners of a unit square plus its centre come out
    // as the four corners.
    std::sort(pts.begin(), pts.end(), [](Vector3 a, Vector3 b) { return a.x != b.x ? a.x < b.x : a.z < b.z; });
    auto cross = [](Vector3 o, Vector3 a, Vector3 b) { return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x); };
    std::vector<Vector3> h(pts.size() * 2);
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], pts[i]) <= 0.0f) --k;
        h[k++] = pts[i];
    }
    // The second pass walks back for the other side of the hull; t keeps it from popping points
    // that the first pass settled.
    for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(h[k - 2], h[k - 1], pts[i - 1]) <= 0.0f) --k;
        h[k++] = pts[i - 1];
    }
    // The walk ends on the point it began with, so the repeated last entry is dropped.
    h.resize(k > 1 ? k - 1 : k);
    for (Vector3& p : h) p.y = y;
    return h;
}
}  // namespace

NavWorld::NavWorld() = default;

NavWorld::~NavWorld() {
    // Components may outlive the world; with a null slot their destructors and calls do not reach
    // for freed slots.
    for (auto& a : agents_) a->agent->slot_ = nullptr;
    for (auto& o : obstacles_) o->obstacle->slot_ = nullptr;
    dtFreeCrowd(crowd_);
}

NavWorld* NavWorld::Get() {
    Engine* e = Engine::current();
    return e ? e->module<NavWorld>() : nullptr;
}

// How far mesh heights lie above world heights. With a bias of 0.1 and a baseOffset of 0, Offset
// is -0.1, so a mesh height of 5.1 puts the transform at 5.0.
float NavWorld::Bias() const { return data_ ? data_->heightBias() : 0.0f; }

// From the agent's mesh position to its transform's height.
float NavWorld::Offset(const AgentSlot& s) const { return s.agent->baseOffset - Bias(); }

// ---------------- the mesh ----------------

void NavWorld::SceneLoaded(Scene& scene) { Bake(&scene); }

void NavWorld::SceneUnloading(Scene&) { Clear(); }

// Drops the mesh and everything that refers into it: crowd indices and obstacle references mean
// nothing in the next one. Destinations stay in the slots for Bind to take up again. The crowd
// goes before data_, because it was initialised with that mesh.
void NavWorld::Clear() {
    for (auto& a : agents_) {
        a->idx = -1;
        a->approach = false;
    }
    for (auto& o : obstacles_) o->ref = 0;
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    data_.reset();
}

// Gathers world-space triangles from the marked colliders, has NavData build or reload the mesh,
// then makes the crowd and cuts the obstacles. The old mesh is dropped first, so a null scene or a
// failed build leaves none. Agents are not bound here; that happens in Update or at their first
// call that needs it.
void NavWorld::Bake(Scene* scene) {
    Clear();
    noMeshLogged_ = false;
    if (!scene) return;
    NavInput input;
    std::vector<Vector3> local;
    for (GameObject* root : scene->GetRootGameObjects()) {
        for (Collider* c : root->GetComponentsInChildren<Collider>(false)) {
            if (!c->enabled() || !(c->navWalkable || c->navBlocker)) continue;
            // Only a body that is kinematic, or no body at all, can be baked: a moving one would
            // leave its shape behind in the mesh.
            if (Rigidbody* rb = c->attachedRigidbody(); rb && !rb->isKinematic) {
                LogOnce("navigation mesh: " + std::string(c->typeName()) + " on " + Who(c) + " moves; not baked");
                continue;
            }
            auto shape = c->Shape();
            if (!shape) continue;
            if (shape->kind == ShapeKind::Sphere || shape->kind == ShapeKind::Capsule) {
                LogOnce("navigation mesh: only box and mesh colliders are baked; " + std::string(c->typeName()) +
                        " on " + Who(c) + " skipped");
                continue;
            }
            local.clear();
            shape->Triangles(local);
            const Pose pose = c->ShapePose();
            // A collider marked both ways counts as a blocker.
            auto& out = c->navBlocker ? input.solid : input.walkable;
            // The list already holds earlier colliders' points; from this index on they belong to
            // this one, which is what the footprint below is made of.
            const size_t first = out.size();
            for (Vector3 p : local) out.push_back(pose.ToWorld(p));
            if (c->navBlocker) {
                std::vector<Vector3> pts(out.begin() + static_cast<long>(first), out.end());
                float ymin = kInf, ymax = -kInf;
                for (Vector3 p : pts) {
                    ymin = std::min(ymin, p.y);
                    ymax = std::max(ymax, p.y);
                }
                NavInput::Blocker b;
                b.footprint = Footprint(std::move(pts), ymin);
                // The span is stretched below by a climb and a cell and above by a cell. With a
                // climb of 0.4 and cells of 0.2, a blocker from 0 to 2 covers -0.6 to 2.2.
                b.ymin = ymin - settings.agentClimb - settings.cellHeight;
                b.ymax = ymax + settings.cellHeight;
                // Fewer than three corners enclose no area, as with an upright flat wall; its
                // triangles still count through input.solid.
                if (b.footprint.size() >= 3) input.blockers.push_back(std::move(b));
            }
        }
    }
    std::string error;
    const Engine* engine = Engine::current();
    const NavBakeCache cache(engine ? engine->navCacheDir() : std::string());
    data_ = NavData::Build(input, settings, error, &cache);
    if (!error.empty()) LogError("navigation mesh of \"" + scene->name() + "\" not built: " + error);
    // A null result without error text ends here with no log line; Bind tells of the missing mesh
    // when an agent first needs it.
    if (!data_) return;
    // Detour walks every slot of its crowd each frame: it starts small and doubles when it fills.
    crowd_ = MakeCrowd(std::clamp(firstCrowd, 1, kMaxAgents), nullptr);
    // The mesh is kept even so: sampling still works, while Bind and Update stop at the null
    // crowd.
    if (!crowd_) {
        LogError("navigation crowd could not be made");
        return;
    }
    // Agents that failed to bind before get another try without having to move first.
    for (auto& a : agents_) a->failedVersion = 0;
    // Clear zeroed the references, so each carving obstacle is cut into the new mesh here.
    SyncObstacles();
}

// Makes a crowd on the current mesh, or null on failure; data_ must be set. With a crowd to copy
// from, its avoidance settings and filters are taken over, so that agents behave the same after
// growth. Otherwise only avoidance set 0 is tuned, the one ApplyParams selects.
dtCrowd* NavWorld::MakeCrowd(int capacity, const dtCrowd* from) const {
    dtCrowd* crowd = dtAllocCrowd();
    if (!crowd || !crowd->init(capacity, kMaxAgentRadius, data_->mesh())) {
        dtFreeCrowd(crowd);
        return nullptr;
    }
    if (from) {
        for (int i = 0; i < DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS; ++i)
            crowd->setObstacleAvoidanceParams(i, from->getObstacleAvoidanceParams(i));
        for (int i = 0; i < DT_CROWD_MAX_QUERY_FILTER_TYPE; ++i) *crowd->getEditableFilter(i) = *from->getFilter(i);
        return crowd;
    }
    dtObstacleAvoidanceParams p = *crowd->getObstacleAvoidanceParams(0);
    p.velBias = 0.5f;
    p.adaptiveDivs = 5;
    p.adaptiveRings = 2;
    p.adaptiveDepth = 1;
    crowd->setObstacleAvoidanceParams(0, &p);
    return crowd;
}

// A crowd twice the size takes every agent at its own index with its whole state, so the agents walk on
// as they would have in a crowd this big from the start. Only a path being searched is asked for again.
bool NavWorld::GrowCrowd() {
    // Doubling stops at the ceiling: a crowd of 300 grows to 512, not 600, and one of 512 refuses.
    const int size = crowd_->getAgentCount();
    if (size >= kMaxAgents) return false;
    dtCrowd* bigger = MakeCrowd(std::min(size * 2, kMaxAgents), crowd_);
    if (!bigger) return false;
    // These values only get the slots taken; each active agent's own parameters are copied over
    // them below.
    dtCrowdAgentParams placeholder{};
    placeholder.radius = 0.5f;
    placeholder.height = 2.0f;
    // Slots are taken lowest first: fill the old ones, then free those that were free.
    const float origin[3] = {0, 0, 0};
    for (int i = 0; i < size; ++i)
        if (bigger->addAgent(origin, &placeholder) != i) {
            // An index out of step would mix up the agents, so growth is given up with the old
            // crowd still in use.
            dtFreeCrowd(bigger);
            return false;
        }
    for (int i = 0; i < size; ++i) {
        const dtCrowdAgent* a = crowd_->getAgent(i);
        if (!a->active) {
            bigger->removeAgent(i);
            continue;
        }
        dtCrowdAgent* b = bigger->getEditableAgent(i);
        b->state = a->state;
        b->partial = a->partial;
        const int n = a->corridor.getPathCount();
        // setCorridor replaces only the target and the path, so reset must set the position first.
        b->corridor.reset(n > 0 ? a->corridor.getFirstPoly() : 0, a->corridor.getPos());
        b->corridor.setCorridor(a->corridor.getTarget(), a->corridor.getPath(), n);
        // Plain numbers and references, no owned memory: Detour only hides its copy.
        std::memcpy(static_cast<void*>(&b->boundary), static_cast<const void*>(&a->boundary), sizeof a->boundary);
        b->topologyOptTime = a->topologyOptTime;
        // Neighbours are stored by agent index, which stays valid because each agent keeps its
        // own.
        std::copy(a->neis, a->neis + DT_CROWDAGENT_MAX_NEIGHBOURS, b->neis);
        b->nneis = a->nneis;
        b->desiredSpeed = a->desiredSpeed;
        for (int k = 0; k < 3; ++k) {
            b->npos[k] = a->npos[k];
            b->disp[k] = a->disp[k];
            b->dvel[k] = a->dvel[k];
            b->nvel[k] = a->nvel[k];
            b->vel[k] = a->vel[k];
            b->targetPos[k] = a->targetPos[k];
        }
        b->params = a->params;
        std::copy(a->cornerVerts, a->cornerVerts + DT_CROWDAGENT_MAX_CORNERS * 3, b->cornerVerts);
        std::copy(a->cornerFlags, a->cornerFlags + DT_CROWDAGENT_MAX_CORNERS, b->cornerFlags);
        std::copy(a->cornerPolys, a->cornerPolys + DT_CROWDAGENT_MAX_CORNERS, b->cornerPolys);
        b->ncorners = a->ncorners;
        b->targetState = a->targetState;
        b->targetRef = a->targetRef;
        b->targetReplan = a->targetReplan;
        b->targetReplanTime = a->targetReplanTime;
        // The old crowd's search is gone with it: queue the request again.
        b->targetPathqRef = DT_PATHQ_INVALID;
        if (b->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH) b->targetState = DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE;
    }
    // Pointers to agents of the old crowd dangle from here on; code that may have caused growth
    // must fetch them again.
    dtFreeCrowd(crowd_);
    crowd_ = bigger;
    return true;
}

// Searches a box of half extents around p, given in mesh heights. On failure ref is 0, which
// FindTarget relies on, and point is left as it was. A successful Detour status with no polygon
// counts as failure too.
bool NavWorld::Nearest(Vector3 p, Vector3 half, unsigned int& ref, Vector3& point, int areaMask) const {
    ref = 0;
    if (!data_ || !IsFinite(p)) return false;
    dtQueryFilter filter;
    // Detour's filter flags have 16 bits; an areaMask of -1 becomes 0xFFFF and so accepts each
    // flag.
    filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xFFFF));
    float pt[3];
    dtPolyRef r = 0;
    if (dtStatusFailed(data_->query()->findNearestPoly(&p.x, &half.x, &filter, &r, pt)) || !r) return false;
    ref = r;
    point = V(pt);
    return true;
}

bool NavWorld::SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int areaMask) const {
    hit = NavMeshHit();
    // Written as a negated comparison so that NaN is refused along with negative distances.
    if (!data_ || !(maxDistance >= 0.0f) || !IsFinite(source)) return false;
    const float bias = Bias();
    // An infinite maxDistance is allowed, but the box given to Detour has to stay finite.
    const float reach = std::min(maxDistance, 1e4f);
    unsigned int ref;
    Vector3 pt;
    // The query runs in mesh heights, so source is raised by the bias and the result lowered again
    // before the distance is measured.
    if (!Nearest(source + Vector3(0, bias, 0), Vector3(reach, reach + bias, reach), ref, pt, areaMask)) return false;
    pt.y -= bias;
    // Detour searches a box: keep the sphere.
    const float d = Vector3::Distance(source, pt);
    // With a maxDistance of 1, a point 0.8 away on both x and z lies in the box but at 1.13, and
    // is refused.
    if (d > maxDistance) return false;
    hit.position = pt;
    // The normal is straight up and the mask 1 for each hit, whatever the slope or areaMask.
    hit.normal = Vector3::up();
    hit.distance = d;
    hit.mask = 1;
    hit.hit = true;
    return true;
}

// ---------------- obstacles ----------------

void NavWorld::AddObstacle(NavMeshObstacle* o) {
    if (o->slot_) return;
    auto s = std::make_unique<ObstacleSlot>();
    s->obstacle = o;
    o->slot_ = s.get();
    obstacles_.push_back(std::move(s));
    if (SyncObstacle(*obstacles_.back()) && data_) data_->UpdateObstacles();
}

void NavWorld::RemoveObstacle(NavMeshObstacle* o) {
    ObstacleSlot* s = o->slot_;
    if (!s) return;
    // The cut must be withdrawn while its reference is still known; once the slot is erased
    // nothing else could remove it.
    if (s->ref && data_) {
        data_->cache()->removeObstacle(s->ref);
        data_->UpdateObstacles();
    }
    o->slot_ = nullptr;
    obstacles_.erase(std::find_if(obstacles_.begin(), obstacles_.end(), [&](const auto& p) { return p.get() == s; }));
}

// True when the cut changed.
bool NavWorld::SyncObstacle(ObstacleSlot& s) {
    if (!data_) return false;
    const NavMeshObstacle* o = s.obstacle;
    const Transform* t = o->transform();
    const Vector3 c = t->TransformPoint(o->center);
    const Vector3 sc = t->lossyScale();
    const float yaw = t->eulerAngles().y;
    const float key[12] = {o->carving ? 1.0f : 0.0f, static_cast<float>(o->shape), c.x, c.y, c.z, yaw,
                           o->size.x * sc.x, o->size.y * sc.y, o->size.z * sc.z, o->radius * sc.x, o->height * sc.y,
                           sc.z};
    bool same = true;
    for (int i = 0; i < 12; ++i) {
        // Small moves do not re-cut the mesh.
        const float tol = (i >= 2 && i <= 4) ? 0.05f : (i == 5 ? 1.0f : 1e-4f);
        // The negated comparison makes NaN count as a change.
        if (!(std::fabs(key[i] - s.key[i]) <= tol)) same = false;
    }
    // An unchanged obstacle is still worked on when it should carve but has no cut, as after a new
    // bake or a failed add.
    if (same && (s.ref != 0) == o->carving) return false;
    // The key is stored only when a tolerance was passed, so slow drift adds up: at 0.02 per
    // frame, the third frame is 0.06 away and gets through the 0.05 limit.
    std::copy(key, key + 12, s.key);
    NavCut cut;
    const float r = data_->settings().agentRadius;
    cut.box = o->shape == NavMeshObstacleShape::Box;
    if (cut.box) {
        cut.center = c;
        // Sides grow by the agent radius because agents are steered as points on the mesh. With a
        // radius of 0.5, a box 2 wide gets a half width of 1.5; height gains a flat 0.5 at each
        // end.
        cut.half = Vector3(std::fabs(o->size.x * sc.x) * 0.5f + r, std::fabs(o->size.y * sc.y) * 0.5f + 0.5f,
                           std::fabs(o->size.z * sc.z) * 0.5f + r);
        cut.yaw = yaw * Mathf::Deg2Rad;
    } else {
        cut.height = std::fabs(o->height * sc.y) + 1.0f;
        // A cylinder is placed by its base, so the centre drops by half the height. A capsule of
        // height 2 becomes 3 tall and runs from 1.5 below its centre to 1.5 above.
        cut.center = c - Vector3(0, cut.height * 0.5f, 0);
        // The cylinder stays round under uneven scale by taking the larger of the x and z factors.
        cut.radius = std::fabs(o->radius) * std::max(std::fabs(sc.x), std::fabs(sc.z)) + r;
    }
    // A sinking wreck moves every frame but its cut seldom changes: rebuild tiles only for a different cut.
    if (s.ref && o->carving && IsFinite(c) && data_->CutsAlike(s.ref, cut)) return false;
    dtTileCache* cache = data_->cache();
    if (s.ref) {
        cache->removeObstacle(s.ref);
        s.ref = 0;
    }
    // True here as well, since a cut may just have been removed and its tiles need rebuilding.
    if (!o->carving || !IsFinite(c)) return true;
    unsigned int ref = 0;
    dtStatus st = data_->AddObstacle(cut, ref);
    // The tile cache's request queue is full; working it off makes room for one more try.
    if (dtStatusDetail(st, DT_BUFFER_TOO_SMALL)) {
        data_->UpdateObstacles();
        st = data_->AddObstacle(cut, ref);
    }
    if (dtStatusFailed(st)) LogOnce("NavMeshObstacle on " + Who(o) + ": too many obstacles; not carved");
    s.ref = ref;
    return true;
}

void NavWorld::SyncObstacles() {
    bool changed = false;
    // SyncObstacle stands first in the expression so that it runs for each obstacle even after one
    // has changed. The tiles are then updated once for them all.
    for (auto& o : obstacles_) changed = SyncObstacle(*o) || changed;
    if (changed) data_->UpdateObstacles();
}

// ---------------- agents ----------------

void NavWorld::AddAgent(NavMeshAgent* a) {
    // Binding is put off until Update or a call that needs the mesh, so an agent may be enabled
    // before the scene is baked.
    if (a->slot_) return;
    auto s = std::make_unique<AgentSlot>();
    s->agent = a;
    a->slot_ = s.get();
    agents_.push_back(std::move(s));
}

void NavWorld::RemoveAgent(NavMeshAgent* a) {
    AgentSlot* s = a->slot_;
    if (!s) return;
    Unbind(*s);
    a->slot_ = nullptr;
    agents_.erase(std::find_if(agents_.begin(), agents_.end(), [&](const auto& p) { return p.get() == s; }));
}

// Frees the crowd index but leaves the destination, so a following Bind can resume the walk.
void NavWorld::Unbind(AgentSlot& s) {
    if (s.idx >= 0 && crowd_) crowd_->removeAgent(s.idx);
    s.idx = -1;
    s.approach = false;
}

// Hands the agent's fields to the crowd when they differ from those last applied, which lets code
// set them at any time. Force skips the comparison, for a fresh crowd index that still has
// placeholder values.
void NavWorld::ApplyParams(AgentSlot& s, bool force) {
    const NavMeshAgent* a = s.agent;
    const Vector3 sc = a->transform()->lossyScale();
    const float now[6] = {a->speed, a->acceleration, a->radius * std::max(std::fabs(sc.x), std::fabs(sc.z)),
                          a->height * std::fabs(sc.y), s.stopped ? 1.0f : 0.0f, 0.0f};
    if (!force && std::equal(now, now + 6, s.applied)) return;
    std::copy(now, now + 6, s.applied);
    // An unbound agent has nowhere to put them; Bind applies them by force later.
    if (s.idx < 0) return;
    dtCrowdAgentParams p{};
    p.radius = std::max(Usable(now[2]), 0.01f);
    p.height = std::max(Usable(now[3]), 0.01f);
    p.maxAcceleration = Usable(a->acceleration);
    // Stopping is done through the speed limit, so the crowd keeps the path.
    p.maxSpeed = s.stopped ? 0.0f : Usable(a->speed);
    // Both ranges scale with size: a radius of 0.5 looks 6 around for neighbours and walls and 15
    // ahead to straighten its path.
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 0;
    p.separationWeight = 2.0f;
    p.queryFilterType = 0;
    crowd_->updateAgentParameters(s.idx, &p);
}

// Gives the agent a crowd index at the mesh point nearest navPos, a mesh height, and takes up an
// unfinished destination. On failure it stays unbound. Expects an unbound slot, as a previous
// index would be overwritten and never freed.
bool NavWorld::Bind(AgentSlot& s, Vector3 navPos, float reach) {
    Transform* t = s.agent->transform();
    // Noted before trying, so that EnsureBound does not repeat a failed search each frame for an
    // agent that stands still.
    s.failedVersion = t->version();
    if (!crowd_) {
        if (!noMeshLogged_)
            Log("NavMeshAgent on " + Who(s.agent) + ": this scene has no navigation mesh; its agents stay put");
        noMeshLogged_ = true;
        return false;
    }
    // Large agents search wider: at least twice their radius sideways and their height up and
    // down.
    const float r = std::max(reach, s.agent->radius * 2.0f);
    const float h = std::max(reach, s.agent->height);
    unsigned int ref;
    Vector3 pt;
    if (!Nearest(navPos, Vector3(r, h, r), ref, pt)) {
        if (!s.warned) Log("NavMeshAgent on " + Who(s.agent) + ": not close enough to the navigation mesh");
        s.warned = true;
        return false;
    }
    dtCrowdAgentParams p{};
    p.radius = 0.5f;
    p.height = 2.0f;
    int idx = crowd_->addAgent(&pt.x, &p);
    // A full crowd refuses the agent; it is grown once and asked again.
    if (idx < 0 && GrowCrowd()) idx = crowd_->addAgent(&pt.x, &p);
    if (idx < 0) {
        LogOnce("NavMeshAgent on " + Who(s.agent) + ": the crowd is full");
        return false;
    }
    s.idx = idx;
    s.approach = false;
    s.lastPos = pt;
    // The transform as it is now becomes the reference, so Update does not mistake an earlier move
    // for a new one.
    s.version = t->version();
    s.written = t->position();
    // Must follow the assignment of idx, without which ApplyParams returns early.
    ApplyParams(s, true);
    if (s.hasDestination && !s.arrived) {
        const Vector3 dest = s.target;
        // The new crowd agent knows no target, so the request is forced even though the point is
        // the same.
        if (!FindTarget(s, dest, true)) s.hasDestination = false;
    }
    return true;
}

bool NavWorld::EnsureBound(AgentSlot& s) {
    if (s.idx >= 0) return true;
    const Transform* t = s.agent->transform();
    // A failedVersion of 0 means no failed try is on record, and binding is attempted.
    if (t->version() == s.failedVersion && s.failedVersion != 0) return false;
    // From transform height to mesh height: with an Offset of 0.4, a transform at 3 is looked up
    // at 2.6.
    return Bind(s, t->position() - Vector3(0, Offset(s), 0));
}

// Heads for the nearest mesh point to p, searching wider around points off the mesh.
bool NavWorld::FindTarget(AgentSlot& s, Vector3 p, bool again) {
    unsigned int ref = 0;
    Vector3 pt;
    // For a radius of 0.5 the half widths tried are 2, 20 and 200, with heights of 4, 40 and 400,
    // so nearby points are found by the cheap search.
    const float r = std::max(2.0f, s.agent->radius * 2.0f);
    for (float scale : {1.0f, 10.0f, 100.0f})
        if (Nearest(p + Vector3(0, Bias(), 0), Vector3(r * scale, std::max(4.0f, r) * scale, r * scale), ref, pt)) break;
    if (!ref) return false;
    // The same point again while walking to it: keep the path (and the last straight stretch).
    if (!again && s.hasDestination && !s.arrived && ref == s.targetRef && (pt - s.target).sqrMagnitude() < 1e-6f) return true;
    s.target = pt;
    s.targetRef = ref;
    // The goal starts as the target, but Steer replaces it with the last corner of the actual
    // path.
    s.goal = pt;
    s.hasDestination = true;
    s.arrived = false;
    s.approach = false;
    // The agent must be bound by now: idx is used unchecked.
    return crowd_->requestMoveTarget(s.idx, ref, &pt.x);
}

bool NavWorld::SetDestination(AgentSlot& s, Vector3 p) {
    if (!EnsureBound(s)) return false;
    if (!FindTarget(s, p, false)) {
        LogOnce("NavMeshAgent on " + Who(s.agent) + ": no navigation mesh near the destination");
        return false;
    }
    return true;
}

void NavWorld::SetStopped(AgentSlot& s, bool stopped) {
    if (s.stopped == stopped) return;
    s.stopped = stopped;
    ApplyParams(s, true);
    // Clearing the velocities halts the agent at once instead of letting it brake.
    if (stopped && s.idx >= 0) {
        dtCrowdAgent* ag = crowd_->getEditableAgent(s.idx);
        dtVset(ag->vel, 0, 0, 0);
        dtVset(ag->nvel, 0, 0, 0);
        dtVset(ag->dvel, 0, 0, 0);
        // On the last stretch the crowd follows a requested velocity, which would otherwise
        // remain; after release Steer asks for a new one.
        if (s.approach) {
            const float zero[3] = {0, 0, 0};
            crowd_->requestMoveVelocity(s.idx, zero);
        }
    }
}

void NavWorld::ResetPath(AgentSlot& s) {
    // Cleared even for an unbound agent, or the next Bind would set off for the old destination.
    s.hasDestination = false;
    s.approach = false;
    s.arrived = false;
    if (s.idx < 0) return;
    crowd_->resetMoveTarget(s.idx);
    dtCrowdAgent* ag = crowd_->getEditableAgent(s.idx);
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
}

// Rebinds the agent near p, keeping its destination. With moveTransform the object is put on the
// point found; without it, p is the transform's own position, so Offset is taken off and the
// object stays put. On failure the agent is left unbound.
bool NavWorld::Warp(AgentSlot& s, Vector3 p, bool moveTransform) {
    Unbind(s);
    if (!Bind(s, p - Vector3(0, moveTransform ? 0.0f : Offset(s), 0))) return false;
    if (moveTransform) {
        Transform* t = s.agent->transform();
        t->SetPosition(s.lastPos + Vector3(0, Offset(s), 0));
        // Recorded after the write, or Update would see this move as one made by other code and
        // warp again.
        s.version = t->version();
        s.written = t->position();
    }
    return true;
}

Vector3 NavWorld::Velocity(const AgentSlot& s) const {
    if (s.idx < 0 || s.stopped) return Vector3();
    return V(crowd_->getAgent(s.idx)->vel);
}

bool NavWorld::PathPending(const AgentSlot& s) const {
    if (s.idx < 0 || !s.hasDestination || s.arrived || s.approach) return false;
    const unsigned char st = crowd_->getAgent(s.idx)->targetState;
    return st == DT_CROWDAGENT_TARGET_REQUESTING || st == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           st == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool NavWorld::HasPath(const AgentSlot& s) const {
    if (s.idx < 0 || !s.hasDestination || s.arrived) return false;
    // On the last stretch Detour is in velocity mode and reports no valid target, though the agent
    // is still on its way.
    return s.approach || crowd_->getAgent(s.idx)->targetState == DT_CROWDAGENT_TARGET_VALID;
}

float NavWorld::Remaining(const AgentSlot& s) const {
    if (s.idx < 0 || !s.hasDestination) return 0.0f;
    const dtCrowdAgent* ag = crowd_->getAgent(s.idx);
    const Vector3 pos = V(ag->npos);
    // On the last stretch the line to the goal is the whole path. After arrival the value can stay
    // above zero, up to about the stopping distance.
    if (s.arrived || s.approach) return Vector3::Distance(pos, s.goal);
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return kInf;
    constexpr int kMax = 128;
    float pts[kMax * 3];
    unsigned char flags[kMax];
    dtPolyRef refs[kMax];
    int n = 0;
    const dtPathCorridor& c = ag->corridor;
    // The corridor is only a chain of polygons; this pulls it into corners whose gaps are summed.
    // Corners at (0,0,0), (3,0,0) and (3,0,4) from an agent at the first give 0 + 3 + 4 = 7.
    if (dtStatusFailed(data_->query()->findStraightPath(ag->npos, c.getTarget(), c.getPath(), c.getPathCount(), pts,
                                                        flags, refs, &n, kMax, 0)))
        return kInf;
    float total = 0.0f;
    Vector3 prev = pos;
    for (int i = 0; i < n; ++i) {
        const Vector3 p = V(&pts[i * 3]);
        total += Vector3::Distance(prev, p);
        prev = p;
    }
    return total;
}

// ---------------- the frame ----------------

void NavWorld::AfterTasks() { Update(Time::deltaTime()); }

// Ends the walk but leaves hasDestination set, so the destination can still be read, while arrived
// keeps Steer and Bind from starting it again.
void NavWorld::Arrive(AgentSlot& s) {
    crowd_->resetMoveTarget(s.idx);
    dtCrowdAgent* ag = crowd_->getEditableAgent(s.idx);
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
    s.arrived = true;
    s.approach = false;
}

// Detour's crowd slows every agent over the last two radii; the last straight stretch is driven here
// instead, so autoBraking and stoppingDistance act as agents expect.
void NavWorld::Steer(AgentSlot& s, float dt) {
    if (!s.hasDestination || s.arrived || s.stopped) return;
    const NavMeshAgent* a = s.agent;
    dtCrowdAgent* ag = crowd_->getEditableAgent(s.idx);
    const Vector3 pos = V(ag->npos);
    const float stopAt = Usable(a->stoppingDistance);
    // The end flag on the last corner means the end of the path is within the few corners Detour
    // looks ahead, so its length can be summed.
    if (!s.approach && ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->ncorners > 0 &&
        (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
        float along = 0.0f;
        Vector3 prev = pos;
        for (int i = 0; i < ag->ncorners; ++i) {
            along += Vector3::Distance(prev, V(&ag->cornerVerts[i * 3]));
            prev = V(&ag->cornerVerts[i * 3]);
        }
        s.goal = prev;
        // Measured along the corners, so the agent may stop before a bend: 1.0 to the corner and
        // 0.8 beyond it is within a stoppingDistance of 2.
        if (along <= stopAt) {
            Arrive(s);
            return;
        }
        // One corner left means a straight line to the end, and the code below takes over in this
        // same call.
        if (ag->ncorners == 1) s.approach = true;
    }
    if (!s.approach) return;
    Vector3 to = s.goal - pos;
    to.y = 0.0f;
    const float dist = to.magnitude();
    const float left = dist - stopAt;
    const float speedNow = V(ag->vel).magnitude();
    // Half a frame's travel counts as there: at 3.5 per second and a dt of 0.02 that is 0.035. It
    // also keeps dist above zero for the division below.
    if (left <= std::max(0.01f, speedNow * dt * 0.5f)) {
        Arrive(s);
        return;
    }
    // Pushed out of sight of the end (round a corner): plan again.
    float hitT = 0.0f;
    float normal[3];
    dtPolyRef path[32];
    int npath = 0;
    const dtPolyRef start = ag->corridor.getFirstPoly();
    // Detour leaves hitT at a huge value when the line is clear; below 1 a mesh edge lies between
    // the agent and the goal.
    if (dtStatusFailed(data_->query()->raycast(start, ag->npos, &s.goal.x, crowd_->getFilter(0), &hitT, normal, path,
                                              &npath, 32)) ||
        hitT < 1.0f) {
        s.approach = false;
        crowd_->requestMoveTarget(s.idx, s.targetRef, &s.target.x);
        return;
    }
    float v = Usable(a->speed);
    // The speed from which braking at full acceleration ends exactly at the stop: with 8 and 0.25
    // left, the square root of 4, so 2 per second.
    if (a->autoBraking) v = std::min(v, std::sqrt(2.0f * Usable(a->acceleration) * left));
    // Never more than covers the rest in this frame, which prevents overshooting even without
    // autoBraking.
    v = std::min(v, left / dt);
    const Vector3 vel = to * (v / dist);
    crowd_->requestMoveVelocity(s.idx, &vel.x);
}

void NavWorld::WriteBack(AgentSlot& s, float dt) {
    const dtCrowdAgent* ag = crowd_->getAgent(s.idx);
    const Vector3 np = V(ag->npos);
    Transform* t = s.agent->transform();
    // An agent that did not move leaves its transform alone, so an object placed off the mesh by
    // code is not pulled onto it.
    if ((np - s.lastPos).sqrMagnitude() > 1e-12f) {
        s.lastPos = np;
        t->SetPosition(np + Vector3(0, Offset(s), 0));
    }
    const Vector3 flat(ag->vel[0], 0.0f, ag->vel[2]);
    // Below about a millimetre per second the direction is mostly noise, so the object keeps its
    // facing. At 120 degrees per second and a dt of 0.02, it turns at most 2.4 degrees.
    if (s.agent->updateRotation && !s.stopped && flat.sqrMagnitude() > 1e-6f && s.agent->angularSpeed > 0.0f)
        t->SetRotation(Quaternion::RotateTowards(t->rotation(), Quaternion::LookRotation(flat),
                                                 s.agent->angularSpeed * dt));
    // Marks the agent's own writes, so that the next Update reacts only to moves by other code.
    s.version = t->version();
    s.written = t->position();
}

void NavWorld::Update(float dt) {
    if (!crowd_) return;
    SyncObstacles();
    // Obstacles are cut even while time stands still, but agents wait; Steer divides by dt, so
    // zero must not pass.
    if (!(dt > 0.0f)) return;
    for (auto& sp : agents_) {
        AgentSlot& s = *sp;
        Transform* t = s.agent->transform();
        if (s.idx < 0) {
            if (!EnsureBound(s)) continue;
        } else if (t->version() != s.version) {
            // Moved by code (a turn alone is not a move): warp, keeping the destination.
            if ((t->position() - s.written).sqrMagnitude() > 1e-8f) {
                const Vector3 p = t->position();
                // A failed warp leaves no crowd index for the steps below to use.
                if (!Warp(s, p, false)) continue;
            }
            s.version = t->version();
            s.written = t->position();
        }
        ApplyParams(s, false);
        Steer(s, dt);
    }
    crowd_->update(dt, nullptr);
    for (auto& sp : agents_) {
        AgentSlot& s = *sp;
        // Agents that could not bind above are still in the list.
        if (s.idx < 0) continue;
        // Detour drops an agent whose ground was carved away beyond its reach: put it back on the mesh.
        if (crowd_->getAgent(s.idx)->state == DT_CROWDAGENT_STATE_INVALID) {
            Unbind(s);
            // It starts from the last mesh position, with a reach of 10 to get past the hole, and
            // Bind asks for the path again.
            if (!Bind(s, s.lastPos, 10.0f)) continue;
        }
        WriteBack(s, dt);
    }
}

}  // namespace pf
