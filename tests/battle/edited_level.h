// A level scene edited for one test: the real assets folder seen through links, with one scene file
// rewritten (units added, fields changed) before the engine loads it.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "level_fixture.h"
#include "platform/json.h"
#include "tests/support/temp_dir.h"

class EditedLevel : public LevelFixture {
protected:
    static std::string RealAssets() { return std::string(ARTILLERY_SOURCE_DIR) + "/assets"; }

    // Loads `scene` (a real level) after `edit` has changed its file.
    void LoadEdited(const std::string& scene, int level, const std::function<void(pf::Json&)>& edit) {
        namespace fs = std::filesystem;
        for (const auto& e : fs::directory_iterator(RealAssets())) {
            const std::string name = e.path().filename().string();
            if (name != "Scenes" && !fs::exists(fs::path(dir.path()) / name))
                fs::create_symlink(e.path(), fs::path(dir.path()) / name);
        }
        std::ifstream in(RealAssets() + "/Scenes/" + scene + ".json");
        std::stringstream text;
        text << in.rdbuf();
        pf::Json j = pf::Json::parse(text.str());
        edit(j);
        dir.Write("Scenes/" + scene + ".json", j.dump(1));
        Constant::Instance().CurLevel = level;
        pf::EngineOptions o;
        o.assetsDir = dir.path();
        engine.reset();
        engine = std::make_unique<pf::Engine>(o);
        ASSERT_TRUE(engine->LoadSceneNow(scene));
        Step(2);
    }
    // The top-level object of the scene file with this name.
    static pf::Json& Root(pf::Json& scene, const std::string& name) {
        pf::Json& list = scene.is_array() ? scene : scene["objects"];
        for (auto& o : list)
            if (o.value("name", "") == name) return o;
        throw std::runtime_error("no object " + name);
    }
    // The direct child with this name.
    static pf::Json& Child(pf::Json& obj, const std::string& name) {
        for (auto& c : obj["children"])
            if (c.value("name", "") == name) return c;
        throw std::runtime_error("no child " + name);
    }
    static pf::Json Placed(const std::string& name, const std::string& templ, pf::Vector3 p) {
        return {{"name", name}, {"template", templ}, {"position", {p.x, p.y, p.z}}};
    }
    template <class T>
    T* Comp(const std::string& name) const {
        pf::GameObject* go = engine->scene()->FindObject(name, true);
        return go ? go->GetComponent<T>() : nullptr;
    }

    testing_support::TempDir dir;
};
