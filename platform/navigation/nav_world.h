// The navigation of the running engine: the scene's mesh (a Detour tile cache), its carving obstacles and
// a DetourCrowd that moves the agents after the frame's waiting tasks. Internal: game code uses NavMesh,
// NavMeshAgent and NavMeshObstacle.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine.h"
#include "platform/navigation/nav_builder.h"

class dtCrowd;

namespace pf {

class NavMeshAgent;
class NavMeshObstacle;
struct NavMeshHit;

struct AgentSlot {
    NavMeshAgent* agent = nullptr;
    int idx = -1;                 // in the crowd; -1 while not on the mesh
    uint64_t version = 0;         // of the transform, after our last write
    Vector3 written;              // the transform position we last wrote or found
    uint64_t failedVersion = 0;   // the transform version where binding last failed
    bool warned = false;
    bool hasDestination = false;
    bool arrived = false;
    bool approach = false;        // the path's end is in plain view: heading straight for it
    bool stopped = false;
    Vector3 target;               // the mesh point of the destination
    unsigned int targetRef = 0;
    Vector3 goal;                 // the end of the path
    Vector3 lastPos;              // the agent's mesh position as last written
    float applied[6] = {-1, -1, -1, -1, -1, -1};
};

struct ObstacleSlot {
    NavMeshObstacle* obstacle = nullptr;
    unsigned int ref = 0;
    float key[12] = {};
};

class NavWorld : public EngineModule {
public:
    NavWorld();
    ~NavWorld() override;
    static NavWorld* Get();

    void SceneLoaded(Scene& scene) override;
    void SceneUnloading(Scene& scene) override;
    void AfterTasks() override;

    // Build settings of the next bake.
    NavBuildSettings settings;
    // Agents the next bake's crowd holds before it first doubles (up to 512).
    int firstCrowd = 32;
    void Bake(Scene* scene);
    bool hasMesh() const { return data_ != nullptr; }
    // One crowd update of dt seconds (the frame does it with the scaled delta).
    void Update(float dt);

    void AddAgent(NavMeshAgent* a);
    void RemoveAgent(NavMeshAgent* a);
    void AddObstacle(NavMeshObstacle* o);
    void RemoveObstacle(NavMeshObstacle* o);

    bool EnsureBound(AgentSlot& s);
    bool SetDestination(AgentSlot& s, Vector3 p);
    void SetStopped(AgentSlot& s, bool stopped);
    void ResetPath(AgentSlot& s);
    bool Warp(AgentSlot& s, Vector3 p, bool moveTransform);
    Vector3 Velocity(const AgentSlot& s) const;
    float Remaining(const AgentSlot& s) const;
    bool HasPath(const AgentSlot& s) const;
    bool PathPending(const AgentSlot& s) const;

    bool SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int areaMask) const;

private:
    void Clear();
    // A crowd on the mesh; with `from`, its avoidance and filter settings.
    dtCrowd* MakeCrowd(int capacity, const dtCrowd* from) const;
    bool GrowCrowd();
    // At the nearest mesh point within reach (widened for big agents).
    bool Bind(AgentSlot& s, Vector3 navPos, float reach = 2.0f);
    void Unbind(AgentSlot& s);
    void ApplyParams(AgentSlot& s, bool force);
    void Steer(AgentSlot& s, float dt);
    void Arrive(AgentSlot& s);
    void WriteBack(AgentSlot& s, float dt);
    bool Nearest(Vector3 p, Vector3 half, unsigned int& ref, Vector3& point, int areaMask = -1) const;
    // again: ask the crowd even for the point already targeted (a fresh crowd agent).
    bool FindTarget(AgentSlot& s, Vector3 p, bool again);
    bool SyncObstacle(ObstacleSlot& o);
    void SyncObstacles();
    float Bias() const;
    float Offset(const AgentSlot& s) const;

    std::unique_ptr<NavData> data_;
    dtCrowd* crowd_ = nullptr;
    std::vector<std::unique_ptr<AgentSlot>> agents_;
    std::vector<std::unique_ptr<ObstacleSlot>> obstacles_;
    bool noMeshLogged_ = false;
};

}  // namespace pf
