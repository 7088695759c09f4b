#include "ActionDefinition.h"
#include "ActionsUI.h"
#include "HudActionBarFixture.h"
#include "IndicatorBar.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zov {
namespace {

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// With the sample's guard selected, the end-turn entry shows the guard's own verb (the
// text the entry shows for guarding without a selection), never the generic "Use"
// that reads as if E would use something.
TEST(SampleActionPrompt, TheSelectedGuardsPromptNamesGuardNotUse)
{
    test::HudActionBarFixture hud{"SampleGuardPrompt"};
    hud.GiveActions({"walk", "attack", "guard"});
    IndicatorBar* bar = hud.Indicators();
    ASSERT_NE(bar, nullptr);
    const size_t index = static_cast<size_t>(hud.Bar().GetEndTurnEntryIndex());
    const std::string unselected = bar->GetEntries()[index].labelKey;

    // Walk is the base action and has no button: guard is the second.
    ASSERT_EQ(hud.ButtonNames(), (std::vector<std::string>{"attack", "guard"}));
    ASSERT_TRUE(hud.Press("select_action_2"));
    ASSERT_EQ(hud.SelectedName(), "guard");
    ASSERT_EQ(hud.Bar().GetEndTurnMode(), ActionsUI::kEndTurnVerb);
    EXPECT_NE(bar->GetEntries()[index].labelKey, "action_verb_use");
    EXPECT_EQ(bar->GetEntries()[index].labelKey, unselected);
}

// The Use ("Activate") button stood beside Guard with the walk chevrons and read as
// "end turn / skip": it has a picture of its own, present in the bundle.
TEST(SampleActionPrompt, TheUseActionHasItsOwnIconNotTheWalkChevrons)
{
    test::HudActionBarFixture hud{"SampleUseIcon"};
    const ActionDefinition* activate = ActionDefinition::GetTable().Find("activate");
    const ActionDefinition* walk = ActionDefinition::GetTable().Find("walk");
    ASSERT_NE(activate, nullptr);
    ASSERT_NE(walk, nullptr);
    const std::string useIcon = activate->m_icon.c_str();
    EXPECT_NE(useIcon, walk->m_icon.c_str());

    const std::filesystem::path bundle = test::SourceDir() / "Resources" / "Bundle";
    const std::string usePicture = ReadBytes(bundle / (useIcon + ".png"));
    ASSERT_FALSE(usePicture.empty()) << useIcon << ".png is missing from the bundle";
    EXPECT_NE(usePicture, ReadBytes(bundle / (std::string(walk->m_icon.c_str()) + ".png")));
}

} // namespace
} // namespace zov
