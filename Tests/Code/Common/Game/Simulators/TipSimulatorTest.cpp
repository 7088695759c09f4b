#include "ActionTestMission.h"
#include "DefinitionLoader.h"
#include "LocalizationHandler.h"
#include "LogCapture.h"
#include "PumpedWorkQueue.h"
#include "TempBundle.h"
#include "ThreadInfo.h"
#include "TipDefinition.h"
#include "TipSimulator.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <set>
#include <string>
#include <vector>

namespace zov {
namespace {

// The prefix "Tipp\u00fc:" has six code points in seven bytes: typing goes by characters.
constexpr uint64_t kPrefixCharacters = 6;

// Tips of one table, in this order: a pattern over keys with a gap after 1, two equal
// priority tips and a higher one, a pattern misused as a priority tip, a priority tip
// naming no encounter and a disabled one.
void LoadTipTestDefinitions()
{
    // The mission the fixture builds loads its own first; it may load the tables again.
    test::LoadActionTestDefinitions();
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        pugi::xml_document tips;
        tips.load_string(R"(<TipDefinitions>
            <Tip><Name>tipt_plain_*</Name></Tip>
            <Tip><Name>tipt_prio_a</Name><Priority>2</Priority></Tip>
            <Tip><Name>tipt_prio_b</Name><Priority>2</Priority></Tip>
            <Tip><Name>tipt_prio_c</Name><Priority>5</Priority></Tip>
            <Tip><Name>tipt_pattern_*</Name><Priority>7</Priority></Tip>
            <Tip><Name>tipt_lost</Name><Priority>9</Priority><Available StartEncounter="tipt_no_such_encounter"/></Tip>
            <Tip><Name>tipt_off</Name><Priority>8</Priority><Disabled>true</Disabled></Tip>
        </TipDefinitions>)");
        LoadDefinitionEntries(TipDefinition::GetTable(), tips.document_element(), "tipt_tips.xml");
        loadedIn = test::DefinitionTablesGeneration();
    }
}

class TipSimulatorTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        InitThreadInfo();
        static test::TempBundle bundle("TipSimulatorTest");
        bundle.Write("Language/english.csv", "tip_prefix\tTipp\xC3\xBC:\n"
                                             "tipt_plain_0\tzero\n"
                                             "tipt_plain_1\tone\n"
                                             "tipt_plain_3\tthree\n"
                                             "tipt_prio_a\ta\n"
                                             "tipt_prio_b\tb\n"
                                             "tipt_prio_c\tc\n"
                                             "tipt_pattern_0\tp0\n"
                                             "tipt_pattern_1\tp1\n"
                                             "tipt_lost\tlost\n"
                                             "tipt_off\toff\n");
        bundle.Mount();
        LocalizationHandler::CreateInstance();
        PumpedWorkQueue queue;
        ASSERT_TRUE(LocalizationHandler::GetInstance()->LoadLanguage("english", {}, queue));
        queue.Pump();
        LoadTipTestDefinitions();
    }
    static void TearDownTestSuite() { LocalizationHandler::DestroyInstance(); }

    test::ActionTestMission m_mission;
    TipSimulator m_tips{m_mission.Sim(), m_mission.World()};
};

TEST_F(TipSimulatorTest, PatternKeysStopAtTheFirstGap)
{
    EXPECT_EQ(m_tips.GetTipKeys("tipt_plain_*"), (std::vector<std::string>{"tipt_plain_0", "tipt_plain_1"}));
    EXPECT_EQ(m_tips.GetTipKeys("tipt_prio_a"), (std::vector<std::string>{"tipt_prio_a"}));
}

// Unseen priority tips come first, highest first and the first of equals next; once
// shown they still join the random draw. A pattern used as a priority tip and a tip
// naming no encounter are logged and left out instead of ending the encounter's start.
TEST_F(TipSimulatorTest, PriorityTipsComeFirstThenJoinTheDraw)
{
    test::LogCapture log;
    EXPECT_EQ(m_tips.ChooseTip(), "tipt_prio_c");
    EXPECT_TRUE(m_mission.Context().GetCampaign().GetTipNames().contains("tipt_prio_c"));
    EXPECT_EQ(m_tips.ChooseTip(), "tipt_prio_a");
    EXPECT_EQ(m_tips.ChooseTip(), "tipt_prio_b");

    const std::set<std::string> expected{"tipt_plain_0", "tipt_plain_1", "tipt_prio_a", "tipt_prio_b", "tipt_prio_c"};
    std::set<std::string> drawn;
    for (int i = 0; i < 200; ++i) {
        drawn.insert(m_tips.ChooseTip());
    }
    EXPECT_EQ(drawn, expected);

    const auto logged = [&](const std::string& part) {
        for (const std::string& line : log.m_lines) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(logged("tipt_pattern_*"));
    EXPECT_TRUE(logged("tipt_no_such_encounter"));
}

TEST_F(TipSimulatorTest, StartTipColoursThePrefix)
{
    m_mission.Context().GetCampaign().GetTipNames().insert({"tipt_prio_a", "tipt_prio_b", "tipt_prio_c"});
    m_tips.StartTip();
    const TipState& tip = m_mission.World().m_tipState;
    const std::string prefix = "{color 0.54,0.91,1.0,1}Tipp\xC3\xBC:{color reset} ";
    ASSERT_EQ(tip.m_text.substr(0, prefix.size()), prefix);
    const std::set<std::string> texts{"zero", "one", "a", "b", "c"};
    EXPECT_TRUE(texts.contains(tip.m_text.substr(prefix.size()))) << tip.m_text;
    EXPECT_EQ(tip.m_timer, 0.5f);
}

// The tip runs: 0.5 s wait, the prefix typed by code points, 1 s pause, the rest typed
// up to the laid-out glyph count, 3 s hold, 4 s fade. Without a glyph count beyond the
// prefix (the presentation never laid it out) it must still hold and fade rather than
// wait for ever.
TEST_F(TipSimulatorTest, TypesHoldsAndFadesWhateverTheGlyphCount)
{
    struct Case
    {
        const char* label;
        uint64_t glyphCount;
        uint64_t revealedAtHold;
    };
    const Case cases[] = {
        {"laid out", kPrefixCharacters + 4, kPrefixCharacters + 4},
        {"never laid out", 0, kPrefixCharacters},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TipState& tip = m_mission.World().m_tipState;
        m_tips.StartTip();
        tip.m_glyphCount = c.glyphCount;
        const FrameTime frame{0.01f, 0.0, false};
        float elapsed = 0.0f;
        std::vector<int32_t> states{tip.m_state};
        float holdStart = -1.0f;
        float fadeStart = -1.0f;
        uint64_t revealedAtHold = 0;
        while (!tip.m_text.empty() && elapsed < 30.0f) {
            m_tips.Update(frame);
            elapsed += frame.m_step;
            if (!tip.m_text.empty() && tip.m_state != states.back()) {
                states.push_back(tip.m_state);
                if (tip.m_state == 3) {
                    holdStart = elapsed;
                    revealedAtHold = tip.m_revealed;
                } else if (tip.m_state == 4) {
                    fadeStart = elapsed;
                    EXPECT_EQ(tip.m_fadeDuration, 4.0f);
                }
            }
        }
        EXPECT_TRUE(tip.m_text.empty()) << "still showing after " << elapsed << " s";
        EXPECT_EQ(states, (std::vector<int32_t>{0, 1, 2, 3, 4}));
        EXPECT_EQ(revealedAtHold, c.revealedAtHold);
        EXPECT_NEAR(fadeStart - holdStart, 3.0f, 0.05f);
        EXPECT_NEAR(elapsed - fadeStart, 4.0f, 0.05f);
        EXPECT_EQ(tip.m_total, 0u);
    }
}

} // namespace
} // namespace zov
