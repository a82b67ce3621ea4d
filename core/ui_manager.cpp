/*
 * Looks the canvas up once at start, so a canvas or render mode that changes later is not noticed.
 */
#include "core/ui_manager.h"

#include "platform/registry.h"
#include "platform/ui/canvas.h"

PF_COMPONENT(UIManager) {}

void UIManager::Start() {
    // Cleared first, so each early exit leaves none.
    UICamera = nullptr;
    pf::GameObject* go = pf::GameObject::Find("Canvas");
    pf::Canvas* canvas = go ? go->GetComponent<pf::Canvas>() : nullptr;
    if (!canvas) return;
    if (canvas->renderMode == pf::Canvas::RenderMode::ScreenSpaceCamera ||
        canvas->renderMode == pf::Canvas::RenderMode::WorldSpace)
        UICamera = canvas->worldCamera;
}
