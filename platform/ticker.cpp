/*
 * Ticks registered components once a frame: Add appends an entry, and AfterTasks runs the enabled
 * ones, then drops those whose component has died.
 */
#include "platform/ticker.h"

#include <algorithm>

#include "platform/time.h"

namespace pf {

PF_MODULE(Ticker, 60);

void Ticker::Add(Component* component, Ticked* ticked) {
    Engine* e = Engine::current();
    if (Ticker* t = e ? e->module<Ticker>() : nullptr) t->entries_.push_back({component, ticked});
}

void Ticker::AfterTasks() {
    const float dt = Time::deltaTime();
    const float unscaled = Time::unscaledDeltaTime();
    // Entries added while ticking wait for the next frame.
    const size_t n = entries_.size();
    // Indexed, because a Tick that calls Add may reallocate the vector.
    for (size_t i = 0; i < n; ++i) {
        Component* c = entries_[i].component.get();
        if (c && c->isActiveAndEnabled()) entries_[i].ticked->Tick(dt, unscaled);
    }
    // Disabled components stay listed and resume once enabled.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.component.alive(); }),
                   entries_.end());
}

}  // namespace pf
