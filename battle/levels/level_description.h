// Level descriptions: the short files under assets/Levels/ that tools/levels expands into the committed
// scene files. docs/levels.md documents the format.
#pragma once

#include <string>
#include <vector>

#include "platform/json.h"

namespace levels {

// The six spawn nodes under the level controller, in scene order.
const std::vector<std::string>& NodeNames();

// Expands one description against the shared skeleton into a scene document; false with an error that names
// the level and the entry at fault.
bool ExpandLevel(const pf::Json& skeleton, const pf::Json& desc, const std::string& level, pf::Json& scene,
                 std::string& error);

// Builds the expanded scene through the game's own builder (every template, component, field and reference
// checked); needs a running engine for the templates.
bool CheckLevel(const std::string& assetsDir, const pf::Json& scene, const std::string& level, std::string& error);

// Reads "Levels/skeleton.json" and "Levels/<level>.json" of the assets folder, expands and checks.
bool MakeLevel(const std::string& assetsDir, const std::string& level, pf::Json& scene, std::string& error);

// The levels described under the assets folder ("Lv1", "Lv2", ...), in level order.
std::vector<std::string> DescribedLevels(const std::string& assetsDir);

// The text a scene file holds (what the tool writes and compares).
std::string SceneText(const pf::Json& scene);

}  // namespace levels
