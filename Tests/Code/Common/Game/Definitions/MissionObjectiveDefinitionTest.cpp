/*
 * Checks how objectives and modals are read from XML. Small documents are loaded into a fresh
 * LooseTable, and the tests compare the resulting fields, or the error text that ReleaseErrorText
 * hands back, with an empty text meaning that the load passed. Much of it pins down template
 * rules: which values a derived entry keeps, which lists it adds to and which it replaces. Keyword
 * parsing, event order and the check of Money requirements are covered as well.
 */
#include "LooseTable.h"
#include "MissionObjectiveDefinition.h"
#include "ModalDefinition.h"
#include "ReleaseErrorText.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace zov {
namespace {

using test::LooseTable;
using test::ReleaseErrorText;

// Matching is by exact, case-sensitive text without trimming: both "Kill" and " kill" end up as
// KillAny, the same result as an empty string. Trimming is left to the code that reads the Type
// element, which the next test covers.
TEST(MissionObjectiveType, ParsesExactKeywordsAndFallsBackToKillAny)
{
    const struct
    {
        const char* text;
        MissionObjectiveType type;
    } cases[] = {
        {"kill", MissionObjectiveType::Kill},     {"kill_any", MissionObjectiveType::KillAny},
        {"group", MissionObjectiveType::Group},   {"evacuate_auto", MissionObjectiveType::EvacuateAuto},
        {"Kill", MissionObjectiveType::KillAny},  {"", MissionObjectiveType::KillAny},
        {" kill", MissionObjectiveType::KillAny}, {"collect_any", MissionObjectiveType::CollectAny},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseMissionObjectiveType(c.text), c.type) << '"' << c.text << '"';
    }
    // Round trip over the values 0 to 11. A kind whose text was missing or misspelt would parse
    // back as KillAny and fail here, unless it is KillAny itself. A new kind needs this bound
    // raised, and the out-of-range check on 12 below moved with it.
    for (int32_t value = 0; value <= 11; ++value) {
        const auto type = static_cast<MissionObjectiveType>(value);
        EXPECT_EQ(ParseMissionObjectiveType(MissionObjectiveTypeToString(type)), type) << value;
    }
    EXPECT_STREQ(MissionObjectiveTypeToString(static_cast<MissionObjectiveType>(12)), "");
    EXPECT_STREQ(MissionObjectiveTypeToString(static_cast<MissionObjectiveType>(-1)), "");
}

// Spaces, tabs and newlines around the keyword are dropped, but the inside is kept whole: "kill
// any" is one unknown token and gives KillAny, not Kill from its first word. An absent Type and an
// empty one also give KillAny.
TEST(MissionObjectiveDefinition, TypeChildIsReadAsOneTrimmedToken)
{
    const struct
    {
        const char* child;
        MissionObjectiveType type;
    } cases[] = {
        {"", MissionObjectiveType::KillAny},
        {"<Type> kill </Type>", MissionObjectiveType::Kill},
        {"<Type>\tevacuate\n</Type>", MissionObjectiveType::Evacuate},
        {"<Type>Kill</Type>", MissionObjectiveType::KillAny},
        {"<Type>kill any</Type>", MissionObjectiveType::KillAny},
        {"<Type/>", MissionObjectiveType::KillAny},
    };
    for (const auto& c : cases) {
        LooseTable<MissionObjectiveDefinition> loose("Objective", "Name");
        // A target and count, so that the kinds which need them load.
        const std::string xml = std::string("<Root><Objective><Name>o</Name><Target>t</Target><Count>1</Count>") +
                                c.child + "</Objective></Root>";
        EXPECT_EQ(loose.Load(xml.c_str()).Get("o").m_type, c.type) << c.child;
    }
}

TEST(MissionObjectiveDefinition, ReadsFieldsAndMissionItem)
{
    // "rule" sets the fields, "derived" adds a MissionItem holding just one more group, and "bare"
    // has no MissionItem, so the two ways of inheriting the item can be told apart. The flags are
    // written both as "true" and as "1", and Reveal is an attribute of Hidden that fills a field
    // of its own.
    LooseTable<MissionObjectiveDefinition> loose("Objective", "Name");
    const auto& table = loose.Load(R"(<Root>
        <Objective><Name>rule</Name><Type>script</Type><Target>hatch</Target><Count>4</Count>
          <Hidden Reveal="true">true</Hidden><SkipCameraFocus>1</SkipCameraFocus><Reputation>7</Reputation>
          <MissionItem><Name>short_fuse</Name><Icon>icon</Icon><Requires>kill_any</Requires>
            <Difficulty>2</Difficulty><Countdown>true</Countdown>
            <ExclusionGroups><Group>alarm</Group><Group>timer</Group><Group>alarm</Group></ExclusionGroups>
          </MissionItem></Objective>
        <Objective><Name>derived</Name><Template>rule</Template>
          <MissionItem><ExclusionGroups><Group>loot</Group></ExclusionGroups></MissionItem></Objective>
        <Objective><Name>bare</Name><Template>rule</Template></Objective>
    </Root>)");
    const MissionObjectiveDefinition& rule = table.Get("rule");
    EXPECT_EQ(rule.m_type, MissionObjectiveType::Script);
    EXPECT_STREQ(rule.m_target.c_str(), "hatch");
    EXPECT_EQ(rule.m_count, 4);
    EXPECT_TRUE(rule.m_hidden);
    EXPECT_TRUE(rule.m_reveal);
    EXPECT_TRUE(rule.m_skipCameraFocus);
    EXPECT_EQ(rule.m_reputation, 7);
    EXPECT_EQ(rule.m_missionInfo.m_name, "short_fuse");
    EXPECT_EQ(rule.m_missionInfo.m_icon, "icon");
    EXPECT_EQ(rule.m_missionInfo.m_requires, "kill_any");
    EXPECT_EQ(rule.m_missionInfo.m_difficulty, 2);
    EXPECT_TRUE(rule.m_missionInfo.m_countdown);
    // The document lists "alarm" twice; the set keeps it once.
    EXPECT_EQ(rule.m_missionInfo.m_exclusionGroups, (std::unordered_set<std::string>{"alarm", "timer"}));

    // The template's groups stay; its item name never carries over, with or without a MissionItem.
    const MissionObjectiveDefinition& derived = table.Get("derived");
    EXPECT_EQ(derived.m_missionInfo.m_name, "derived");
    EXPECT_EQ(derived.m_missionInfo.m_exclusionGroups, (std::unordered_set<std::string>{"alarm", "timer", "loot"}));
    EXPECT_EQ(table.Get("bare").m_missionInfo.m_name, "bare");
    // Apart from the name, values left out of the entry come from the template, including those
    // inside the item it never mentions.
    EXPECT_EQ(table.Get("bare").m_type, MissionObjectiveType::Script);
    EXPECT_EQ(table.Get("bare").m_missionInfo.m_icon, "icon");
}

// Progress entries are ordered by their count and not by their place in the document: 5, 2 and no
// count become -1, 2 and 5. For templates, an absent event list is inherited, while an empty
// element replaces it with nothing, as "keeps" and "clears" show.
TEST(MissionObjectiveDefinition, ProgressEventsSortByCountAndCompletionEventsReplaceTemplates)
{
    LooseTable<MissionObjectiveDefinition> loose("Objective", "Name");
    const auto& table = loose.Load(R"(<Root>
        <Objective><Name>base</Name>
          <OnProgressEvents>
            <OnProgress Count="5"><PlaySound Name="five"/></OnProgress>
            <OnProgress Count="2"><PlaySound Name="two"/><StopAlarm/></OnProgress>
            <OnProgress><PlaySound Name="none"/></OnProgress>
          </OnProgressEvents>
          <OnComplete><TriggerAlarm/><PlaySound Name="done"/></OnComplete></Objective>
        <Objective><Name>keeps</Name><Template>base</Template></Objective>
        <Objective><Name>clears</Name><Template>base</Template><OnComplete/><OnProgressEvents/></Objective>
    </Root>)");
    const MissionObjectiveDefinition& base = table.Get("base");
    ASSERT_EQ(base.m_onProgress.size(), 3u);
    // An OnProgress without a Count gets -1, which sorts it ahead of the real counts.
    EXPECT_EQ(base.m_onProgress[0].m_count, -1);
    EXPECT_EQ(base.m_onProgress[1].m_count, 2);
    EXPECT_EQ(base.m_onProgress[2].m_count, 5);
    ASSERT_EQ(base.m_onProgress[1].m_events.size(), 2u);
    // The Name attribute of PlaySound arrives in m_text1, and events within one entry stay in
    // document order.
    EXPECT_STREQ(base.m_onProgress[1].m_events[0].m_text1.c_str(), "two");
    EXPECT_EQ(base.m_onProgress[1].m_events[1].m_type, EventType::StopAlarm);
    ASSERT_EQ(base.m_onComplete.size(), 2u);
    EXPECT_EQ(base.m_onComplete[0].m_type, EventType::TriggerAlarm);

    EXPECT_EQ(table.Get("keeps").m_onComplete.size(), 2u);
    EXPECT_EQ(table.Get("keeps").m_onProgress.size(), 3u);
    EXPECT_TRUE(table.Get("clears").m_onComplete.empty());
    EXPECT_TRUE(table.Get("clears").m_onProgress.empty());
}

// An unknown element among the events raises an error that names the element, so a misspelt event
// cannot be dropped silently.
TEST(MissionObjectiveDefinition, UnknownEventEndsTheRead)
{
    LooseTable<MissionObjectiveDefinition> loose("Objective", "Name");
    EXPECT_EQ(ReleaseErrorText([&] {
                  loose.Load("<Root><Objective><Name>o</Name><OnComplete><Explode/></OnComplete></Objective></Root>");
              }),
              "Unknown event type: Explode");
}

TEST(MissionObjectiveDefinition, MissionInfoOfAnUnknownNameFailsWithItsText)
{
    EXPECT_EQ(ReleaseErrorText([] { MissionObjectiveDefinition::GetMissionInfo("no_such_rule"); }),
              "Definition is not an objective or rule: no_such_rule");
}

// Reduces response items to their names in stored order, so one comparison covers the count, the
// names and the order.
std::vector<std::string> ItemNames(const std::vector<ModalResponseItem>& items)
{
    std::vector<std::string> names;
    for (const ModalResponseItem& item : items) {
        names.push_back(item.m_name);
    }
    return names;
}

// An empty Title does not clear the inherited one, so "more" still has "t". Replies are added
// after those of the template, giving yes, no, maybe, unless Inherit="false" drops the template's
// list first, which leaves a and b. That attribute affects its own list alone: "other" still
// inherits the argument "5".
TEST(ModalDefinition, ReadsTextsAndReplaceableLists)
{
    LooseTable<ModalDefinition> loose("Modal", "Name");
    const auto& table = loose.Load(R"(<Root>
        <Modal><Name>ask</Name><Title>t</Title><Text>x</Text><Type>question</Type>
          <Replies><Reply>yes</Reply><Reply>no</Reply></Replies><Arguments><Argument>5</Argument></Arguments></Modal>
        <Modal><Name>more</Name><Template>ask</Template><Title/>
          <Replies><Reply>maybe</Reply></Replies></Modal>
        <Modal><Name>other</Name><Template>ask</Template><Type>message</Type>
          <Replies Inherit="false"><Reply>a</Reply><Reply>b</Reply></Replies></Modal>
    </Root>)");
    const ModalDefinition& ask = table.Get("ask");
    EXPECT_EQ(ask.m_title, "t");
    EXPECT_TRUE(ask.IsQuestion());
    EXPECT_EQ(ask.m_arguments, (std::vector<std::string>{"5"}));
    EXPECT_EQ(table.Get("more").m_title, "t");
    EXPECT_EQ(table.Get("more").m_replies, (std::vector<std::string>{"yes", "no", "maybe"}));
    EXPECT_FALSE(table.Get("other").IsQuestion());
    EXPECT_EQ(table.Get("other").m_replies, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(table.Get("other").m_arguments, (std::vector<std::string>{"5"}));
}

// Reading starts at the first element with the expected name, here Effects, so Skipped before it
// is ignored. From there on the element name no longer matters: Other is read too, and lacking
// OnResponse it counts for response 0. Groups for the same response are joined in document order,
// so response 1 holds Money and then Crew.
TEST(ModalDefinition, ResponseGroupsStartAtTheFirstItemElementAndAddToTemplates)
{
    LooseTable<ModalDefinition> loose("Modal", "Name");
    const auto& table = loose.Load(R"(<Root>
        <Modal><Name>base</Name>
          <ResponseEffects>
            <Skipped OnResponse="0"><Ignored/></Skipped>
            <Effects OnResponse="1"><Money Value="-10" Note="fee"/></Effects>
            <Other><Reputation Value="2"/></Other>
            <Effects OnResponse="1"><Crew Name="marlow"/></Effects>
          </ResponseEffects>
          <ResponseRequirements><Other OnResponse="1"><Money Value="10"/></Other></ResponseRequirements></Modal>
        <Modal><Name>derived</Name><Template>base</Template>
          <ResponseEffects><Effects OnResponse="1"><Heal/></Effects></ResponseEffects></Modal>
    </Root>)");
    const ModalDefinition& base = table.Get("base");
    ASSERT_EQ(base.m_responseEffects.size(), 2u);
    EXPECT_EQ(ItemNames(base.m_responseEffects.at(1)), (std::vector<std::string>{"Money", "Crew"}));
    EXPECT_EQ(ItemNames(base.m_responseEffects.at(0)), (std::vector<std::string>{"Reputation"}));
    EXPECT_EQ(base.m_responseEffects.at(1)[0].m_attributes,
              (std::unordered_map<std::string, std::string>{{"Value", "-10"}, {"Note", "fee"}}));
    // The block contains nothing but an Other element, so no starting element is found and nothing
    // is stored, even though Other holds a Money item.
    EXPECT_TRUE(base.m_responseRequirements.empty());
    // The template's items for a response come first and the entry's own are appended.
    EXPECT_EQ(ItemNames(table.Get("derived").m_responseEffects.at(1)),
              (std::vector<std::string>{"Money", "Crew", "Heal"}));
}

// A Money requirement is converted when the player answers; a value that would not
// convert fails the file when it loads instead, naming the modal.
TEST(ModalDefinition, MoneyRequirementMustBeAnIntegerWhenTheFileLoads)
{
    // Accepted values are whole numbers with at most one sign that fit in 32 bits: 2147483647
    // loads and 2147483648 does not. A leading space is refused although std::stoi would skip it,
    // and a missing Value is reported like an empty one. The wrapping element below has no
    // OnResponse, hence "response 0" in the messages.
    const struct
    {
        const char* value;
        const char* error;
    } cases[] = {
        {R"(Value="200")", ""},
        {R"(Value="-5")", ""},
        {R"(Value="+7")", ""},
        {R"(Value="2147483647")", ""},
        {R"(Value="12x")", "Invalid Money requirement '12x' for response 0 of modal 'm'"},
        {R"(Value="")", "Invalid Money requirement '' for response 0 of modal 'm'"},
        {"", "Invalid Money requirement '' for response 0 of modal 'm'"},
        {R"(Value=" 3")", "Invalid Money requirement ' 3' for response 0 of modal 'm'"},
        {R"(Value="2147483648")", "Invalid Money requirement '2147483648' for response 0 of modal 'm'"},
        {R"(Value="1.5")", "Invalid Money requirement '1.5' for response 0 of modal 'm'"},
        {R"(Value="+-1")", "Invalid Money requirement '+-1' for response 0 of modal 'm'"},
    };
    for (const auto& c : cases) {
        LooseTable<ModalDefinition> loose("Modal", "Name");
        const std::string xml = std::string("<Root><Modal><Name>m</Name><ResponseRequirements><Requirements><Money ") +
                                c.value + "/></Requirements></ResponseRequirements></Modal></Root>";
        EXPECT_EQ(ReleaseErrorText([&] { loose.Load(xml.c_str()); }), c.error) << c.value;
    }
    // Only requirements are checked: an effect named Money carries any text.
    LooseTable<ModalDefinition> effects("Modal", "Name");
    EXPECT_EQ(ReleaseErrorText([&] {
                  effects.Load(R"(<Root><Modal><Name>m</Name><ResponseEffects><Effects>
                      <Money Value="all"/></Effects></ResponseEffects></Modal></Root>)");
              }),
              "");
    // Negative amounts parse with their sign kept.
    EXPECT_EQ(ModalDefinition::ParseMoneyValue("-200"), -200);
}

} // namespace
} // namespace zov
