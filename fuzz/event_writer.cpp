// The event log's writer over any text in an event: the type, a field's key and value, a log line and a
// JSON value from outside all reach the log file without stopping the run.
#include <filesystem>
#include <fstream>
#include <memory>

#include "fuzz/fuzz_support.h"
#include "platform/driver/driver.h"
#include "platform/events.h"
#include "platform/log.h"

namespace {
pf::Driver* g_driver = nullptr;  // lives until the process ends, past the engine's statics
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A run of an empty scene whose events go nowhere: only the writer is under test.
    const std::string dir = fuzz::ScratchFolder("events");
    std::filesystem::create_directories(dir + "/assets/Scenes");
    std::ofstream(dir + "/assets/Scenes/Empty.json") << "{\"objects\": []}";
    std::ofstream(dir + "/assets/build.json") << "{\"scenes\": [\"Empty\"]}";
    pf::RunSettings s;
    s.headless = true;
    s.memoryPrefs = true;
    s.scene = "Empty";
    s.assetsDir = dir + "/assets";
    s.eventsFile = "/dev/null";
    g_driver = new pf::Driver(s);
    std::string error;
    fuzz::Require(g_driver->Start(error), "the empty run starts");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::Text(data, size);
    const size_t cut = text.find('\n');
    const std::string type = cut == std::string::npos ? text : text.substr(0, cut);
    const std::string rest = cut == std::string::npos ? std::string() : text.substr(cut + 1);
    pf::Events::Emit(type, {{"text", rest}});
    pf::Events::Emit("fuzz", {{rest, type}});
    pf::LogWarning(text);
    const pf::Json value = pf::Json::parse(rest, nullptr, false);
    if (!value.is_discarded()) pf::Events::Emit("fuzz", {{"value", value}});
    g_driver->Frame();
    return 0;
}
