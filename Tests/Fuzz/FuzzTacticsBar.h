#pragma once

// The sample "UI/ui" sprite set replaced by a fuzz target's bytes, for the targets that
// build the tactics bar and its panels from it: a fuzz bundle holding the set (empty until
// written), the shipped UI effects, one 1920 x 1080 screen, the pointer's constants, the
// engine's and the game's widget kinds, the shipped text styles and a "default" menu
// definition with the given switch elements. Once per program; header-only.

#include "AssetTypes.h"
#include "DefinitionText.h"
#include "FuzzBundle.h"
#include "GameWidgets.h"
#include "MenuDefinition.h"
#include "MenuItemFactory.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "TestEnvironment.h"
#include "TestPointerConstants.h"
#include "TextSettingsDefinition.h"

#include <fstream>
#include <iterator>
#include <string>

namespace zov::fuzz {

inline const FuzzBundle& OpenTacticsBarBundle(const char* name, const std::string& menuSwitches)
{
    // The HUD's UI effects, as shipped.
    std::ifstream effects(test::SourceDir() / "Resources/Bundle/Effects/ui.pe", std::ios::binary);
    const std::string uiEffects((std::istreambuf_iterator<char>(effects)), std::istreambuf_iterator<char>());
    const FuzzBundle& bundle =
        FuzzBundle::Open(name, {{"UI/ui/atlas.lst", "atlases:\n"},
                                {"UI/ui/spriteset.dat", ""},
                                {"Effects/ui.pe", uiEffects},
                                {"Atlases/atlases.map", "\n"},
                                {"Definitions/textures.xml", "<TextureDefinitions><Rule Pattern=\"*\"/></TextureDefinitions>"}});
    RegisterAssetTypes();
    test::InstallPointerConstants();
    MenuItemFactory::RegisterDefaults();
    RegisterGameWidgets();
    SetScreenCount(1);
    ScreenLayout& layout = GetMutableScreenLayout(0);
    layout.SetTarget(iVector2(960, 540), iRect{0, 0, 960, 540});
    layout.SetVirtualSize(fpVector2(1920.0f, 1080.0f), 1, 1.0f);
    SetPointerScreenIndex(0);
    // The shipped text styles, which the seeds' labels name; definitions keep their nodes.
    std::ifstream file(test::SourceDir() / "Resources/Bundle/Definitions/textsettings.xml");
    static const std::string styles((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    TextSettingsDefinition::GetTable().Clear();
    test::LoadDefinitionText(TextSettingsDefinition::GetTable(), "textsettings.xml", styles.c_str());
    static std::string menus;
    menus = "<MenuDefinitions><MenuDefinition><Name>default</Name>" + menuSwitches +
            "</MenuDefinition></MenuDefinitions>";
    MenuDefinition::GetTable().Clear();
    test::LoadDefinitionText(MenuDefinition::GetTable(), "menus.xml", menus.c_str());
    return bundle;
}

} // namespace zov::fuzz
