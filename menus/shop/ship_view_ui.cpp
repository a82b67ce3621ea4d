/*
 * Runs the weapon list page around a single CardSection. Awake registers the page and sets the
 * section's owner and gold callback; enabling it reports the screen, rewrites the gold label and
 * then builds or refreshes the cards.
 */
#include "menus/shop/ship_view_ui.h"

#include "core/constant.h"
#include "menus/menu_events.h"
#include "menus/shop/shop_links.h"
#include "menus/widgets/common_ui_pop_out_anime.h"
#include "platform/numtext.h"
#include "platform/registry.h"

PF_COMPONENT(ShipViewUI) {
    r.Field("scrollRect", &ShipViewUI::scrollRect);
    r.Field("m_Content", &ShipViewUI::m_Content);
    r.Field("goldTxt", &ShipViewUI::goldTxt);
}

void ShipViewUI::Awake() {
    commonUIPopOutAnime = GetComponent<CommonUIPopOutAnime>();
    ShopLinks::shipViewUI = this;
    cards_.owner = this;
    cards_.changeInfo = [this] { changeInfo(); };
}

void ShipViewUI::OnEnable() {
    menus::ScreenEvent("Ship", true);
    changeInfo();
    // The cards are created once and kept while the page is hidden, so a later visit only has to
    // bring their looks up to date.
    if (cards_.cards.empty()) cards_.Build(m_Content.get(), "UI/CannonItem");
    else cards_.RefreshAll();
}

void ShipViewUI::OnDisable() {
    StopAllCoroutines();
    menus::ScreenEvent("Ship", false);
}

void ShipViewUI::SetAnime() {
    if (CommonUIPopOutAnime* a = commonUIPopOutAnime.get()) {
        a->ActionType = ViewActionType::Move;
        a->StartAnime();
    }
}

void ShipViewUI::changeInfo() {
    if (pf::Text* t = goldTxt.get()) t->text = pf::NumText(Constant::Instance().CurGoldNum);
}
