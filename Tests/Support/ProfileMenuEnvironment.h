#pragma once

#include "DefinitionLoader.h"
#include "DifficultyDefinition.h"
#include "FakeSaveFileStore.h"
#include "FrontEndWidgets.h"
#include "GameMenuBundle.h"
#include "MenuDefinition.h"
#include "PersistentHeader.h"
#include "PopupQueue.h"
#include "ProfileMenu.h"
#include "SaveSlots.h"
#include "SystemComponents.h"

#include <memory>
#include <string>

namespace zov::test {

// The sample profile menu's ground: the game's data on a 1920 x 1080 screen with the
// front end's widget kinds, the sample menus and difficulties, the save slots on an
// in-memory disk and an empty popup queue, left empty again.
//
// Header-only; changes process-wide state like GameMenuBundle. The test program links Game.
class ProfileMenuEnvironment
{
public:
    explicit ProfileMenuEnvironment(const std::string& name) : m_bundle(name, 1920, 1080)
    {
        RegisterFrontEndWidgetKinds();
        LoadDefinitionFile(MenuDefinition::GetTable(), "Definitions/menus.xml");
        LoadDefinitionFile(DifficultyDefinition::GetTable(), "Definitions/difficulties.xml");
        GetPopupQueue().clear();
    }

    ~ProfileMenuEnvironment() { GetPopupQueue().clear(); }

    ProfileMenuEnvironment(const ProfileMenuEnvironment&) = delete;
    ProfileMenuEnvironment& operator=(const ProfileMenuEnvironment&) = delete;

    // Slot index holds a campaign saved with that header, and is the current profile.
    void SaveInSlot(int index, const PersistentHeader& header)
    {
        m_slots.SetCurrentProfile(index);
        m_slots.SetCurrentSaved(header, SaveSlots::GetSlotFileName(index));
    }

    std::shared_ptr<ProfileMenu> Make() { return std::make_shared<ProfileMenu>(m_bundle.Components(), &m_system); }

    GameMenuBundle m_bundle;
    SaveSlots m_slots{std::make_shared<FakeSaveFileStore>()};
    SystemComponents m_system{nullptr, &m_slots, nullptr, nullptr, nullptr, nullptr, &m_bundle.Assets(),
                              m_bundle.Components()};
};

} // namespace zov::test
