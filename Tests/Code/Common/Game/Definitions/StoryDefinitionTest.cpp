/*
 * Loads quests, space locations, conversations and cutscenes from XML and checks what a derived
 * entry takes from its template, which differs by type and by field. For conversations it also
 * follows the dialog at run time: picking a dialog by index, drawing among random ones, and moving
 * from line to line by the chosen response. Those tests share a fixture that sets up the global
 * random generator before the first of them and removes it after the last. Malformed conversations
 * are checked by the text of the load error.
 */
#include "ConversationDefinition.h"
#include "CutsceneDefinition.h"
#include "DialogDefinition.h"
#include "LooseTable.h"
#include "MissionKeywords.h"
#include "QuestDefinition.h"
#include "Random.h"
#include "ReleaseErrorText.h"
#include "SpaceLocationDefinition.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace zov {
namespace {

using test::LooseTable;
using test::ReleaseErrorText;

TEST(QuestDefinition, ReadsItsFieldsAndInheritsWhatItDoesNotGive)
{
    LooseTable<QuestDefinition> loose("Quest", "Name");
    const DefinitionTable<QuestDefinition>& table = loose.Load(R"(<Root>
        <Quest><Name>first</Name><Encounter>encounter_first</Encounter><Objective>kill_any</Objective>
            <AutoStart>true</AutoStart><BlocksSpaceMap>1</BlocksSpaceMap></Quest>
        <Quest><Name>second</Name><Template>first</Template><UnlockedBy>first</UnlockedBy><AutoStart/></Quest>
    </Root>)");
    const QuestDefinition& first = table.Get("first");
    EXPECT_STREQ(first.m_unlockedBy.c_str(), "");
    EXPECT_STREQ(first.m_objective.c_str(), "kill_any");
    EXPECT_TRUE(first.m_autoStart);
    EXPECT_TRUE(first.m_blocksSpaceMap);
    EXPECT_FALSE(first.m_highlightMapConsole);

    // The entry second covers three ways to fill a field: UnlockedBy is given, Encounter is
    // inherited because it is absent, and AutoStart is present but empty, which overrides the
    // inherited true.
    const QuestDefinition& second = table.Get("second");
    EXPECT_STREQ(second.m_unlockedBy.c_str(), "first");
    EXPECT_STREQ(second.m_encounter.c_str(), "encounter_first");
    EXPECT_FALSE(second.m_autoStart); // present and empty reads false
    EXPECT_TRUE(second.m_blocksSpaceMap);
    // Find answers an unknown name with null, so it suits names that may be absent.
    EXPECT_EQ(table.Find("third"), nullptr);
}

TEST(SpaceLocationDefinition, CornerIsReadAnewAndNeverInherited)
{
    // The base uses TopLeft because it differs from the default. The entry plain gives no corner
    // and ends at BottomRight, while its bundle does come from the template; the entry right shows
    // that a given corner is really read.
    LooseTable<SpaceLocationDefinition> loose("Location", "Name");
    const DefinitionTable<SpaceLocationDefinition>& table = loose.Load(R"(<Root>
        <Location><Name>base</Name><Bundle>bundle_core</Bundle><SpaceMapUIOffset>TopLeft</SpaceMapUIOffset></Location>
        <Location><Name>plain</Name><Template>base</Template></Location>
        <Location><Name>explicit</Name><Template>base</Template><SpaceMapUIOffset>BottomRight</SpaceMapUIOffset></Location>
        <Location><Name>right</Name><Template>base</Template><SpaceMapUIOffset>TopRight</SpaceMapUIOffset></Location>
    </Root>)");
    EXPECT_EQ(table.Get("base").m_spaceMapUIOffset, Corner_TopLeft);
    EXPECT_EQ(table.Get("plain").m_spaceMapUIOffset, Corner_BottomRight);
    EXPECT_STREQ(table.Get("plain").m_bundle.c_str(), "bundle_core");
    EXPECT_EQ(table.Get("explicit").m_spaceMapUIOffset, Corner_BottomRight);
    EXPECT_EQ(table.Get("right").m_spaceMapUIOffset, Corner_TopRight);
}

// Keeps the loaded table in a member, so the references that a test takes from it hold until the
// test ends.
class ConversationTable : public ::testing::Test
{
protected:
    // The fixed seed makes the draws among random dialogs repeatable. The generator is created
    // once for the whole suite, so its state runs on from one test to the next.
    static void SetUpTestSuite() { CreateGlobalRandom(7); }
    static void TearDownTestSuite() { DestroyGlobalRandom(); }

    const DefinitionTable<ConversationDefinition>& Load(const std::string& entries)
    {
        const std::string xml = "<Root>" + entries + "</Root>";
        return m_loose.Load(xml.c_str());
    }

    LooseTable<ConversationDefinition> m_loose{"Conversation", "Name"};
};

TEST_F(ConversationTable, ResponsesLeadToTheirLinesAndExitEndsTheDialog)
{
    const ConversationDefinition& conversation = Load(R"(
        <Conversation><Name>talk</Name><Dialog>
            <Entry><Name>a</Name><Response Next="c"/><Response Next="exit"/><Response/><Response Next="nowhere"/></Entry>
            <Entry><Name>exit</Name></Entry>
            <Entry><Name>c</Name></Entry>
            <Entry><Name>c</Name><Response Next="a"/></Entry>
        </Dialog></Conversation>)")
                                                     .Get("talk");
    const auto dialog = conversation.GetDialog(0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetOwner(), &conversation);
    ASSERT_EQ(dialog->GetLineCount(), 4);
    // The column next holds a line index, and 4, the number of lines, means that the dialog is
    // over. Lines outside the range, such as -1 and 4, give the same end value.
    const struct
    {
        int32_t line;
        int32_t response;
        int32_t next;
    } cases[] = {
        {0, 0, 3}, // a repeated name leads to the later line
        {0, 1, 4}, // "exit" is the line count, though a line bears that name
        {0, 2, 1}, // an empty name goes on to the next line
        {0, 3, 4}, // a name of no line ends the dialog
        {0, 4, 4}, // no such response
        {1, 0, 2}, // a line without responses has one with the empty name
        {3, 0, 0}, {3, 1, 4}, {-1, 0, 4}, {4, 0, 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dialog->GetNextLine(c.line, c.response), c.next) << c.line << ", " << c.response;
    }
    ASSERT_EQ(dialog->GetLines()[1].m_responses.size(), 1u);
    EXPECT_TRUE(dialog->GetLines()[1].m_responses[0].empty());
}

TEST_F(ConversationTable, GetDialogClampsToTheLastEntryAndDrawsAmongRandomDialogs)
{
    const ConversationDefinition& conversation = Load(R"(
        <Conversation><Name>talk</Name><MaxDialogCount>1</MaxDialogCount>
            <Dialog><Entry Speaker="marlow" Text="one" Remote="1"/></Dialog>
            <Random><Dialog><Entry Text="two"/></Dialog><Dialog><Entry Text="three"/></Dialog></Random>
        </Conversation>)")
                                                     .Get("talk");
    EXPECT_EQ(conversation.m_maxDialogCount, 1);
    // The Random element counts as one entry however many dialogs it holds, so the count is 2 and
    // not 3. MaxDialogCount is stored but does not shorten the list.
    ASSERT_EQ(conversation.GetDialogCount(), 2);
    const DialogLine& first = conversation.GetDialog(0)->GetLines().at(0);
    EXPECT_STREQ(first.m_speaker.c_str(), "marlow");
    EXPECT_TRUE(first.m_remote);
    EXPECT_FALSE(conversation.IsLastDialog(0));
    EXPECT_TRUE(conversation.IsLastDialog(1));
    // An index past the end counts as the last dialog too, in line with the clamping in GetDialog.
    EXPECT_TRUE(conversation.IsLastDialog(5));

    std::set<std::string> drawn;
    // Index 1 is the Random entry, and 2 and 9 are clamped to it. A negative index leads there as
    // well, not to the first dialog, or "one" would turn up in the set. The repeats give both
    // random dialogs a chance to be drawn.
    for (const int32_t index : {1, 2, 9, -1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}) {
        drawn.insert(conversation.GetDialog(index)->GetLines().at(0).m_text.c_str());
    }
    EXPECT_EQ(drawn, (std::set<std::string>{"two", "three"}));
}

TEST_F(ConversationTable, TemplateGivesTheModalButNoDialogs)
{
    const DefinitionTable<ConversationDefinition>& table = Load(R"(
        <Conversation><Name>base</Name><Dialog><Entry Text="x"/></Dialog>
            <Modal><Name>modal_join</Name><PostModal OnResponse="1" Conversation="yes"/>
                <PostModal Conversation="no"/><PostModal OnResponse="1" Conversation="later"/></Modal></Conversation>
        <Conversation><Name>derived</Name><Template>base</Template></Conversation>)");
    const ConversationDefinition& base = table.Get("base");
    EXPECT_STREQ(base.m_modal.c_str(), "modal_join");
    // The entries are keyed by OnResponse, and a missing one counts as 0. Response 1 is given
    // twice and the later element wins, so three elements leave two entries.
    ASSERT_EQ(base.m_postModalConversations.size(), 2u);
    EXPECT_STREQ(base.m_postModalConversations.at(0).c_str(), "no");
    EXPECT_STREQ(base.m_postModalConversations.at(1).c_str(), "later");

    const ConversationDefinition& derived = table.Get("derived");
    EXPECT_EQ(derived.GetDialogCount(), 0);
    // With no dialogs there is nothing to clamp to, so callers must be ready for null.
    EXPECT_EQ(derived.GetDialog(0), nullptr);
    EXPECT_EQ(derived.GetDialog(-3), nullptr);
    EXPECT_STREQ(derived.m_modal.c_str(), "modal_join");
}

TEST(ConversationDefinition, MalformedEntriesFailTheLoadWithTheirTexts)
{
    // In the second row the Random element has a child, but it is an Entry and not a Dialog, so it
    // still counts as empty. The first row shows that a valid dialog beside it does not make up
    // for that.
    const struct
    {
        const char* xml;
        const char* error;
    } cases[] = {
        {"<Root><Conversation><Name>c</Name><Dialog><Entry/></Dialog><Random/></Conversation></Root>",
         "Empty Random in conversation c"},
        {"<Root><Conversation><Name>c</Name><Random><Entry/></Random></Conversation></Root>",
         "Empty Random in conversation c"},
        {"<Root><Conversation><Name>c</Name><Modal/></Conversation></Root>",
         "Missing node: /Root/Conversation/Modal/Name"},
        {"<Root><Conversation><Name>c</Name><Modal><Name>m</Name><PostModal/></Modal></Conversation></Root>",
         "Missing attribute: /Root/Conversation/Modal/PostModal/@Conversation"},
    };
    for (const auto& c : cases) {
        LooseTable<ConversationDefinition> loose("Conversation", "Name");
        EXPECT_EQ(ReleaseErrorText([&] { loose.Load(c.xml); }), c.error) << c.xml;
    }
}

TEST(CutsceneDefinition, EntriesAppendToTheTemplateAndTextsKeepWhatIsEmpty)
{
    LooseTable<CutsceneDefinition> loose("CutsceneDefinition", "Name");
    const DefinitionTable<CutsceneDefinition>& table = loose.Load(R"(<Root>
        <CutsceneDefinition><Name>base</Name><SpriteSet>set</SpriteSet><Sprite>intro</Sprite>
            <Entries><Entry Name="intro" Audio="voice"><Texts StartOffset="0.5">
                <Text Name="line_1" Duration="3"/><Text Name="line_2"/></Texts></Entry></Entries></CutsceneDefinition>
        <CutsceneDefinition><Name>more</Name><Template>base</Template><Sprite/><Music>m</Music>
            <Entries><Entry Name="outro"/><Entry Name="intro"/></Entries></CutsceneDefinition>
    </Root>)");
    // The list holds the template's intro, then the entry's own outro and intro. A second entry of
    // the same name is added and does not replace the first.
    const CutsceneDefinition& more = table.Get("more");
    EXPECT_EQ(more.m_spriteSet, "set");
    EXPECT_EQ(more.m_sprite, "intro"); // an empty child keeps the value
    EXPECT_EQ(more.m_music, "m");
    ASSERT_EQ(more.m_entries.size(), 3u);

    const CutsceneDefinition::Entry* intro = more.FindEntry("intro");
    ASSERT_NE(intro, nullptr);
    // Addresses are compared because two entries are called intro and the name alone could not
    // tell them apart.
    EXPECT_EQ(intro, &more.m_entries[0]); // the first of the name
    EXPECT_EQ(intro->m_audio, "voice");
    // StartOffset is written on the Texts element but is stored in the entry, so an entry without
    // Texts, such as outro, has 0.
    EXPECT_FLOAT_EQ(intro->m_startOffset, 0.5f);
    ASSERT_EQ(intro->m_texts.size(), 2u);
    EXPECT_EQ(intro->m_texts[0].m_name, "line_1");
    EXPECT_FLOAT_EQ(intro->m_texts[0].m_duration, 3.0f);
    EXPECT_FLOAT_EQ(intro->m_texts[1].m_duration, 0.0f);

    const CutsceneDefinition::Entry* outro = more.FindEntry("outro");
    ASSERT_NE(outro, nullptr);
    EXPECT_FLOAT_EQ(outro->m_startOffset, 0.0f);
    EXPECT_TRUE(outro->m_texts.empty());
    // The search is case sensitive and gives null when nothing matches.
    EXPECT_EQ(more.FindEntry("Intro"), nullptr);
}

} // namespace
} // namespace zov
