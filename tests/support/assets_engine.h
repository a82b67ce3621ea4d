// A test with an engine on the game's own assets, and no scene loaded yet.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine.h"

namespace testing_support {

inline std::string GameAssets() { return std::string(ARTILLERY_SOURCE_DIR) + "/assets"; }

class AssetsEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        pf::EngineOptions o;
        o.assetsDir = GameAssets();
        engine = std::make_unique<pf::Engine>(o);
    }
    std::unique_ptr<pf::Engine> engine;
};

}  // namespace testing_support
