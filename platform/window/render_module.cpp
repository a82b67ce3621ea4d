/*
 * Passes WindowRenderModule and the value 1000 to the PF_MODULE macro.
 */
#include "platform/window/render_module.h"

namespace pf {
PF_MODULE(WindowRenderModule, 1000);
}
