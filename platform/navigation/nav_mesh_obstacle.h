// An obstacle that cuts its shape (widened by the agents' radius) out of the navigation mesh while it is
// enabled, active and `carving`. A box turns with its object's yaw; a capsule is an upright cylinder.
// Moving it re-cuts the mesh, only where the cut changes. Obstacles that do not carve have no effect.
#pragma once

#include "platform/object.h"

namespace pf {

struct ObstacleSlot;

enum class NavMeshObstacleShape { Capsule, Box };

class NavMeshObstacle : public Component {
public:
    ~NavMeshObstacle() override;

    bool carving = false;
    NavMeshObstacleShape shape = NavMeshObstacleShape::Box;
    Vector3 center;
    Vector3 size = Vector3::one();  // box
    float radius = 0.5f;            // capsule
    float height = 2.0f;            // capsule

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavWorld;
    ObstacleSlot* slot_ = nullptr;
};

}  // namespace pf
