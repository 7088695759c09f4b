#pragma once

#include "AssetHandler.h"
#include "AssetTypes.h"
#include "DefinitionLoader.h"
#include "MenuComponents.h"
#include "MenuItemFactory.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "TextSettingsDefinition.h"

#include <memory>
#include <string>

namespace zov::test {

// The game's own data (Resources/Bundle) mounted read-only with a fresh user
// folder, one screen of the given size whose virtual units are pixels, an
// asset handler, the engine's widget kinds and menu components without input, sound or fonts (labels
// then lay nothing out). For menus built from the sample sprite sets.
//
// Header-only; changes process-wide state (files, screen table): no other
// thread may run. The test program links FrameworkMenus.
class GameMenuBundle
{
public:
    GameMenuBundle(const std::string& name, int width, int height) : m_user(FreshTempDir(name))
    {
        TempBundle::MountFolder(SourceDir() / "Resources", m_user);
        RegisterAssetTypes();
        MenuItemFactory::RegisterDefaults();
        // The text styles the sample labels name.
        LoadDefinitionFile(TextSettingsDefinition::GetTable(), "Definitions/textsettings.xml");
        SetScreenCount(1);
        ScreenLayout& layout = GetMutableScreenLayout(0);
        layout.SetTarget(iVector2(width, height), iRect{0, 0, width, height});
        layout.SetVirtualSize(fpVector2(static_cast<float>(width), static_cast<float>(height)), 4, 1.0f);
        SetPointerScreenIndex(0);
        m_assets = std::make_unique<AssetHandler>();
        m_components = std::make_unique<MenuComponents>(m_assets.get(), nullptr, std::weak_ptr<ISoundPlayer>(),
                                                        nullptr, "", "cancel");
    }

    MenuComponents* Components() const { return m_components.get(); }
    AssetHandler& Assets() const { return *m_assets; }

private:
    std::filesystem::path m_user;
    std::unique_ptr<AssetHandler> m_assets;
    std::unique_ptr<MenuComponents> m_components;
};

} // namespace zov::test
