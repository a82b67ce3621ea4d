// Drivers and holders of the flow-field prototype's test scenes.
#pragma once

#include <string>

#include "platform/handle.h"
#include "platform/object.h"

class FlowFieldAgent;

// Sends a grid agent to a point.
class Test5 : public pf::Component {
public:
    pf::Handle<FlowFieldAgent> agent;
    float speed = 1.0f;
    pf::Vector3 TrgetMovePos;
    pf::Handle<pf::GameObject> target;

    void Move();
};

// Sends this object's navigation-mesh agent to a point.
class Test6 : public pf::Component {
public:
    pf::Vector3 TrgetMovePos;

    void Move();

protected:
    void Start() override;
};

class FlowFieldPathfindingShowEditor : public pf::Component {
public:
    pf::Handle<pf::GameObject> Item;
};

class NavMeshToTexture : public pf::Component {
public:
    pf::Vector2 Grid{100.0f, 100.0f};
    float GridSize = 1.0f;
    std::string OutPath;
    std::string OutName;
};
