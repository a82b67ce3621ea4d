// The engine: one frame in a fixed order, the active scene, clocks, deferred work and the modules
// (physics, navigation, UI, tweens, audio, rendering) that plug into the frame.
//
// Frame order: clocks; main-thread queue; fixed steps (FixedUpdate, then each module's FixedStep);
// input (modules); first frames; per-frame; waiting tasks; modules' AfterTasks (tweens); late per-frame;
// render; end-of-frame tasks; deferred destroys; preference commit; a pending scene load.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/object.h"
#include "platform/scene.h"

namespace pf {

class Engine;
class PrefStore;

// A part of the engine that takes part in the frame. One instance per engine, made when the engine starts.
class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual void FixedStep(float dt) {}
    virtual void Input() {}
    virtual void AfterTasks() {}
    virtual void AfterLateUpdate() {}
    virtual void Render() {}
    virtual void SceneUnloading(Scene& scene) {}
    virtual void SceneLoaded(Scene& scene) {}
    // A modal screen of this module (an advert) that takes the finger: its name, or null when none shows.
    virtual const char* InputCover() const { return nullptr; }
};

struct ModuleRegistration {
    int order;  // lower runs earlier within a phase
    std::type_index type;
    std::function<std::unique_ptr<EngineModule>()> make;
};
void RegisterModule(ModuleRegistration r);

template <class M>
struct ModuleRegistrar {
    explicit ModuleRegistrar(int order) {
        RegisterModule({order, std::type_index(typeid(M)), [] { return std::unique_ptr<EngineModule>(new M()); }});
    }
};
#define PF_MODULE(M, order) static const ::pf::ModuleRegistrar<M> pf_module_##M(order)

struct EngineOptions {
    std::string assetsDir;          // empty: found from the build or the ARTILLERY_ASSETS variable
    std::shared_ptr<PrefStore> prefs;  // empty: an in-memory store
    // Seconds since start-up; empty: the sum of unscaled frame times (deterministic headless runs).
    std::function<double()> realClock;
    std::function<int64_t()> utcClock;  // empty: the system clock
    std::string navCacheDir;        // where baked navigation meshes are kept; empty: baked at every load
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The running engine; none outside a run.
    static Engine* current();

    // Runs one frame whose unscaled duration is dt.
    void Step(float dt);
    // Loads a scene at once (the start of a run); false with a log line when it cannot.
    bool LoadSceneNow(const std::string& name);
    // Runs once after the first scene load completes (the game's start-up hook).
    void SetStartupHook(std::function<void()> hook) { startupHook_ = std::move(hook); }

    Scene* scene() const { return scene_.get(); }
    // True while an unload (a scene change or the engine's end) destroys the scene's objects: what they reach
    // may already be gone.
    bool sceneEnding() const { return sceneEnding_; }
    const std::string& assetsDir() const { return assetsDir_; }
    const std::string& navCacheDir() const { return navCacheDir_; }
    PrefStore& prefs() { return *prefs_; }
    const std::vector<std::string>& buildScenes() const { return buildScenes_; }

    // What covers the game's input now (see EngineModule::InputCover), or null.
    const char* InputCover() const;

    // Safe from any thread: runs at the start of the next frame on the main thread.
    void Post(std::function<void()> fn);

    template <class M>
    M* module() const {
        auto it = moduleIndex_.find(std::type_index(typeid(M)));
        return it == moduleIndex_.end() ? nullptr : static_cast<M*>(it->second);
    }

    // Clocks.
    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDelta_; }
    float time() const { return time_; }
    float unscaledTime() const { return unscaledTime_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s < 0.0f ? 0.0f : s; }
    int frameCount() const { return frame_; }
    double realtime() const;
    // Frames of a given length with simulated real time (headless, or a stepped window): the run is reproducible,
    // so work handed to another thread must come back on a fixed frame.
    bool fixedStep() const { return !realClock_; }
    int64_t utcNowMs() const;
    int targetFrameRate = -1;

    bool quitRequested = false;
    // The scene a pending load could not build (the run stays in the old one), or empty.
    const std::string& failedLoad() const { return failedLoad_; }

    // ---- used by objects and scenes ----
    void RequestLoad(const std::string& name) { pendingLoad_ = name; }
    void QueueStart(Component* c);
    void AddLive(Component* c);
    void QueueDestroy(GameObject* go, float delay);
    void QueueDestroy(Component* c, float delay);
    void KillNow(GameObject* go);
    void KillNow(Component* c);
    void AddTask(std::shared_ptr<TaskState> t);

private:
    void RunStarts();
    void RunUpdates(int which);
    void RunTasks(bool endOfFrame);
    void RunDestroys();
    void Compact();
    void UnloadScene();
    bool BuildScene(const std::string& name);

    std::string assetsDir_;
    std::string navCacheDir_;
    std::shared_ptr<PrefStore> prefs_;
    std::function<double()> realClock_;
    std::function<int64_t()> utcClock_;
    std::function<void()> startupHook_;
    std::vector<std::string> buildScenes_;

    std::unique_ptr<Scene> scene_;
    std::string pendingLoad_;
    std::string failedLoad_;

    std::vector<std::unique_ptr<EngineModule>> modules_;
    std::unordered_map<std::type_index, EngineModule*> moduleIndex_;

    // Awoken components, by (executionOrder, creation), one list per callback: Update, LateUpdate, FixedUpdate.
    // A component leaves a list once its class is found to lack that callback.
    std::vector<Component*> live_[3];
    std::vector<Component*> newLive_;   // merged at the next frame's start
    std::vector<Component*> startQueue_;
    std::vector<std::shared_ptr<TaskState>> tasks_;
    struct TimedDestroy {
        Handle<GameObject> go;
        Handle<Component> c;
        float remaining;
    };
    std::vector<TimedDestroy> timed_;
    std::vector<Handle<GameObject>> destroyObjects_;
    std::vector<Handle<Component>> destroyComponents_;
    std::vector<std::unique_ptr<GameObject>> graveyard_;
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    bool liveDirty_ = false;

    std::mutex postMutex_;
    std::vector<std::function<void()>> posted_;

    float deltaTime_ = 0, unscaledDelta_ = 0, time_ = 0, unscaledTime_ = 0, timeScale_ = 1;
    double simulatedReal_ = 0;
    float fixedAccumulator_ = 0;
    int frame_ = 0;
    bool firstLoadDone_ = false;
    bool unloading_ = false;
    bool sceneEnding_ = false;
    Engine* previous_ = nullptr;

    friend class GameObject;
};

}  // namespace pf
