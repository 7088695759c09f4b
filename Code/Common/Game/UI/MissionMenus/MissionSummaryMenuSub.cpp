/*
 * Shows a mission's star track, the territory's reputation total and the continue prompt, as the
 * lower half of the summary. The constructor fills in the old values and hides everything; the
 * owner then calls ShowTotals, RevealStars, ShowTotal or ShowChange as needed, and finally
 * ShowContinue. There is no timing of the sequence here, the owner decides when each call comes.
 * Closing is the one signal back: the owner checks for it on every update.
 */
#include "MissionSummaryMenuSub.h"

#include "AssetHandler.h"
#include "GameContext.h"
#include "GameUIComponents.h"
#include "IndicatorBar.h"
#include "Label.h"
#include "LocalizationHandler.h"
#include "MenuComponents.h"
#include "MissionInfoIcon.h"
#include "Persistent.h"
#include "RenderContext.h"
#include "SpriteManager.h"
#include "TerritoryDefinition.h"
#include "WorldState.h"

#include <algorithm>
#include <string>

namespace zov {

namespace {

void HideItem(MenuItem* item)
{
    if (item != nullptr) {
        item->SetHidden(true);
    }
}

void ShowItem(MenuItem* item)
{
    if (item != nullptr) {
        item->SetHidden(false);
    }
}

// The localized name of the campaign's territory; empty outside a mission.
std::string TerritoryName(MenuComponents* components)
{
    const GameUIComponents* game = GameUIComponents::Of(components);
    // The campaign is reached through the world, and each link may be null. An unknown territory
    // gives an empty name as well.
    const GameContext* context = game != nullptr && game->m_world != nullptr ? game->m_world->GetContext() : nullptr;
    if (context == nullptr) {
        return std::string();
    }
    const TerritoryDefinition* territory =
        TerritoryDefinition::GetTable().Find(context->GetCampaign().GetCurrentTerritory());
    return territory != nullptr ? LocalizationHandler::GetTextOrKey(territory->m_localizedNameId) : std::string();
}

} // namespace

MissionSummaryMenuSub::MissionSummaryMenuSub(MenuComponents* components, int32_t previousBest, int32_t maximumStars,
                                             int32_t reputationTotal, const std::string& missionName)
    : Menu(components, kSpriteSet, kLayoutSprite)
{
    m_missionLabel = FindChild<Label>("label_mission_sum");
    m_missionPanel = FindChild("panel_mission_sum").get();
    m_territoryLabel = FindChild<Label>("label_territory_sum");
    m_territoryPanel = FindChild("panel_territory_sum").get();
    m_territoryDigit = FindChild<Label>("label_territory_sum_digit");
    m_changeYes = FindChild<Label>("label_change_yes");
    m_changeNo = FindChild<Label>("label_change_no");
    m_indicatorBar = FindChild<IndicatorBar>("indicatorbar_bot");

    if (m_missionLabel != nullptr) {
        m_missionLabel->SetLiteralText(missionName);
    }
    HideItem(m_missionLabel);
    HideItem(m_missionPanel);

    SpriteManager* set = GetComponents()->m_assetHandler->GetSpriteSet(kSpriteSet).get();
    // One star for each attainable point, the first previousBest of them already revealed. With 6
    // attainable and a best of 4, indices 0 to 3 are revealed and 4 and 5 are left for
    // RevealStars.
    for (int32_t i = 0; i < maximumStars; ++i) {
        auto star = MissionInfoIcon::Make(set, kStarSprite, false);
        if (i < previousBest) {
            star->Reveal(true);
        }
        m_stars.push_back(std::move(star));
    }
    fpRect bounds;
    // All stars share one sprite name, so the first one's marker gives the spacing for the whole
    // track. A track of zero stars skips this.
    if (!m_stars.empty() && m_stars.front()->GetSprite() != nullptr &&
        m_stars.front()->GetSprite()->GetMarkerRect("bounds", bounds)) {
        m_iconSpacing = bounds.w;
    }

    if (m_territoryLabel != nullptr) {
        m_territoryLabel->SetArgument(0, TerritoryName(components));
    }
    HideItem(m_territoryLabel);
    HideItem(m_territoryPanel);
    if (m_territoryDigit != nullptr) {
        // The total before this run. ShowTotal overwrites it once the new stars are counted.
        m_territoryDigit->SetLiteralText(std::to_string(reputationTotal));
    }
    HideItem(m_territoryDigit);
    for (Label* change : {m_changeYes, m_changeNo}) {
        // Both labels start hidden, and ShowChange brings out one of them at most per call.
        if (change != nullptr) {
            change->SetHidden(true);
            change->PlayWholeAnimation(true);
        }
    }
    if (m_indicatorBar != nullptr) {
        // Entry 0 is cancel and entry 1 is continue, and the indices used below and in
        // ShowContinue depend on this order. Both entries close only this menu; the owner follows
        // on its next update.
        m_indicatorBar->SetEntries(IndicatorBar::MakeCancelEntry([this] { Close(); }),
                                   IndicatorBarEntry("menu_accept", "continue", [this] { Close(); }, 0));
        // Both are excluded at first, so the prompt cannot be answered while the count is still
        // running.
        m_indicatorBar->SetEntryExcluded(0, true);
        m_indicatorBar->SetEntryExcluded(1, true);
    }
}

MissionSummaryMenuSub::~MissionSummaryMenuSub() = default;

void MissionSummaryMenuSub::ShowTotals()
{
    for (MenuItem* item : {static_cast<MenuItem*>(m_missionLabel), static_cast<MenuItem*>(m_territoryLabel),
                           static_cast<MenuItem*>(m_territoryDigit), m_missionPanel, m_territoryPanel}) {
        ShowItem(item);
    }
}

int32_t MissionSummaryMenuSub::RevealStars(int32_t first, int32_t end)
{
    int32_t revealed = 0;
    // The range is first up to but not including end, cut to the stars that exist: 3 and 5 reveal
    // indices 3 and 4. If end is not above first, nothing happens and the result is 0.
    for (int32_t i = std::max(first, 0); i < end && i < static_cast<int32_t>(m_stars.size()); ++i) {
        m_stars[static_cast<size_t>(i)]->Reveal(true);
        ++revealed;
    }
    return revealed;
}

void MissionSummaryMenuSub::ShowTotal(int32_t total)
{
    if (m_territoryDigit != nullptr) {
        m_territoryDigit->SetLiteralText(std::to_string(total));
    }
}

void MissionSummaryMenuSub::ShowChange(int32_t gain)
{
    // A gain fills its number into the label. Zero or less shows the no-change label, which takes
    // no number.
    if (gain > 0) {
        if (m_changeYes != nullptr) {
            m_changeYes->SetArgument(0, std::to_string(gain));
            m_changeYes->SetHidden(false);
        }
    } else {
        ShowItem(m_changeNo);
    }
}

void MissionSummaryMenuSub::ShowContinue()
{
    // Repeated calls do nothing, so the entry is released and highlighted once.
    if (m_continueShown) {
        return;
    }
    m_continueShown = true;
    if (m_indicatorBar != nullptr) {
        m_indicatorBar->SetEntryExcluded(1, false);
        m_indicatorBar->SetEntryHighlighted(1, true);
    }
}

void MissionSummaryMenuSub::LayoutStars(const FrameTime& frameTime)
{
    // While the panel is hidden the stars get no time either, so a reveal started earlier advances
    // only after ShowTotals.
    if (m_missionPanel == nullptr || m_missionPanel->IsHidden()) {
        return;
    }
    const fpRect panel = m_missionPanel->GetAbsoluteRect();
    const float s = m_iconSpacing;
    const float n = static_cast<float>(m_stars.size());
    for (size_t i = 0; i < m_stars.size(); ++i) {
        // Centres the track on the panel. With the middle at 500, spacing 60 and 3 stars, the
        // first is at 500 + 30 - 90 = 440, then 500 and 560. The half spacing is there because
        // positions are star centres.
        const float x = panel.x + panel.w / 2.0f + s / 2.0f + static_cast<float>(i) * s - n * s / 2.0f;
        m_stars[i]->SetPosition(fpVector2(x, panel.y + panel.h / 2.0f));
        m_stars[i]->Update(frameTime);
    }
}

void MissionSummaryMenuSub::Update(const FrameTime& frameTime)
{
    Menu::Update(frameTime);
    // Comes after the base update, so the stars are placed from the panel's position of this
    // frame.
    LayoutStars(frameTime);
}

void MissionSummaryMenuSub::Render(RenderContext& context)
{
    if (context.screenIndex != GetLayer()) {
        return;
    }
    Menu::Render(context);
    // The stars are not children of this menu, so Menu::Render does not draw them. They appear and
    // vanish with the panel.
    if (m_missionPanel != nullptr && !m_missionPanel->IsHidden()) {
        for (const auto& star : m_stars) {
            star->Render(context);
        }
    }
}

} // namespace zov
