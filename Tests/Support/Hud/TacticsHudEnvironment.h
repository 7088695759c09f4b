#pragma once

#include "GameMenuBundle.h"
#include "GameUIComponents.h"
#include "UserInterfaceAccess.h"

#include <memory>
#include <string>

namespace zov {
class WorldState;
}

namespace zov::test {

// The sample bundle's "UI/ui" art on one 1920 x 1080 screen whose virtual units are
// pixels, the game's widget kinds, a "default" menu definition with the given switch
// elements (e.g. "<HideNameLabel>false</HideNameLabel>") and a user interface over
// the world, handed to the HUD's widgets as their game components. No fonts: labels
// lay nothing out. The world must outlive the environment.
//
// Changes process-wide state (files, screen table, widget kinds, the menu table): no
// other thread may run while it is made or destroyed.
class TacticsHudEnvironment
{
public:
    static constexpr float kWidth = 1920.0f;
    static constexpr float kHeight = 1080.0f;

    TacticsHudEnvironment(const std::string& name, WorldState& world, const std::string& menuSwitches = "");
    ~TacticsHudEnvironment();

    TacticsHudEnvironment(const TacticsHudEnvironment&) = delete;
    TacticsHudEnvironment& operator=(const TacticsHudEnvironment&) = delete;

    GameUIComponents* Components() const { return m_components.get(); }
    UserInterfaceAccess& Interface() const { return *m_interface; }
    AssetHandler& Assets() const { return m_bundle.Assets(); }

private:
    GameMenuBundle m_bundle;
    std::unique_ptr<UserInterfaceAccess> m_interface;
    std::unique_ptr<GameUIComponents> m_components;
};

} // namespace zov::test
