/*
 * Keeps one size and dpi for the whole process in a function-local static, built with the defaults
 * on first use.
 */
#include "platform/screen.h"

namespace pf {
namespace {
struct ScreenState {
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    float dpi = 0.0f;
};
ScreenState& state() {
    static ScreenState s;
    return s;
}
}  // namespace

int Screen::width() { return state().width; }
int Screen::height() { return state().height; }
float Screen::dpi() { return state().dpi; }

void Screen::SetSize(int width, int height) {
    state().width = width < 1 ? 1 : width;
    state().height = height < 1 ? 1 : height;
}

// NaN fails the comparison too, so it is stored as 0 like a negative value.
void Screen::SetDpi(float dpi) { state().dpi = dpi > 0.0f ? dpi : 0.0f; }

void Screen::Reset() { state() = ScreenState{}; }

}  // namespace pf
