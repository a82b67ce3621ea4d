/*
 * Sends a coin through two tweens in a row and then an arrival step. Each completion looks the
 * component up again through a handle, so the chain stops if it is gone by then. The action waits
 * in _Action until Arrive runs it.
 */
#include "menus/widgets/move_gold.h"

#include "core/audio_manager.h"
#include "platform/android/android.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/tween.h"

PF_COMPONENT(MoveGold) {}

void MoveGold::MoveToAction(std::function<void()> action, pf::Vector3 startPos, pf::Vector3 targetPos1) {
    _Action = std::move(action);
    // The hop leans upwards: from y 200 it ends between 130 and 350.
    const pf::Vector3 hop{pf::Random::Range(startPos.x - 70, startPos.x + 70),
                          pf::Random::Range(startPos.y - 70, startPos.y + 150), 0};
    pf::Handle<MoveGold> self(this);
    pf::Tween::Move(transform(), hop, 0.15f).SetEase(pf::Ease::Linear).OnComplete([self, targetPos1] {
        MoveGold* m = self.get();
        if (!m) return;
        pf::Tween::Move(m->transform(), targetPos1, 0.3f).SetEase(pf::Ease::Linear).OnComplete([self] {
            if (MoveGold* g = self.get()) g->Arrive();
        });
    });
}

void MoveGold::Arrive() {
    if (pf::IsAndroid())
        if (AudioManager* a = AudioManager::instance()) a->Vibrate(40);
    // Taken out first: a coin runs its action once.
    std::function<void()> action = std::move(_Action);
    // A moved-from std::function may still hold something, so it is emptied explicitly.
    _Action = nullptr;
    if (action) action();
    pf::Destroy(gameObject());
}
