// An agent that walks its object over the navigation mesh (DetourCrowd), in scaled time.
//
// The agent binds to the mesh where its object stands when first needed after it is enabled. It moves the
// transform's position and, with updateRotation, turns it toward its velocity at angularSpeed. Code that
// moves the transform of an enabled agent warps it: the agent rebinds at the nearest mesh point and keeps
// its destination, and the transform stays where the code put it until the agent next moves.
// Every call on a disabled agent (or one of an inactive object) does nothing and reads give defaults:
// no path, not stopped, zero velocity, zero remaining distance. The fields may be set at any time.
#pragma once

#include "platform/object.h"

namespace pf {

struct AgentSlot;

class NavMeshAgent : public Component {
public:
    ~NavMeshAgent() override;

    float speed = 3.5f;
    float acceleration = 8.0f;
    float angularSpeed = 120.0f;  // degrees per second
    float stoppingDistance = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;
    float baseOffset = 0.0f;
    bool autoBraking = true;  // slow down to stop at the destination; off keeps full speed to it
    bool updateRotation = true;  // off: the agent still moves the transform, and its owner turns it

    // A point off the mesh steers to the nearest mesh point. False when the agent cannot move.
    bool SetDestination(Vector3 target);
    // The mesh point the agent heads for.
    Vector3 destination() const;
    // Stopping keeps the path; releasing resumes it.
    bool isStopped() const;
    void SetIsStopped(bool stopped);
    void ResetPath();
    // Moves the agent (and its transform) to the nearest mesh point; false when there is none near.
    bool Warp(Vector3 position);

    Vector3 velocity() const;  // exactly zero when not moving
    // Along the path; infinity while a path is being computed.
    float remainingDistance() const;
    bool hasPath() const;
    bool pathPending() const;
    bool isOnNavMesh() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavWorld;
    AgentSlot* slot_ = nullptr;
};

}  // namespace pf
