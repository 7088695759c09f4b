/*
 * Plays the count of a finished run as a timed sequence. The constructor prepares every row
 * hidden, with its icons already marked as gained or lost; Update then lets a timer call Step,
 * which moves m_phase from showing rows, through the new stars, to the continue prompt. The lower
 * part is a separate menu held in m_sub, so this class forwards input, update and render to it and
 * closes when it closes. Skipping bypasses the timer but runs the same steps in the same order, so
 * the final picture is the same.
 */
#include "MissionSummaryMenu.h"

#include "AssetHandler.h"
#include "CrewMenuData.h"
#include "EncounterDefinition.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameUIComponents.h"
#include "mapped_const_string_ref.h"
#include "Label.h"
#include "LocalizationHandler.h"
#include "LocationState.h"
#include "MenuActions.h"
#include "MenuComponents.h"
#include "MenuDefinition.h"
#include "MenuPointerGuard.h"
#include "MissionInfoIcon.h"
#include "MissionSummaryMenuSub.h"
#include "Persistent.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "SpriteManager.h"
#include "TextLayoutState.h"
#include "UserInput.h"
#include "WorldState.h"

#include <string>
#include <string_view>

namespace zov {

namespace {

constexpr float kSummaryDimmedAlpha = 0.4f;

std::string MissionName(const EncounterDefinition* encounter)
{
    // No encounter, or one without a name, gives an empty text and skips the lookup.
    if (encounter == nullptr || encounter->m_localizedNameId.empty()) {
        return std::string();
    }
    return LocalizationHandler::GetTextOrKey(encounter->m_localizedNameId);
}

int32_t ReputationTotal(const WorldState* world)
{
    const GameContext* context = world != nullptr ? world->GetContext() : nullptr;
    // Without a world or its context the total counts as 0.
    return context != nullptr ? context->GetCampaign().GetReputationTotal() : 0;
}

// Spacing that keeps a row of count icons inside its panel: a track holds as many as the
// location offers, however many that is.
float RowSpacing(float spacing, float panelWidth, size_t count)
{
    // With spacing 69 and a panel 300 wide, 4 icons need 276 and keep 69, while 6 would need 414
    // and are squeezed to 50. The count test comes first and keeps the division away from zero.
    return count > 0 && spacing * static_cast<float>(count) > panelWidth ? panelWidth / static_cast<float>(count)
                                                                          : spacing;
}

} // namespace

MissionSummaryMenu::MissionSummaryMenu(MenuComponents* components, const LocationState& location,
                                       const EncounterDefinition* encounter, int32_t previousBest,
                                       int32_t objectiveStars, int32_t objectiveStarsAvailable,
                                       int32_t chestsAvailable, int32_t chestsTaken, int32_t casualties)
    : Menu(components, kSpriteSet, kLayoutSprite), m_location(location), m_previousBest(previousBest)
{
    if (const GameUIComponents* game = GameUIComponents::Of(components)) {
        m_world = game->m_world;
    }
    static constexpr const char* kNames[RowCount][2] = {{"label_objectives", "panel_objectives"},
                                                        {"label_master_loot", "panel_master_loot"},
                                                        {"label_casualties", "panel_casualties"},
                                                        {"label_total", "panel_total"}};
    // Icons per row, and how many of them are revealed (the casualties' are lost instead).
    const int32_t counts[RowCount][2] = {{objectiveStarsAvailable, objectiveStars},
                                         {chestsAvailable, chestsTaken},
                                         {casualties, 0},
                                         {location.m_attainableReputation, objectiveStars + chestsTaken - casualties}};
    SpriteManager* set = GetComponents()->m_assetHandler->GetSpriteSet(kSpriteSet).get();
    bool spacingFound = false;
    for (size_t r = 0; r < RowCount; ++r) {
        SummaryRow& row = m_rows[r];
        row.label = FindChild<Label>(kNames[r][0]);
        row.panel = FindChild(kNames[r][1]).get();
        // Hidden labels are also the sequence's memory: Step finds the next row by looking for the
        // first label still hidden.
        for (MenuItem* item : {static_cast<MenuItem*>(row.label), row.panel}) {
            if (item != nullptr) {
                item->SetHidden(true);
            }
        }
        const int32_t count = counts[r][0];
        // Made from the right edge leftwards: the revealed ones, made last, lead the row.
        for (int32_t k = count; k >= 1; --k) {
            auto icon = MissionInfoIcon::Make(set, kStarSprite, false);
            // Tested first, so a casualty icon is always hidden and never reaches the reveal test.
            if (r == RowCasualties) {
                icon->Hide(true);
            } else if (k <= counts[r][1]) {
                icon->Reveal(true);
            }
            row.icons.push_back(std::move(icon));
        }
        // A row with nothing to count keeps its step in the sequence, but its label is dimmed.
        if (count <= 0 && row.label != nullptr && row.label->GetSprite() != nullptr) {
            row.label->GetSprite()->color.a = kSummaryDimmedAlpha;
            row.label->GetSprite()->dirty = true;
        }
        fpRect bounds;
        if (!spacingFound && !row.icons.empty() && row.icons.front()->GetSprite() != nullptr) {
            // Set before the marker is read, so only the first icon with a sprite is asked. If it
            // has no "bounds" marker, the default spacing of 69 stays.
            spacingFound = true;
            if (row.icons.front()->GetSprite()->GetMarkerRect("bounds", bounds)) {
                m_iconSpacing = fpVector2(bounds.w, bounds.h);
            }
        }
    }
    m_totalLine = FindChild("panel_total_line").get();
    if (m_totalLine != nullptr) {
        m_totalLine->SetHidden(true);
    }
    LayoutRows(FrameTime{0.0f, 0.0, false});

    const MenuDefinitionValues& values = GetDefaultMenuDefinition();
    if (!values.m_backgroundTop.empty()) {
        m_background = GetComponents()->m_assetHandler->GetTexture(
            const_string_range(std::string_view(values.m_backgroundTop.c_str())));
    }
    // Taken before the opener stores the run's best, which adds to the total.
    m_reputationTotal = ReputationTotal(m_world);
    m_sub = std::make_shared<MissionSummaryMenuSub>(components, previousBest, location.m_attainableReputation,
                                                    m_reputationTotal, MissionName(encounter));
}

MissionSummaryMenu::~MissionSummaryMenu() = default;

void MissionSummaryMenu::PlayStepSound() const
{
    if (m_world != nullptr) {
        m_world->PlaySound(InternString(kStepSound), 1.0f, 1.0f);
    }
}

void MissionSummaryMenu::LayoutRows(const FrameTime& frameTime)
{
    for (const SummaryRow& row : m_rows) {
        // Hidden rows stay put and frozen in time: their reveals play once they show.
        if (!IsRowShown(row)) {
            continue;
        }
        const fpRect panel = row.panel->GetAbsoluteRect();
        const float s = RowSpacing(m_iconSpacing.x, panel.w, row.icons.size());
        for (size_t i = 0; i < row.icons.size(); ++i) {
            // Index 0 sits on the panel's right edge and each later icon one spacing further left.
            // Placing them again on every update keeps them with a panel that moves.
            row.icons[i]->SetPosition(fpVector2(panel.x + panel.w - static_cast<float>(i) * s, panel.y + panel.h / 2.0f));
            row.icons[i]->Update(frameTime);
        }
    }
}

void MissionSummaryMenu::Step()
{
    switch (m_phase) {
    case 0: {
        for (size_t r = 0; r < RowCount; ++r) {
            SummaryRow& row = m_rows[r];
            // A row without a label is passed over: it takes no step, and its panel stays hidden
            // too.
            if (row.label == nullptr || !row.label->IsHidden()) {
                continue;
            }
            if (!m_skipping) {
                PlayStepSound();
            }
            row.label->SetHidden(false);
            if (row.panel != nullptr) {
                row.panel->SetHidden(false);
            }
            if (r == RowTotal && m_totalLine != nullptr) {
                m_totalLine->SetHidden(false);
            }
            // One row per call. The code after the loop is reached only when no hidden label is
            // left.
            return;
        }
        m_phase = 1;
        if (!m_skipping) {
            PlayStepSound();
        }
        // Update has already added one interval, so this second one doubles the pause to about 0.8
        // s before the new stars appear.
        m_stepTimer += kStepSeconds;
        m_sub->ShowTotals();
        return;
    }
    case 1: {
        if (!m_skipping) {
            PlayStepSound();
        }
        // Read here and not in the constructor, because the opener stores the new best after
        // building the menu.
        const int32_t best = m_location.m_bestReputation;
        m_sub->RevealStars(m_previousBest, best);
        // The completed-before flag: set once a run of this location has been played through.
        const bool replay = m_location.m_conversationsSeen;
        if (best > m_previousBest) {
            // With a total of 20, a previous best of 3 and a new best of 5, the total becomes 22.
            // A replay also shows the gain of 2; a first run shows no change label at all.
            m_sub->ShowTotal(m_reputationTotal + best - m_previousBest);
            if (replay) {
                m_sub->ShowChange(best - m_previousBest);
            }
        } else if (replay) {
            m_sub->ShowChange(0);
        }
        m_phase = 2;
        return;
    }
    case 2:
        m_sub->ShowContinue();
        m_phase = 3;
        return;
    default:
        return;
    }
}

void MissionSummaryMenu::Update(const FrameTime& frameTime)
{
    m_sub->Update(frameTime);
    // The lower part closes itself from its continue entry. This check carries that over to the
    // whole menu, and returning here keeps any further step from running.
    if (m_sub->IsClosed()) {
        Close();
        return;
    }
    Menu::Update(frameTime);
    LayoutRows(frameTime);
    if (m_stepTimer > 0.0f && !m_skipping) {
        m_stepTimer -= frameTime.m_step;
        return;
    }
    // Added rather than assigned, so an overshoot is carried on: a timer at -0.1 restarts at 0.3,
    // which keeps long frames from stretching the sequence.
    m_stepTimer += kStepSeconds;
    Step();
}

bool MissionSummaryMenu::HandleInput(UserInput& input)
{
    {
        // The guard's scope ends with this block, before the menu's own input handling below.
        const MenuPointerGuard guard(input, *this);
        m_sub->HandleInput(input);
        const bool tap = input.GetPointerState().IsTap() && GetDefaultMenuDefinition().m_tapOnMissionCompleteToContinue;
        if (m_phase == 3) {
            // Accept is absent here because the lower part's "continue" entry answers it. Its
            // cancel entry stays excluded, so cancel is handled at this point.
            if (input.WasPressed(kMenuCancel) || tap) {
                m_sub->Close();
                Close();
            }
        } else if (input.WasPressed(kMenuAccept) || input.WasPressed(kMenuCancel) || input.WasPressed("skip") ||
                   tap) {
            // Only the first skip press sounds. Once m_skipping is set, it is not cleared again
            // and the steps stay silent.
            if (!m_skipping) {
                PlayStepSound();
            }
            m_skipping = true;
        }
    }
    Menu::HandleInput(input);
    // Clearing the triggers and returning true keeps the same press from acting on anything that
    // reads the input afterwards.
    input.ClearTriggers();
    return true;
}

void MissionSummaryMenu::Render(RenderContext& context)
{
    m_sub->Render(context);
    if (context.screenIndex != GetLayer()) {
        return;
    }
    // At its own size, centred under the menu.
    DrawMenuTexture(context, m_background, GetAbsoluteRect(), 0xFFFFFFFFu, 1.0f);
    Menu::Render(context);
    for (const SummaryRow& row : m_rows) {
        // The icons are not children of this menu, so they are drawn by hand, and only for rows
        // already shown.
        if (IsRowShown(row)) {
            for (const auto& icon : row.icons) {
                icon->Render(context);
            }
        }
    }
}

} // namespace zov
