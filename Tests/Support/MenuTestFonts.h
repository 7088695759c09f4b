#pragma once

#include "AssetHandler.h"
#include "AssetTypeRegistry.h"
#include "DefinitionLoader.h"
#include "FontInternal.h"
#include "FontSet.h"
#include "FontSetDefinition.h"
#include "LanguageDefinition.h"
#include "LocalizationHandler.h"
#include "PumpedWorkQueue.h"
#include "SystemComponents.h"
#include "TempBundle.h"
#include "TestFont.h"
#include "TextLayoutState.h"
#include "ThreadInfo.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>

namespace zov::test {

// The engine fonts the notification column and the performance overlay look
// up ("ingame_small", "debug_small"), both the generated test font (line
// height 16), behind a real font set and a SystemComponents bundle. The set
// and language have names of their own so that other tests' "default" set does
// not clash. Header-only; the user links FrameworkMenus.
class MenuTestFonts
{
public:
    // Loads the definitions once per program and mounts the fonts' bundle
    // (again, since other tests of the program may have mounted theirs).
    static void Prepare()
    {
        static bool loaded = false;
        if (!loaded) {
            loaded = true;
            LoadDefinitions();
        }
        // One folder per suite: ctest runs the suites of one folder side by side.
        TempBundle bundle(std::string("MenuTestFonts-") +
                          ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name());
        bundle.Write("Definitions/textures.xml", "<TextureDefinitions><Rule Pattern=\"*\"/></TextureDefinitions>");
        bundle.Write("Atlases/atlases.map", "\n");
        bundle.Write("Fonts/menu_test.fnt", TestFont::FileBytes(TestFont::Data()));
        bundle.Write("Language/menu_test.csv", "key\tmenu_test\n");
        bundle.Mount();
    }

    static void LoadDefinitions()
    {
        InitThreadInfo();
        RegisterAssetType<FontInternal>("Font");
        Load(FontSetDefinition::GetTable(), R"(<FontSetDefinitions>
  <FontSetDefinition Name="menu_test_fonts"><Fonts Inherit="false">
    <Font Name="debug_small" File="Fonts/menu_test"/>
    <Font Name="ingame_small" File="Fonts/menu_test"/>
  </Fonts></FontSetDefinition>
</FontSetDefinitions>)");
        Load(LanguageDefinition::GetTable(), R"(<LanguageDefinitions>
  <Language><File>menu_test</File><FontSetOverride>menu_test_fonts</FontSetOverride></Language>
</LanguageDefinitions>)");
    }

    MenuTestFonts()
    {
        m_localization = &LocalizationHandler::CreateInstance();
        EXPECT_TRUE(m_localization->LoadLanguage("menu_test", {}, m_queue));
        m_fontSet = std::make_unique<FontSet>(m_assets);
        m_fontSet->Reload(false, {});
        SetFontsLoading(false);
        m_components = std::make_unique<SystemComponents>(m_fontSet.get(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                                          &m_assets, nullptr);
    }

    ~MenuTestFonts()
    {
        m_components.reset();
        m_fontSet.reset();
        LocalizationHandler::DestroyInstance();
    }

    MenuTestFonts(const MenuTestFonts&) = delete;
    MenuTestFonts& operator=(const MenuTestFonts&) = delete;

    SystemComponents& Components() { return *m_components; }
    AssetHandler& Assets() { return m_assets; }

private:
    static void Load(DefinitionTableBase& table, const char* xml)
    {
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(xml));
        LoadDefinitionEntries(table, document.document_element(), "menu_test.xml");
    }

    // First: the texture handler reads the mounted bundle's rules when built.
    bool m_prepared = (Prepare(), true);
    PumpedWorkQueue m_queue;
    AssetHandler m_assets;
    LocalizationHandler* m_localization = nullptr;
    std::unique_ptr<FontSet> m_fontSet;
    std::unique_ptr<SystemComponents> m_components;
};

} // namespace zov::test
