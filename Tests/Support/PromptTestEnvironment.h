#pragma once

#include "AssetHandler.h"
#include "AssetTypes.h"
#include "DefinitionLoader.h"
#include "DefinitionText.h"
#include "FontSet.h"
#include "FontSetDefinition.h"
#include "GlyphSetCache.h"
#include "InputContext.h"
#include "InputHandler.h"
#include "LocalizationHandler.h"
#include "MenuComponents.h"
#include "MenuDefinition.h"
#include "PumpedWorkQueue.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "TestPointerConstants.h"
#include "TextLayoutState.h"
#include "TextSettingsDefinition.h"
#include "ThreadInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zov::test {

// The prompt art of the sample bundle mounted as the game data: its glyph sets
// (unless glyphSets is false, as for a device without one), key frame and bar
// textures, the UI effects, the fonts "ingame_small" and "indicator",
// the English texts, a headless asset handler, an input handler whose context
// "controls" holds the bindings a test gives, the game's menu components over
// them, and one 1280 x 720 screen whose virtual units are pixels. The default
// menu switches come from menusXml. Extra folders (a source folder and the part
// of the bundle it becomes) are copied in as well, before the bundle is mounted
// (HudParts: the HUD's sprite set, action pictures and text styles); text styles
// copied in are loaded.
//
// Header-only; changes process-wide state (files, screen table, definition
// tables, the localization handler): no other thread may run while it is made
// or destroyed. The test program links GameUI.
class PromptTestEnvironment
{
public:
    using Bindings = std::initializer_list<std::pair<const char*, const char*>>;

    static constexpr float kWidth = 1280.0f;
    static constexpr float kHeight = 720.0f;

    static constexpr const char* kDefaultMenus =
        "<MenuDefinitions><MenuDefinition><Name>default</Name></MenuDefinition></MenuDefinitions>";

    using ExtraFolders = std::vector<std::pair<std::filesystem::path, std::string>>;

    static ExtraFolders HudParts()
    {
        const std::filesystem::path sample = SourceDir() / "Resources" / "Bundle";
        ExtraFolders parts;
        for (const char* part : {"UI/ui", "Icons/Actions", "Definitions/textsettings.xml"}) {
            parts.emplace_back(sample / part, part);
        }
        return parts;
    }

    PromptTestEnvironment(const std::string& name, Bindings bindings, bool glyphSets = true,
                          const char* menusXml = kDefaultMenus, const ExtraFolders& extraFolders = {})
        : m_bundle(name)
    {
        InitThreadInfo();
        const std::filesystem::path sample = SourceDir() / "Resources" / "Bundle";
        std::vector<const char*> parts = {"Fonts",
                                          "Shaders",
                                          "Effects",
                                          "Frames/Key",
                                          "Textures/IndicatorBar",
                                          "Atlases",
                                          "Definitions/textures.xml",
                                          "Language/english.csv",
                                          "Language/english_prompts.csv"};
        if (glyphSets) {
            parts.push_back("UI/Buttons");
        }
        for (const char* part : parts) {
            const std::filesystem::path to = m_bundle.BundleFolder() / part;
            std::filesystem::create_directories(to.parent_path());
            std::filesystem::copy(sample / part, to, std::filesystem::copy_options::recursive);
        }
        for (const auto& [from, part] : extraFolders) {
            const std::filesystem::path to = m_bundle.BundleFolder() / part;
            std::filesystem::create_directories(to.parent_path());
            std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
        }
        m_bundle.Mount();
        EXPECT_TRUE(InstallPointerConstants());
        RegisterAssetTypes();
        GlyphSetCache::Clear();
        SetScreenCount(1);
        ScreenLayout& layout = GetMutableScreenLayout(0);
        layout.SetTarget(iVector2(static_cast<int>(kWidth), static_cast<int>(kHeight)),
                         iRect{0, 0, static_cast<int>(kWidth), static_cast<int>(kHeight)});
        layout.SetVirtualSize(fpVector2(kWidth, kHeight), 4, 1.0f);

        FontSetDefinition::GetTable().Clear();
        LoadDefinitionText(FontSetDefinition::GetTable(), "prompt_fonts.xml", R"(<FontSetDefinitions>
  <FontSetDefinition Name="default"><Fonts>
    <Font Name="ingame_small" File="Fonts/ingame_small"/>
    <Font Name="indicator" File="Fonts/indicator"/>
  </Fonts></FontSetDefinition>
</FontSetDefinitions>)");
        MenuDefinition::GetTable().Clear();
        LoadDefinitionText(MenuDefinition::GetTable(), "prompt_menus.xml", menusXml);
        m_textStyles = std::filesystem::exists(m_bundle.BundleFolder() / "Definitions" / "textsettings.xml");
        if (m_textStyles) {
            TextSettingsDefinition::GetTable().Clear();
            LoadDefinitionFile(TextSettingsDefinition::GetTable(), "Definitions/textsettings.xml");
        }

        m_localization = &LocalizationHandler::CreateInstance();
        EXPECT_TRUE(m_localization->LoadLanguage("english", {}, m_queue));
        m_assets = std::make_unique<AssetHandler>();
        m_fontSet = std::make_unique<FontSet>(*m_assets);
        m_fontSet->Reload(false, {});
        SetFontsLoading(false);

        m_controls = std::make_shared<InputContext>("controls");
        for (const auto& [action, input] : bindings) {
            m_controls->Bind(action, input);
        }
        m_input.AddContext(m_controls);
        m_input.SetKeyDisplayNames({{"Key.E", "E"},
                                    {"Key.Q", "Q"},
                                    {"Key.Return", "Enter"},
                                    {"Key.I", "I"},
                                    {"Key.Escape", "Esc"},
                                    {"Key.LeftBracket", "{"}});
        m_components = std::make_unique<MenuComponents>(m_assets.get(), &m_input, std::weak_ptr<ISoundPlayer>(),
                                                        m_fontSet.get(), "menu_ok", "menu_cancel");
    }

    ~PromptTestEnvironment()
    {
        m_components.reset();
        m_fontSet.reset();
        m_assets.reset();
        LocalizationHandler::DestroyInstance();
        MenuDefinition::GetTable().Clear();
        FontSetDefinition::GetTable().Clear();
        if (m_textStyles) {
            TextSettingsDefinition::GetTable().Clear();
        }
    }

    PromptTestEnvironment(const PromptTestEnvironment&) = delete;
    PromptTestEnvironment& operator=(const PromptTestEnvironment&) = delete;

    MenuComponents* Components() const { return m_components.get(); }
    InputHandler& Input() { return m_input; }
    InputContext& Controls() { return *m_controls; }
    AssetHandler& Assets() { return *m_assets; }

private:
    TempBundle m_bundle;
    PumpedWorkQueue m_queue;
    LocalizationHandler* m_localization = nullptr;
    std::unique_ptr<AssetHandler> m_assets;
    std::unique_ptr<FontSet> m_fontSet;
    InputHandler m_input;
    std::shared_ptr<InputContext> m_controls;
    std::unique_ptr<MenuComponents> m_components;
    bool m_textStyles = false;
};

} // namespace zov::test
