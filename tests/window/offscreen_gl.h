// An offscreen GL 3.3 context for the window tests, and the one rule for a machine without one: the test
// skips, except under CI (CI=true), where it fails so it never passes unseen.
#pragma once

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>

namespace testing_support {

inline bool UnderCi() {
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

// A hidden window with its context, current while this lives; `ctx` is null and `why` says why when it fails.
struct OffscreenGl {
    SDL_Window* win = nullptr;
    SDL_GLContext ctx = nullptr;
    std::string why;
    OffscreenGl(const char* title, int width, int height) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            why = SDL_GetError();
            return;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        win = SDL_CreateWindow(title, 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ctx = win ? SDL_GL_CreateContext(win) : nullptr;
        if (!ctx) why = SDL_GetError();
    }
    ~OffscreenGl() {
        if (ctx) SDL_GL_DeleteContext(ctx);
        if (win) SDL_DestroyWindow(win);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    OffscreenGl(const OffscreenGl&) = delete;
    OffscreenGl& operator=(const OffscreenGl&) = delete;
};

}  // namespace testing_support

// Ends the test when there is no GL: a skip, or a failure under CI.
#define SKIP_OR_FAIL_WITHOUT_GL(why)                                                            \
    do {                                                                                        \
        if (testing_support::UnderCi()) FAIL() << "CI=true but no offscreen GL context: " << (why); \
        GTEST_SKIP() << "no offscreen GL context: " << (why);                                   \
    } while (0)
