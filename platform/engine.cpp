/*
 * Runs one game world frame by frame and holds its scene, modules, tasks and prefs. Step drives it
 * in a fixed order: clocks, posted functions, fixed steps, module input, starts, updates, waiting
 * tasks, late updates, rendering, end-of-frame tasks, destruction, then a requested scene load.
 * Destroyed objects and components get their callbacks first and are freed later, after Compact
 * has dropped the raw pointers that the per-frame lists hold. The static Time, Application and
 * SceneManager calls reach the engine through g_current.
 */
#include "platform/engine.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "platform/builder.h"
#include "platform/events.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/resources.h"
#include "platform/task_state.h"
#include "platform/time.h"

namespace pf {
namespace {
Engine* g_current = nullptr;

std::vector<ModuleRegistration>& moduleRegistry() {
    static std::vector<ModuleRegistration> r;
    return r;
}

}  // namespace

void RegisterModule(ModuleRegistration r) { moduleRegistry().push_back(std::move(r)); }

Engine* Engine::current() { return g_current; }

Engine::Engine(EngineOptions options)
    : assetsDir_(options.assetsDir.empty() ? Resources::DefaultAssetsDir() : options.assetsDir),
      navCacheDir_(std::move(options.navCacheDir)),
      prefs_(options.prefs ? options.prefs : std::make_shared<PrefStore>()),
      realClock_(std::move(options.realClock)),
      utcClock_(std::move(options.utcClock)) {
    // Engines nest: the engine that was current is remembered here and restored by the destructor,
    // so they should be destroyed in reverse order of creation. g_current is set before the
    // modules are made so that their factories see this engine.
    previous_ = g_current;
    g_current = this;
    PlayerPrefs::Use(prefs_);
    Resources::ClearCache();
    buildScenes_ = Resources::BuildScenes(assetsDir_);
    auto regs = moduleRegistry();
    std::stable_sort(regs.begin(), regs.end(), [](const auto& a, const auto& b) { return a.order < b.order; });
    for (auto& r : regs) {
        modules_.push_back(r.make());
        moduleIndex_[r.type] = modules_.back().get();
    }
}

Engine::~Engine() {
    // The scene goes while the modules still exist, because UnloadScene calls SceneUnloading on
    // them.
    UnloadScene();
    Compact();
    graveyard_.clear();
    componentGraveyard_.clear();
    modules_.clear();
    Resources::ClearCache();
    g_current = previous_;
}

double Engine::realtime() const { return realClock_ ? realClock_() : simulatedReal_; }

int64_t Engine::utcNowMs() const {
    if (utcClock_) return utcClock_();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void Engine::Post(std::function<void()> fn) {
    std::lock_guard lock(postMutex_);
    posted_.push_back(std::move(fn));
}

// The flag keeps a component from being queued twice; RunStarts clears it, so one found disabled
// there can be queued again.
void Engine::QueueStart(Component* c) {
    if (c->startQueued_ || c->started_) return;
    c->startQueued_ = true;
    startQueue_.push_back(c);
}

void Engine::AddLive(Component* c) { newLive_.push_back(c); }

void Engine::AddTask(std::shared_ptr<TaskState> t) { tasks_.push_back(std::move(t)); }

// A positive delay counts down in scaled time and includes the current frame: 0.05 s queued during
// Update of a 0.1 s frame runs out in RunDestroys of that same Step. Without a delay, destruction
// still waits for RunDestroys.
void Engine::QueueDestroy(GameObject* go, float delay) {
    if (delay > 0.0f) timed_.push_back({go, nullptr, delay});
    else destroyObjects_.push_back(go);
}

void Engine::QueueDestroy(Component* c, float delay) {
    if (delay > 0.0f) timed_.push_back({nullptr, c, delay});
    else destroyComponents_.push_back(c);
}

namespace {
// Only gathers the subtree, parent before children; KillNow runs the callbacks from the list.
void DisableAndDestroyCallbacks(GameObject* go, std::vector<GameObject*>& order) {
    order.push_back(go);
    for (int i = 0; i < go->transform()->childCount(); ++i)
        DisableAndDestroyCallbacks(go->transform()->GetChild(i)->gameObject(), order);
}
}  // namespace

struct DestroyAccess {
    // Runs the callbacks a component is owed: OnDisable if enabledCalled_ is set, OnDestroy if it
    // was awoken. destroyed_ is set before OnDestroy, so a nested call from there returns at once.
    static void Callbacks(Component* c) {
        if (c->destroyed_) return;
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
        c->destroyed_ = true;
        if (c->awoken_) c->OnDestroy();
        c->Kill();
    }
};

// Works in passes over the whole subtree: mark and stop tasks, run callbacks, then kill. A child's
// callbacks can thus still reach a parent that has not been killed, and a nested KillNow on a
// marked object returns at the destroying_ check.
void Engine::KillNow(GameObject* go) {
    if (!go || !go->alive() || go->destroying_) return;
    std::vector<GameObject*> all;
    DisableAndDestroyCallbacks(go, all);
    for (GameObject* o : all) {
        o->destroying_ = true;
        for (auto& w : o->tasks_)
            if (auto t = w.lock()) t->stopped = true;
        o->tasks_.clear();
    }
    for (GameObject* o : all)
        for (size_t i = 0; i < o->components_.size(); ++i) DestroyAccess::Callbacks(o->components_[i].get());
    for (GameObject* o : all) {
        o->activeInHierarchy_ = false;
        o->Kill();
    }
    // Detach from the hierarchy now; memory goes once no frame loop holds pointers into it.
    Transform* parent = go->transform()->parent();
    auto* list = parent ? &parent->gameObject()->children_ : (go->scene() ? &go->scene()->roots_ : nullptr);
    if (unloading_ && !parent) list = nullptr;  // the unload empties the roots at once
    if (list) {
        for (auto it = list->begin(); it != list->end(); ++it)
            if (it->get() == go) {
                graveyard_.push_back(std::move(*it));
                list->erase(it);
                break;
            }
    }
    liveDirty_ = true;
}

void Engine::KillNow(Component* c) {
    if (!c || !c->alive()) return;
    DestroyAccess::Callbacks(c);
    GameObject* go = c->gameObject();
    for (auto it = go->components_.begin(); it != go->components_.end(); ++it)
        if (it->get() == c) {
            componentGraveyard_.push_back(std::move(*it));
            go->components_.erase(it);
            break;
        }
    liveDirty_ = true;
}

// Must run before the graveyards are cleared: the test reads destroyed_ through raw pointers,
// which need their components still in memory.
void Engine::Compact() {
    if (!liveDirty_) return;
    auto dead = [](Component* c) { return c->destroyed_; };
    for (auto& list : live_) list.erase(std::remove_if(list.begin(), list.end(), dead), list.end());
    newLive_.erase(std::remove_if(newLive_.begin(), newLive_.end(), dead), newLive_.end());
    startQueue_.erase(std::remove_if(startQueue_.begin(), startQueue_.end(), dead), startQueue_.end());
    liveDirty_ = false;
}

void Engine::RunStarts() {
    // New components join the per-frame list, ordered by priority, then creation.
    if (!newLive_.empty()) {
        for (Component* c : newLive_) {
            if (c->destroyed_) continue;
            for (auto& list : live_) {
                // upper_bound puts a newcomer after equal keys. With orders 0, 0, 5 in the list, a
                // newer component of order 0 goes in at index 2.
                auto pos = std::upper_bound(list.begin(), list.end(), c, [](const Component* a, const Component* b) {
                    int oa = a->executionOrder(), ob = b->executionOrder();
                    return oa != ob ? oa < ob : a->seq_ < b->seq_;
                });
                list.insert(pos, c);
            }
        }
        newLive_.clear();
    }
    std::vector<Component*> batch;
    // Swapping the queue out means that a component queued by a Start call waits for the next
    // Step.
    batch.swap(startQueue_);
    std::stable_sort(batch.begin(), batch.end(), [](const Component* a, const Component* b) {
        int oa = a->executionOrder(), ob = b->executionOrder();
        return oa != ob ? oa < ob : a->seq_ < b->seq_;
    });
    for (Component* c : batch) {
        c->startQueued_ = false;
        if (c->destroyed_ || c->started_) continue;
        if (!c->isActiveAndEnabled()) continue;  // queued again when enabled
        c->started_ = true;
        c->Start();
    }
}

// which selects the list and the callback: 0 Update, 1 LateUpdate, 2 FixedUpdate. Components not
// yet started are passed over, so a new one gets no fixed step before its Start.
void Engine::RunUpdates(int which) {
    std::vector<Component*>& list = live_[which];
    const unsigned char lacks = which == 0   ? Component::kLacksUpdate
                                : which == 1 ? Component::kLacksLateUpdate
                                             : Component::kLacksFixedUpdate;
    bool found = false;
    // Index loop: components added meanwhile wait in newLive_, destroyed ones are only flagged.
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (c->destroyed_ || !c->started_ || !c->isActiveAndEnabled()) continue;
        if (which == 0) c->Update();
        else if (which == 1) c->LateUpdate();
        else c->FixedUpdate();
        // lacks_ is read after the call, and a component with this bit leaves this list but stays
        // in the others. Erasing waits until the loop is done so that the indices hold.
        found = found || (c->lacks_ & lacks);
    }
    // Most components have no per-frame callback at all: walking past them was most of this loop's cost.
    if (found) list.erase(std::remove_if(list.begin(), list.end(), [&](const Component* c) { return c->lacks_ & lacks; }),
                          list.end());
}

// Called twice a Step: with false after the updates, and with true after rendering, when only
// EndOfFrame waits can be ready.
void Engine::RunTasks(bool endOfFrame) {
    // The count is fixed here, so a task added by a running step waits for a later pass. The
    // shared_ptr copy below keeps the state reachable if tasks_ reallocates.
    size_t n = tasks_.size();
    for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<TaskState> t = tasks_[i];
        if (t->stopped || t->done) continue;
        bool ready = false;
        switch (t->wait.kind) {
            case Wait::Kind::EndOfFrame: ready = endOfFrame; break;
            case Wait::Kind::NextFrame: ready = !endOfFrame && frame_ > t->startFrame; break;
            case Wait::Kind::Seconds:
                if (!endOfFrame && frame_ > t->startFrame) {
                    // A 0.25 s wait at 0.1 s a frame reaches 0.1, 0.2 and 0.3 and is ready on the
                    // third frame; the excess is dropped when elapsed is reset. At time scale 0
                    // the wait cannot end.
                    t->elapsed += deltaTime_;
                    ready = timeScale_ > 0.0f && t->elapsed >= t->wait.seconds;
                }
                break;
            case Wait::Kind::RealSeconds:
                ready = !endOfFrame && frame_ > t->startFrame && realtime() - t->realStart >= t->wait.seconds;
                break;
            case Wait::Kind::Done: t->done = true; break;
        }
        if (!ready) continue;
        GameObject* owner = t->owner.get();
        // Checked when the wait is over: a task whose owner is gone or inactive at that moment is
        // stopped for good, not paused.
        if (!owner || !owner->activeInHierarchy()) {
            t->stopped = true;
            continue;
        }
        Wait w = t->step();
        if (w.kind == Wait::Kind::Done) {
            t->done = true;
            continue;
        }
        t->wait = w;
        t->elapsed = 0.0f;
        t->startFrame = frame_;
        t->realStart = realtime();
    }
    tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(), [](const auto& t) { return t->stopped || t->done; }),
                 tasks_.end());
}

void Engine::RunDestroys() {
    for (auto& td : timed_) {
        td.remaining -= deltaTime_;
        if (td.remaining <= 0.0f) {
            if (td.go) destroyObjects_.push_back(td.go);
            if (td.c) destroyComponents_.push_back(td.c);
        }
    }
    timed_.erase(std::remove_if(timed_.begin(), timed_.end(),
                                [](const TimedDestroy& t) { return t.remaining <= 0.0f || (!t.go && !t.c); }),
                 timed_.end());
    // Callbacks may destroy more; keep going until nothing is queued.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        // Each round takes both queues, so what a callback queues goes into the next round. A
        // target queued twice is killed once, since KillNow skips the dead.
        auto objs = std::move(destroyObjects_);
        auto comps = std::move(destroyComponents_);
        destroyObjects_.clear();
        destroyComponents_.clear();
        for (auto& c : comps)
            if (Component* p = c.get()) KillNow(p);
        for (auto& g : objs)
            if (GameObject* p = g.get()) KillNow(p);
    }
    Compact();
    graveyard_.clear();
    componentGraveyard_.clear();
}

void Engine::UnloadScene() {
    if (!scene_) return;
    sceneEnding_ = true;
    for (auto& m : modules_) m->SceneUnloading(*scene_);
    // Every old object goes, with its callbacks, before anything new is made: in order, leaving each dead root
    // in the list and emptying it once (erasing them one by one from the front costs the square of the count).
    auto& roots = scene_->roots_;
    unloading_ = true;
    for (size_t i = 0; i < roots.size(); ++i) KillNow(roots[i].get());
    unloading_ = false;
    // A callback that moved a root elsewhere may have let one slip past the index.
    for (auto it = roots.begin(); it != roots.end();) {
        if ((*it)->alive()) {
            KillNow(it->get());
            // unloading_ is off again, so this KillNow erases the root from the list and
            // invalidates the iterator; the scan starts over.
            it = roots.begin();
        } else {
            ++it;
        }
    }
    for (auto& r : roots) graveyard_.push_back(std::move(r));
    roots.clear();
    for (auto& t : tasks_) t->stopped = true;
    tasks_.clear();
    timed_.clear();
    destroyObjects_.clear();
    destroyComponents_.clear();
    Compact();
    graveyard_.clear();
    componentGraveyard_.clear();
    scene_.reset();
    sceneEnding_ = false;
}

bool Engine::BuildScene(const std::string& name) {
    std::string error;
    std::string path = Resources::ScenePath(assetsDir_, name);
    ObjectBuilder builder(assetsDir_);
    // The new objects are built aside first, so a file that fails to build leaves the current
    // scene running.
    auto staged = builder.BuildScene(path, error);
    if (!staged) {
        LogError(error);
        return false;
    }
    UnloadScene();
    scene_ = std::make_unique<Scene>(name);
    for (size_t i = 0; i < buildScenes_.size(); ++i)
        if (buildScenes_[i] == name) scene_->buildIndex_ = static_cast<int>(i);
    // Creation callbacks may change scene_->roots_, so they are run from a separate list. A root
    // killed by an earlier one's callback is skipped.
    std::vector<GameObject*> roots;
    for (auto& r : staged->roots) {
        r->SetSceneRecursive(scene_.get());
        roots.push_back(r.get());
        scene_->roots_.push_back(std::move(r));
    }
    // Creation callbacks in file order, after every object exists.
    for (GameObject* r : roots)
        if (r->alive()) r->UpdateActiveInHierarchy(true);
    for (auto& m : modules_) m->SceneLoaded(*scene_);
    Events::Emit("scene", {{"name", name}});
    return true;
}

bool Engine::LoadSceneNow(const std::string& name) {
    if (!SceneManager::Exists(name)) {
        LogError("scene \"" + name + "\" does not exist; staying in the current scene");
        return false;
    }
    if (!BuildScene(name)) return false;
    if (!firstLoadDone_) {
        // Set after a successful load, so a failed first one does not use up the hook, and before
        // the hook runs, so a load from inside it does not run it again.
        firstLoadDone_ = true;
        if (startupHook_) startupHook_();
    }
    return true;
}

const char* Engine::InputCover() const {
    for (const auto& m : modules_)
        if (const char* cover = m->InputCover()) return cover;
    return nullptr;
}

void Engine::Step(float dt) {
    Engine* saved = g_current;
    g_current = this;
    // Clocks.
    ++frame_;
    unscaledDelta_ = dt;
    deltaTime_ = dt * timeScale_;
    time_ += deltaTime_;
    unscaledTime_ += dt;
    simulatedReal_ += dt;

    // Main-thread queue.
    std::vector<std::function<void()>> posted;
    {
        std::lock_guard lock(postMutex_);
        // The functions run after the lock is released, so one of them can post again; the new one
        // waits for the next Step.
        posted.swap(posted_);
    }
    for (auto& fn : posted) fn();

    // Fixed steps; none while the time scale is 0.
    if (timeScale_ > 0.0f) {
        fixedAccumulator_ += deltaTime_;
        const float fixed = Time::fixedDeltaTime();
        int guard = 0;
        // With a fixed step of 0.02 and 0.05 accumulated, two steps run and 0.01 carries over. The
        // 1e-6 lets through a sum that rounding left just short.
        while (fixedAccumulator_ >= fixed - 1e-6f && guard++ < 10) {
            fixedAccumulator_ -= fixed;
            RunUpdates(2);
            for (auto& m : modules_) m->FixedStep(fixed);
        }
        // Ten steps is the limit per frame: 0.5 accumulated at 0.02 a step makes 25 due, of which
        // 10 run and the other 0.3 is dropped, so a long frame does not burden the following ones.
        if (guard >= 10) fixedAccumulator_ = 0.0f;
    }

    for (auto& m : modules_) m->Input();
    RunStarts();
    RunUpdates(0);
    RunTasks(false);
    for (auto& m : modules_) m->AfterTasks();
    RunUpdates(1);
    for (auto& m : modules_) m->AfterLateUpdate();
    for (auto& m : modules_) m->Render();
    RunTasks(true);
    RunDestroys();
    if (prefs_->dirty()) prefs_->Commit();
    if (!pendingLoad_.empty()) {
        std::string name;
        // Emptied before the load, so a name stored by the new scene's callbacks is kept for the
        // next Step.
        name.swap(pendingLoad_);
        if (!LoadSceneNow(name)) failedLoad_ = name;
    }
    g_current = saved ? saved : this;
}

// ---------------- time and application ----------------

float Time::deltaTime() { return g_current ? g_current->deltaTime() : 0.0f; }
float Time::unscaledDeltaTime() { return g_current ? g_current->unscaledDeltaTime() : 0.0f; }
float Time::time() { return g_current ? g_current->time() : 0.0f; }
float Time::unscaledTime() { return g_current ? g_current->unscaledTime() : 0.0f; }
float Time::realtimeSinceStartup() { return g_current ? static_cast<float>(g_current->realtime()) : 0.0f; }
float Time::timeScale() { return g_current ? g_current->timeScale() : 1.0f; }
void Time::SetTimeScale(float s) {
    if (g_current) g_current->SetTimeScale(s);
}
int Time::frameCount() { return g_current ? g_current->frameCount() : 0; }
int64_t Time::UtcNowMs() {
    if (g_current) return g_current->utcNowMs();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void Application::SetTargetFrameRate(int fps) {
    if (g_current) g_current->targetFrameRate = fps;
}
int Application::targetFrameRate() { return g_current ? g_current->targetFrameRate : -1; }

// ---------------- scene manager ----------------

bool SceneManager::Exists(const std::string& name) {
    std::error_code ec;  // a name too long for the file system is no scene, not an exception
    return g_current && std::filesystem::exists(Resources::ScenePath(g_current->assetsDir(), name), ec);
}

// True means the request was accepted, not that the scene is there: Step loads it after the
// frame's destroys, so the calling code finishes in the old scene.
bool SceneManager::LoadScene(const std::string& name) {
    if (!g_current) return false;
    if (!Exists(name)) {
        LogError("scene \"" + name + "\" does not exist; staying in the current scene");
        return false;
    }
    g_current->RequestLoad(name);
    return true;
}

bool SceneManager::LoadScene(int buildIndex) {
    if (!g_current) return false;
    const auto& s = g_current->buildScenes();
    // With three scenes, indices 0 to 2 pass; the name then goes through the same existence check
    // as a load by name.
    if (buildIndex < 0 || buildIndex >= static_cast<int>(s.size())) {
        LogError("no scene at build index " + std::to_string(buildIndex));
        return false;
    }
    return LoadScene(s[static_cast<size_t>(buildIndex)]);
}

Scene* SceneManager::GetActiveScene() { return g_current ? g_current->scene() : nullptr; }

}  // namespace pf
