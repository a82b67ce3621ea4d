// Scene markers of the flow-field prototype: obstacles the baker stamps in, walls, and display tiles.
#pragma once

#include <memory>
#include <vector>

#include "platform/handle.h"
#include "platform/material.h"
#include "platform/object.h"

// An obstacle: the baker turns the square of CollisionRange around it into walls.
class Bomb : public pf::Component {
public:
    float CollisionRange = 2.0f;
    float BombRange = 7.0f;
    float BombTime = 0.1f;
    int Tags = 0;
    bool IsBlast = false;

    // Waits `time` seconds of game time, and then does nothing.
    pf::TaskHandle DelayBlast(float time);
    void Blast() {}
    void RangeHurt() {}
};

class WallItem : public pf::Component {
public:
    enum class WallType { Wall = 0, Pagoda = 1 };

    float Blood = 1.0f;
    float MaxBlood = 1.0f;
    bool IsDamage = false;
    WallType wallType = WallType::Wall;
    pf::Handle<pf::GameObject> doorBoom;

    void ShowBoom();
    void Hurt(float) {}
    void ShowUI() {}
};

// A display tile: walkable, obstacle or goal, each shown by its material on the tile's mesh.
class FlowShowItem : public pf::Component {
public:
    int Type = 0;
    std::vector<std::shared_ptr<pf::Material>> Materials;  // walkable, obstacle, goal

    void Xingzou() { Show(1, 0); }
    void Zhangaiwu() { Show(-1, 1); }
    void Mubiao() { Show(0, 2); }

private:
    void Show(int type, int material);
};
