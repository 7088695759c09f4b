#include "UserInterface.h"

namespace zov {

// Unfinished: the objective rows, the status bar and the mission menus follow.

void UserInterface::SetObjective(int32_t, const std::string&, const std::string&, const std::string&, int32_t, int32_t)
{
}

void UserInterface::MarkObjectiveCompleted(std::string_view) {}

void UserInterface::PlayObjectiveEffect(std::string_view, std::string_view) {}

void UserInterface::RequestStatusBar() {}

void UserInterface::ShowMissionObjectivesMenu(MenuCallback, MenuCallback) {}

void UserInterface::ShowLoadoutMenu(int32_t, MenuCallback, MenuCallback) {}

void UserInterface::OpenBuyMenu(std::string_view, std::string_view, const std::string&, const std::string&,
                                const std::string&, AnswerCallback)
{
}

void UserInterface::OpenLootMenu(std::shared_ptr<LootList>, MenuCallback) {}

void UserInterface::OpenInventoryOverLimit(MenuCallback) {}

void UserInterface::ShowMissionSummary(const LocationState&, const std::shared_ptr<const EncounterDefinition>&, int32_t,
                                       int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, MenuCallback)
{
}

void UserInterface::ShowExperienceScreen(const std::shared_ptr<const EncounterDefinition>&, int32_t, int32_t, int32_t,
                                         int32_t, MenuCallback)
{
}

} // namespace zov
