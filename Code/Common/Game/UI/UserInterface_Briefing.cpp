#include "UserInterface.h"

#include "AssetHandler.h"
#include "ChoiceMenu.h"
#include "EncounterDefinition.h"
#include "GameContext.h"
#include "GameUIComponents.h"
#include "LocalizationHandler.h"
#include "MissionObjectiveDefinition.h"
#include "MissionObjectivesMenu.h"
#include "MissionObjectivesScreen.h"
#include "ScreenTable.h"
#include "SpriteManager.h"
#include "WidgetModalMenu.h"
#include "WorldState.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zov {

namespace {

constexpr const char* kBriefingSpriteSet = "Menus/game_menus";
// The briefing's three screens; without any of them it falls back to its text card.
constexpr const char* kBriefingSprites[] = {"menu_mission_objectives", "menu_mission_description",
                                            "menu_mission_header"};

std::string BriefingText(const mapped_const_string_ref& key, const char* fallback)
{
    return key.empty() ? std::string(fallback) : LocalizationHandler::GetTextOrKey(key);
}

// The encounter's title, text and visible objectives, one line each.
std::vector<std::string> BriefingLines(const EncounterDefinition* encounter)
{
    std::vector<std::string> lines;
    if (encounter == nullptr) {
        return lines;
    }
    lines.push_back(BriefingText(encounter->m_localizedNameId, encounter->GetName().c_str()));
    lines.push_back(BriefingText(encounter->m_localizedDescId, ""));
    lines.emplace_back();
    for (const auto& objective : encounter->m_objectives) {
        const MissionObjectiveDefinition* definition = MissionObjectiveDefinition::GetTable().Find(objective.m_name);
        if (definition != nullptr && !definition->m_hidden) {
            lines.push_back("- " + BriefingText(definition->m_string, objective.m_name.c_str()));
        }
    }
    return lines;
}

} // namespace

bool UserInterface::HasBriefingArt() const
{
    if (!m_gameComponents || m_gameComponents->m_assetHandler == nullptr || GetScreenCount() == 0 ||
        !SpriteManager::SpriteSetExists(kBriefingSpriteSet)) {
        return false;
    }
    const std::shared_ptr<SpriteManager> set = m_gameComponents->m_assetHandler->GetSpriteSet(kBriefingSpriteSet);
    if (set == nullptr) {
        return false;
    }
    for (const char* sprite : kBriefingSprites) {
        if (!set->HasSprite(sprite)) {
            return false;
        }
    }
    return true;
}

void UserInterface::ShowMissionObjectivesMenu(MenuCallback accept, MenuCallback decline)
{
    GameContext* context = m_world.GetContext();
    // The encounter asked about is the pending one (a debug start leaves the ship
    // elsewhere); otherwise the one being played.
    const EncounterDefinition* encounter = m_world.GetEncounterRecord().m_encounter.get();
    if (context != nullptr && context->m_encounterTrigger) {
        encounter = EncounterDefinition::GetTable().Find(context->m_encounterTrigger->m_encounterName);
    }
    if (!HasBriefingArt()) {
        // Headless runs: the same choice as a text card.
        OpenMenu(MenuSlot::Objectives,
                 std::make_shared<ChoiceMenu>(BriefingLines(encounter), std::move(accept), std::move(decline)));
        return;
    }
    auto menu = std::make_shared<MissionObjectivesMenu>(m_gameComponents.get(), context, encounter);
    auto slot = std::make_shared<WidgetModalMenu>(menu, std::move(accept), std::move(decline));
    // The slot owns the menu, so the menu's calls never outlive it.
    WidgetModalMenu* answer = slot.get();
    menu->m_onAccept = [answer] { answer->Answer(true); };
    menu->m_onCancel = [answer] { answer->Answer(false); };
    std::weak_ptr<MissionObjectivesMenu> shown = menu;
    menu->m_onInfo = [this, shown] {
        // The difficulty may change under the briefing: its label follows.
        OpenDifficultyMenu(
            [shown] {
                if (const std::shared_ptr<MissionObjectivesMenu> open = shown.lock()) {
                    open->GetObjectivesScreen().RefreshDifficulty();
                }
            },
            true);
    };
    OpenMenu(MenuSlot::Objectives, std::move(slot));
}

} // namespace zov
