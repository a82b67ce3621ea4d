// make_levels: expands the level descriptions under assets/Levels/ into the scene files under assets/Scenes/.
//   make_levels [--assets DIR] [--check] [Lv4 ...]
//   make_levels [--assets DIR] --measure [Lv4 ...]
// Every description is expanded and built through the game's builder before anything is written; one that
// would not load is refused with the reason, and no file changes. --check writes nothing and fails when a
// committed scene differs from what its description expands to. --measure plays every root of the committed
// scenes headless with a scripted player and prints the table of docs/levels.md; it fails when a root is lost.
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "battle/levels/level_description.h"
#include "battle/levels/level_trial.h"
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
    std::fprintf(stderr, "usage: make_levels [--assets DIR] [--check | --measure] [LEVEL ...]\n");
    return 2;
}

std::string Num(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}

// One table row per root; false when a root is not won as the table claims.
int Measure(const std::string& assets, const std::vector<std::string>& names) {
    std::printf("| level | root | played in | at level | targets | hostages | shells | BaseD | needed | result |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
    int lost = 0;
    for (const std::string& level : names) {
        const int scene = std::stoi(level.substr(2));
        for (const RootReport& r : MeasureScene(assets, scene)) {
            const TrialResult& t = r.result;
            std::string result = t.Won() ? "won" : "LOST";
            if (!t.loaded || t.task != r.root) result = "NOT FOUND (" + t.task + ")";
            else if (!t.Won() && t.hostagesLost) result += ", a hostage died";
            else if (!t.Won() && t.win) result += ", more shells than given";
            else if (!t.Won()) result += " (fail " + std::to_string(t.failIndex) + ")";
            if (!t.armyOnMesh) result += ", army node off the mesh";
            for (const std::string& e : t.errors) result += "; " + e;
            if (result != "won") ++lost;
            std::printf("| %d | %s | %s | %d | %d | %d | %s | %s | %d | %s |\n", scene, r.root.c_str(),
                        r.playedIn.c_str(), r.trial.level, t.targets, t.hostages, Num(t.shellsGiven).c_str(),
                        r.shellsD < 0 ? "-" : (Num(r.shellsD) + " (+5)").c_str(), t.shellsUsed, result.c_str());
            std::fflush(stdout);
        }
    }
    return lost ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string assets = pf::Resources::DefaultAssetsDir();
    bool check = false, measure = false;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--assets" && i + 1 < argc) assets = argv[++i];
        else if (a == "--check") check = true;
        else if (a == "--measure") measure = true;
        else if (!a.empty() && a[0] == '-') return Usage();
        else names.push_back(a);
    }
    if (names.empty()) names = levels::DescribedLevels(assets);
    if (names.empty()) {
        std::fprintf(stderr, "make_levels: no level descriptions under %s/Levels\n", assets.c_str());
        return 1;
    }
    if (measure) return Measure(assets, names);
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
