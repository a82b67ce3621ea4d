// The engine's render phase in a window: the window installs its drawing here; headless it stays empty.
#pragma once

#include <functional>

#include "platform/engine.h"

namespace pf {

class WindowRenderModule : public EngineModule {
public:
    std::function<void()> draw;
    void Render() override {
        if (draw) draw();
    }
};

}  // namespace pf
