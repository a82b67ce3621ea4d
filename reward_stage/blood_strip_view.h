// Health bars over the stage's NPCs: one per NPC from a pool kept by NPC kind, shown once the NPC is hurt,
// following its head marker on screen.
#pragma once

#include <vector>

#include "platform/handle.h"
#include "platform/object.h"
#include "reward_stage/npc_base.h"

namespace pf {
class Animation;
class Image;
class Template;
}  // namespace pf

class BloodStripView : public pf::Component {
public:
    struct BloodInfo {
        pf::Handle<pf::GameObject> root;
        pf::Handle<pf::Image> pro;
        pf::Handle<NpcBase> binding;  // kept after release
        float InitHp = 1000;
        float UpHp = 1000;
        pf::Handle<pf::Animation> animation;
        // The kind of the NPC bound, taken at binding: the NPC itself may be gone by the time the pool is searched.
        NpcBase::NpcType npcType = NpcBase::NpcType::MiniArms;

        BloodInfo(pf::GameObject* root, pf::Image* fill, NpcBase* npc);
        void Reset(NpcBase* npc);
        void PlayTween();
    };

    std::vector<BloodInfo> pool;
    std::vector<BloodInfo> user;
    std::vector<BloodInfo> Bosspool, Bossuser;
    const pf::Template* Item = nullptr;      // MiniArms and Tank
    const pf::Template* BossItem = nullptr;  // Boss

    void Creator(const pf::Handle<NpcBase>& npc);
    void ReMove(const pf::Handle<NpcBase>& npc);

protected:
    void Start() override;
    void Update() override;
};
