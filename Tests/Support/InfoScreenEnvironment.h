#pragma once

#include "AssetHandler.h"
#include "AssetTypes.h"
#include "DefinitionLoader.h"
#include "DefinitionText.h"
#include "FontSet.h"
#include "FontSetDefinition.h"
#include "GameContext.h"
#include "GameDefinitions.h"
#include "LocalizationHandler.h"
#include "MenuComponents.h"
#include "MenuItemFactory.h"
#include "Persistent.h"
#include "PumpedWorkQueue.h"
#include "ScopedDefinitionTables.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "TestFont.h"
#include "TextLayoutState.h"
#include "TextSettingsDefinition.h"
#include "ThreadInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace zov::test {

// The info cards' world: the sample bundle's definitions (groups 2 and 3), English
// texts, the "Menus/info" sprite set with the card pictures, and one 1920 x 1080
// screen. Every font the card styles name is the generated test font (TestFont: 16
// units a line, 'x' advances 7, a space 4, '-' 8) at scale 1 without shrinking, so
// what fits on a label's line is known. A campaign on "Regular" with its context.
//
// Header-only; changes process-wide state (files, screen table, definition tables,
// the localization handler): no other thread may run while it is made or destroyed.
// The test program links GameUI.
class InfoScreenEnvironment
{
public:
    explicit InfoScreenEnvironment(const std::string& name) : m_bundle(name)
    {
        InitThreadInfo();
        const std::filesystem::path sample = SourceDir() / "Resources" / "Bundle";
        for (const char* part : {"Definitions", "Language", "Atlases", "Menus/info", "Textures/Portraits",
                                 "Textures/InfoPortraits", "Icons/Attributes"}) {
            const std::filesystem::path to = m_bundle.BundleFolder() / part;
            std::filesystem::create_directories(to.parent_path());
            std::filesystem::copy(sample / part, to, std::filesystem::copy_options::recursive);
        }
        m_bundle.Write("Fonts/info_test.fnt", TestFont::FileBytes(TestFont::Data()));
        m_bundle.Write("Definitions/textsettings.xml", R"(<TextSettingsDefinitions>
  <TextSettings><Name>body</Name><Font>ingame_small</Font></TextSettings>
  <TextSettings><Name>menu_title</Name><Font>ingame_small</Font></TextSettings>
  <TextSettings><Name>card_title</Name><Font>ingame_small</Font></TextSettings>
  <TextSettings><Name>menu_button</Name><Font>ingame_small</Font></TextSettings>
</TextSettingsDefinitions>)");
        m_bundle.Mount();
        RegisterAssetTypes();
        MenuItemFactory::RegisterDefaults();
        SetScreenCount(1);
        ScreenLayout& layout = GetMutableScreenLayout(0);
        layout.SetTarget(iVector2(1920, 1080), iRect{0, 0, 1920, 1080});
        layout.SetVirtualSize(fpVector2(1920.0f, 1080.0f), 4, 1.0f);

        RegisterGameDefinitions();
        LoadDefinitionGroup(2);
        LoadDefinitionGroup(3);
        LoadDefinitionFile(TextSettingsDefinition::GetTable(), "Definitions/textsettings.xml");
        LoadDefinitionText(FontSetDefinition::GetTable(), "info_fonts.xml", R"(<FontSetDefinitions>
  <FontSetDefinition Name="default"><Fonts>
    <Font Name="ingame_small" File="Fonts/info_test"/>
  </Fonts></FontSetDefinition>
</FontSetDefinitions>)");

        m_localization = &LocalizationHandler::CreateInstance();
        EXPECT_TRUE(m_localization->LoadLanguage("english", {}, m_queue));
        m_assets = std::make_unique<AssetHandler>();
        m_fontSet = std::make_unique<FontSet>(*m_assets);
        m_fontSet->Reload(false, {});
        SetFontsLoading(false);
        m_components = std::make_unique<MenuComponents>(m_assets.get(), nullptr, std::weak_ptr<ISoundPlayer>(),
                                                        m_fontSet.get(), "", "");
        auto campaign = std::make_shared<Persistent>();
        campaign->SetDifficultyName("Regular");
        m_context = std::make_unique<GameContext>(std::move(campaign));
    }

    ~InfoScreenEnvironment()
    {
        m_context.reset();
        m_components.reset();
        m_fontSet.reset();
        m_assets.reset();
        LocalizationHandler::DestroyInstance();
    }

    InfoScreenEnvironment(const InfoScreenEnvironment&) = delete;
    InfoScreenEnvironment& operator=(const InfoScreenEnvironment&) = delete;

    MenuComponents* Components() const { return m_components.get(); }
    AssetHandler& Assets() const { return *m_assets; }
    GameContext& Context() const { return *m_context; }
    Persistent& Campaign() const { return m_context->GetCampaign(); }
    // The English text of a key.
    static std::string Text(const char* key) { return LocalizationHandler::GetTextOrKey(key); }

private:
    // First: what the tests load never reaches the next test.
    ScopedDefinitionTables m_tables;
    TempBundle m_bundle;
    PumpedWorkQueue m_queue;
    LocalizationHandler* m_localization = nullptr;
    std::unique_ptr<AssetHandler> m_assets;
    std::unique_ptr<FontSet> m_fontSet;
    std::unique_ptr<MenuComponents> m_components;
    std::unique_ptr<GameContext> m_context;
};

} // namespace zov::test
