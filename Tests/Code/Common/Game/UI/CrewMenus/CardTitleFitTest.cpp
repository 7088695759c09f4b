// Every name of the sample content fits whole on the title line of its info card, in the
// game's own fonts (under xvfb-run): the haul shows a coin pouch's amount in its title.

#include "DefinitionLoader.h"
#include "DifficultyDefinition.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameDefinitions.h"
#include "GameMenuRenderTest.h"
#include "HatDefinition.h"
#include "InfoPanel.h"
#include "InfoScreen.h"
#include "Label.h"
#include "LootDefinition.h"
#include "Persistent.h"
#include "TreasureDefinition.h"
#include "UtilityDefinition.h"
#include "WeaponDefinition.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

class CardTitleFitTest : public test::GameMenuRenderTest
{
protected:
    // Stops early when the base class cannot set up the menus. The definition types are registered
    // before the groups are loaded, as loading fills their tables.
    void SetUp() override
    {
        if (!SetUpMenus("CardTitleFitTest", iVector2(1920, 1080), iVector2(640, 360))) {
            return;
        }
        RegisterGameDefinitions();
        LoadDefinitionGroup(2);
        LoadDefinitionGroup(3);
        ShowOnTarget(fpVector2(1920.0f, 1080.0f));
    }

    // Appends copies of the names in T's table, so calls for several definition types build up one
    // list.
    template <class T>
    static void AddNames(std::vector<std::string>& names)
    {
        const auto& table = T::GetTable();
        for (size_t i = 0; i < table.GetCount(); ++i) {
            names.emplace_back(table.GetAt(i).GetName().c_str());
        }
    }
};

TEST_F(CardTitleFitTest, EveryItemNameFitsOnItsCardsTitleAtEveryDifficulty)
{
    std::vector<std::string> names;
    AddNames<WeaponDefinition>(names);
    AddNames<UtilityDefinition>(names);
    AddNames<TreasureDefinition>(names);
    AddNames<HatDefinition>(names);
    AddNames<LootDefinition>(names);
    // An empty list would let the loops below pass without checking a single title.
    ASSERT_FALSE(names.empty());
    // The money in a pouch's title grows with the difficulty's multiplier.
    const auto& difficulties = DifficultyDefinition::GetTable();
    ASSERT_GT(difficulties.GetCount(), 0u);
    for (size_t d = 0; d < difficulties.GetCount(); ++d) {
        // Each difficulty gets its own campaign, named before the context and the screen are built
        // on it, so no card keeps amounts from the previous one.
        auto campaign = std::make_shared<Persistent>();
        campaign->SetDifficultyName(difficulties.GetAt(d).GetName().c_str());
        GameContext context(std::move(campaign));
        InfoScreen screen(m_components.get(), &context);
        for (const std::string& name : names) {
            SCOPED_TRACE(std::string(difficulties.GetAt(d).GetName().c_str()) + " " + name);
            screen.SetItem(name, "", true);
            // SetItem may switch to another kind of card, so the panel and its title are looked up
            // again for each name.
            ASSERT_NE(screen.GetCurrentPanel(), nullptr);
            Label* title = screen.GetCurrentPanel()->FindChild<Label>("label_name");
            ASSERT_NE(title, nullptr);
            ASSERT_NE(title->GetFont(), nullptr);
            screen.Update(FrameTime{1.0f / 30.0f, 0.0, false});
            // An empty title would fit trivially, so the text is checked before its width counts
            // for anything.
            EXPECT_FALSE(title->GetDisplayText().empty());
            EXPECT_TRUE(title->FitsWithoutTruncation()) << '"' << title->GetDisplayText() << '"';
        }
    }
}

} // namespace
} // namespace zov
