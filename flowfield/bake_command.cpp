/*
 * Runs the bake from the command line: check the arguments, load the map, let FlowBaker read and
 * spread it, then write the results. Each stage that fails prints its reason to stderr and returns
 * at once, so later stages can rely on the earlier ones. The summary on stdout appears only after
 * all files are written.
 */
#include "flowfield/bake_command.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "flowfield/flow_baker.h"
#include "platform/numtext.h"
#include "platform/texture.h"

namespace {

bool EndsWithPng(const std::string& s) {
    // Shorter names must leave here, since size() - 4 is unsigned and would wrap round.
    if (s.size() < 4) return false;
    std::string tail = s.substr(s.size() - 4);
    // The cast matters: tolower is undefined for negative char values, which non-ASCII path bytes
    // can be.
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".png";
}

// Walls and goals are transparent in the field itself; the preview shows every channel.
pf::Texture2D Preview(const pf::Texture2D& field) {
    pf::Texture2D out(field.width(), field.height());
    for (int y = 0; y < field.height(); ++y)
        for (int x = 0; x < field.width(); ++x) {
            pf::Color c = field.GetPixel(x, y);
            c.a = 1.0f;
            out.SetPixel(x, y, c);
        }
    return out;
}

}  // namespace

int RunBakeFlowFieldCommand(int argc, char** argv) {
    if (argc != 3 || !argv[1][0] || !argv[2][0]) {
        std::fprintf(stderr,
                     "usage: artillery --bake-flowfield MAP.png OUT\n"
                     "  MAP.png  red > 0.5 wall, else green > 0.5 goal, else open ground\n"
                     "  OUT      the baked float texture; OUT.png writes a preview and the texture as OUT.raw\n");
        return 2;
    }
    const std::string mapPath = argv[1], outPath = argv[2];
    pf::Texture2D map;
    std::string error;
    if (!map.LoadImage(mapPath, &error) || map.width() == 0 || map.height() == 0) {
        // An image that loads but has no pixels may leave the error text empty, so a message is
        // made up for it.
        std::fprintf(stderr, "bake-flowfield: %s\n", error.empty() ? ("empty map " + mapPath).c_str() : error.c_str());
        return 1;
    }

    FlowBaker baker;
    baker.ReadMap(map);
    bool anyGoal = false;
    // Repeats the thresholds of ReadMap, red before green; change both together. A map without
    // goals only gets a warning and is still baked.
    for (const pf::Color& c : map.GetPixels()) anyGoal = anyGoal || (c.r <= 0.5f && c.g > 0.5f);
    if (!anyGoal) std::fprintf(stderr, "bake-flowfield: %s has no goal (green) pixel; every cell stays unreached\n", mapPath.c_str());
    // True is needed both to get the texture and to set the MaxMask printed below.
    std::optional<pf::Texture2D> field = baker.SetWeight(true);
    if (!field) {
        std::fprintf(stderr, "bake-flowfield: nothing to bake in %s\n", mapPath.c_str());
        return 1;
    }

    const bool png = EndsWithPng(outPath);
    // "out/a.PNG" gives "out/a.raw"; a name without that ending is used as it stands.
    const std::string rawPath = png ? outPath.substr(0, outPath.size() - 4) + ".raw" : outPath;
    if (!field->SaveRaw(rawPath)) {
        std::fprintf(stderr, "bake-flowfield: cannot write %s\n", rawPath.c_str());
        return 1;
    }
    // The raw file is already written here, so it remains when the preview fails.
    if (png && !Preview(*field).SavePng(outPath)) {
        std::fprintf(stderr, "bake-flowfield: cannot write %s\n", outPath.c_str());
        return 1;
    }
    std::printf("baked %dx%d flow field from %s, top cost %s: %s%s%s\n", map.width(), map.height(), mapPath.c_str(),
                pf::NumText(baker.MaxMask).c_str(), rawPath.c_str(), png ? " and preview " : "",
                png ? outPath.c_str() : "");
    return 0;
}
