// Figures a player reads beside the rule they stand for, in the sample's English: the
// difficulty's money kept after a failure, and what an item sells back for.

#include "DefinitionLoader.h"
#include "DifficultyBar.h"
#include "DifficultyDefinition.h"
#include "DifficultyMenu.h"
#include "DifficultyMenuSub.h"
#include "FrontEndWidgets.h"
#include "GameMenuBundle.h"
#include "InfoPanelMisc.h"
#include "InfoScreen.h"
#include "InfoScreenEnvironment.h"
#include "Label.h"
#include "LocalizationHandler.h"
#include "PumpedWorkQueue.h"
#include "GameDefinitions.h"
#include "ScopedDefinitionTables.h"
#include "ThreadInfo.h"
#include "TreasureDefinition.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zov {
namespace {

// The difficulty screen names its failure figure for what it is, the share of money a
// failed mission leaves, and that share is what a defeat leaves of the player's coin.
TEST(PlayerFigures, TheDifficultysFailureFigureIsTheMoneyADefeatLeaves)
{
    InitThreadInfo();
    test::ScopedDefinitionTables tables;
    test::GameMenuBundle bundle("PlayerFiguresDifficulty", 1920, 1080);
    test::RegisterFrontEndWidgetKinds();
    RegisterGameDefinitions();
    LoadDefinitionGroup(2);
    PumpedWorkQueue queue;
    LocalizationHandler& localization = LocalizationHandler::CreateInstance();
    EXPECT_TRUE(localization.LoadLanguage("english", {}, queue));

    const struct
    {
        const char* difficulty;
        const char* label;
        int32_t keptOf100;
    } cases[] = {
        {"Easy", "Failure penalty - money kept (90%)", 90},
        {"Regular", "Failure penalty - money kept (75%)", 75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.difficulty);
        auto menu = std::make_shared<DifficultyMenu>(bundle.Components(), true, c.difficulty, 0);
        const DifficultyDefinition& definition = DifficultyDefinition::GetTable().Get(c.difficulty);
        menu->GetSub().ShowDifficulty(definition);
        DifficultyBar* bar = menu->GetSub().GetMissionBar();
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(bar->GetDescriptionLabel(), nullptr);
        EXPECT_EQ(bar->GetDescriptionLabel()->GetDisplayText(), c.label);
        EXPECT_EQ(definition.GetMoneyAfterDefeat(100), c.keptOf100);
    }
    LocalizationHandler::DestroyInstance();
}

// The ration tin's card says it sells back for half; its value line and the sale agree.
TEST(PlayerFigures, TheRationTinSellsForTheHalfItsCardNames)
{
    test::InfoScreenEnvironment env("PlayerFiguresRationTin");
    auto screen = std::make_shared<InfoScreen>(env.Components(), &env.Context());
    screen->SetItem("ration_tin", "", false);
    const InfoPanelMisc& card = screen->GetMiscPanel();
    ASSERT_EQ(screen->GetCurrentPanel(), &card);
    const Label* description = card.FindChild<Label>("label_description");
    const Label* value = card.FindChild<Label>("label_value");
    ASSERT_NE(description, nullptr);
    ASSERT_NE(value, nullptr);
    EXPECT_NE(description->GetDisplayText().find("half what it costs"), std::string::npos)
        << description->GetDisplayText();

    const TreasureDefinition& tin = TreasureDefinition::GetTable().Get("ration_tin");
    const int32_t cost = tin.GetLoot().m_cost;
    ASSERT_GT(cost, 0);
    EXPECT_EQ(GetItemSellValue(tin), cost / 2);
    EXPECT_EQ(value->GetDisplayText(), "Value: " + std::to_string(cost / 2));
}

} // namespace
} // namespace zov
