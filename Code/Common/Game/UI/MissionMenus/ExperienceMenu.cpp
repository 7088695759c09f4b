/*
 * Reveals a mission's reward lines one at a time, then has the submenu count one crew member's
 * share into the experience rows, with an ability menu opened for each level-up it reports. Update
 * drives the flow: once the intro and the current pause are over it calls Step, which moves
 * m_state from 0 up to 5, looping back from 3 to 1 after a level-up. HandleInput speeds up the
 * reveal and the counting, and can close the screen in state 5. An open ability menu takes over
 * input and drawing and halts the flow until it closes.
 */
#include "ExperienceMenu.h"

#include "AbilityMenu.h"
#include "AssetHandler.h"
#include "CrewMenuData.h"
#include "ExperienceMenuSub.h"
#include "ExperienceRow.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "mapped_const_string_ref.h"
#include "Label.h"
#include "MenuActions.h"
#include "MenuComponents.h"
#include "MenuDefinition.h"
#include "MenuPointerGuard.h"
#include "Persistent.h"
#include "RenderContext.h"
#include "TextLayoutState.h"
#include "UserInput.h"
#include "WorldState.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

namespace zov {

namespace {

// Rows follow the group order, which is also the order of the values in the constructor and of the
// reveal in Step. Columns are label, value, icon.
constexpr const char* kGroupNames[ExperienceMenu::GroupCount][3] = {
    {"label_objective", "label_objective_value", "panel_objective_icon"},
    {"label_loot", "label_loot_value", "panel_loot_icon"},
    {"label_difficulty_bonus", "label_difficulty_bonus_value", "panel_difficulty_bonus_icon"},
    {"label_total", "label_total_value", "panel_total_icon"},
    {"label_total_split", "label_total_split_value", "panel_total_split_icon"},
};

void SetRewardHidden(MenuItem* item, bool hidden)
{
    if (item != nullptr) {
        item->SetHidden(hidden);
    }
}

void SetRewardAlpha(MenuItem* item, float alpha)
{
    if (item != nullptr && item->GetSprite() != nullptr) {
        item->GetSprite()->color.a = alpha;
        item->GetSprite()->dirty = true;
    }
}

size_t MissionCrewCount(const WorldState* world)
{
    const GameContext* context = world != nullptr ? world->GetContext() : nullptr;
    return context != nullptr ? context->GetCampaign().GetMissionCrew().size() : 0;
}

} // namespace

// Rounds a positive share to the nearest whole number, halves up: 50 for 4 crew gives 12.5 + 0.5 =
// 13, 100 for 3 gives 33. An empty crew counts as one, which avoids dividing by zero.
int32_t ExperienceMenu::ShareOf(int32_t total, size_t crewCount)
{
    const double n = static_cast<double>(std::max<size_t>(crewCount, 1));
    return static_cast<int32_t>(std::trunc(static_cast<double>(total) / n + 0.5));
}

ExperienceMenu::ExperienceMenu(MenuComponents* components, WorldState* world, int32_t objective, int32_t loot,
                               int32_t bonus)
    : Menu(components, kSpriteSet, kLayoutSprite), m_world(world)
{
    const int32_t total = objective + loot + bonus;
    m_share = ShareOf(total, MissionCrewCount(world));
    const int32_t values[GroupCount] = {objective, loot, bonus, total, m_share};
    for (size_t g = 0; g < GroupCount; ++g) {
        RewardGroup& group = m_groups[g];
        group.label = FindChild<Label>(kGroupNames[g][0]);
        group.value = FindChild<Label>(kGroupNames[g][1]);
        group.icon = FindChild(kGroupNames[g][2]).get();
        if (group.value != nullptr) {
            group.value->SetLiteralText(std::to_string(values[g]));
        }
        // Everything starts hidden because Step takes a hidden label as the mark of a group still
        // to be revealed.
        for (MenuItem* item : {static_cast<MenuItem*>(group.label), static_cast<MenuItem*>(group.value), group.icon}) {
            SetRewardHidden(item, true);
        }
    }
    m_totalLine = FindChild("panel_total_line").get();
    SetRewardHidden(m_totalLine, true);
    if (bonus == 0) {
        const RewardGroup& group = m_groups[GroupBonus];
        for (MenuItem* item : {static_cast<MenuItem*>(group.label), static_cast<MenuItem*>(group.value), group.icon}) {
            SetRewardAlpha(item, kDimmedAlpha);
        }
        if (group.icon != nullptr && group.icon->GetSprite() != nullptr) {
            group.icon->GetSprite()->UpdateAll(0.0f);
        }
    }
    const MenuDefinitionValues& menuValues = GetDefaultMenuDefinition();
    if (!menuValues.m_backgroundTop.empty()) {
        m_background = GetComponents()->m_assetHandler->GetTexture(
            const_string_range(std::string_view(menuValues.m_backgroundTop.c_str())));
    }
    m_sub = std::make_shared<ExperienceMenuSub>(components, world, kExperienceName, m_share);
}

ExperienceMenu::~ExperienceMenu() = default;

void ExperienceMenu::PlayStepSound() const
{
    if (m_world != nullptr) {
        m_world->PlaySound(InternString(kStepSound), 1.0f, 1.0f);
    }
}

// The threshold and level are read before AdvanceLevel moves the row on. Needs a valid m_levelRow,
// which state 1 sets.
void ExperienceMenu::OpenAbilityMenu()
{
    const ExperienceMenuSub::Record& record = m_sub->GetRecords()[static_cast<size_t>(m_levelRow)];
    GameContext* context = m_world != nullptr ? m_world->GetContext() : nullptr;
    // The menu counts the levels from the threshold just reached.
    const int32_t reached = m_sub->NextThreshold(record);
    m_abilityMenu = std::make_shared<AbilityMenu>(GetComponents(), context, record.name, reached);
    m_abilityMenu->ShowLevelUp(kExperienceName, record.level);
    m_sub->AdvanceLevel(static_cast<size_t>(m_levelRow));
}

void ExperienceMenu::Step(float dt)
{
    switch (m_state) {
    case 0: {
        // Added before the scan, so the change to state 1 is also preceded by a pause after the
        // last group.
        m_stepTimer += kStepSeconds;
        for (size_t g = 0; g < GroupCount; ++g) {
            RewardGroup& group = m_groups[g];
            // A group without a label is passed over, so its value and icon stay hidden.
            if (group.label == nullptr || !group.label->IsHidden()) {
                continue;
            }
            for (MenuItem* item :
                 {static_cast<MenuItem*>(group.label), static_cast<MenuItem*>(group.value), group.icon}) {
                SetRewardHidden(item, false);
            }
            if (g == GroupTotal) {
                SetRewardHidden(m_totalLine, false);
            }
            // While skipping, HandleInput has already played one sound for the whole reveal.
            if (!m_skipping) {
                PlayStepSound();
            }
            return;
        }
        m_state = 1;
        m_sub->ShowArea();
        if (m_skipping) {
            m_sub->FinishFadeIn();
        }
        // Cleared so that the pause timer works again and a new press can reach the counting.
        m_skipping = false;
        return;
    }
    case 1: {
        // Checked before counting, so a pending level-up is handled before more experience is
        // added.
        const int32_t row = m_sub->CheckLevelUp(dt);
        if (row >= 0) {
            m_levelRow = row;
            m_state = 2;
            return;
        }
        if (!m_sub->CountUp(dt)) {
            m_state = 4;
        }
        return;
    }
    case 2: {
        ExperienceRow& row = *m_sub->GetRecords()[static_cast<size_t>(m_levelRow)].row;
        // Idle is started as a loop and would never end, so it counts as finished; any other
        // animation is waited for.
        if (row.IsAnimationPlaying() && row.GetAnimationName() != "idle") {
            return;
        }
        row.PlayAnimation("idle", true);
        OpenAbilityMenu();
        m_state = 3;
        return;
    }
    case 3:
        // Update resets the pointer once the ability menu has closed. Going back to state 1 lets
        // the rest of the share count and further level-ups appear.
        if (m_abilityMenu == nullptr) {
            m_stepTimer += kStepSeconds;
            m_state = 1;
        }
        return;
    case 4:
        m_sub->ShowContinue();
        m_state = 5;
        return;
    default:
        return;
    }
}

void ExperienceMenu::Update(const FrameTime& frameTime)
{
    Menu::Update(frameTime);
    if (m_abilityMenu != nullptr) {
        if (!m_abilityMenu->IsClosed()) {
            m_abilityMenu->Update(frameTime);
            return;
        }
        m_abilityMenu.reset();
        m_sub->RefreshCanGain(static_cast<size_t>(m_levelRow));
    }
    m_sub->Update(frameTime);
    if (m_sub->IsClosed()) {
        Close();
        return;
    }
    if (GetAnimationName() == "intro" && IsAnimationPlaying()) {
        return;
    }
    // Step still reveals one group per call, so a skipped reveal takes a frame per group rather
    // than happening at once.
    if (m_skipping) {
        m_stepTimer = 0.0f;
    }
    if (m_stepTimer > 0.0f) {
        // The frame that uses up the pause does not step. With 0.01 left and a 0.016 frame the
        // timer ends at -0.006, and the next pause, being added to it, is that much shorter.
        m_stepTimer -= frameTime.m_step;
        return;
    }
    Step(frameTime.m_step);
}

bool ExperienceMenu::HandleInput(UserInput& input)
{
    if (IsClosing() || IsClosed()) {
        input.ClearTriggers();
        return true;
    }
    if (m_abilityMenu != nullptr) {
        m_abilityMenu->HandleInput(input);
        input.ClearTriggers();
        return true;
    }
    {
        const MenuPointerGuard guard(input, *this);
        m_sub->HandleInput(input);
        const bool tap = input.GetPointerState().IsTap() && GetDefaultMenuDefinition().m_tapOnMissionCompleteToContinue;
        // Accept has no branch here in state 5; if the submenu closes itself, Update closes this
        // menu too.
        if (m_state == 5) {
            if (input.WasPressed(kMenuCancel) || tap) {
                m_sub->Close();
                Close();
            }
        } else if (!m_skipping &&
                   (input.WasPressed(kMenuAccept) || input.WasPressed(kMenuCancel) || input.WasPressed("skip") || tap)) {
            // Presses in states 2 to 4 change nothing here.
            if (m_state == 0) {
                m_skipping = true;
                PlayStepSound();
            } else if (m_state == 1) {
                m_sub->CountCurrentRowAtOnce();
                m_sub->FinishFadeIn();
            }
        }
    }
    Menu::HandleInput(input);
    input.ClearTriggers();
    return true;
}

void ExperienceMenu::Render(RenderContext& context)
{
    if (m_abilityMenu != nullptr) {
        m_abilityMenu->Render(context);
        return;
    }
    UpdateScreenRect();
    m_sub->Render(context);
    // The submenu is passed every screen index; the background and this menu's own widgets are
    // drawn only on its own layer.
    if (context.screenIndex != GetLayer()) {
        return;
    }
    // At its own size, centred under the menu.
    DrawMenuTexture(context, m_background, GetAbsoluteRect(), 0xFFFFFFFFu, 1.0f);
    Menu::Render(context);
}

} // namespace zov
