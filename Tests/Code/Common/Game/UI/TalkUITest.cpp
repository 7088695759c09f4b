/*
 * Exercises the talk box with a conversation step placed by hand in the world's sequence queue.
 * The fixture shares that step with the queue, so a test changes the step or the cameras, calls
 * Update and looks at what the box shows. HandleInput acts only on a line that is showing and
 * answers through two callbacks, which the fixture records, so an Update has to come before a key
 * can count.
 */
#include "TalkUI.h"

#include "Actor.h"
#include "ConversationDefinition.h"
#include "DefinitionLoader.h"
#include "DialogDefinition.h"
#include "SequenceKinds.h"
#include "TestWorld.h"
#include "UserInput.h"
#include "WorldState.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// One dialog: a line with three responses, then a plain line.
std::shared_ptr<const DialogDefinition> TalkBoxDialog()
{
    test::LoadTestWorldDefinitions();
    // The definition tables are shared by the whole process. Remembering their generation adds the
    // dialog once and adds it again only after the tables have been loaded anew.
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        pugi::xml_document conversations;
        conversations.load_string(R"(<Conversations><Conversation><Name>tbt_talk</Name><Dialog>
            <Entry Speaker="nobody" Text="tbt_question"><Response Next=""/><Response Next=""/>
                <Response Next="exit"/></Entry>
            <Entry Speaker="nobody" Text="tbt_answer"/>
        </Dialog></Conversation></Conversations>)");
        LoadDefinitionEntries(ConversationDefinition::GetTable(), conversations.document_element(), "tbt.xml");
        loadedIn = test::DefinitionTablesGeneration();
    }
    return ConversationDefinition::GetTable().Find("tbt_talk")->GetDialog(0);
}

UserInput TalkPress(const char* action)
{
    UserInput input;
    input.Press(action, true);
    return input;
}

class TalkUITest : public ::testing::Test
{
protected:
    TalkUITest()
    {
        step = std::make_shared<SequenceConversation>();
        step->m_type = SequenceConversation::kTypeName;
        step->m_entries = {TalkBoxDialog()};
        step->m_entryIndex = 0;
        step->m_lineIndex = 0;
        step->m_camera.m_to = fpVector2(500.0f, 300.0f);
        World().m_sequenceQueue.m_sequences.push_back(step);
        // The view starts exactly on the step's target, so a plain Update is enough to show the
        // line.
        World().m_cameraView.m_centre = step->m_camera.m_to;
        // Kept far from the step's target, so that arrival depends on the view's centre alone
        // until a test moves this as well.
        World().m_tacticsCamera.m_cameraTarget = fpVector2(-1000.0f, -1000.0f);
        // The callbacks only record and leave the step on its question, so the same line can be
        // answered again after the next Update.
        box.SetCallbacks(
            [this](int32_t choice) {
                answers.push_back(choice);
                return false;
            },
            [this]() { ++closes; });
    }

    WorldState& World() { return base.World(); }

    test::TestWorld base;
    std::shared_ptr<SequenceConversation> step;
    // Takes its world from base, which therefore has to be declared earlier: it is then built
    // before the box and destroyed after it.
    TalkUI box{base.World()};
    std::vector<int32_t> answers;
    int closes = 0;
};

TEST_F(TalkUITest, TheLineShowsOnlyOnceTheCameraHasArrived)
{
    struct Case
    {
        float offset;
        bool shows;
    };
    // 41 and 39 units lie on either side of the arrival distance: the line stays hidden at 41 and
    // shows at 39.
    for (const Case& c : {Case{41.0f, false}, Case{39.0f, true}}) {
        SCOPED_TRACE(c.offset);
        // Starts each case from a closed box, so a line left from the case before cannot pass for
        // a new one.
        box.Hide();
        World().m_cameraView.m_centre = step->m_camera.m_to + fpVector2(c.offset, 0.0f);
        box.Update();
        EXPECT_EQ(box.IsShowingLine(), c.shows);
    }
    // A view held back by the ship's edge: the camera's target has arrived.
    box.Hide();
    // 200 units is far beyond the 41 that was refused above, so only the camera target set next
    // can open the box.
    World().m_cameraView.m_centre = step->m_camera.m_to + fpVector2(200.0f, 0.0f);
    World().m_tacticsCamera.m_cameraTarget = step->m_camera.m_to;
    box.Update();
    EXPECT_TRUE(box.IsShowingLine());
    EXPECT_EQ(box.GetText(), "tbt_question");
    EXPECT_EQ(box.GetResponseCount(), 3);
    // A finished step closes the box.
    step->m_finished = true;
    box.Update();
    EXPECT_FALSE(box.IsShowingLine());
}

TEST_F(TalkUITest, TheApproachHoldIsTakenAndKeepsTheBoxClosedForThatUpdate)
{
    // The flag works once: the first update clears it and shows nothing although the camera has
    // arrived, and the second opens the box.
    step->m_closeTalkBox = true;
    box.Update();
    EXPECT_FALSE(box.IsShowingLine());
    EXPECT_FALSE(step->m_closeTalkBox);
    box.Update();
    EXPECT_TRUE(box.IsShowingLine());
}

// Accept answers with the first response, a number key with its own, cancel skips;
// keys past the line's responses and presses while nothing shows do nothing.
TEST_F(TalkUITest, KeysAnswerOrSkipWhileALineShows)
{
    struct Case
    {
        const char* action;
        std::vector<int32_t> answers;
        int closes;
    };
    // An answer is the response's index, one below the key's number: select_action_2 gives 1. The
    // line has three responses, so indexes 0 to 2 exist and select_action_4 matches none.
    const Case cases[] = {
        {"menu_accept", {0}, 0},
        {"select_action_2", {1}, 0},
        {"select_action_3", {2}, 0},
        {"select_action_4", {}, 0},
        {"menu_cancel", {}, 1},
    };
    // No update has run yet, so no line shows and the press is left for others.
    UserInput early = TalkPress("menu_accept");
    EXPECT_FALSE(box.HandleInput(early));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        answers.clear();
        closes = 0;
        box.Update();
        ASSERT_TRUE(box.IsShowingLine());
        UserInput input = TalkPress(c.action);
        // The key is consumed in every case, even select_action_4, which reaches neither callback.
        EXPECT_TRUE(box.HandleInput(input));
        EXPECT_EQ(answers, c.answers);
        EXPECT_EQ(closes, c.closes);
    }
}

} // namespace
} // namespace zov
