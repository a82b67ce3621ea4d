// One finger (the mouse in a window, script commands headless) and the few keys the game reads.
// Backends inject; the UI routes the finger to the canvas in the input phase of the frame; game code reads.
#pragma once

#include <string>
#include <vector>

#include "platform/math.h"

namespace pf {

enum class KeyCode { None, Space, Return, Escape, UpArrow, DownArrow, LeftArrow, RightArrow, A, D, S, W, Q, E, Z, X, F, G, Alpha1, Alpha2, Alpha3 };

class Input {
public:
    // Read by game code (button 0 is the finger).
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);  // went down this frame
    static bool GetMouseButtonUp(int button);    // went up this frame
    static Vector3 mousePosition();               // screen pixels, bottom-left origin
    static int touchCount();
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKeyDown();

    // Injected by backends and the driver; take effect at the next frame's input phase, in order.
    static void InjectPointerDown(Vector2 screen);
    static void InjectPointerMove(Vector2 screen);
    static void InjectPointerUp(Vector2 screen);
    static void InjectKey(KeyCode key, bool down);
    static KeyCode KeyFromName(const std::string& name);

    // Called by the engine's input module once per frame: applies the injected events.
    struct PointerEvent {
        enum class Kind { Down, Move, Up } kind;
        Vector2 position;
    };
    // covered: a modal screen takes the finger, so the events injected since the last frame never reach
    // the game (a press held from before keeps its state).
    static void BeginFrame(bool covered = false);
    // The pointer events injected since the last frame, in order (the UI router consumes them).
    static const std::vector<PointerEvent>& frameEvents();
    static void Reset();
};

}  // namespace pf
