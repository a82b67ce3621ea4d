/*
 * Turns injected pointer and key events into state that game code polls. Injections only queue;
 * once per frame the input module calls BeginFrame, which applies the queue in order and derives
 * the held state and the went-down and went-up flags. These then stay fixed until the next call,
 * so readers within a frame agree.
 */
#include "platform/input.h"

#include <array>

#include "platform/engine.h"

namespace pf {
namespace {
// Sizes the key arrays, which are indexed by enumerator without a check, so Alpha3 must stay the
// last KeyCode.
constexpr int kKeys = static_cast<int>(KeyCode::Alpha3) + 1;

struct InputState {
    std::vector<Input::PointerEvent> pending, frame;
    std::vector<std::pair<KeyCode, bool>> pendingKeys;
    bool button = false, down = false, up = false;
    Vector2 position;
    std::array<bool, kKeys> keys{}, keysDown{}, keysUp{};
};
InputState& state() {
    static InputState s;
    return s;
}

// Applies the injected input at the start of the input phase, before the UI routes it.
class InputModule : public EngineModule {
public:
    // The state is static and outlives an engine, so a new module clears what an earlier run left
    // held or queued.
    InputModule() { Input::Reset(); }
    void Input() override {
        const Engine* e = Engine::current();
        pf::Input::BeginFrame(e && e->InputCover());
    }
};
}  // namespace
PF_MODULE(InputModule, -100);

bool Input::GetMouseButton(int b) { return b == 0 && state().button; }
bool Input::GetMouseButtonDown(int b) { return b == 0 && state().down; }
bool Input::GetMouseButtonUp(int b) { return b == 0 && state().up; }
Vector3 Input::mousePosition() { return {state().position.x, state().position.y, 0.0f}; }
int Input::touchCount() { return state().button ? 1 : 0; }

bool Input::GetKey(KeyCode k) { return state().keys[static_cast<size_t>(k)]; }
bool Input::GetKeyDown(KeyCode k) { return state().keysDown[static_cast<size_t>(k)]; }
bool Input::GetKeyUp(KeyCode k) { return state().keysUp[static_cast<size_t>(k)]; }
bool Input::anyKeyDown() {
    for (bool b : state().keysDown)
        if (b) return true;
    return state().down;
}

void Input::InjectPointerDown(Vector2 p) { state().pending.push_back({PointerEvent::Kind::Down, p}); }
void Input::InjectPointerMove(Vector2 p) { state().pending.push_back({PointerEvent::Kind::Move, p}); }
void Input::InjectPointerUp(Vector2 p) { state().pending.push_back({PointerEvent::Kind::Up, p}); }
void Input::InjectKey(KeyCode k, bool down) { state().pendingKeys.emplace_back(k, down); }

KeyCode Input::KeyFromName(const std::string& n) {
    static const std::pair<const char*, KeyCode> names[] = {
        {"space", KeyCode::Space}, {"return", KeyCode::Return}, {"escape", KeyCode::Escape},
        {"up", KeyCode::UpArrow}, {"down", KeyCode::DownArrow}, {"left", KeyCode::LeftArrow},
        {"right", KeyCode::RightArrow}, {"a", KeyCode::A}, {"d", KeyCode::D}, {"s", KeyCode::S},
        {"w", KeyCode::W}, {"q", KeyCode::Q}, {"e", KeyCode::E}, {"z", KeyCode::Z}, {"x", KeyCode::X},
        {"f", KeyCode::F}, {"g", KeyCode::G}, {"1", KeyCode::Alpha1}, {"2", KeyCode::Alpha2}, {"3", KeyCode::Alpha3}};
    for (const auto& [name, key] : names)
        if (n == name) return key;
    return KeyCode::None;
}

void Input::BeginFrame(bool covered) {
    InputState& s = state();
    // Last frame's events leave through the swap and the clear; the two buffers trade places.
    s.frame.swap(s.pending);
    s.pending.clear();
    s.down = s.up = false;
    // Only the queues are emptied, so nothing goes down or up this frame, while button and keys
    // keep their held values.
    if (covered) {
        s.frame.clear();
        s.pendingKeys.clear();
    }
    for (const auto& e : s.frame) {
        s.position = e.position;
        // A press and release within one frame set both flags and leave the button not held, so a
        // quick tap is still seen.
        if (e.kind == PointerEvent::Kind::Down) { s.down = true; s.button = true; }
        if (e.kind == PointerEvent::Kind::Up) { s.up = true; s.button = false; }
    }
    s.keysDown.fill(false);
    s.keysUp.fill(false);
    for (const auto& [k, d] : s.pendingKeys) {
        size_t i = static_cast<size_t>(k);
        // A flag needs a change of state: a repeated down for a held key raises none.
        if (d && !s.keys[i]) s.keysDown[i] = true;
        if (!d && s.keys[i]) s.keysUp[i] = true;
        s.keys[i] = d;
    }
    s.pendingKeys.clear();
}

const std::vector<Input::PointerEvent>& Input::frameEvents() { return state().frame; }

void Input::Reset() { state() = InputState{}; }

}  // namespace pf
