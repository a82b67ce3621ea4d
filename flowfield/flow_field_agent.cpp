#include "flowfield/flow_field_agent.h"

#include <algorithm>

#include "flowfield/flow_field_pathfinding.h"
#include "platform/registry.h"
#include "platform/time.h"

PF_COMPONENT(FlowFieldAgent) {
    r.Field("Size", &FlowFieldAgent::Size);
    r.Field("IsLookAt", &FlowFieldAgent::IsLookAt);
}
PF_COMPONENT(BossFlowFieldAgent) {
    r.Field("Size", &BossFlowFieldAgent::Size);
    r.Field("IsLookAt", &BossFlowFieldAgent::IsLookAt);
}
PF_COMPONENT(DynamicEnemy) {}

bool FlowFieldAgent::GridCurrent() const {
    const FlowFieldPathfinding* g = grid_.get();
    return g && g->grid().generation() == generation_;
}

FlowGrid* FlowFieldAgent::LiveGrid() {
    if (GridCurrent()) return &grid_.get()->grid();
    // The cells are gone with their grid: drop them without touching anything.
    SelfPoint = trgetPoint = nextPoint = nullptr;
    path.clear();
    held_.clear();
    return nullptr;
}

void FlowFieldAgent::Hold(Point* p) {
    FlowGrid* g = LiveGrid();
    if (!g || !p || std::find(held_.begin(), held_.end(), p) != held_.end()) return;
    if (g->Reserve(*p)) held_.push_back(p);  // a wall is never reserved
}

void FlowFieldAgent::Let(Point* p) {
    auto it = std::find(held_.begin(), held_.end(), p);
    if (!p || it == held_.end()) return;
    held_.erase(it);
    if (FlowGrid* g = LiveGrid()) g->Release(*p);
}

void FlowFieldAgent::LetAll() {
    if (FlowGrid* g = LiveGrid())
        for (Point* p : held_) g->Release(*p);
    held_.clear();
}

void FlowFieldAgent::SetMoveTarget(pf::Vector3 target, float speed, float value, float range_) {
    // A new route starts from nothing held, so the old cells neither leak nor weigh on the new search.
    LetAll();
    nextPoint = nullptr;
    path.clear();
    FlowFieldPathfinding* grid = FlowFieldPathfinding::Instante.get();
    grid_ = grid;
    generation_ = grid ? grid->grid().generation() : 0;
    Point* begin = grid ? grid->WorldToPoint(transform()->position()) : nullptr;
    Point* goal = grid ? grid->WorldToPoint(target) : nullptr;
    // Off the grid at either end: no route, nothing reserved.
    if (begin && goal) path = grid->FindPath(begin, goal);
    Speed = speed;
    RotateSpeed = value;
    range = range_;
    trgetPoint = goal;
    SelfPoint = begin;
    FindMoveNext();
}

void FlowFieldAgent::FindMoveNext() {
    FlowGrid* grid = LiveGrid();
    if (!grid) return;
    // The next cell is released unless the agent already stands on it.
    auto dropNext = [this] {
        if (nextPoint && nextPoint != SelfPoint) Let(nextPoint);
        nextPoint = nullptr;
    };
    if (path.empty()) {
        dropNext();
        return;
    }
    Point* p = path.front();
    if (grid->MaskValue(*p) < 0.0f) {
        // Blocked or held by another agent: plan again from here; the next step chooses again.
        dropNext();
        path = grid->FindPath(SelfPoint, trgetPoint);
        Hold(SelfPoint);
        return;
    }
    path.erase(path.begin());
    if (path.empty()) path.push_back(p);  // the goal stays in the route until it is reached
    dropNext();
    nextPoint = p;
    Hold(p);
    Hold(SelfPoint);
    findnum = 0;
    Size = pf::Vector2(static_cast<float>(p->Index), static_cast<float>(p->Indey));
}

void FlowFieldAgent::myUpdate() { myUpdate(pf::Time::deltaTime()); }

void FlowFieldAgent::myUpdate(float deltaTime) {
    if (!LiveGrid() || path.empty()) return;
    if (!nextPoint) {
        FindMoveNext();
        return;
    }
    pf::Transform* self = transform();
    float travel = Speed * deltaTime;
    while (travel > 0.0f && nextPoint) {
        const pf::Vector3 pos = self->position();
        const pf::Vector3 centre(nextPoint->position.x, pos.y, nextPoint->position.z);
        const pf::Vector3 offset = centre - pos;
        const float distance = offset.magnitude();
        if (travel < distance) {
            self->SetPosition(pos + offset * (travel / distance));
            break;
        }
        self->SetPosition(centre);
        travel -= distance;
        if (path.size() == 1 && path.front()->Index == nextPoint->Index && path.front()->Indey == nextPoint->Indey) {
            // At the goal: it becomes the cell the agent stands on, and the one it came from is free.
            path.clear();
            if (SelfPoint != nextPoint) Let(SelfPoint);
            SelfPoint = nextPoint;
            nextPoint = nullptr;
        } else {
            if (SelfPoint != nextPoint) Let(SelfPoint);
            SelfPoint = nextPoint;
            FindMoveNext();
        }
    }
    if (IsLookAt) LookAt(deltaTime);
}

void FlowFieldAgent::LookAt() { LookAt(pf::Time::deltaTime()); }

void FlowFieldAgent::LookAt(float deltaTime) {
    if (!nextPoint || !LiveGrid()) return;
    pf::Transform* self = transform();
    const pf::Vector3 pos = self->position();
    const pf::Vector3 to = pf::Vector3(nextPoint->position.x, pos.y, nextPoint->position.z) - pos;
    if (to.sqrMagnitude() < 1e-10f) return;  // on the centre already: no direction to face
    self->SetRotation(pf::Quaternion::Slerp(self->rotation(), pf::Quaternion::LookRotation(to), deltaTime * RotateSpeed));
}

void FlowFieldAgent::OnDestroy() { LetAll(); }
