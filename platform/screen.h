// The screen in pixels: origin bottom-left, y up. The window backend sets the size; headless runs keep a phone
// held upright (1080 x 1920).
#pragma once

namespace pf {

class Screen {
public:
    static constexpr int kDefaultWidth = 1080;
    static constexpr int kDefaultHeight = 1920;

    static int width();
    static int height();
    // Dots per inch; 0 when unknown (headless).
    static float dpi();
    // Backends and tests. Sizes below 1 pixel are taken as 1.
    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
    static void Reset();
};

}  // namespace pf
