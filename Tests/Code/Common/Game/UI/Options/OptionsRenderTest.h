#pragma once

#include "DefinitionLoader.h"
#include "GameMenuRenderTest.h"
#include "GameWidgets.h"
#include "LanguageDefinition.h"
#include "MenuDefinition.h"
#include "OptionsMenu.h"
#include "OptionsTestSettings.h"
#include "SettingsHandler.h"

#include <string>

namespace zov::test {

// The options screen drawn as the player sees it, half the 1920 x 1080 screen per
// axis: the sample settings, menus and both sample languages, a fixed version text,
// and the sound levels the kept images show.
class OptionsRenderTest : public GameMenuRenderTest
{
protected:
    static constexpr int kWidth = 960;
    static constexpr int kHeight = 540;
    static constexpr int kTolerance = 8;

    // False when the test is skipped or has failed. The input handler, when given,
    // names the keys the controls page shows.
    bool SetUpOptions(const std::string& name, InputHandler* input = nullptr)
    {
        if (!SetUpMenus(name, iVector2(1920, 1080), iVector2(kWidth, kHeight), "menu_ok", "menu_cancel", input)) {
            return false;
        }
        RegisterGameWidgets();
        test::CreateOptionsSettings();
        LoadDefinitionFile(MenuDefinition::GetTable(), "Definitions/menus.xml");
        LoadDefinitionFile(LanguageDefinition::GetTable(), "Definitions/languages.xml");
        ShowWholeScreen(iVector2(kWidth, kHeight));
        OptionsMenu::SetVersionText("Release 5 (v2.1)\nBuild 3.5.2.1");
        return !HasFatalFailure();
    }

    void TearDown() override
    {
        OptionsMenu::SetVersionText(std::string());
        if (SettingsHandler::TryGet() != nullptr) {
            SettingsHandler::DestroyInstance();
        }
        LanguageDefinition::GetTable().Clear();
        MenuDefinition::GetTable().Clear();
        GameMenuRenderTest::TearDown();
    }
};

} // namespace zov::test
