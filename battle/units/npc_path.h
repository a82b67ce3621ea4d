// The route follower of ground units and hostages: walks the navigation agent from way point to way
// point while its owner allows (isMove), skipping way points it cannot reach.
#pragma once

#include <vector>

#include "platform/object.h"

class NpcPath : public pf::Component {
public:
    std::vector<pf::Handle<pf::GameObject>> Paths;
    pf::Handle<pf::GameObject> PathParent;
    bool isMove = false;
    bool isLoop = true;
    float MoveSpeed = 10;
    float RunSpeed = 4;
    float RotateSpeed = 2;
    bool isPathfind = true;
    bool isPathMove = true;

    // The retry easing: a quarter slower.
    void SetMoveSpeed();
    void SetPathParent(pf::GameObject* path);
    // With neither a route nor navigation the owner steps the unit straight at its target and turns it itself.
    bool StepsStraight() const { return !isPathMove && !isPathfind; }
    int pathIndex() const { return PathIndex; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Advance();
    void SetDestination(pf::Vector3 p);
    int PathIndex = 0;
    pf::Handle<pf::GameObject> target;
    float zhangai = 0;
};
