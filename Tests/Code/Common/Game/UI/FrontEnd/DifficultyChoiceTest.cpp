// An empty answer from the difficulty menu only closes it: the campaign keeps its
// difficulty and its lowest difficulty, and the caller's follow-up does not run.

#include "DefinitionLoader.h"
#include "DifficultyDefinition.h"
#include "DifficultyMenu.h"
#include "FrameTime.h"
#include "FrontEndWidgets.h"
#include "GameContext.h"
#include "GameMenuBundle.h"
#include "MenuDefinition.h"
#include "Persistent.h"
#include "PopupQueue.h"
#include "TestWorld.h"
#include "UserInterfaceAccess.h"
#include "WorldState.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>

namespace zov {
namespace {

// Puts a known difficulty on the campaign, opens the menu through the interface as a caller would,
// then answers it by hand with an empty name.
TEST(DifficultyChoice, AnEmptyNameOnlyClosesTheMenu)
{
    test::GameMenuBundle bundle{"DifficultyChoiceTest", 1920, 1080};
    GetPopupQueue().clear();
    test::LoadTestWorldDefinitions();
    test::RegisterFrontEndWidgetKinds();
    LoadDefinitionFile(MenuDefinition::GetTable(), "Definitions/menus.xml");
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<Difficulties><Difficulty><Name>Easy</Name></Difficulty>"
                                     "<Difficulty><Name>Regular</Name></Difficulty></Difficulties>"));
    // Clearing after the world definitions are loaded leaves just these two entries, so Easy has
    // index 0 and Regular index 1, the index noted for the campaign below.
    DifficultyDefinition::GetTable().Clear();
    LoadDefinitionEntries(DifficultyDefinition::GetTable(), document.document_element(), "difficulty_test.xml");

    GameContext context{std::make_shared<Persistent>()};
    WorldState world{&context};
    test::UserInterfaceAccess ui{bundle.Components(), world};
    Persistent& campaign = context.GetCampaign();
    campaign.SetDifficultyName("Regular");
    campaign.NoteDifficultyChosen(1);
    // Read back instead of written out as a number, so the later check is for no change, whatever
    // value the campaign holds.
    const int32_t lowest = campaign.GetLowestDifficulty();

    int completions = 0;
    ui.OpenDifficultyMenu([&] { ++completions; });
    ASSERT_NE(ui.GetDifficultyMenu(), nullptr);
    ui.Update(FrameTime{0.016f, 0.016, false});
    // Calls the callback directly, because choosing a slot would hand over that slot's name and
    // not an empty one.
    ui.GetDifficultyMenu()->m_onSelect("");

    EXPECT_EQ(campaign.GetDifficultyName(), "Regular");
    EXPECT_EQ(campaign.GetLowestDifficulty(), lowest);
    EXPECT_EQ(completions, 0);
    // Closing takes some frames. The loop stops once the menu is gone, and 60 steps of 0.05 allow
    // it 3 seconds before the check below fails.
    for (int i = 0; i < 60 && ui.GetDifficultyMenu() != nullptr; ++i) {
        ui.Update(FrameTime{0.05f, 0.05 * i, false});
    }
    EXPECT_EQ(ui.GetDifficultyMenu(), nullptr) << "the menu closes";
    GetPopupQueue().clear();
}

} // namespace
} // namespace zov
