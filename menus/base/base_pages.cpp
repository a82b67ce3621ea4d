/*
 * Emits a screen event carrying the object's name when a placeholder page is enabled or disabled.
 */
#include "menus/base/base_pages.h"

#include "menus/menu_events.h"
#include "platform/registry.h"

PF_COMPONENT(PagePlaceholder) {}

void PagePlaceholder::OnEnable() { menus::ScreenEvent(gameObject()->name, true); }
void PagePlaceholder::OnDisable() { menus::ScreenEvent(gameObject()->name, false); }
