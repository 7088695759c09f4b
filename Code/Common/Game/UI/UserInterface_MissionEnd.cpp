/*
 * Opens the two result menus shown after a mission, the summary and the experience count. The Show
 * methods adapt the caller's arguments and pass them to the Open methods, which build a widget
 * menu when its sprites exist and a plain text card otherwise. Either way the menu goes into its
 * slot through OpenMenu, which dismisses a menu already there, and the closed callback travels
 * with the new one.
 */
#include "UserInterface.h"

#include "ChoiceMenu.h"
#include "EncounterDefinition.h"
#include "ExperienceMenu.h"
#include "GameUIComponents.h"
#include "LocalizationHandler.h"
#include "LocationState.h"
#include "MissionSummaryMenu.h"
#include "WidgetModalMenu.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zov {

namespace {

std::string SummaryLine(const char* label, int32_t value)
{
    return std::string(label) + ": " + std::to_string(value);
}

// A widget menu in its slot: its close runs the slot's one callback.
std::shared_ptr<WidgetModalMenu> MakeMenuSlot(const std::shared_ptr<Menu>& menu, ModalMenu::Callback closed)
{
    // There is no second callback, so the close handler must answer true for closed to run.
    auto slot = std::make_shared<WidgetModalMenu>(menu, std::move(closed), nullptr);
    // The slot owns the menu, so the menu's call never outlives it.
    WidgetModalMenu* answer = slot.get();
    // A plain pointer, because a shared one would form a cycle: the slot holds the menu, the menu
    // its handler, and the handler the slot. Neither would then be freed.
    menu->SetOnClose([answer] { answer->Answer(true); });
    return slot;
}

} // namespace

// The crew size is accepted but not used. The encounter is passed on as a plain pointer, kept
// alive during the call by the caller's shared pointer.
void UserInterface::ShowMissionSummary(const LocationState& location,
                                       const std::shared_ptr<const EncounterDefinition>& encounter, int32_t bestScore,
                                       int32_t earned, int32_t total, int32_t masterLootCount, int32_t masterLootGained,
                                       int32_t /*missionCrewSize*/, int32_t casualties, MenuCallback closed)
{
    OpenMissionSummaryMenu(location, encounter.get(), bestScore, earned, total, masterLootCount, masterLootGained,
                           casualties, std::move(closed));
}

// Available chests come before taken ones in the arguments, but the card prints them the other way
// round: 5 available and 3 taken read "Master loot: 3 / 5". A null encounter gives the card an
// empty title.
void UserInterface::OpenMissionSummaryMenu(const LocationState& location, const EncounterDefinition* encounter,
                                           int32_t previousBest, int32_t objectiveStars,
                                           int32_t objectiveStarsAvailable, int32_t chestsAvailable,
                                           int32_t chestsTaken, int32_t casualties, MenuCallback closed)
{
    // Both sprites are required; with either one missing, the text card is used. The check also
    // fails without game components, so the menu is never built on a null pointer here.
    if (HasGameMenuSprite(MissionSummaryMenu::kLayoutSprite) && HasGameMenuSprite("menu_mission_summary_sub")) {
        auto menu = std::make_shared<MissionSummaryMenu>(m_gameComponents.get(), location, encounter, previousBest,
                                                         objectiveStars, objectiveStarsAvailable, chestsAvailable,
                                                         chestsTaken, casualties);
        OpenMenu(MenuSlot::Summary, MakeMenuSlot(menu, std::move(closed)));
        return;
    }
    // Headless runs: the counts as a text card.
    std::vector<std::string> lines{
        EncounterTitle(encounter),
        std::string(),
        SummaryLine("Best score", previousBest),
        SummaryLine("Attainable", location.m_attainableReputation),
        SummaryLine("Reputation", objectiveStars) + " / " + std::to_string(objectiveStarsAvailable),
        SummaryLine("Master loot", chestsTaken) + " / " + std::to_string(chestsAvailable),
        SummaryLine("Casualties", casualties),
    };
    OpenMenu(MenuSlot::Summary, std::make_shared<ChoiceMenu>(std::move(lines), std::move(closed), nullptr));
}

void UserInterface::ShowExperienceScreen(const std::shared_ptr<const EncounterDefinition>& /*encounter*/, int32_t base,
                                         int32_t perLoot, int32_t lootCount, int32_t bonus, MenuCallback closed)
{
    // Loot arrives as a value per piece and a count, and goes on as one sum: 50 for each of 3
    // pieces becomes 150.
    OpenExperienceMenu(base, perLoot * lootCount, bonus, std::move(closed));
}

void UserInterface::OpenExperienceMenu(int32_t objective, int32_t loot, int32_t bonus, MenuCallback closed)
{
    if (HasGameMenuSprite(ExperienceMenu::kLayoutSprite) && HasGameMenuSprite("menu_experience_sub")) {
        auto menu = std::make_shared<ExperienceMenu>(m_gameComponents.get(), &m_world, objective, loot, bonus);
        OpenMenu(MenuSlot::Experience, MakeMenuSlot(menu, std::move(closed)));
        return;
    }
    // The total is added up here from the three parts: 200, 150 and 30 show 380.
    std::vector<std::string> lines{
        SummaryLine("Experience", objective),
        SummaryLine("Loot", loot),
        SummaryLine("Difficulty bonus", bonus),
        SummaryLine("Total", objective + loot + bonus),
    };
    // The callback is still intact at this point, since the branch that moves it away returns.
    OpenMenu(MenuSlot::Experience, std::make_shared<ChoiceMenu>(std::move(lines), std::move(closed), nullptr));
}

} // namespace zov
