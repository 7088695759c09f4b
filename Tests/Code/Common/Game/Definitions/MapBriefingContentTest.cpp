#include "ConversationDefinition.h"
#include "DefinitionLoader.h"
#include "DialogDefinition.h"
#include "ModalDefinition.h"
#include "OutsetDefinition.h"
#include "TempBundle.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>

namespace zov {
namespace {

// The question at the end of the map's briefing comes with its context and a fair figure:
// the line just before it is one the map can play (remote: no crew stands by the map), the
// sum the text names is the sum the answer checks, and it is well below the money any
// voyage starts with (it once asked exactly all of it, out of nowhere).
TEST(MapBriefingContent, TheGuardsQuestionFollowsALineAndAsksLessThanTheStartingMoney)
{
    test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("MapBriefingContent") / "User");
    const DefinitionTable<ConversationDefinition>& conversations = ConversationDefinition::GetTable();
    const DefinitionTable<ModalDefinition>& modals = ModalDefinition::GetTable();
    const DefinitionTable<OutsetDefinition>& outsets = OutsetDefinition::GetTable();
    ASSERT_NO_THROW(LoadDefinitionGroup(1));
    ASSERT_NO_THROW(LoadDefinitionGroup(2));
    ASSERT_NO_THROW(LoadDefinitionGroup(3));

    const ConversationDefinition& briefing = conversations.Get("conversation_briefing");
    ASSERT_FALSE(briefing.m_modal.empty());
    ASSERT_GT(briefing.GetDialogCount(), 0);
    const auto last = briefing.m_sequence.back()->GetDialog();
    ASSERT_NE(last, nullptr);
    ASSERT_FALSE(last->GetLines().empty());
    for (const DialogLine& line : last->GetLines()) {
        EXPECT_TRUE(line.m_remote) << line.m_text.c_str();
    }

    const ModalDefinition& modal = modals.Get(briefing.m_modal.c_str());
    ASSERT_EQ(modal.m_arguments.size(), 1u);
    ASSERT_EQ(modal.m_responseRequirements.at(1).size(), 1u);
    const ModalResponseItem& money = modal.m_responseRequirements.at(1)[0];
    ASSERT_EQ(money.m_name, "Money");
    EXPECT_EQ(money.m_attributes.at("Value"), modal.m_arguments[0]);
    const int32_t asked = std::stoi(modal.m_arguments[0]);
    ASSERT_GT(outsets.GetCount(), 0u);
    for (size_t i = 0; i < outsets.GetCount(); ++i) {
        EXPECT_LE(asked * 2, outsets.GetAt(i).m_money) << outsets.GetAt(i).GetName();
    }
}

} // namespace
} // namespace zov
