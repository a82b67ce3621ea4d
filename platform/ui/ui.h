// Everything game code uses of the UI: canvases, rectangles, graphics, controls, layout and pointer events.
#pragma once

#include "platform/camera.h"
#include "platform/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/pointer.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_event.h"
#include "platform/ui/ui_module.h"
