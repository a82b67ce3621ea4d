/*
 * Runs a death effect in two phases, driven by Update once SetBoom has been called. First it sets
 * off explosions at the markers, one per interval, until BoomNumber runs out; then IsStartRatate
 * turns on and the object moves and turns towards the targets SetBoom stored. Without markers the
 * first phase is skipped.
 */
#include "battle/destruction/boom_ctr.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/numtext.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/time.h"

using pf::Quaternion;
using pf::Vector3;

PF_COMPONENT(BoomCtr) {
    r.Field("BoomPos", &BoomCtr::BoomPos);
    r.Field("BoomEffect", &BoomCtr::BoomEffect);
    r.Field("moveSpeed", &BoomCtr::moveSpeed);
    r.Field("rotateSpeed", &BoomCtr::rotateSpeed);
    r.Field("BoomNumber", &BoomCtr::BoomNumber);
    r.Field("IntervalTime", &BoomCtr::IntervalTime);
}

void BoomCtr::Start() {
    curTime = IntervalTime;
    if (!BoomPos.empty()) {
        posList->clear();
        for (int i = 0; i < static_cast<int>(BoomPos.size()); ++i) posList->push_back(i);
        randomList = posList;
    }
}

void BoomCtr::SetBoom() {
    // A full interval is already on the clock, so the first explosion does not wait.
    curTime = IntervalTime;
    const pf::Transform* t = transform();
    targetPos = t->position() - Vector3{0, 30, 0};
    const Vector3 e = t->eulerAngles();
    targetAngle = Vector3{-14, e.y, e.z};
    IsStartBoom = true;
}

void BoomCtr::Update() {
    if (!IsStartBoom) return;
    const float dt = pf::Time::deltaTime();
    pf::Transform* t = transform();
    if (IsStartRatate) {
        t->SetPosition(Vector3::MoveTowards(t->position(), targetPos, moveSpeed * dt));
        // The move has a constant speed: 30 units at 0.2 per second take 150 seconds. The turn
        // covers a share of the remaining angle each frame, so it slows down as it nears the
        // target.
        t->SetRotation(Quaternion::Slerp(t->rotation(), Quaternion::Euler(targetAngle), rotateSpeed * dt));
    }
    if (BoomPos.empty()) {
        IsStartRatate = true;
        return;
    }
    if (IsStartRatate) return;
    curTime += dt;
    if (curTime < IntervalTime) return;
    pf::Log("curTime ============" + pf::NumText(curTime));
    // Time beyond the interval is dropped, so explosions are never closer than IntervalTime.
    curTime = 0;
    BoomNumber -= 1;
    // The last explosion is still made below; sinking begins on the next frame. With 5 explosions
    // and 0.5 seconds between them, that is about two seconds after the first.
    if (BoomNumber <= 0) IsStartRatate = true;
    pf::Log("BoomNumber ============" + pf::NumText(BoomNumber));
    const int r = DrawMarker();
    // A marker that no longer exists costs one of the explosions, since the count has already gone
    // down.
    pf::GameObject* marker = r < static_cast<int>(BoomPos.size()) ? BoomPos[r].get() : nullptr;
    if (BoomEffect && marker) {
        pf::GameObject* boom = pf::Instantiate(BoomEffect, marker->transform()->position(), Quaternion::identity(),
                                               marker->transform());
        if (boom) pf::Destroy(boom, 1.5f);
    }
}

int BoomCtr::DrawMarker() {
    if (randomList->empty()) randomList = posList;
    const int r = pf::Random::Range(0, static_cast<int>(randomList->size()));
    auto it = std::find(randomList->begin(), randomList->end(), r);
    // The number may have been drawn before and be gone from the list, and erasing end() is not
    // allowed.
    if (it != randomList->end()) randomList->erase(it);
    return r;
}
