// The shop's pages and upgrade panel hosted in a level scene (its start screen waits), with a stand-in for
// the base scene's manager that records tips and weapon-display rebuilds; then the next level to play.
#pragma once

#include <string>
#include <vector>

#include "menus/level_loop/scene_links.h"
#include "menus/shop/new_ship_view_ui.h"
#include "menus/shop/ship_view_ui.h"
#include "menus/shop/upgrade_view_ui.h"
#include "platform/resources.h"
#include "tests/menus/menu_fixture.h"

class FakeBuildManager : public pf::Component, public BaseSceneManager {
public:
    std::vector<std::string> tips;
    int weaponBuilds = 0;
    void ShowTip(const std::string& str) override { tips.push_back(str); }
    void StartGame() override {}
    void CreateWeapon() override { ++weaponBuilds; }
};

class ShopFixture : public MenuFixture {
protected:
    void TearDown() override {
        SceneLinks::baseScene = nullptr;
        MenuFixture::TearDown();
    }

    // A saved record at level 3 with this gold and bases built, in the variant; the weapon tab's page shown.
    void OpenShop(const std::string& variant, float gold, int buildIndex = 0, int level = 3) {
        engine.reset();  // one engine at a time
        Launch();
        Constant& c = Constant::Instance();
        c.ABVersion = variant;
        c.buildData.buildIndex = buildIndex;
        pf::PlayerPrefs::SetInt("Level", level);
        pf::PlayerPrefs::SetFloat("Gold", gold);
        c.CurLevel = level;
        c.CurGoldNum = gold;
        Load("Lv3");
        base = pf::GameObject::Create("BuildManager")->AddComponent<FakeBuildManager>();
        SceneLinks::baseScene = base;
        const bool armoury = variant == "BaseA" || variant == "BaseB";
        pf::Instantiate(pf::Resources::LoadTemplate(armoury ? "UI/NewShip" : "UI/Ship"));
        pf::Instantiate(pf::Resources::LoadTemplate("UI/Upgrade"));
        Step(2);
    }
    // The base scene of the record (past level 3, with currency), on its weapon tab, as a player opens it.
    void OpenBase(const std::string& variant, float gold, int buildIndex = 0, int level = 4) {
        engine.reset();
        Launch();
        Constant& c = Constant::Instance();
        c.ABVersion = variant;
        c.buildData.buildIndex = buildIndex;
        c.CurrencyNumber = 100;
        pf::PlayerPrefs::SetFloat("Currency", 100);
        pf::PlayerPrefs::SetInt("Level", level);
        pf::PlayerPrefs::SetFloat("Gold", gold);
        c.CurLevel = level;
        c.CurGoldNum = gold;
        Constant::CamPositionRotation = CamPos::Start;
        Load("BaseMap" + std::to_string(buildIndex + 1));
        Seconds(0.5f);
        Click("BtnWeapon");
        Seconds(0.5f);
    }
    // The combat tab's start button: the base scene loads the next level.
    void StartFromBase() {
        Click("BtnCombat");
        Seconds(0.5f);
        Click("BtnStart");
        Step(3);
    }
    // The next level, as the base scene's start would load it: the level builds the equipped weapon.
    void PlayNext(int level) {
        SceneLinks::baseScene = nullptr;
        pf::PlayerPrefs::SetInt("Level", level);
        Constant::Instance().CurLevel = level;
        Load("Lv3");
    }

    ShipViewUI* ship() const { return Find<ShipViewUI>(); }
    NewShipViewUI* newShip() const { return Find<NewShipViewUI>(); }
    UpgradeViewUI* panel() const { return Find<UpgradeViewUI>(); }
    std::vector<std::string> tips() const { return base ? base->tips : std::vector<std::string>{}; }
    std::string LastTip() const { return base && !base->tips.empty() ? base->tips.back() : std::string(); }

    // A card's part by child position, and its texts.
    pf::GameObject* Part(const std::string& card, int i) const {
        pf::GameObject* g = Obj(card);
        return g && i < g->transform()->childCount() ? g->transform()->GetChild(i)->gameObject() : nullptr;
    }
    pf::GameObject* Sub(const std::string& card, int i, int child) const {
        pf::GameObject* p = Part(card, i);
        return p && child < p->transform()->childCount() ? p->transform()->GetChild(child)->gameObject() : nullptr;
    }
    bool PartShown(const std::string& card, int i) const {
        pf::GameObject* p = Part(card, i);
        return p && p->activeSelf();
    }
    static std::string TextOf(pf::GameObject* g) {
        pf::Text* t = g ? g->GetComponent<pf::Text>() : nullptr;
        return t ? t->text : "<no text>";
    }
    std::string Status(const std::string& card) const { return TextOf(Part(card, 5)); }
    std::string LevelText(const std::string& card) const { return TextOf(Sub(card, 7, 1)); }
    std::string UpgradePrice(const std::string& card) const { return TextOf(Sub(card, 6, 2)); }
    std::string BuyPrice(const std::string& card) const { return TextOf(Sub(card, 8, 2)); }

    FakeBuildManager* base = nullptr;
};
