// A prop that is cut by random planes through its own position when the scene starts and, five seconds
// later, bursts into flying fragments.
#pragma once

#include <memory>
#include <vector>

#include "battle/slicing/task.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/render/mesh_filter.h"

class BlowUp : public pf::Component {
public:
    int cuts = 2;
    std::vector<pf::Handle<pf::MeshFilter>> CutsModel;
    std::vector<pf::Vector3> plane;  // plane normals: any a file gives, then `cuts` random ones
    std::vector<std::shared_ptr<Slicing::Task>> tasks;
    float BlastForce = 200;
    float DestroyTime = 3;  // negative: the fragments stay
    bool isTrigger = false;

    // Seconds between the start and the blast.
    static constexpr float kBlastDelay = 5.0f;

protected:
    void Start() override;

private:
    void Blast();
    // The model of each task, at the same position.
    std::vector<pf::Handle<pf::MeshFilter>> models_;
};
