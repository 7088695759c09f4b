#include "TalkUI.h"

#include "ConversationDefinition.h"
#include "ConversationStep.h"
#include "DefinitionLoader.h"
#include "FrameTime.h"
#include "MenuTestFonts.h"
#include "TacticsHudEnvironment.h"
#include "TestWorld.h"
#include "UserInput.h"
#include "WorldState.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>

namespace zov {
namespace {

std::shared_ptr<const ConversationDefinition> SkipHintConversation()
{
    test::LoadTestWorldDefinitions();
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        pugi::xml_document conversations;
        conversations.load_string(R"(<Conversations><Conversation><Name>tsh_talk</Name><Dialog>
            <Entry Speaker="nobody" Text="tsh_line"/></Dialog></Conversation></Conversations>)");
        LoadDefinitionEntries(ConversationDefinition::GetTable(), conversations.document_element(), "tsh.xml");
        loadedIn = test::DefinitionTablesGeneration();
    }
    return ConversationDefinition::GetTable().FindShared("tsh_talk");
}

// The talk box of the sample art on a line; the hint it shows after the first skip press.
class TalkSkipHintTest : public ::testing::Test
{
protected:
    TalkSkipHintTest() : m_environment("TalkSkipHintTest", m_base.World())
    {
        const std::shared_ptr<const ConversationDefinition> conversation = SkipHintConversation();
        m_step = test::PushConversationStep(m_base.World(), {conversation->GetDialog(0)});
        m_base.World().m_tacticsCamera.m_cameraTarget = fpVector2(-1000.0f, -1000.0f);
        m_box = std::make_unique<TalkUI>(*m_environment.Components());
        m_box->SetCallbacks([](int32_t) { return false; }, [this]() { ++m_skips; });
        m_box->Update(FrameTime{1.0f / 60.0f});
        m_box->Update(FrameTime{1.0f / 60.0f});
    }

    void Press(const char* action)
    {
        UserInput input;
        input.Press(action, true);
        m_box->HandleInput(input);
    }

    test::MenuTestFonts m_fonts;
    test::TestWorld m_base;
    test::TacticsHudEnvironment m_environment;
    std::shared_ptr<SequenceConversation> m_step;
    std::unique_ptr<TalkUI> m_box;
    int m_skips = 0;
};

// Escape skips too: the hint then names Escape's action, which the second press must
// repeat, not the skip key the art names.
TEST_F(TalkSkipHintTest, TheHintNamesTheKeyThatWasPressed)
{
    ASSERT_TRUE(m_box->IsShowingLine());
    ASSERT_NE(m_box->GetSkipHint(), nullptr);
    EXPECT_EQ(m_box->GetSkipHintAction(), "skip") << "the art's own action before any press";
    for (const char* action : {"cancel_or_pause", "cancel", "skip"}) {
        SCOPED_TRACE(action);
        Press(action);
        EXPECT_EQ(m_skips, 0);
        EXPECT_EQ(m_box->GetSkipHintAction(), action);
        // The hint runs out; the next press starts it again.
        m_box->Update(FrameTime{TalkUI::kSkipHintSeconds + 0.1f});
    }
    Press("cancel_or_pause");
    Press("cancel_or_pause");
    EXPECT_EQ(m_skips, 1) << "the key the hint names skips";
}

} // namespace
} // namespace zov
