/*
 * Turns a short level description into a full scene and proves that the scene loads and can be
 * won. MakeLevel reads the shared skeleton and the level's own file, ExpandLevel merges the two
 * into one list of scene objects, and CheckLevel builds that list and inspects the result.
 * Expansion goes top down: each helper checks its piece of the description, writes JSON into an
 * out parameter, and on trouble returns false with a message naming the place. House footprints
 * are gathered along the way, because the spawn nodes are tested against them once all the roots
 * are expanded.
 */
#include "battle/levels/level_description.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "battle/units/base_unit.h"
#include "battle/units/helicopter_ctr.h"
#include "platform/builder.h"
#include "platform/json_text.h"
#include "platform/numtext.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"

namespace levels {

using pf::Json;

namespace {

// The spawn nodes in the order they are written under LevelManager. Each one must end up with a
// place and a camera, from the skeleton, the level or both. ExpandLevel repeats these names in its
// key check, so a new node has to be added there as well.
const std::vector<std::string> kNodes = {"BomberNode", "FighterNode", "RocketMissileNode",
                                         "ArmyArmed",  "ArmyTank",    "ArmyAircraft"};
// The keys of a description that may list task roots. They are copied under the same names into
// the LevelManager component, and CheckLevel reads them back from there.
const std::vector<std::string> kLists = {"TotalTaskList", "TotalTaskListA", "TotalTaskListB"};
// The subset of kNodes that must stand on open ground; the other nodes may hang in the air or lie
// outside the field.
const std::vector<std::string> kArmyNodes = {"ArmyArmed", "ArmyTank", "ArmyAircraft"};
constexpr float kHouseHeight = 3;
constexpr float kGroundHalf = 100;  // the skeleton's ground is 200 by 200 around the origin
const std::string kSceneryPath = "Prefabs/Scenery/";
const std::string kSceneryRoot = "Scenery";
const std::string kHouseLooks = "Prefabs/Houses/";  // one look a size, written by tools/make_scenery.py
constexpr float kSceneryClear = 1.5f;  // how far a prop stays from what the battle uses
// Compared with world height y, first for a whole mesh and then for each triangle, so the low
// parts of a tall prop are ignored too.
constexpr float kSceneryFlat = 0.6f;   // props no taller than this (roads, fields) may lie under anything

// A key starting with an underscore is a note to the reader. KnownKeys and Routes skip such keys,
// so "_why" may stand beside real keys without being reported as a typo.
bool Comment(const std::string& key) { return !key.empty() && key[0] == '_'; }

// A description's own keys are checked here: a typo would otherwise vanish without a word.
bool KnownKeys(const Json& obj, std::initializer_list<const char*> known, const std::string& where,
               std::string& error) {
    // Every caller relies on this test coming first: once KnownKeys has returned true, the value
    // is an object and can be asked for its keys.
    if (!obj.is_object()) {
        error = where + ": expected an object";
        return false;
    }
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        if (Comment(it.key())) continue;
        if (std::none_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; })) {
            error = where + ": unknown key \"" + it.key() + "\"";
            return false;
        }
    }
    return true;
}

// Accepts a list of lo to hi numbers and nothing else. With lo 2 and hi 3 the message reads
// "expected 2 or 3 numbers"; with both at 3 it reads "expected 3 numbers". Callers index the list
// straight afterwards, so the length must be settled here.
bool Numbers(const Json& v, size_t lo, size_t hi, const std::string& where, std::string& error) {
    if (!v.is_array() || v.size() < lo || v.size() > hi ||
        std::any_of(v.begin(), v.end(), [](const Json& x) { return !x.is_number(); })) {
        error = where + ": expected " + std::to_string(lo) + (lo == hi ? "" : " or " + std::to_string(hi)) +
                " numbers";
        return false;
    }
    return true;
}

// [x, z] stands on the ground; [x, y, z] is given whole.
Json Point(const Json& at) {
    // [4, 7] becomes [4, 0, 7]. The caller must have checked the length with Numbers, since
    // anything that is not two long is handed back unchanged.
    if (at.size() == 2) return Json::array({at[0], 0, at[1]});
    return at;
}

// A house's rectangle on the ground, kept so that ExpandLevel can tell whether an army node stands
// in it. A house at [10, 5] with size [4, 6] covers x 8 to 12 and z 2 to 8.
struct Footprint {
    float x0, x1, z0, z1;
    // The margin widens the rectangle on all four sides and the edge itself is outside: with x1 at
    // 12 and a margin of 1, x 12.5 is held and x 13 is not.
    bool Holds(float x, float z, float margin) const {
        return x > x0 - margin && x < x1 + margin && z > z0 - margin && z < z1 + margin;
    }
};

// A house or a stretch of cover: a box on the ground, with a look of its size drawn inside it. Houses of a task
// root also carve the navigation mesh at run time, since the mesh is baked before the root is switched on.
bool House(const Json& h, bool carve, const std::string& where, Json& out, std::vector<Footprint>& prints,
           std::string& error) {
    // Key check, place and size come before any reading of numbers, so the conversions further
    // down meet values of the right kind and count.
    if (!KnownKeys(h, {"at", "size", "height", "color"}, where, error)) return false;
    if (!h.contains("at") || !Numbers(h["at"], 2, 2, where + " at", error)) {
        // Numbers has already written a more exact message if "at" was there but malformed, so
        // this one is for a missing "at". That works because error is empty on entry, which
        // ExpandLevel sees to by clearing it at the start.
        if (error.empty()) error = where + ": a house needs \"at\": [x, z]";
        return false;
    }
    if (!h.contains("size") || !Numbers(h["size"], 2, 2, where + " size", error)) {
        if (error.empty()) error = where + ": a house needs \"size\": [width, depth]";
        return false;
    }
    const float height = h.value("height", kHouseHeight);
    // Written as a negated comparison so that a NaN is refused along with zero and negatives. The
    // look's scale divides by the height below, so zero must not get through.
    if (!(height > 0)) {
        error = where + ": height must be above 0";
        return false;
    }
    const float x = h["at"][0], z = h["at"][1], sx = h["size"][0], sz = h["size"][1];
    if (!(sx > 0 && sz > 0)) {
        error = where + ": size must be above 0";
        return false;
    }
    // Added to whatever the caller has gathered so far, not replacing it, so one vector collects
    // all the houses of a list.
    prints.push_back({x - sx / 2, x + sx / 2, z - sz / 2, z + sz / 2});
    // The look is modelled in metres from the box's foot, its long side along x: its scale undoes the box's,
    // so windows and bricks keep their size whatever the house's, and a box along z turns it a quarter.
    const bool turned = sz > sx;
    // For size [4, 10] and height 3 the box is turned: along is 10, across is 4, and the look's
    // scale is 1/10, 1/3, 1/4. The quarter turn lays the look's x axis on the box's z axis, where
    // the box's scale of 10 cancels the 1/10. Both orientations of one size thus share a single
    // template.
    const float along = turned ? sz : sx, across = turned ? sx : sz;
    Json look = {{"name", "Look"},
                 {"template", kHouseLooks + pf::NumText(along) + "x" + pf::NumText(across) + "x" + pf::NumText(height)},
                 {"position", {0, -0.5f, 0}},
                 {"scale", {1 / along, 1 / height, 1 / across}}};
    if (turned) look["rotation"] = {0, 90, 0};
    // The colour is not applied to the collider box but to the look's child "Body", through its
    // renderer's material. Three or four numbers are taken.
    if (h.contains("color")) {
        if (!Numbers(h["color"], 3, 4, where + " color", error)) return false;
        look["children"] = {{{"name", "Body"},
                             {"components", {{{"type", "MeshRenderer"}, {"material", {{"color", h["color"]}}}}}}}};
    }
    // The box is a unit cube scaled to the house's size, so its centre goes at half the height to
    // put the foot on y 0. That is also why the look sits at local y -0.5.
    out = {{"name", "House"},
           {"position", {x, height / 2, z}},
           {"scale", {sx, height, sz}},
           {"components", {{{"type", "BoxCollider"}, {"navBlocker", true}}}},
           {"children", {look}}};
    // The obstacle's size of 1 in each direction is in local units, so the object's scale
    // stretches it to the same extent as the house.
    if (carve)
        out["components"].push_back({{"type", "NavMeshObstacle"}, {"carving", true}, {"size", {1, 1, 1}}});
    return true;
}

// Expands a list of houses, stopping at the first bad one; its index goes into the message, as in
// "houses[2]". An empty list gives an empty array and is no error. The footprints of the houses
// are appended to prints.
bool Houses(const Json& list, bool carve, const std::string& where, Json& out, std::vector<Footprint>& prints,
            std::string& error) {
    if (!list.is_array()) {
        error = where + ": expected a list";
        return false;
    }
    out = Json::array();
    for (size_t i = 0; i < list.size(); ++i) {
        Json h;
        if (!House(list[i], carve, where + "[" + std::to_string(i) + "]", h, prints, error)) return false;
        out.push_back(std::move(h));
    }
    return true;
}

// "Prefabs/Unit/Tank" gives "Tank"; a path without a slash is returned whole.
std::string BaseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// One placement: any builder object, with the shorthands "unit", "at", "yaw" and "route" expanded.
struct Placer {
    // Needed to write the full scene path of a route. While it is empty, Route refuses any
    // "route", so walkers can be placed only inside a task root.
    std::string root;                     // the task root's name; empty at scene level
    // Filled by Routes before the first PlaceAll; a walker placed earlier would find its route
    // missing.
    std::set<std::string> routes;         // the routes the root defines
    // Kept for the life of the Placer, so numbering runs on through a root's friends, enemies and
    // objects: two friends from a "Tank" template become Tank_1 and Tank_2, and an unnamed enemy
    // Tank after them is Tank_3. Objects with a name of their own do not advance the count.
    std::map<std::string, int> counters;  // per base name, for the automatic names

    // Writes the finished object into out from scratch. Keys other than the shorthands are passed
    // through unchecked, because a placement may carry anything the scene builder understands,
    // such as "components", "children" or "scale".
    bool Place(const Json& p, const std::string& where, Json& out, std::string& error) {
        if (!p.is_object()) {
            error = where + ": expected an object";
            return false;
        }
        if (p.contains("unit") && p.contains("template")) {
            error = where + ": give \"unit\" or \"template\", not both";
            return false;
        }
        std::string templ;
        if (p.contains("unit")) {
            if (!p["unit"].is_string()) {
                error = where + ": \"unit\" must name a template under Prefabs/Unit/";
                return false;
            }
            templ = "Prefabs/Unit/" + p["unit"].get<std::string>();
        } else if (p.contains("template")) {
            if (!p["template"].is_string()) {
                error = where + ": \"template\" must be a path";
                return false;
            }
            templ = p["template"].get<std::string>();
        }
        std::string name;
        // The name is settled early because the messages further down quote it. An object made
        // from a template may go unnamed and is numbered; a plain one has nothing to derive a name
        // from.
        if (p.contains("name")) {
            if (!p["name"].is_string()) {
                error = where + ": \"name\" must be a text";
                return false;
            }
            name = p["name"].get<std::string>();
        } else if (!templ.empty()) {
            const std::string base = BaseName(templ);
            name = base + "_" + std::to_string(++counters[base]);
        } else {
            error = where + ": a plain object needs a \"name\"";
            return false;
        }
        out = Json::object();
        out["name"] = name;
        if (!templ.empty()) out["template"] = templ;
        // "at" is the checked form and may leave out the height; "position" is handed on just as
        // it stands.
        if (p.contains("at")) {
            if (p.contains("position")) {
                error = where + " (" + name + "): give \"at\" or \"position\", not both";
                return false;
            }
            if (!Numbers(p["at"], 2, 3, where + " (" + name + ") at", error)) return false;
            out["position"] = Point(p["at"]);
        } else if (p.contains("position")) {
            out["position"] = p["position"];
        }
        if (p.contains("yaw")) {
            if (p.contains("rotation") || !p["yaw"].is_number()) {
                error = where + " (" + name + "): \"yaw\" is a number of degrees, and not beside \"rotation\"";
                return false;
            }
            // Yaw is a turn about the vertical axis, so 90 becomes the rotation [0, 90, 0].
            out["rotation"] = {0, p["yaw"], 0};
        } else if (p.contains("rotation")) {
            out["rotation"] = p["rotation"];
        } else if (p.contains("unit")) {
            // A unit placed without a yaw gets an explicit zero rotation. An object placed by
            // "template" gets no rotation entry in that case, which leaves the matter to the
            // template.
            out["rotation"] = {0, 0, 0};
        }
        // This copy must come before Route, which looks in out for "components" that the
        // description brought along and adds the route follower to them.
        for (auto it = p.begin(); it != p.end(); ++it) {
            static const std::set<std::string> shorthand = {"unit", "template", "name", "at", "position",
                                                            "yaw", "rotation", "route", "loop"};
            // The shorthands, and the keys already written above, are left out so that they
            // neither reach the scene nor overwrite what was just worked out.
            if (!shorthand.count(it.key())) out[it.key()] = it.value();
        }
        if (p.contains("loop") && !p.contains("route")) {
            error = where + " (" + name + "): \"loop\" goes with a \"route\"";
            return false;
        }
        if (p.contains("route")) return Route(p, where + " (" + name + ")", out, error);
        return true;
    }

    // A walker: its route follower points at the root's route, looping unless "loop" is false.
    bool Route(const Json& p, const std::string& where, Json& out, std::string& error) {
        // The order of the tests matters: the name is read as a string in the last one, after the
        // first has made sure that it is one.
        if (!p["route"].is_string() || root.empty() || !routes.count(p["route"].get<std::string>())) {
            error = where + ": route " + p["route"].dump() + " is not one of this task root's routes";
            return false;
        }
        const bool loop = p.value("loop", true);
        if (!out.contains("components")) out["components"] = Json::array();
        if (!out["components"].is_array()) {
            error = where + ": \"components\" must be a list";
            return false;
        }
        Json* path = nullptr;
        // A description may bring its own NpcPath with extra settings. That component is then
        // completed instead of a second one being added, and if there are several the last is
        // taken.
        for (Json& c : out["components"])
            if (c.is_object() && c.value("type", "") == "NpcPath") path = &c;
        if (!path) {
            out["components"].push_back({{"type", "NpcPath"}});
            // The pointer leads into the list itself, so nothing may be added to "components"
            // between here and the writes below.
            path = &out["components"].back();
        }
        // The path is spelled from the scene's top, for a root "Task1" and a route "patrol" as
        // "Task1/Routes/patrol", which matches the objects that Root and Routes create. Values
        // already given on the component win over both shorthands.
        if (!path->contains("PathParent")) (*path)["PathParent"] = root + "/Routes/" + p["route"].get<std::string>();
        if (!path->contains("isLoop")) (*path)["isLoop"] = loop;
        return true;
    }

    bool PlaceAll(const Json& list, const std::string& where, Json& out, std::string& error) {
        if (!list.is_array()) {
            error = where + ": expected a list";
            return false;
        }
        out = Json::array();
        // Names must differ within one list, as its objects become siblings. The set is new for
        // each call, so a friend and an enemy may share a name. An explicit "Tank_1" can clash
        // with an automatic one in the same list, and is then reported.
        std::set<std::string> names;
        for (size_t i = 0; i < list.size(); ++i) {
            Json o;
            if (!Place(list[i], where + "[" + std::to_string(i) + "]", o, error)) return false;
            if (!names.insert(o["name"].get<std::string>()).second) {
                error = where + "[" + std::to_string(i) + "]: a second object named " + o["name"].dump() +
                        " (paths to it would be ambiguous)";
                return false;
            }
            out.push_back(std::move(o));
        }
        return true;
    }
};

// Turns each named route into an object whose children P0, P1 and so on are its way points in
// order. The names are collected in names, which Root passes in as the Placer's set, so that
// placements can be checked against it.
bool Routes(const Json& routes, const std::string& where, Json& out, std::set<std::string>& names,
            std::string& error) {
    if (!routes.is_object()) {
        error = where + ": expected an object of named routes";
        return false;
    }
    out = Json::array();
    for (auto it = routes.begin(); it != routes.end(); ++it) {
        if (Comment(it.key())) continue;
        const Json& pts = it.value();
        // The walker needs somewhere to go, so a single point is refused; the points themselves
        // may be [x, z] or [x, y, z].
        if (!pts.is_array() || pts.size() < 2) {
            error = where + " " + it.key() + ": a route needs two points or more";
            return false;
        }
        Json route = {{"name", it.key()}, {"children", Json::array()}};
        for (size_t i = 0; i < pts.size(); ++i) {
            if (!Numbers(pts[i], 2, 3, where + " " + it.key() + "[" + std::to_string(i) + "]", error)) return false;
            route["children"].push_back({{"name", "P" + std::to_string(i)}, {"position", Point(pts[i])}});
        }
        names.insert(it.key());
        out.push_back(std::move(route));
    }
    return true;
}

// Expands one task root into an inactive object with the fixed groups SelfAttackObj, EnemyTaskObj
// and Routes, a Houses group if it has houses, and its other objects directly beneath it. The
// footprints of its houses go to prints, for the node check that follows in ExpandLevel.
bool Root(const Json& r, const std::string& where0, Json& out, std::vector<Footprint>& prints, std::string& error) {
    // Tested ahead of the keys so that later messages can quote the root's name; until then the
    // index in where0 is all there is to point at it.
    if (!r.is_object() || !r.contains("name") || !r["name"].is_string()) {
        error = where0 + ": a task root needs a \"name\"";
        return false;
    }
    const std::string name = r["name"].get<std::string>();
    const std::string where = where0 + " (" + name + ")";
    if (!KnownKeys(r, {"name", "tip", "shells", "friends", "enemies", "routes", "houses", "objects"}, where, error))
        return false;
    out = {{"name", name}, {"active", false}};
    Json config = {{"type", "ConfigData"}};
    if (r.contains("tip")) {
        if (!r["tip"].is_string()) {
            error = where + ": \"tip\" must be a text";
            return false;
        }
        config["LevelTip"] = r["tip"];
    }
    if (r.contains("shells")) {
        // The negated comparison refuses a NaN as well as numbers below 1.
        if (!r["shells"].is_number() || !(r["shells"].get<float>() >= 1)) {
            error = where + ": \"shells\" must be a number of at least 1";
            return false;
        }
        config["LevelBulletNum"] = r["shells"];
    }
    // The component starts out with just its "type", so a size above 1 means that a tip or a shell
    // count was given. Without either, the root gets no ConfigData at all.
    if (config.size() > 1) out["components"] = Json::array({config});
    Placer placer;
    placer.root = name;
    Json routes = Json::array();
    // Routes come before the friends, enemies and objects, since each "route" among those is
    // looked up in the set filled here.
    if (r.contains("routes") && !Routes(r["routes"], where + " routes", routes, placer.routes, error)) return false;
    Json friends, enemies, houses, objects;
    if (!placer.PlaceAll(r.value("friends", Json::array()), where + " friends", friends, error)) return false;
    if (!placer.PlaceAll(r.value("enemies", Json::array()), where + " enemies", enemies, error)) return false;
    if (!placer.PlaceAll(r.value("objects", Json::array()), where + " objects", objects, error)) return false;
    // The group names are a contract: CheckLevel looks for the targets under "EnemyTaskObj", and
    // both the walkers' paths and CheckScenery rely on "Routes". The groups carry no position, so
    // coordinates inside them read as the level's own.
    out["children"] = Json::array({{{"name", "SelfAttackObj"}, {"children", friends}},
                                   {{"name", "EnemyTaskObj"}, {"children", enemies}},
                                   {{"name", "Routes"}, {"children", routes}}});
    if (r.contains("houses")) {
        // True asks for carving, unlike the scene's own houses in ExpandLevel, which pass false.
        if (!Houses(r["houses"], true, where + " houses", houses, prints, error)) return false;
        out["children"].push_back({{"name", "Houses"}, {"children", houses}});
    }
    for (Json& o : objects) out["children"].push_back(std::move(o));
    return true;
}

// A spawn node: "at" is its place, "camera" the world point of its "CameraPos" child.
bool Node(const std::string& name, const Json& spec, const std::string& where, Json& out, std::string& error) {
    if (!KnownKeys(spec, {"at", "camera"}, where, error)) return false;
    // All three coordinates are required here, unlike in a placement, because a node may be in the
    // air and its height must be stated.
    if (!spec.contains("at") || !Numbers(spec["at"], 3, 3, where + " at", error)) {
        if (error.empty()) error = where + ": a node needs \"at\": [x, y, z]";
        return false;
    }
    // The camera looks on from "CameraPos" while the called-in unit arrives.
    if (!spec.contains("camera") || !Numbers(spec["camera"], 3, 3, where + " camera", error)) {
        if (error.empty()) error = where + ": a node needs \"camera\": [x, y, z], where its \"CameraPos\" stands";
        return false;
    }
    Json local = Json::array();
    // The camera is given in world coordinates but becomes a child of the node, so the node's
    // place is taken off: with "at" [10, 0, 20] and "camera" [15, 8, 5] the child sits at [5, 8,
    // -15]. This holds because the node is written without rotation or scale.
    for (int i = 0; i < 3; ++i) local.push_back(spec["camera"][i].get<float>() - spec["at"][i].get<float>());
    out = {{"name", name}, {"position", spec["at"]}, {"children", Json::array({{{"name", "CameraPos"}, {"position", local}}})}};
    return true;
}

// The path goes into both messages, so the reader can tell whether the skeleton or the level's own
// file is at fault.
bool ReadJson(const std::string& path, Json& out, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string why;
    if (!pf::ParseJson(text.str(), out, why)) {
        error = path + ": not JSON: " + why;
        return false;
    }
    return true;
}

// The level's camera extras: a scripted path on the main camera, which the start screen's start button then
// plays (StartGame1), and the keyboard zoom aid.
bool CameraOptions(const Json& camera, const std::string& where, Json& objects, std::string& error) {
    if (!KnownKeys(camera, {"path", "zoom"}, where, error)) return false;
    // Both pointers lead into the objects list, so nothing may be appended to that list while they
    // are in use. Only the lists inside the camera and the canvas grow here.
    Json* cam = nullptr;
    Json* canvas = nullptr;
    for (Json& o : objects) {
        if (o.value("name", "") == "Main Camera") cam = &o;
        if (o.value("name", "") == "Canvas") canvas = &o;
    }
    if (!cam) {
        error = where + ": the skeleton has no \"Main Camera\"";
        return false;
    }
    Json& comps = (*cam)["components"];
    if (camera.contains("path")) {
        if (!camera["path"].is_array() || camera["path"].empty()) {
            error = where + " path: expected a list of camera steps";
            return false;
        }
        comps.push_back({{"type", "CameraAnimationManagement"}, {"cameraActions", camera["path"]}});
        Json* start = nullptr;
        if (canvas)
            for (Json& c : (*canvas)["children"])
                if (c.value("name", "") == "Start") start = &c;
        // A camera path needs something to set it off, so a skeleton without the start screen is
        // an error once a path is given. The zoom aid does not need it.
        if (!start) {
            error = where + " path: the skeleton has no start screen \"Canvas/Start\" to play it";
            return false;
        }
        // The button's click is wired by name: it calls StartGame1 on the StartViewUI component of
        // "Canvas/Start", the same object the button is put under.
        Json call = {{"target", "Canvas/Start"}, {"component", "StartViewUI"}, {"method", "StartGame1"}};
        Json button = {{"type", "Button"}, {"onClick", Json::array({call})}};
        if (!start->contains("children")) (*start)["children"] = Json::array();
        (*start)["children"].push_back({{"name", "BtnStart"}, {"components", Json::array({button})}});
    }
    if (camera.contains("zoom")) {
        if (!camera["zoom"].is_object()) {
            error = where + " zoom: expected the zoom aid's fields";
            return false;
        }
        Json zoom = camera["zoom"];
        // Set after the copy, so a "type" written in the description cannot turn the zoom entry
        // into another component.
        zoom["type"] = "CameraZoom";
        comps.push_back(zoom);
    }
    return true;
}

// Decoration: only templates under Prefabs/Scenery/, placed by "at", "yaw" and "scale", nothing else, so a
// description cannot slip behaviour or colliders in with it (CheckScenery checks what the templates hold).
bool Scenery(const Json& list, const std::string& where, Json& out, std::string& error) {
    if (!list.is_array()) {
        error = where + ": expected a list";
        return false;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string at = where + "[" + std::to_string(i) + "]";
        const Json& p = list[i];
        // The narrow key list is what keeps out "components", "children" and "route", which Placer
        // would otherwise pass on or expand.
        if (!KnownKeys(p, {"template", "name", "at", "yaw", "scale"}, at, error)) return false;
        // The template must begin with the scenery folder, name something in it, and hold no "..",
        // so a path such as "Prefabs/Scenery/../Unit/X" cannot climb out of the folder.
        if (!p.contains("template") || !p["template"].is_string() ||
            p["template"].get<std::string>().rfind(kSceneryPath, 0) != 0 ||
            p["template"].get<std::string>().size() == kSceneryPath.size() ||
            p["template"].get<std::string>().find("..") != std::string::npos) {
            error = at + ": scenery names a template under " + kSceneryPath;
            return false;
        }
        if (!p.contains("at")) {
            error = at + ": scenery needs \"at\": [x, z]";
            return false;
        }
        if (p.contains("scale") && !Numbers(p["scale"], 3, 3, at + " scale", error)) return false;
    }
    // A new Placer with no root: unnamed props are numbered from 1, apart from the numbering of
    // other objects. "scale" is not a shorthand, so it passes through, which is why it was checked
    // above.
    Placer placer;
    return placer.PlaceAll(list, where, out, error);
}

// What the battle uses on the ground, as points, segments (routes) and boxes (colliders), in x and z.
struct Spots {
    struct Spot {
        pf::Vector3 a, b;  // a segment; a point when a == b
        // Added to kSceneryClear: a unit or node is kept clear by 1.5 + 1 = 2.5 m, the weapon by
        // 4.5 m and a route by 2 m.
        float reach;       // extra clearance round it
        std::string what;
    };
    std::vector<Spot> points;
    std::vector<std::pair<pf::Bounds, std::string>> boxes;

    // Walks an object and all its descendants. The parent's name is what tells nodes (children of
    // LevelManager) and routes (children of Routes) from other objects. The active flag is not
    // looked at, so task roots that start switched off count as well.
    void Gather(const pf::GameObject* go, const std::string& parentName) {
        const pf::Transform* t = go->transform();
        const pf::Vector3 p = t->position();
        if (go->GetComponent<BaseUnit>()) points.push_back({p, p, 1.0f, "unit " + pf::PathOf(go)});
        if (go->name == "WeaponPosition") points.push_back({p, p, 3.0f, "the weapon"});
        if (parentName == "LevelManager") points.push_back({p, p, 1.0f, "node " + go->name});
        for (const auto& c : go->components())
            if (const auto* col = dynamic_cast<const pf::Collider*>(c.get()); col && col->enabled() && !col->terrain)
                boxes.push_back({col->bounds(), pf::PathOf(go)});
        if (parentName == "Routes") {  // a route: its way points in order
            for (int i = 0; i < t->childCount(); ++i) {
                const pf::Vector3 a = t->GetChild(i)->position();
                // Each way point is joined to the next; the last has no next and is entered as a
                // point, with both ends equal.
                const pf::Vector3 b = i + 1 < t->childCount() ? t->GetChild(i + 1)->position() : a;
                points.push_back({a, b, 0.5f, "route " + pf::PathOf(go)});
            }
        }
        for (int i = 0; i < t->childCount(); ++i) Gather(t->GetChild(i)->gameObject(), go->name);
    }
};

// Distance on the ground from a point to the box, heights ignored; inside the box both parts are
// 0. For a box spanning 0 to 2 in x and z and a point at x 5, z 6, the parts are 3 and 4 and the
// result is 5.
float DistanceXZ(const pf::Bounds& b, pf::Vector3 p) {
    const float dx = std::fmax(std::fmax(b.min().x - p.x, p.x - b.max().x), 0.0f);
    const float dz = std::fmax(std::fmax(b.min().z - p.z, p.z - b.max().z), 0.0f);
    return std::sqrt(dx * dx + dz * dz);
}

// True when the gap between the boxes is under margin in x and in z at once. With a margin of 1.5,
// boxes 1 m apart in x that overlap in z count as touching, and boxes exactly 1.5 m apart do not.
bool OverlapXZ(const pf::Bounds& a, const pf::Bounds& b, float margin) {
    return a.min().x < b.max().x + margin && b.min().x < a.max().x + margin && a.min().z < b.max().z + margin &&
           b.min().z < a.max().z + margin;
}

// Decoration must leave the battle as it was: it only draws, and whatever stands taller than a crop keeps
// clear of every unit, route, node, collider and the weapon of every task root.
bool CheckScenery(const pf::StagedObjects& staged, const std::string& level, std::string& error) {
    const pf::GameObject* scenery = nullptr;
    Spots spots;
    // The scenery is set aside and the rest gathered first, so that props are compared with the
    // battle's objects and not with one another.
    for (const auto& root : staged.roots) {
        if (root->name == kSceneryRoot) scenery = root.get();
        else spots.Gather(root.get(), "");
    }
    if (!scenery) return true;
    std::vector<const pf::GameObject*> todo = {scenery};
    while (!todo.empty()) {
        const pf::GameObject* go = todo.back();
        todo.pop_back();
        for (int i = 0; i < go->transform()->childCount(); ++i) todo.push_back(go->transform()->GetChild(i)->gameObject());
        for (const auto& c : go->components()) {
            const pf::Component* comp = c.get();
            // An allow list: a transform, a mesh and its renderer. Any other component fails the
            // level, including a kind added to the engine later, until it is named here.
            if (dynamic_cast<const pf::Transform*>(comp) || dynamic_cast<const pf::MeshFilter*>(comp) ||
                dynamic_cast<const pf::MeshRenderer*>(comp))
                continue;
            error = level + " scenery " + pf::PathOf(go) + ": holds a " + c->typeName() +
                    "; scenery only draws, so it cannot change the battle";
            return false;
        }
        const auto* r = go->GetComponent<pf::MeshRenderer>();
        const auto* f = go->GetComponent<pf::MeshFilter>();
        // Nothing to draw, or nothing above the flat limit, means nothing to keep clear. The
        // component check above has already been made for such an object.
        if (!r || !f || !f->mesh() || r->bounds().max().y <= kSceneryFlat) continue;
        // Triangle by triangle: a group of props is one mesh, and its whole box would hide the gaps it leaves.
        const pf::Mesh& mesh = *f->mesh();
        const pf::Matrix4x4 m = go->transform()->localToWorldMatrix();
        std::vector<pf::Vector3> world;
        world.reserve(mesh.vertices.size());
        // Vertices are moved into world space once, because the height limit and the distances are
        // in world metres while the mesh is in its own units.
        for (const pf::Vector3& v : mesh.vertices) world.push_back(m.MultiplyPoint3x4(v));
        std::vector<pf::Bounds> tris;
        for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
            const pf::Vector3 a = world[mesh.triangles[i]], b = world[mesh.triangles[i + 1]], c = world[mesh.triangles[i + 2]];
            // A triangle is dropped when its highest corner is within the flat limit, so a tree's
            // low base does not count but its crown does. The remaining triangles are tested by
            // their boxes, which is a little stricter than their true shape.
            if (std::fmax(a.y, std::fmax(b.y, c.y)) <= kSceneryFlat) continue;
            tris.push_back(pf::Bounds::FromMinMax(pf::Vector3::Min(a, pf::Vector3::Min(b, c)), pf::Vector3::Max(a, pf::Vector3::Max(b, c))));
        }
        const pf::Bounds whole = r->bounds();
        for (const auto& s : spots.points) {
            const float len = pf::Vector3::Distance(s.a, s.b);
            // The segment is sampled about every half metre: a length of 3 gives 6 steps and 7
            // samples. At least one step is taken, which keeps the division below from dividing by
            // zero when the segment is a point.
            const int steps = std::max(1, static_cast<int>(len / 0.5f));
            const float reach = kSceneryClear + s.reach;
            for (int k = 0; k <= steps; ++k) {
                const pf::Vector3 p = s.a + (s.b - s.a) * (static_cast<float>(k) / steps);
                // The box of the whole mesh is a cheap first test; the triangles are gone through
                // just for the samples it cannot rule out. A prop exactly at the required distance
                // passes.
                if (DistanceXZ(whole, p) >= reach) continue;
                for (const pf::Bounds& t : tris) {
                    if (DistanceXZ(t, p) >= reach) continue;
                    error = level + " scenery " + pf::PathOf(go) + ": stands within " + pf::NumText(reach) + " m of " + s.what;
                    return false;
                }
            }
        }
        // Colliders are compared box against box with the plain clearance, again with the whole
        // mesh first and its triangles after.
        for (const auto& [box, what] : spots.boxes) {
            if (!OverlapXZ(whole, box, kSceneryClear)) continue;
            for (const pf::Bounds& t : tris) {
                if (!OverlapXZ(t, box, kSceneryClear)) continue;
                error = level + " scenery " + pf::PathOf(go) + ": stands within " + pf::NumText(kSceneryClear) + " m of " + what;
                return false;
            }
        }
    }
    return true;
}

}  // namespace

const std::vector<std::string>& NodeNames() { return kNodes; }

// Builds the scene's object list in a fixed order: the skeleton's head, the weapon, the walls,
// LevelManager with its nodes, the task roots, the level's own objects, the scenery and the
// skeleton's tail. The scene is assigned at the very end, so a failed call leaves the caller's
// value as it was.
bool ExpandLevel(const Json& skeleton, const Json& desc, const std::string& level, Json& scene,
                 std::string& error) {
    // The helpers test error.empty() to see whether a more exact message was already written, so
    // an old message left in here would hide theirs.
    error.clear();
    if (!KnownKeys(skeleton, {"head", "weapon", "nodes", "tail"}, "skeleton", error)) return false;
    if (!KnownKeys(desc, {"weapon", "houses", "nodes", "roots", "TotalTaskList", "TotalTaskListA",
                          "TotalTaskListB", "objects", "scenery", "camera"},
                   level, error))
        return false;
    Json objects = Json::array();
    for (const Json& o : skeleton.value("head", Json::array())) objects.push_back(o);

    // The level's own weapon place wins, then the skeleton's, then the fixed fallback.
    const Json weapon = desc.value("weapon", skeleton.value("weapon", Json::array({0, 0, -45})));
    if (!Numbers(weapon, 3, 3, level + " weapon", error)) return false;
    objects.push_back({{"name", "WeaponPosition"}, {"position", weapon}});

    std::vector<Footprint> scenePrints;
    Json walls = Json::array();
    if (!Houses(desc.value("houses", Json::array()), false, level + " houses", walls, scenePrints, error))
        return false;
    objects.push_back({{"name", "Walls"}, {"children", walls}});

    // The task roots, then the controller that lists them.
    const Json& roots = desc.value("roots", Json::array());
    if (!roots.is_array() || roots.empty()) {
        error = level + ": \"roots\" must list one task root or more";
        return false;
    }
    Json rootObjects = Json::array();
    // Keyed by root name; it serves for finding duplicate names, checking the task lists and
    // testing the nodes against each root's houses.
    std::map<std::string, std::vector<Footprint>> rootPrints;
    for (size_t i = 0; i < roots.size(); ++i) {
        Json r;
        std::vector<Footprint> prints;
        if (!Root(roots[i], level + " roots[" + std::to_string(i) + "]", r, prints, error)) return false;
        const std::string name = r["name"].get<std::string>();
        // The lists refer to roots by name, so two with the same name could not be told apart.
        if (rootPrints.count(name)) {
            error = level + ": two task roots named \"" + name + "\"";
            return false;
        }
        rootPrints[name] = std::move(prints);
        rootObjects.push_back(std::move(r));
    }
    Json manager = {{"type", "LevelManager"}};
    std::set<std::string> listed;
    for (const std::string& list : kLists) {
        if (!desc.contains(list)) continue;
        const Json& names = desc[list];
        if (!names.is_array() || std::any_of(names.begin(), names.end(), [](const Json& n) { return !n.is_string(); })) {
            error = level + " " + list + ": expected a list of task-root names";
            return false;
        }
        for (const Json& n : names) {
            if (!rootPrints.count(n.get<std::string>())) {
                error = level + " " + list + ": no task root named " + n.dump();
                return false;
            }
            listed.insert(n.get<std::string>());
        }
        // An empty list is not written to the manager, so the test below catches an empty
        // "TotalTaskList" as well as a missing one.
        if (!names.empty()) manager[list] = names;
    }
    if (!manager.contains("TotalTaskList")) {
        error = level + ": \"TotalTaskList\" must name the task roots (the first one is played first)";
        return false;
    }
    // The reverse of the check above: there each listed name needs a root, here each root needs a
    // list.
    for (const auto& [name, prints] : rootPrints) {
        if (!listed.count(name)) {
            error = level + ": task root \"" + name + "\" is in no list, so it would never be played";
            return false;
        }
    }

    Json nodes = Json::array();
    const Json& skelNodes = skeleton.value("nodes", Json::object());
    const Json& ownNodes = desc.value("nodes", Json::object());
    if (!KnownKeys(ownNodes, {"BomberNode", "FighterNode", "RocketMissileNode", "ArmyArmed", "ArmyTank",
                              "ArmyAircraft"},
                   level + " nodes", error))
        return false;
    for (const std::string& n : kNodes) {
        // A node starts from the skeleton's entry and the level overrides it key by key: a level
        // giving just "at" moves the node and keeps the skeleton's "camera". As that is a world
        // point, the camera stays where it was and Node works out a new offset.
        Json spec = skelNodes.value(n, Json::object());
        if (ownNodes.contains(n))
            for (auto it = ownNodes[n].begin(); it != ownNodes[n].end(); ++it) spec[it.key()] = it.value();
        Json node;
        if (!Node(n, spec, level + " nodes " + n, node, error)) return false;
        nodes.push_back(std::move(node));
        // An army unit is set down at its node, so the node stands on open ground whatever root is played.
        if (std::find(kArmyNodes.begin(), kArmyNodes.end(), n) == kArmyNodes.end()) continue;
        const float x = spec["at"][0], y = spec["at"][1], z = spec["at"][2];
        // With a half size of 100 the limit is 99 in x and z, which leaves a metre to the field's
        // edge; 99 passes and 99.5 does not.
        if (std::fabs(y) > 0.01f || std::fabs(x) > kGroundHalf - 1 || std::fabs(z) > kGroundHalf - 1) {
            error = level + " nodes " + n + ": an army node stands on the ground (y 0, inside the field)";
            return false;
        }
        auto inside = [&](const std::vector<Footprint>& ps) {
            // The margin of 1 asks for a metre of room between the node and a house's walls.
            return std::any_of(ps.begin(), ps.end(), [&](const Footprint& f) { return f.Holds(x, z, 1); });
        };
        if (inside(scenePrints)) {
            error = level + " nodes " + n + ": stands in a house";
            return false;
        }
        // Every root is tried, not just the first, because the nodes belong to the scene and serve
        // whichever root is being played.
        for (const auto& [root, prints] : rootPrints) {
            if (inside(prints)) {
                error = level + " nodes " + n + ": stands in a house of task root \"" + root + "\"";
                return false;
            }
        }
    }
    // The roots are expanded before the manager but placed after it: its lists and the node checks
    // need their names and footprints first.
    objects.push_back({{"name", "LevelManager"}, {"components", Json::array({manager})}, {"children", nodes}});
    for (Json& r : rootObjects) objects.push_back(std::move(r));

    // The root name is left empty, so "route" is refused for objects at scene level.
    Placer scenePlacer;
    Json extra;
    if (!scenePlacer.PlaceAll(desc.value("objects", Json::array()), level + " objects", extra, error)) return false;
    for (Json& o : extra) objects.push_back(std::move(o));
    if (desc.contains("scenery")) {
        Json props;
        if (!Scenery(desc["scenery"], level + " scenery", props, error)) return false;
        // CheckScenery finds the scenery by this name. The search runs before the scenery itself
        // is added, or it would find its own entry.
        for (const Json& o : objects)
            if (o.value("name", "") == kSceneryRoot) {
                error = level + ": a scene object named \"" + kSceneryRoot + "\" would be taken for the scenery";
                return false;
            }
        objects.push_back({{"name", kSceneryRoot}, {"children", props}});
    }
    for (const Json& o : skeleton.value("tail", Json::array())) objects.push_back(o);
    // Done last, when head and tail are both in the list, so the main camera and the canvas are
    // found in either. It is also the point after which the list no longer grows, which the
    // pointers taken in CameraOptions need.
    if (desc.contains("camera") && !CameraOptions(desc["camera"], level + " camera", objects, error)) return false;
    scene = {{"objects", objects}};
    return true;
}

// Checks what the JSON alone cannot show, by building the scene: that it loads, that the scenery
// leaves the battle alone, and that each listed task root has a target which can be destroyed. The
// scene must come from ExpandLevel, since the shape of its LevelManager entry is taken for
// granted.
bool CheckLevel(const std::string& assetsDir, const Json& scene, const std::string& level, std::string& error) {
    // A house of a size no look was made for: say how to make it, not just that a template is missing.
    std::string missing;
    // Recursive, because a look hangs below its house, which hangs below the walls or a root. The
    // first missing template is kept and reported.
    std::function<void(const Json&)> looks = [&](const Json& o) {
        const std::string t = o.value("template", "");
        if (missing.empty() && t.rfind(kHouseLooks, 0) == 0 && !std::filesystem::exists(assetsDir + "/" + t + ".json"))
            missing = t;
        for (const Json& c : o.value("children", Json::array())) looks(c);
    };
    for (const Json& o : scene["objects"]) looks(o);
    if (!missing.empty()) {
        error = level + ": no look for a house of that size (" + missing +
                "): run python3 tools/make_scenery.py, which makes one for every house size of the levels";
        return false;
    }
    pf::ObjectBuilder builder(assetsDir);
    std::string why;
    auto staged = builder.BuildSceneFromJson(scene, "Scenes/" + level + ".json", why);
    if (!staged) {
        error = level + ": the scene would not load: " + why;
        return false;
    }
    if (!CheckScenery(*staged, level, error)) return false;
    // What loads but could never be won: a root without a target, or one whose target cannot die.
    std::set<std::string> listed;
    for (const Json& o : scene["objects"])
        if (o.value("name", "") == "LevelManager")
            for (const std::string& list : kLists)
                for (const Json& n : o["components"][0].value(list, Json::array())) listed.insert(n.get<std::string>());
    for (const auto& root : staged->roots) {
        // The staged roots also include the camera, the walls and the like, which have no enemies
        // to offer; being on a list is what marks a task root.
        if (!listed.count(root->name)) continue;
        pf::Transform* side = root->transform()->Find("EnemyTaskObj");
        int targets = 0;
        // If EnemyTaskObj is not found the loop does not run, and the root is reported below as
        // having no target. Only direct children are looked at.
        for (int i = 0; side && i < side->childCount(); ++i) {
            pf::GameObject* go = side->GetChild(i)->gameObject();
            const BaseUnit* u = go->GetComponent<BaseUnit>();
            const bool target = u && u->campType == CampType::Enemy &&
                                (u->enemyCampType == EnemyCampType::Enemy || u->enemyCampType == EnemyCampType::Boss);
            // The object's own switch is asked for, as the task root above it starts inactive and
            // nothing under it would be active in the whole hierarchy. Enemies with another role
            // are passed over, so a helicopter is allowed as long as it is no target.
            if (!target || !go->activeSelf()) continue;
            if (go->GetComponent<HelicopterCtr>()) {
                error = level + " " + root->name + " " + go->name +
                        ": a helicopter cannot be destroyed, so as a target it makes the root unwinnable (give it "
                        "the role Action)";
                return false;
            }
            ++targets;
        }
        if (targets == 0) {
            error = level + " " + root->name + ": no target under EnemyTaskObj, so the root could never be won";
            return false;
        }
    }
    return true;
}

// The steps run in order and stop at the first failure, whose message is left in error. If the
// check is what fails, scene has already been filled, so the return value decides whether it may
// be used.
bool MakeLevel(const std::string& assetsDir, const std::string& level, Json& scene, std::string& error) {
    Json skeleton, desc;
    if (!ReadJson(assetsDir + "/Levels/skeleton.json", skeleton, error)) return false;
    if (!ReadJson(assetsDir + "/Levels/" + level + ".json", desc, error)) return false;
    return ExpandLevel(skeleton, desc, level, scene, error) && CheckLevel(assetsDir, scene, level, error);
}

// Lists the levels that have a description, by file name without the extension: "Lv" followed by
// digits alone. The skeleton and other files in the folder are passed over.
std::vector<std::string> DescribedLevels(const std::string& assetsDir) {
    std::vector<std::pair<int, std::string>> found;
    std::error_code ec;
    // With the error code given, a missing folder does not throw but yields no entries, so the
    // result is an empty list.
    for (const auto& e : std::filesystem::directory_iterator(assetsDir + "/Levels", ec)) {
        const std::string stem = e.path().stem().string();
        if (e.path().extension() != ".json" || stem.rfind("Lv", 0) != 0) continue;
        const std::string digits = stem.substr(2);
        if (digits.empty() || !std::all_of(digits.begin(), digits.end(), ::isdigit)) continue;
        found.emplace_back(std::stoi(digits), stem);
    }
    // The number is the first sort key, so Lv2 comes before Lv10, which sorting by text would
    // reverse. Equal numbers, as in Lv1 and Lv01, fall back on the text.
    std::sort(found.begin(), found.end());
    std::vector<std::string> out;
    for (auto& f : found) out.push_back(f.second);
    return out;
}

// The scene as it is written out: indented by one space a level and ending in a newline.
std::string SceneText(const Json& scene) { return scene.dump(1) + "\n"; }

}  // namespace levels
