#include "UserInterface.h"

#include "EncounterDefinition.h"
#include "GameUIComponents.h"
#include "LocalizationHandler.h"
#include "MenuDefinition.h"
#include "PauseCard.h"
#include "OptionsMenu.h"
#include "PauseMenu.h"
#include "WidgetModalMenu.h"
#include "WorldState.h"

#include <memory>
#include <string>
#include <utility>

namespace zov {

PauseMenu* UserInterface::GetPauseMenu() const
{
    auto* slot = dynamic_cast<WidgetModalMenu*>(OpenMenuIn(MenuSlot::Pause));
    return slot != nullptr ? dynamic_cast<PauseMenu*>(&slot->GetMenu()) : nullptr;
}

void UserInterface::TogglePauseMenu()
{
    if (ModalMenu* menu = GetMenu(MenuSlot::Pause)) {
        // A second toggle while the outro plays, or before the update drops it, does nothing.
        if (auto* card = dynamic_cast<PauseCard*>(menu)) {
            card->BeginClose();
        } else if (PauseMenu* pause = GetPauseMenu()) {
            pause->Close();
        }
        return;
    }
    const EncounterDefinition* encounter = m_world.GetEncounterRecord().m_encounter.get();
    if (!HasGameMenuSprite(PauseMenu::kSpriteName)) {
        // Headless runs: the encounter's name on a card.
        OpenMenu(MenuSlot::Pause, std::make_shared<PauseCard>(EncounterTitle(encounter), nullptr));
        return;
    }
    // The objectives belong to a proper mission; a shop or a bar shows its name.
    const bool mission = encounter != nullptr && encounter->m_missionType == EncounterDefinition::kMissionTypeTarvo;
    auto menu =
        std::make_shared<PauseMenu>(m_gameComponents.get(), mission ? PauseMenu::kModeObjectives : PauseMenu::kModeSub);
    auto slot = std::make_shared<WidgetModalMenu>(menu, nullptr, nullptr);
    // The slot owns the menu, so the menu's calls never outlive it.
    WidgetModalMenu* answer = slot.get();
    menu->SetOnClose([answer] { answer->Answer(false); });
    menu->onLoadout = [this] { OpenItemsMenu(); };
    if (m_optionsOpener) {
        menu->onOptions = [this] { m_optionsOpener(); };
    } else if (HasGameMenuSprite(OptionsMenu::kSpriteName)) {
        // Over the pause menu, which resumes when the options' slot empties.
        menu->onOptions = [this] { OpenOptionsMenu(nullptr); };
    }
    // No help display in this build: the demo help button stays disabled.
    menu->DisableUnwired();
    OpenMenu(MenuSlot::Pause, std::move(slot));
}

void UserInterface::ResumePauseMenu()
{
    if (PauseMenu* pause = GetPauseMenu()) {
        pause->PlayIntro();
    }
}

void UserInterface::RenderPauseSubScreen(RenderContext& context, MenuSlot drawn) const
{
    PauseMenu* pause = GetPauseMenu();
    if (pause == nullptr) {
        return;
    }
    // Under a menu opened from the pause menu only when the menus' definition asks.
    if (drawn == MenuSlot::Pause || GetDefaultMenuDefinition().m_alwaysDrawPauseSubMenu) {
        pause->RenderSubScreen(context);
    }
}

} // namespace zov
