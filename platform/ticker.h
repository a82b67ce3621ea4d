// Components the engine advances once a frame after waiting tasks and tweens: animators, clip players,
// particle systems and audio sources. Only enabled components of active objects are advanced.
#pragma once

#include <vector>

#include "platform/engine.h"
#include "platform/handle.h"

namespace pf {

class Ticked {
public:
    virtual ~Ticked() = default;
    virtual void Tick(float deltaTime, float unscaledDeltaTime) = 0;
};

class Ticker : public EngineModule {
public:
    // Called from the component's Awake; a no-op without a running engine.
    static void Add(Component* component, Ticked* ticked);

    void AfterTasks() override;
    void SceneUnloading(Scene&) override { entries_.clear(); }

private:
    struct Entry {
        Handle<Component> component;
        Ticked* ticked;  // the same object as component; valid while it lives
    };
    std::vector<Entry> entries_;
};

}  // namespace pf
