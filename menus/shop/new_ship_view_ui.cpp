/*
 * Builds and refreshes the armoury's scrolling list. Awake publishes the page in ShopLinks and
 * gives each section its owner and gold callback. The first enabling with an empty m_Content
 * creates the rows, and later ones only refresh the cards already there. Looks and purchases are
 * left to shop::CardSection, while this code picks the sections for the current ABVersion and
 * works out how tall each row must be.
 */
#include "menus/shop/new_ship_view_ui.h"

#include <cmath>

#include "core/constant.h"
#include "menus/menu_events.h"
#include "menus/shop/shop_links.h"
#include "menus/widgets/common_ui_pop_out_anime.h"
#include "platform/numtext.h"
#include "platform/registry.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"

PF_COMPONENT(NewShipViewUI) {
    r.Field("scrollRect", &NewShipViewUI::scrollRect);
    r.Field("m_Content", &NewShipViewUI::m_Content);
    r.Field("LabelTitle", &NewShipViewUI::LabelTitle);
    r.Field("ContentChild", &NewShipViewUI::ContentChild);
    r.Field("goldTxt", &NewShipViewUI::goldTxt);
    r.Field("WeaponStr", &NewShipViewUI::WeaponStr);
    r.Field("AbilityStr", &NewShipViewUI::AbilityStr);
    r.Field("ArmyStr", &NewShipViewUI::ArmyStr);
}

namespace {
pf::GameObject* CopyRow(const pf::Handle<pf::GameObject>& original, pf::Transform* parent, pf::Vector2 cell) {
    pf::GameObject* row = pf::Instantiate(original.get(), parent);
    if (!row) return nullptr;
    // Switched on explicitly so that the copy shows even when the template itself is kept hidden.
    row->SetActive(true);
    if (auto* grid = row->GetComponent<pf::GridLayoutGroup>()) grid->cellSize = cell;
    return row;
}
void SetSize(pf::GameObject* g, pf::Vector2 size) {
    if (auto* rt = g ? g->GetComponent<pf::RectTransform>() : nullptr) rt->SetSizeDelta(size);
}
}  // namespace

void NewShipViewUI::Awake() {
    commonUIPopOutAnime = GetComponent<CommonUIPopOutAnime>();
    ShopLinks::newshipViewUI = this;
    for (shop::CardSection* s : {&weapons_, &abilities_, &army_}) {
        s->owner = this;
        // The lambda keeps a bare this. The sections are members of the page, so a copy of the
        // callback held elsewhere must not outlive it.
        s->changeInfo = [this] { changeInfo(); };
    }
}

void NewShipViewUI::OnEnable() {
    menus::ScreenEvent("NewShip", true);
    changeInfo();
    pf::Transform* content = m_Content.get();
    if (content && content->childCount() == 0) {
        CreateAllList();
        return;
    }
    weapons_.RefreshAll();
    abilities_.RefreshAll();
    army_.RefreshAll();
}

void NewShipViewUI::OnDisable() {
    StopAllCoroutines();
    menus::ScreenEvent("NewShip", false);
}

// Each section is judged by its own card list, so a repeated call refreshes the cards it finds
// instead of adding a second title and grid. With an ABVersion other than "BaseA" or "BaseB" only
// the weapons are listed.
void NewShipViewUI::CreateAllList() {
    const std::string& v = Constant::Instance().ABVersion;
    if (weapons_.cards.empty()) {
        AddTitle(WeaponStr);
        AddGrid(weapons_);
    } else {
        weapons_.RefreshAll();
    }
    if (v == "BaseA") {
        if (abilities_.cards.empty()) {
            AddTitle(AbilityStr);
            AddGrid(abilities_);
        } else {
            abilities_.RefreshAll();
        }
    }
    if (v == "BaseB") {
        if (army_.cards.empty()) {
            AddTitle(ArmyStr);
            AddGrid(army_);
        } else {
            army_.RefreshAll();
        }
    }
}

void NewShipViewUI::AddTitle(const std::string& sprite) {
    // Titles and card grids come from the same template and differ in cell size: one 670 wide cell
    // fills the 750 wide row, whereas three 215 wide cards come to 645.
    pf::GameObject* row = CopyRow(ContentChild, m_Content.get(), {670, 45});
    if (!row) return;
    if (pf::GameObject* title = pf::Instantiate(LabelTitle.get(), row->transform())) {
        title->SetActive(true);
        if (title->transform()->childCount() > 0)
            if (auto* img = title->transform()->GetChild(0)->gameObject()->GetComponent<pf::Image>())
                if (auto s = pf::Sprite::Load(sprite)) img->sprite = s;
    }
    SetSize(row, {750, 45});
}

void NewShipViewUI::AddGrid(shop::CardSection& section) {
    pf::GameObject* grid = CopyRow(ContentChild, m_Content.get(), {215, 290});
    if (!grid) return;
    section.Build(grid->transform(), "UI/NewCannonItem");
    // A partly filled last line needs its full height, hence the rounding up, and the cast keeps
    // the division from dropping the remainder. Seven cards give ceil(7 / 3) = 3 lines and a
    // height of 3 * 290 + 3 * 6 = 888.
    const float k = std::ceil(static_cast<float>(section.rows()) / 3.0f);
    SetSize(grid, {750, k * 290 + k * 6});
}

void NewShipViewUI::SetAnime() {
    if (CommonUIPopOutAnime* a = commonUIPopOutAnime.get()) {
        a->ActionType = ViewActionType::Move;
        a->StartAnime();
    }
}

void NewShipViewUI::changeInfo() {
    if (pf::Text* t = goldTxt.get()) t->text = pf::NumText(Constant::Instance().CurGoldNum);
}
