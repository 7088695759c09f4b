/*
 * Registers the widget kinds and menu switches the HUD needs, builds a user interface over the
 * given world and joins it with the art bundle's components, and on destruction reloads the menu
 * table from its file.
 */
#include "TacticsHudEnvironment.h"

#include "DefaultMenuSwitches.h"
#include "DefinitionLoader.h"
#include "DefinitionText.h"
#include "GameWidgets.h"
#include "MenuDefinition.h"
#include "TestPointerConstants.h"
#include "WorldState.h"

#include <gtest/gtest.h>

namespace zov::test {

TacticsHudEnvironment::TacticsHudEnvironment(const std::string& name, WorldState& world,
                                             const std::string& menuSwitches)
    : m_bundle(name, static_cast<int>(kWidth), static_cast<int>(kHeight))
{
    EXPECT_TRUE(InstallPointerConstants());
    RegisterGameWidgets();
    LoadDefaultMenuSwitches(menuSwitches);
    m_interface = std::make_unique<UserInterfaceAccess>(nullptr, world);
    m_components = std::make_unique<GameUIComponents>(*m_bundle.Components(), &world, nullptr, m_interface.get());
}

TacticsHudEnvironment::~TacticsHudEnvironment()
{
    // The components were given a plain pointer to the interface, so they go before it.
    m_components.reset();
    m_interface.reset();
    // The sample's switches again, for whatever the program runs next.
    MenuDefinition::GetTable().Clear();
    LoadDefinitionFile(MenuDefinition::GetTable(), "Definitions/menus.xml");
}

} // namespace zov::test
