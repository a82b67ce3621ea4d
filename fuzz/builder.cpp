// The scene and template builder over any JSON: a scene ({"objects": [...]}) or one template object is built
// or refused with an error, never half-built. Seeds are real scene and template files.
#include <memory>

#include "fuzz/fuzz_support.h"
#include "platform/builder.h"
#include "platform/engine.h"

namespace {
// Templates and resources resolve through a running engine; it lives until the process ends, since the
// resource caches are torn down with the statics.
pf::Engine* g_engine = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::ScratchFolder("builder");  // quiets the log
    pf::EngineOptions o;
    o.assetsDir = fuzz::AssetsDir();
    g_engine = new pf::Engine(o);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const pf::Json parsed = pf::Json::parse(data, data + size, nullptr, false);
    if (parsed.is_discarded()) return 0;
    const bool scene = parsed.is_object() && parsed.contains("objects");
    const pf::Json doc = scene ? parsed : pf::Json{{"objects", pf::Json::array({parsed})}};
    pf::ObjectBuilder builder(g_engine->assetsDir());
    std::string error;
    auto staged = builder.BuildSceneFromJson(doc, "Scenes/Fuzz.json", error);
    fuzz::Require(staged != nullptr || !error.empty(), "a refusal says why");
    fuzz::Require(staged == nullptr || error.empty(), "a built file reports no error");
    return 0;
}
