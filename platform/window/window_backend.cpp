// The windowed backend: the driver's run in an SDL window with a GL 3.3 core context. Frames follow real
// time at the engine's target frame rate; with --screenshot (or --fixed-step) they are --dt each, as fast as
// they go, so the same command always draws the same picture.
#include "platform/driver/window_backend.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/numtext.h"
#include "platform/screen.h"
#include "platform/window/overlay.h"
#include "platform/window/render_module.h"
#include "platform/window/renderer.h"
#include "platform/window/sdl_audio.h"
#include "platform/window/window_options.h"

namespace pf {
namespace {

bool AskedForOffscreen() {
    const char* d = std::getenv("SDL_VIDEODRIVER");
    return d && (std::strcmp(d, "offscreen") == 0);
}

// Goes by the character the key yields in the current layout, not by its position on the keyboard.
// Keys not listed give None, which the event loop drops.
KeyCode KeyOf(SDL_Keycode k) {
    switch (k) {
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_RETURN: case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_a: return KeyCode::A;
        case SDLK_d: return KeyCode::D;
        case SDLK_s: return KeyCode::S;
        case SDLK_w: return KeyCode::W;
        case SDLK_q: return KeyCode::Q;
        case SDLK_e: return KeyCode::E;
        case SDLK_z: return KeyCode::Z;
        case SDLK_x: return KeyCode::X;
        case SDLK_f: return KeyCode::F;
        case SDLK_g: return KeyCode::G;
        case SDLK_1: return KeyCode::Alpha1;
        case SDLK_2: return KeyCode::Alpha2;
        case SDLK_3: return KeyCode::Alpha3;
        default: return KeyCode::None;
    }
}

// Reads the back buffer, so it has to run after the frame is drawn and before the swap, which
// leaves that buffer's contents undefined. Needs the GL context current.
bool SavePng(const std::string& file, int width, int height) {
    std::vector<unsigned char> px(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL's rows run bottom-up; a PNG's top-down. The picture is opaque.
    std::vector<unsigned char> rows(px.size());
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) std::memcpy(&rows[(height - 1 - y) * stride], &px[y * stride], stride);
    for (size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;
    return stbi_write_png(file.c_str(), width, height, 4, rows.data(), static_cast<int>(stride)) != 0;
}

// The window and its GL context, closed in reverse order.
struct Window {
    // Both start null, so an early return destroys just what was made up to then.
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    ~Window() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

// The game's screen for a window of w x h pixels: at least the phone it was laid out for (1080 x 1920) fits in
// it, with the window's proportions. The picture is scaled to the window.
void SetGameScreen(int w, int h) {
    // A window of 540 x 960 has fit 0.5 and gives a screen of 1080 x 1920. One of 1920 x 1080 is
    // limited by its height, with fit 0.5625, and gives 3413 x 1920.
    const float fit = std::min(static_cast<float>(w) / Screen::kDefaultWidth, static_cast<float>(h) / Screen::kDefaultHeight);
    // A window with a zero side is taken unscaled, which avoids the division by zero.
    const float k = fit > 0.0f ? 1.0f / fit : 1.0f;
    Screen::SetSize(static_cast<int>(std::lround(static_cast<float>(w) * k)), static_cast<int>(std::lround(static_cast<float>(h) * k)));
}

// Runs the same settings through a plain Driver and returns its status. The settings are a copy,
// so the caller's are left as they were.
int RunHeadlessInstead(RunSettings settings, const std::string& why) {
    // No picture can be taken headless: say so rather than end without it.
    if (!WindowLaunchOptions().screenshot.empty()) {
        std::fprintf(stderr, "artillery: --screenshot needs a window: %s\n", why.c_str());
        return 1;
    }
    std::fprintf(stderr, "artillery: no window (%s); running headless\n", why.c_str());
    settings.headless = true;
    Driver d(std::move(settings));
    return d.Run();
}

}  // namespace

// Tests whether video can start, and releases it again; RunWindowed does its own init. why is
// written just when the answer is false.
bool WindowBackendAvailable(std::string& why) {
    const bool offscreen = AskedForOffscreen();
    if (!offscreen && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        why = "no display; SDL_VIDEODRIVER=offscreen draws without one";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = std::string("SDL video does not start: ") + SDL_GetError();
        return false;
    }
    // SDL may have settled on a driver that shows nothing. That counts as no window unless
    // offscreen was asked for by name. The name is compared before SDL shuts the video system
    // down.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool invisible = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (invisible && !offscreen) {
        why = "no display; SDL_VIDEODRIVER=offscreen draws without one";
        return false;
    }
    return true;
}

// Sets up window, context, renderer and driver in that order, then loops over events, one driver
// frame, a possible screenshot, the swap and the wait. Returns 2 for a bad window option, 1 for a
// screenshot that could not be delivered, and otherwise the status of the driver or of the
// headless run.
int RunWindowed(const RunSettings& given) {
    RunSettings settings = given;
    // The window needs its own options before the driver starts (which applies them all again).
    WindowLaunchOptions() = WindowOptions{};
    for (const auto& [name, value] : settings.extra) {
        // Other options wait for the driver; these four decide the window's size, its pacing and
        // how long the run lasts.
        if (name != "--size" && name != "--screenshot" && name != "--at" && name != "--fixed-step") continue;
        std::string why;
        if (!DriverOptions::Find(name)->apply(value, why)) {
            std::fprintf(stderr, "artillery: %s: %s\n", name.c_str(), why.c_str());
            return 2;
        }
    }
    const WindowOptions opts = WindowLaunchOptions();
    // A script that ends early does not end a run that still owes its picture.
    if (!opts.screenshot.empty() && settings.seconds < 0 && settings.frames < 0) settings.seconds = opts.at;

    // Declared before the renderer, overlay and driver, so it is destroyed after them and the
    // context outlives what was made in it.
    Window win;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return RunHeadlessInstead(settings, SDL_GetError());
    // SDL reads these attributes when the window and context are created, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    win.window = SDL_CreateWindow("Artillery", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, opts.width, opts.height,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!win.window) return RunHeadlessInstead(settings, std::string("the window does not open: ") + SDL_GetError());
    win.context = SDL_GL_CreateContext(win.window);
    if (!win.context) return RunHeadlessInstead(settings, std::string("no GL 3.3 context: ") + SDL_GetError());
    // Stepped runs do not wait for the display's refresh; others do, where the driver allows it.
    SDL_GL_SetSwapInterval(opts.fixedStep ? 0 : 1);

    int width = opts.width, height = opts.height;
    // On a high-density display the drawable has more pixels than the window has points: 540 x 960
    // may be 1080 x 1920. Drawing and screenshots use the drawable's size.
    SDL_GL_GetDrawableSize(win.window, &width, &height);
    SetGameScreen(width, height);

    // Its shaders are built in the current context, which SDL_GL_CreateContext has just set.
    auto renderer = std::make_unique<Renderer>();
    if (!renderer->ready()) return RunHeadlessInstead(settings, "the GL shaders do not build");
    WindowOverlay overlay;

    const auto start = std::chrono::steady_clock::now();
    auto realNow = [start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    if (!opts.fixedStep) settings.realClock = realNow;
    double overlayClock = 0.0;  // real seconds, or summed frame times when stepping
    Renderer* draw = renderer.get();
    // This callback and the draw function inside it hold references to locals of this function.
    // The driver is declared after them and so is gone before they are.
    settings.engineReady = [&](Engine& engine) {
        SetGameScreen(width, height);
        // When no device opens, the audio module keeps the backend it already has.
        if (auto* audio = engine.module<AudioModule>())
            if (auto sdl = SdlAudio::Open()) audio->SetBackend(std::move(sdl));
        if (auto* m = engine.module<WindowRenderModule>())
            m->draw = [draw, &overlay, &width, &height, &overlayClock] {
                // width and height are captured by reference, so a resize reaches the next frame.
                // The overlay works in game screen coordinates, while DrawFrame takes framebuffer
                // pixels.
                draw->SetOverlay([draw, &overlay, &width, &height, &overlayClock] {
                    overlay.Draw(*draw, Screen::width(), Screen::height(), overlayClock);
                });
                draw->DrawFrame(width, height);
            };
    };

    Driver driver(settings);
    std::string error;
    if (!driver.Start(error)) {
        std::fprintf(stderr, "artillery: %s\n", error.c_str());
        return driver.startStatus();
    }

    bool fingerDown = false;
    // Taken after the driver has started, so loading time does not count towards the first frame.
    double last = realNow();
    const double shotAt = opts.at;
    bool shot = false;
    while (true) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            switch (ev.type) {
                // This is a request: the loop goes on until Frame returns false.
                case SDL_QUIT: driver.RequestQuit(); break;
                case SDL_WINDOWEVENT:
                    if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || ev.window.event == SDL_WINDOWEVENT_RESIZED) {
                        SDL_GL_GetDrawableSize(win.window, &width, &height);
                        SetGameScreen(width, height);
                    }
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                case SDL_MOUSEMOTION: {
                    // The left button stands for the one finger; other buttons are ignored.
                    if (ev.type != SDL_MOUSEMOTION && ev.button.button != SDL_BUTTON_LEFT) break;
                    if (ev.type == SDL_MOUSEMOTION && !fingerDown) break;  // a finger has no hover
                    int ww = 1, wh = 1;
                    // Mouse positions come in window points, so they are scaled by the window's
                    // size and not the drawable's.
                    SDL_GetWindowSize(win.window, &ww, &wh);
                    const int mx = ev.type == SDL_MOUSEMOTION ? ev.motion.x : ev.button.x;
                    const int my = ev.type == SDL_MOUSEMOTION ? ev.motion.y : ev.button.y;
                    // SDL counts from the top-left in window points; the game from the bottom-left in its pixels.
                    const float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
                    // The half aims at the middle of a point. In a 540 x 960 window with a 1080 x
                    // 1920 screen, the top-left point (0, 0) becomes (1, 1919).
                    const Vector2 at{(static_cast<float>(mx) + 0.5f) * sw / static_cast<float>(ww),
                                     sh - (static_cast<float>(my) + 0.5f) * sh / static_cast<float>(wh)};
                    using K = Input::PointerEvent::Kind;
                    const K kind = ev.type == SDL_MOUSEBUTTONDOWN ? K::Down : ev.type == SDL_MOUSEBUTTONUP ? K::Up : K::Move;
                    // The finger's state changes before the overlay is asked, so moves are still
                    // delivered during a press the overlay took.
                    if (kind == K::Down) fingerDown = true;
                    if (kind == K::Up) fingerDown = false;
                    // What the overlay takes does not reach the game.
                    if (overlay.TakesPointer(kind, at)) break;
                    if (kind == K::Down) Input::InjectPointerDown(at);
                    else if (kind == K::Up) Input::InjectPointerUp(at);
                    else Input::InjectPointerMove(at);
                    break;
                }
                case SDL_KEYDOWN:
                case SDL_KEYUP:
                    // A held key reports one press; the system's repeats are dropped.
                    if (ev.key.repeat) break;
                    if (KeyCode k = KeyOf(ev.key.keysym.sym); k != KeyCode::None) Input::InjectKey(k, ev.type == SDL_KEYDOWN);
                    break;
                default: break;
            }
        }

        const double now = realNow();
        float dt = settings.dt;
        // Real frames are held between 0.0001 and 0.1 s, so after a stall of 2 s the game advances
        // by 0.1 s and does not jump.
        if (!opts.fixedStep) dt = static_cast<float>(std::min(0.1, std::max(1e-4, now - last)));
        last = now;
        overlayClock = opts.fixedStep ? overlayClock + dt : now;
        driver.SetFrameTime(dt);
        // The frame time must be set before this call. False ends the run before any screenshot or
        // swap.
        if (!driver.Frame()) break;

        // The small tolerance lets a clock summed from rounded steps count as having reached the
        // time when it falls a hair short.
        if (!opts.screenshot.empty() && !shot && driver.clock() >= shotAt - 1e-5) {
            if (!SavePng(opts.screenshot, width, height)) {
                std::fprintf(stderr, "artillery: cannot write the screenshot %s\n", opts.screenshot.c_str());
                return 1;
            }
            shot = true;
            // The loop goes on after the request, and shot keeps later frames from writing the
            // file again.
            driver.RequestQuit();
        }
        SDL_GL_SwapWindow(win.window);

        if (!opts.fixedStep) {
            const int fps = driver.engine().targetFrameRate > 0 ? driver.engine().targetFrameRate : 60;
            // Counted from the frame's start, so the work and the swap are part of the interval:
            // at 60 frames a second, 10 ms of work leaves about 6.7 ms to sleep. A target of zero
            // or less means 60.
            const double next = now + 1.0 / fps;
            const double wait = next - realNow();
            if (wait > 0.0005) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
    }
    const int status = driver.Finish();
    if (status != 0) {
        std::fprintf(stderr, "artillery: %s\n", driver.failure().c_str());
        return status;
    }
    // A run can finish without error and still stop before the picture was due; that is reported
    // as a failure.
    if (!opts.screenshot.empty() && !shot) {
        const std::string why = "the run ended at " + NumText(driver.clock()) + " s, before --at " + NumText(shotAt) +
                                ": no screenshot";
        std::fprintf(stderr, "artillery: %s\n", why.c_str());
        return 1;
    }
    return 0;
}

}  // namespace pf

// The module's entry point, looked up by the game when a window is asked for.
extern "C" [[gnu::visibility("default")]] const pf::WindowBackend* artillery_window_backend(int version,
                                                                                           std::size_t settingsSize) {
    // Static, so the pointer handed out stays valid after the call.
    static const pf::WindowBackend backend{&pf::WindowBackendAvailable, &pf::RunWindowed};
    // RunSettings passes by reference between separately built modules, so both sides must agree
    // on its layout. A different version or size gets null.
    if (version != pf::kWindowBackendVersion || settingsSize != sizeof(pf::RunSettings)) return nullptr;
    return &backend;
}
