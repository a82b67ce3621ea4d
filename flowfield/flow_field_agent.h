// A grid agent: plans a route on the scene's flow-field grid and walks it cell by cell, holding the cell
// it stands on and the one it moves into reserved so that other agents route around them.
#pragma once

#include <cstdint>
#include <vector>

#include "flowfield/point.h"
#include "platform/handle.h"
#include "platform/object.h"

class FlowFieldPathfinding;
class FlowGrid;

class FlowFieldAgent : public pf::Component {
public:
    pf::Vector2 Size{1.0f, 1.0f};
    bool IsLookAt = false;

    void SetMoveTarget(pf::Vector3 target, float speed, float value, float range);
    void FindMoveNext();
    // One movement step. Nothing calls it: a driver runs it each frame (with the engine's frame time,
    // or an explicit one).
    void myUpdate();
    void myUpdate(float deltaTime);
    // Also true once the grid its route was planned on has died or been rebuilt.
    bool IsEnd() const { return path.empty() || !GridCurrent(); }
    // Empties the route; the agent keeps the cells it holds.
    void Stop() { path.clear(); }
    void LookAt();

    const Point* selfCell() const { return SelfPoint; }
    const Point* nextCell() const { return nextPoint; }
    const Point* goalCell() const { return trgetPoint; }
    const std::vector<Point*>& route() const { return path; }
    // The cells this agent holds reserved right now.
    const std::vector<Point*>& heldCells() const { return held_; }

protected:
    void OnDestroy() override;

private:
    // The grid its cells belong to; none (and every cell forgotten) once that grid died or was rebuilt.
    FlowGrid* LiveGrid();
    bool GridCurrent() const;
    void Hold(Point* p);
    void Let(Point* p);
    void LetAll();
    void LookAt(float deltaTime);

    Point* SelfPoint = nullptr;
    Point* trgetPoint = nullptr;
    Point* nextPoint = nullptr;
    float Speed = 2.0f;
    float RotateSpeed = 10.0f;
    float range = 10.0f;
    pf::Handle<pf::Transform> TargetPosition;
    float t = 1.0f;
    std::vector<Point*> path;
    int findnum = 0;

    pf::Handle<FlowFieldPathfinding> grid_;
    uint64_t generation_ = 0;
    std::vector<Point*> held_;
};

class BossFlowFieldAgent : public FlowFieldAgent {};

class DynamicEnemy : public pf::Component {};
