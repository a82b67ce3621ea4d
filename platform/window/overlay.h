// What the window draws over the game: the Android stand-in's toasts, and the advert stand-in's modal screen
// with its countdown and close button. While the advert shows, the finger belongs to it.
#pragma once

#include <string>

#include "platform/input.h"
#include "platform/math.h"

namespace pf {

class Renderer;

class WindowOverlay {
public:
    // Draws over the UI; realNow is the window's clock in seconds.
    void Draw(Renderer& r, int width, int height, double realNow);
    // True when the overlay takes the pointer event (the game does not see it).
    bool TakesPointer(Input::PointerEvent::Kind kind, Vector2 at);

    bool advertShown() const { return advertShown_; }
    // The close button's rectangle in screen pixels, as last drawn.
    Rect closeButton() const { return close_; }

private:
    size_t toastsSeen_ = 0;
    std::string toast_;
    double toastUntil_ = -1.0;
    bool advertShown_ = false;
    bool pressedClose_ = false;
    bool gameHasPress_ = false;  // a press that began on the game keeps going there until it lifts
    Rect close_;
};

}  // namespace pf
