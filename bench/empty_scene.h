// An engine on an empty scene, in a scratch assets folder of its own that goes with it: the stage of the
// platform benchmarks, which build their level in code.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/log.h"

namespace bench {

class EmptyScene {
public:
    // tag names the folder; cacheNav keeps baked meshes in it, as the game keeps them in its data folder.
    explicit EmptyScene(const std::string& tag, bool cacheNav = false) {
        pf::SetLogEcho(false);
        dir_ = std::filesystem::temp_directory_path() / ("artillery-bench-" + tag + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "Scenes");
        std::ofstream(dir_ / "build.json") << R"({"scenes": ["Empty"]})";
        std::ofstream(dir_ / "Scenes" / "Empty.json") << R"({"objects": []})";
        pf::EngineOptions o;
        o.assetsDir = dir_.string();
        if (cacheNav) o.navCacheDir = (dir_ / "navmesh").string();
        engine_ = std::make_unique<pf::Engine>(o);
        engine_->LoadSceneNow("Empty");
    }
    ~EmptyScene() {
        engine_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    EmptyScene(const EmptyScene&) = delete;
    EmptyScene& operator=(const EmptyScene&) = delete;

    pf::Engine& engine() { return *engine_; }

private:
    std::filesystem::path dir_;
    std::unique_ptr<pf::Engine> engine_;
};

}  // namespace bench
