// The battle's questions to the navigation layer, one place for every unit: each call on an object
// without an enabled agent is a no-op (or answers none).
#pragma once

#include "platform/math.h"
#include "platform/object.h"

struct UnitNav {
    static bool HasAgent(pf::GameObject* go);
    static bool Enabled(pf::GameObject* go);
    static void SetEnabled(pf::GameObject* go, bool on);
    static bool Stopped(pf::GameObject* go);
    static void SetStopped(pf::GameObject* go, bool stopped);
    static void SetDestination(pf::GameObject* go, pf::Vector3 p);
    static float Speed(pf::GameObject* go);
    static void SetSpeed(pf::GameObject* go, float speed);
    static void SetAutoBraking(pf::GameObject* go, bool on);
    // Whether the agent turns the unit toward where it walks (off when other code moves and turns it).
    static void SetUpdateRotation(pf::GameObject* go, bool on);
    static float Radius(pf::GameObject* go);
    static pf::Vector3 Velocity(pf::GameObject* go);
    // A point of the navigation mesh within maxDistance of p.
    static bool SamplePosition(pf::Vector3 p, float maxDistance, pf::Vector3& hit);
    // The obstacle among the children carves the mesh from now on.
    static void CarveObstacle(pf::GameObject* go);
};
