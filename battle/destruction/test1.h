// A test aid: whatever the player taps is cut by three random planes through the point tapped.
#pragma once

#include <memory>

#include "battle/slicing/task.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/render/mesh_filter.h"

class Test1 : public pf::Component {
public:
    std::shared_ptr<Slicing::Task> task;
    float begintime = 0;

protected:
    void Update() override;

private:
    pf::Handle<pf::MeshFilter> model_;
};
