/*
 * Drives the conversation box without drawing it: a test sets the dialog and line of a
 * conversation step in the world's queue, updates the box with chosen frame times, feeds it
 * presses, and checks its state. The box reports back through two callbacks, which the fixture
 * turns into a list of answers and a count of skips. The order matters throughout, because a
 * changed step shows in the box after updates, and a press acts on the state the last update left.
 * The tests cover accepting, paging, camera travel, skipping, styles and the end of a
 * conversation.
 */
#include "TalkUI.h"

#include "ComplexLabel.h"
#include "ConversationStep.h"
#include "ConversationDefinition.h"
#include "DefinitionLoader.h"
#include "DialogDefinition.h"
#include "FontSet.h"
#include "FrameTime.h"
#include "LanguageDefinition.h"
#include "LocalizationHandler.h"
#include "MenuTestFonts.h"
#include "PumpedWorkQueue.h"
#include "SequenceKinds.h"
#include "TacticsHudEnvironment.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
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

// Two dialogs: a short line, a long one (a key the paging test gives a text) and a remote
// line, then a last short line.
std::shared_ptr<const ConversationDefinition> TalkBoxConversation()
{
    test::LoadTestWorldDefinitions();
    static uint64_t loadedIn = test::kNotLoaded;
    // The entry is loaded again when the remembered generation of the definition tables no longer
    // holds, so fixtures that run after one another share one load.
    if (!test::StillLoaded(loadedIn)) {
        const std::string xml = R"(<Conversations><Conversation><Name>tbt_talk</Name><Dialog>
            <Entry Speaker="nobody" Text="tbt_short"/>
            <Entry Speaker="nobody" Text="tbt_long"/>
            <Entry Speaker="nobody" Text="tbt_remote" Remote="true"/>
        </Dialog><Dialog><Entry Speaker="nobody" Text="tbt_last"/></Dialog></Conversation></Conversations>)";
        pugi::xml_document conversations;
        conversations.load_string(xml.c_str());
        LoadDefinitionEntries(ConversationDefinition::GetTable(), conversations.document_element(), "tbt.xml");
        loadedIn = test::DefinitionTablesGeneration();
    }
    return ConversationDefinition::GetTable().FindShared("tbt_talk");
}

UserInput TalkPress(const char* action)
{
    UserInput input;
    input.Press(action, true);
    return input;
}

// The box over the sample art ("UI/ui_talk", "Menus/game_menus") with the test font on
// its dialog label, following a conversation step whose camera has arrived.
class TalkUITest : public ::testing::Test
{
protected:
    TalkUITest() : environment("TalkUITest", base.World())
    {
        const std::shared_ptr<const ConversationDefinition> conversation = TalkBoxConversation();
        step = test::PushConversationStep(World(), {conversation->GetDialog(0), conversation->GetDialog(1)});
        step->m_speakerId = 7;
        World().m_tacticsCamera.m_cameraTarget = fpVector2(-1000.0f, -1000.0f);
        box = std::make_unique<TalkUI>(*environment.Components());
        EXPECT_NE(box->GetDialogLabel(), nullptr);
        // A gtest ASSERT can't be used in a constructor, so the expectation above records the
        // failure and this check keeps a missing label from being dereferenced.
        if (box->GetDialogLabel() != nullptr) {
            box->GetDialogLabel()->SetFont(fonts.Components().m_fontSet->FindFont("ingame_small"));
        }
        box->SetCallbacks(
            [this](int32_t choice) {
                // Keeps the choices in order, so a test can tell a press that advanced the talk
                // from one that merely finished the text.
                answers.push_back(choice);
                return false;
            },
            [this]() { ++skips; });
    }

    WorldState& World() { return base.World(); }

    void Step(float seconds = 1.0f / 60.0f) { box->Update(FrameTime{seconds}); }
    bool Press(const char* action)
    {
        UserInput input = TalkPress(action);
        // The result tells whether the box took the press.
        return box->HandleInput(input);
    }
    // Needs the dialog label to exist; there is no null check here.
    int32_t RevealState() const { return box->GetDialogLabel()->GetRevealState(); }
    // Steps until the reveal stops (at most a minute).
    void RunReveal()
    {
        for (int i = 0; i < 600 && RevealState() == ComplexLabel::RevealRunning; ++i) {
            Step(0.1f);
        }
    }
    // The step moves to the line; the box takes it and puts its text up.
    void GoTo(int32_t dialog, int32_t line)
    {
        // Writes the indices straight into the step, past the conversation's rules, so a test can
        // jump to a line in any order, also backwards. The indices must exist in the step's
        // dialogs.
        step->m_entryIndex = dialog;
        step->m_lineIndex = line;
        Step();
        Step();
    }

    // Declaration order matters: the environment is built from the base's world and the box from
    // the environment's components, and members are destroyed in reverse, the box before what it
    // uses.
    test::MenuTestFonts fonts;
    test::TestWorld base;
    test::TacticsHudEnvironment environment;
    std::shared_ptr<SequenceConversation> step;
    std::unique_ptr<TalkUI> box;
    std::vector<int32_t> answers;
    int skips = 0;
};

TEST_F(TalkUITest, OnAOnePageLineAcceptCompletesTheRevealThenAdvancesWithZero)
{
    // No update has run yet, so there is no line on show and the press isn't taken.
    EXPECT_FALSE(Press("menu_accept"));
    GoTo(0, 0);
    ASSERT_TRUE(box->IsShowingLine());
    EXPECT_TRUE(box->IsSpeaking());
    ASSERT_EQ(RevealState(), ComplexLabel::RevealRunning);
    EXPECT_TRUE(Press("menu_accept"));
    EXPECT_EQ(RevealState(), ComplexLabel::RevealDone);
    EXPECT_FALSE(box->IsSpeaking());
    EXPECT_TRUE(answers.empty());
    // The same action has a second meaning once the text is complete: it now answers, and an
    // ordinary line without choices answers 0.
    EXPECT_TRUE(Press("menu_accept"));
    EXPECT_EQ(answers, std::vector<int32_t>{0});
    // The box fades in over a quarter second.
    for (int i = 0; i < 30; ++i) {
        // 30 steps of 1/60 second make half a second, twice the fade time. The fade is counted in
        // seconds and stops at its limit, so the extra steps must not push it further.
        Step();
    }
    EXPECT_FLOAT_EQ(box->GetFade(), TalkUI::kFadeSeconds);
}

TEST_F(TalkUITest, ALongLinePagesWithTheLanguagesEllipsisTexts)
{
    // The test language with the long line's text and the page break texts; the sample
    // data comes back afterwards for the environment's own teardown.
    std::string longText;
    // 800 words of five characters give 4000 characters, too many for one page, so the reveal
    // halts with more text to come.
    for (int i = 0; i < 800; ++i) {
        longText += "word ";
    }
    test::TempBundle texts("TalkUITestTexts");
    // Each row is a key, a tab and the text. The page break texts sit in the same table as the
    // line.
    texts.Write("Language/talk_test.csv", "tbt_long\t" + longText +
                                              "\nui_conversation_ellipsis_start\t<<\nui_conversation_ellipsis_end\t>>\n");
    texts.Mount();
    pugi::xml_document language;
    language.load_string("<LanguageDefinitions><Language><File>talk_test</File>"
                         "<FontSetOverride>menu_test_fonts</FontSetOverride></Language></LanguageDefinitions>");
    LoadDefinitionEntries(LanguageDefinition::GetTable(), language.document_element(), "talk_test.xml");
    PumpedWorkQueue queue;
    ASSERT_TRUE(LocalizationHandler::TryGet()->LoadLanguage("talk_test", {}, queue));
    test::TempBundle::MountFolder(test::SourceDir() / "Resources", texts.UserFolder());
    step->m_entries = {test::MakeTestDialog({{"nobody", "tbt_short"}, {"nobody", "tbt_long"}})};

    for (bool ellipsis : {false, true}) {
        SCOPED_TRACE(ellipsis);
        pugi::xml_document document;
        const std::string xml = std::string("<LanguageDefinitions><Language Override=\"true\"><File>talk_test</File>"
                                            "<UseConversationEllipsis>") +
                                (ellipsis ? "true" : "false") + "</UseConversationEllipsis></Language></LanguageDefinitions>";
        document.load_string(xml.c_str());
        LoadDefinitionEntries(LanguageDefinition::GetTable(), document.document_element(), "talk_test.xml");
        // The checks right below run without an update in between, so the box has to pick up its
        // page break texts from this signal.
        LocalizationHandler::TryGet()->LanguageChanged.Emit();
        const std::string start = ellipsis ? "<<" : "";
        EXPECT_EQ(box->GetEllipsisStart(), start);
        EXPECT_EQ(box->GetEllipsisEnd(), ellipsis ? ">>" : "");

        GoTo(0, 1);
        RunReveal();
        ASSERT_EQ(RevealState(), ComplexLabel::RevealMore);
        ASSERT_NE(box->GetReadMore(), nullptr);
        EXPECT_FALSE(box->GetReadMore()->IsHidden());
        // Read before the press, because accepting puts the next page into the label. That page
        // must be exactly this remainder behind the start text, for example "<<" and then the
        // rest.
        const std::string rest = box->GetDialogLabel()->GetOverflowText();
        ASSERT_FALSE(rest.empty());
        Press("menu_accept");
        EXPECT_EQ(box->GetDialogLabel()->ComposeText(), start + rest);
        EXPECT_TRUE(box->GetReadMore()->IsHidden());
        EXPECT_TRUE(box->IsSpeaking());
        EXPECT_TRUE(answers.empty());
        // Leaves the long line, so that the second pass enters it as a new line and starts again
        // from its first page.
        GoTo(0, 0);
    }
}

TEST_F(TalkUITest, AcceptWhileTheCameraTravelsShowsTheNextLineWholeOnceReady)
{
    GoTo(0, 0);
    ASSERT_TRUE(box->IsReady());
    // The rules moved on and send the camera to the next speaker.
    step->m_lineIndex = 1;
    // The box counts as ready while the view is where the step's camera is going. A new
    // destination with the view left behind makes it wait.
    step->m_camera.m_to = fpVector2(2000.0f, 300.0f);
    Step();
    EXPECT_FALSE(box->IsReady());
    Press("menu_accept");
    // The press isn't lost and isn't an answer: it is kept on the step as a request until the
    // camera arrives.
    EXPECT_TRUE(step->m_boxRequest);
    EXPECT_TRUE(answers.empty());
    // Puts the view at the destination at once. The updates after it use up the request and show
    // the line without a running reveal.
    World().m_tacticsCamera.m_view.m_centre = step->m_camera.m_to;
    Step();
    Step();
    EXPECT_FALSE(step->m_boxRequest);
    EXPECT_NE(RevealState(), ComplexLabel::RevealRunning);
}

TEST_F(TalkUITest, SkipOnceShowsTheHintAndTwiceWithinItsTimeSkips)
{
    GoTo(0, 0);
    Press("skip");
    EXPECT_EQ(skips, 0);
    EXPECT_FLOAT_EQ(box->GetSkipHintTime(), TalkUI::kSkipHintSeconds);
    // The hint fades in to whole at half its time and out again.
    Step(1.5f);
    ASSERT_NE(box->GetSkipHint(), nullptr);
    EXPECT_NEAR(box->GetSkipHint()->GetSprite()->color.a, 1.0f, 1e-4f);
    // 1.5 and 1.6 seconds add up to 3.1, just past the hint's whole time, so it is fully faded.
    Step(1.6f);
    EXPECT_NEAR(box->GetSkipHint()->GetSprite()->color.a, 0.0f, 1e-4f);
    // The hint ran out: a press starts it again.
    Press("cancel");
    EXPECT_EQ(skips, 0);
    // The hint was started again by the press before and still has time left after 2 seconds. The
    // second press is a different skip action and counts all the same.
    Step(2.0f);
    Press("cancel_or_pause");
    EXPECT_EQ(skips, 1);

    // Without a skip callback the skip actions do nothing here.
    box->SetCallbacks(nullptr, nullptr);
    box->Reset();
    GoTo(0, 2);
    UserInput input = TalkPress("skip");
    box->HandleInput(input);
    // The press must stay in the input, so that something else can still handle it.
    EXPECT_TRUE(input.PeekPressed("skip"));
    EXPECT_FLOAT_EQ(box->GetSkipHintTime(), 0.0f);
}

TEST_F(TalkUITest, ARemoteLineShowsTheRemoteBackgroundAndNoPointer)
{
    // The box is checked by texture handle, so the expected ones are fetched from the same assets.
    // The assertion below makes sure they exist, since two missing textures would compare equal.
    const Texture plain = environment.Assets().GetTexture(const_string_range(std::string_view("Textures/Conversations/default_bg")));
    const Texture remote = environment.Assets().GetTexture(const_string_range(std::string_view("Textures/Conversations/remote_bg")));
    const Texture pointer =
        environment.Assets().GetTexture(const_string_range(std::string_view("Textures/Conversations/default_pointer")));
    ASSERT_TRUE(plain.texture && remote.texture && pointer.texture);
    GoTo(0, 0);
    EXPECT_EQ(box->GetBackground().texture, plain.texture);
    EXPECT_EQ(box->GetPointer().texture, pointer.texture);
    ASSERT_NE(box->GetSpeakerArrow(), nullptr);
    EXPECT_FALSE(box->GetSpeakerArrow()->IsHidden());
    GoTo(0, 2);
    EXPECT_EQ(box->GetBackground().texture, remote.texture);
    EXPECT_FALSE(box->GetPointer().texture);
}

TEST_F(TalkUITest, OnTheSpaceMapTheSpeakerArrowStaysHidden)
{
    // The fixture's step otherwise shows the arrow, as the plain line in the test above checks.
    step->m_alternateStyle = false;
    GoTo(0, 0);
    ASSERT_TRUE(box->IsShowingLine());
    EXPECT_TRUE(box->GetSpeakerArrow()->IsHidden());
}

TEST_F(TalkUITest, AfterTheLastLineFinishesTheReadMoreMarkerStaysHidden)
{
    // The single line of the second dialog, with nothing after it in the step.
    GoTo(1, 0);
    ASSERT_TRUE(box->IsLastLine());
    Press("menu_accept");
    EXPECT_EQ(RevealState(), ComplexLabel::RevealDone);
    EXPECT_TRUE(box->GetReadMore()->IsHidden());
    // Not the last line: the marker shows once the line is out.
    GoTo(0, 0);
    Press("menu_accept");
    EXPECT_FALSE(box->GetReadMore()->IsHidden());
}

// The step leaving the queue without the rules resetting the box must not leave a line
// that keeps taking the player's input.
TEST_F(TalkUITest, AStepThatLeftTheQueueNoLongerTakesInput)
{
    GoTo(0, 0);
    ASSERT_TRUE(Press("menu_accept"));
    // The fixture's own pointer keeps the step alive, so the box has to notice that it left the
    // queue, not that it was destroyed.
    World().m_sequenceQueue.m_sequences.clear();
    Step();
    EXPECT_FALSE(box->IsShowingLine());
    EXPECT_FALSE(Press("menu_accept"));
    // Half a second of steps, long enough for the quarter-second fade to run back to zero.
    for (int i = 0; i < 30; ++i) {
        Step();
    }
    EXPECT_FLOAT_EQ(box->GetFade(), 0.0f);
}

} // namespace
} // namespace zov
