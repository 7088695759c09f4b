/*
 * Feeds sound bank XML to SoundBank, from files in a temporary bundle or parsed in memory, and
 * checks the groups, cues and samples it builds. Groups are read before cues, because a cue names
 * its group and stores that group's index. Reading stops at the first fault and returns false but
 * keeps what was added until then, and later files add to the same lists. Those lists are reached
 * through static calls and outlive a test, so the fixture clears them before and after each one.
 */
#include "SoundBank.h"

#include "TempBundle.h"
#include "Xml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace zov {
namespace {

// The order fixes the indices the tests compare with: UI is 0, World 1 and Broken 2. The name of a
// group's element does not matter, as AnyName shows.
const char* const kGroups = R"(
  <Groups>
    <Group><Name>UI</Name><MaxSimultaneousSounds>2</MaxSimultaneousSounds><SoundsAreInterruptible>false</SoundsAreInterruptible></Group>
    <AnyName><Name>World</Name><MaxSimultaneousSounds> 5x</MaxSimultaneousSounds><SoundsAreInterruptible> True</SoundsAreInterruptible></AnyName>
    <Group><Name>Broken</Name><MaxSimultaneousSounds>-4</MaxSimultaneousSounds><SoundsAreInterruptible>1</SoundsAreInterruptible></Group>
  </Groups>)";

// Puts the groups ahead of the cues. The group part may be left out when the cues use groups of a
// file loaded earlier.
std::string Bank(const std::string& groups, const std::string& cues)
{
    return "<Bank>" + groups + "<AudioCues>" + cues + "</AudioCues></Bank>";
}

class SoundBankTest : public ::testing::Test
{
protected:
    void SetUp() override { SoundBank::Clear(); }
    void TearDown() override { SoundBank::Clear(); }

    // Returns the first match in list order, or null. The order matters when a name is in the list
    // twice.
    static const SoundCue* Cue(const std::string& name)
    {
        for (const SoundCue& cue : SoundBank::GetCues()) {
            if (name == cue.m_name.c_str()) {
                return &cue;
            }
        }
        return nullptr;
    }
};

TEST(ParseSoundRange, SplitsAtDashesAndReadsEachPieceWhole)
{
    struct Case
    {
        const char* text;
        float first;
        float second;
    };
    // In a pair the dashes only separate, so "-1--2" gives 1 and 2, while a lone "-0.5" keeps its
    // sign and fills both ends. A falling pair such as "2-1" is returned as written, not sorted.
    const Case cases[] = {
        {"0.8-1.2", 0.8f, 1.2f}, {"1.0", 1.0f, 1.0f}, {"-0.5", -0.5f, -0.5f}, {"2-1", 2.0f, 1.0f},
        {"-1--2", 1.0f, 2.0f},   {"3", 3.0f, 3.0f},   {"+2", 2.0f, 2.0f},     {"1e1-2e1", 10.0f, 20.0f},
    };
    for (const Case& c : cases) {
        const auto range = SoundBank::ParseSoundRange(c.text);
        EXPECT_FLOAT_EQ(range.first, c.first) << c.text;
        EXPECT_FLOAT_EQ(range.second, c.second) << c.text;
    }
    // Three pieces, no number at all, or anything beside the number in a piece, even a space, make
    // the whole text invalid.
    for (const char* bad : {"", "1-2-3", "loud", "0.5x", " 1", "1 -2", "--"}) {
        EXPECT_THROW(SoundBank::ParseSoundRange(bad), std::invalid_argument) << '"' << bad << '"';
    }
}

TEST_F(SoundBankTest, ReadsGroupsAndCuesWithTheirRanges)
{
    test::TempBundle bundle("SoundBankRanges");
    bundle.Write("Audio/sounds.xml", Bank(kGroups, R"(
        <Cue Name="click" Group="UI"/>
        <Cue Name="door" Group="World" Dir="Doors" Volume="0.5-1.0" SampleSelectionMethod="shuffle">
          <Sample File="open_1" Volume="0.5"/>
          <!-- a comment is not a sample -->
          <Any File="open_2.ogg" Pitch="2-1"/>
        </Cue>
        <Cue Name="alarm" Group="World" Dir="Alarms/" File="siren" Pitch="1.1-0.9"/>
        <Cue Name="hum" Group="Broken" Dir="Machines"/>)"));
    bundle.Mount();
    ASSERT_TRUE(SoundBank::LoadFile("Audio/sounds.xml"));

    const auto& groups = SoundBank::GetGroups();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_STREQ(groups[0].m_name.c_str(), "UI");
    EXPECT_EQ(groups[0].m_maxSimultaneousSounds, 2);
    // The flag is stored the other way round from the file: SoundsAreInterruptible "false" sets
    // it.
    EXPECT_TRUE(groups[0].m_notInterruptible);
    // " 5x" reads as 5: the leading space is skipped and the text after the digits is ignored.
    EXPECT_EQ(groups[1].m_maxSimultaneousSounds, 5);
    // " True" counts as true in spite of the space and the capital letter.
    EXPECT_FALSE(groups[1].m_notInterruptible);
    EXPECT_EQ(groups[2].m_maxSimultaneousSounds, 0) << "a negative count reserves nothing";
    EXPECT_EQ(SoundBank::FindGroup(InternString("World")), 1);
    EXPECT_EQ(SoundBank::FindGroup(InternString("Nothing")), -1);

    const SoundCue* click = Cue("click");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->m_selectionMethod, SoundCue::kSelectRandom);
    // A cue without sample elements still gets one sample, built from its own attributes. Without
    // a File attribute the cue's name serves as the file name, as for "hum" below.
    ASSERT_EQ(click->m_samples.size(), 1u);
    EXPECT_EQ(click->m_samples[0].m_path, "click");
    EXPECT_EQ(click->m_samples[0].m_group, 0);

    const SoundCue* door = Cue("door");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->m_selectionMethod, SoundCue::kSelectShuffle);
    // The elements Sample and Any both count, so a sample's element name is free too.
    ASSERT_EQ(door->m_samples.size(), 2u);
    const SoundSample& first = door->m_samples[0];
    // A slash is added between Dir and File only where Dir lacks one; "Alarms/" below does not get
    // a second.
    EXPECT_EQ(first.m_path, "Doors/open_1");
    // The sample's volume scales the cue's range of 0.5 to 1.0: 0.5 * 0.5 = 0.25 and 0.5 * 1.0 =
    // 0.5.
    EXPECT_FLOAT_EQ(first.m_volumeMin, 0.25f);
    EXPECT_FLOAT_EQ(first.m_volumeMax, 0.5f);
    const SoundSample& second = door->m_samples[1];
    EXPECT_EQ(second.m_path, "Doors/open_2.ogg");
    // "2-1" ends up as 1 to 2. ParseSoundRange keeps the written order, so the sorting is done
    // when the sample is built.
    EXPECT_FLOAT_EQ(second.m_pitchMin, 1.0f);
    EXPECT_FLOAT_EQ(second.m_pitchMax, 2.0f);
    // With no volume of its own, the sample takes over the cue's range unchanged.
    EXPECT_FLOAT_EQ(second.m_volumeMin, 0.5f);
    EXPECT_FLOAT_EQ(second.m_volumeMax, 1.0f);
    // Each sample carries the index of its cue's group, here World.
    EXPECT_EQ(second.m_group, 1);

    const SoundCue* alarm = Cue("alarm");
    ASSERT_NE(alarm, nullptr);
    EXPECT_EQ(alarm->m_samples[0].m_path, "Alarms/siren");
    // A range written on the cue is sorted in the same way as one on a sample.
    EXPECT_FLOAT_EQ(alarm->m_samples[0].m_pitchMin, 0.9f);
    EXPECT_FLOAT_EQ(alarm->m_samples[0].m_pitchMax, 1.1f);

    const SoundCue* hum = Cue("hum");
    ASSERT_NE(hum, nullptr);
    EXPECT_EQ(hum->m_samples[0].m_path, "Machines/hum");
}

TEST_F(SoundBankTest, StopsAtTheFirstFaultAndKeepsWhatCameBefore)
{
    struct Case
    {
        const char* name;
        const char* faultyCue;
    };
    // The selection "Shuffle" fails while "shuffle" is accepted in the test above, so the method
    // name is case-sensitive.
    const Case cases[] = {
        {"unknown group", R"(<Cue Name="bad" Group="Nowhere"/>)"},
        {"unknown selection", R"(<Cue Name="bad" Group="UI" SampleSelectionMethod="Shuffle"/>)"},
        {"bad cue range", R"(<Cue Name="bad" Group="UI" Volume="soft"/>)"},
        {"bad sample range", R"(<Cue Name="bad" Group="UI"><S File="a"/><S File="b" Pitch="1-2-3"/></Cue>)"},
        {"sample without file", R"(<Cue Name="bad" Group="UI"><S File="a"/><S/></Cue>)"},
        {"cue without name", R"(<Cue Group="UI"/>)"},
        {"cue without group", R"(<Cue Name="bad"/>)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture clears only around the whole test. Without this, the groups left by the case
        // before would count as redefined and the read would fail too early.
        SoundBank::Clear();
        pugi::xml_document document;
        const std::string cues =
            std::string(R"(<Cue Name="good" Group="UI"/>)") + c.faultyCue + R"(<Cue Name="later" Group="UI"/>)";
        const std::string text = Bank(kGroups, cues);
        ASSERT_TRUE(document.load_string(text.c_str()));
        EXPECT_FALSE(SoundBank::Read(document.document_element()));
        EXPECT_NE(Cue("good"), nullptr);
        // Two of the cases have a valid first sample, yet no part of the cue is kept: it joins the
        // list only when complete.
        EXPECT_EQ(Cue("bad"), nullptr);
        EXPECT_EQ(Cue("later"), nullptr);
        EXPECT_EQ(SoundBank::GetGroups().size(), 3u);
    }
}

TEST_F(SoundBankTest, GroupErrorsStopTheFileBeforeItsCues)
{
    pugi::xml_document document;
    // The group lacks SoundsAreInterruptible. It is not added, and the cue is not reached although
    // it names that very group.
    const std::string missingElement =
        Bank(R"(<Groups><G><Name>A</Name><MaxSimultaneousSounds>1</MaxSimultaneousSounds></G></Groups>)",
             R"(<Cue Name="c" Group="A"/>)");
    ASSERT_TRUE(document.load_string(missingElement.c_str()));
    EXPECT_FALSE(SoundBank::Read(document.document_element()));
    EXPECT_TRUE(SoundBank::GetGroups().empty());
    EXPECT_TRUE(SoundBank::GetCues().empty());
}

TEST_F(SoundBankTest, LaterFileRedefiningAGroupAddsNothing)
{
    test::TempBundle bundle("SoundBankLaterFiles");
    bundle.Write("Audio/sounds.xml", Bank(kGroups, R"(<Cue Name="click" Group="UI"/>)"));
    bundle.Write("Audio/sounds_extra.xml", Bank(R"(<Groups>
                        <G><Name>Extra</Name><MaxSimultaneousSounds>1</MaxSimultaneousSounds>
                           <SoundsAreInterruptible>1</SoundsAreInterruptible></G>
                        <G><Name>UI</Name><MaxSimultaneousSounds>9</MaxSimultaneousSounds>
                           <SoundsAreInterruptible>1</SoundsAreInterruptible></G>
                      </Groups>)",
                                                R"(<Cue Name="extra" Group="Extra"/>)"));
    bundle.Write("Audio/sounds_more.xml",
                 Bank("", R"(<Cue Name="more" Group="World"/><Cue Name="click" Group="World"/>)"));
    bundle.Write("Audio/sounds_broken.xml", "<Bank><Groups>");
    bundle.Mount();

    EXPECT_TRUE(SoundBank::LoadFile("Audio/sounds.xml"));
    EXPECT_FALSE(SoundBank::LoadFile("Audio/sounds_extra.xml"));
    // The failed file before it does no harm: this one has no groups and refers to World from the
    // first file.
    EXPECT_TRUE(SoundBank::LoadFile("Audio/sounds_more.xml"));
    EXPECT_FALSE(SoundBank::LoadFile("Audio/sounds_broken.xml"));
    // Neither malformed XML nor a missing file changes the lists, so 3 + 1 groups and 1 + 2 cues
    // remain below.
    EXPECT_FALSE(SoundBank::LoadFile("Audio/sounds_missing.xml"));

    // The group before the duplicate stays; the file's cues were never read.
    ASSERT_EQ(SoundBank::GetGroups().size(), 4u);
    EXPECT_STREQ(SoundBank::GetGroups()[3].m_name.c_str(), "Extra");
    // UI keeps its 2; the 9 of the refused redefinition is not taken over.
    EXPECT_EQ(SoundBank::GetGroups()[0].m_maxSimultaneousSounds, 2);
    EXPECT_EQ(Cue("extra"), nullptr);
    EXPECT_NE(Cue("more"), nullptr);
    // A cue name given twice is in the list twice; the first comes first.
    ASSERT_EQ(SoundBank::GetCues().size(), 3u);
    // Group 0 is UI, from the first file. The later "click" belongs to World, which is 1.
    EXPECT_EQ(Cue("click")->m_group, 0);
}

} // namespace
} // namespace zov
