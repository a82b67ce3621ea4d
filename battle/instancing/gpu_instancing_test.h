// A rendering test: rows of copies of one object, each with its own animation values in a property block over
// one shared material, so the renderer can draw them all as instances of it.
#pragma once

#include <memory>
#include <vector>

#include "platform/material.h"
#include "platform/object.h"
#include "platform/resources.h"

class GPUInstancingTest : public pf::Component {
public:
    const pf::Template* item = nullptr;
    int size = 10;  // batches of ten made on the first frame
    std::unique_ptr<pf::MaterialPropertyBlock> propertyBlock;
    std::vector<pf::Vector2> AnimClipsIndex;

    // Adds num copies after the ones there are.
    void AddBath(int num);

protected:
    void Start() override;
};
