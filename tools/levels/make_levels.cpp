// make_levels: expands the level descriptions under assets/Levels/ into the scene files under assets/Scenes/.
//   make_levels [--assets DIR] [--check] [Lv4 ...]
// Every description is expanded and built through the game's builder before anything is written; one that
// would not load is refused with the reason, and no file changes. --check writes nothing and fails when a
// committed scene differs from what its description expands to.
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "battle/levels/level_description.h"
#include "platform/engine.h"
#include "platform/resources.h"

namespace {

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int Usage() {
    std::fprintf(stderr, "usage: make_levels [--assets DIR] [--check] [LEVEL ...]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string assets = pf::Resources::DefaultAssetsDir();
    bool check = false;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--assets" && i + 1 < argc) assets = argv[++i];
        else if (a == "--check") check = true;
        else if (!a.empty() && a[0] == '-') return Usage();
        else names.push_back(a);
    }
    if (names.empty()) names = levels::DescribedLevels(assets);
    if (names.empty()) {
        std::fprintf(stderr, "make_levels: no level descriptions under %s/Levels\n", assets.c_str());
        return 1;
    }
    pf::EngineOptions o;
    o.assetsDir = assets;
    pf::Engine engine(o);  // the builder loads templates through the running engine

    std::map<std::string, std::string> texts;
    int failed = 0;
    for (const std::string& level : names) {
        pf::Json scene;
        std::string error;
        if (!levels::MakeLevel(assets, level, scene, error)) {
            std::fprintf(stderr, "make_levels: %s\n", error.c_str());
            ++failed;
            continue;
        }
        texts[level] = levels::SceneText(scene);
    }
    if (failed) {
        std::fprintf(stderr, "make_levels: %d description(s) refused; no scene written\n", failed);
        return 1;
    }
    int stale = 0;
    for (const auto& [level, text] : texts) {
        const std::string path = assets + "/Scenes/" + level + ".json";
        if (ReadText(path) == text) continue;
        if (check) {
            std::fprintf(stderr, "make_levels: %s differs from its description; run make_levels %s\n", path.c_str(),
                         level.c_str());
            ++stale;
            continue;
        }
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            std::fprintf(stderr, "make_levels: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    return stale ? 1 : 0;
}
