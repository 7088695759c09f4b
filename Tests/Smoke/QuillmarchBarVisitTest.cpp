// A visit to the bar in the real program, played by the scripted inputs of
// bar_visit.inputs from a fixed seed with the bar as the encounter: the captain walks
// across from his ship, talks to the drifter, hires him and buys a tin of rations at the
// counter, and the slot holds all three.

#include "Persistent.h"
#include "ScriptedMission.h"
#include "TestEnvironment.h"
#include "mapped_const_string_ref.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace zov {
namespace {

namespace fs = std::filesystem;

using QuillmarchBarVisitTest = test::ScriptedMissionTest;

TEST_F(QuillmarchBarVisitTest, TalksHiresAndBuysAndTheSlotKeepsIt)
{
    const fs::path script = test::SourceDir() / "Tests" / "Smoke" / "bar_visit.inputs";
    const int updates = test::LastScriptedUpdate(script) + 200;
    ASSERT_GT(updates, 200) << script;
    const auto [status, output] =
        Run("visit", "-fixedstep -seed 1 -set Debug.SetEncounter encounter_bar -quitafter " + std::to_string(updates) +
                         " -drawevery " + std::to_string(test::kUndrawnUpdates) + " -inputscript '" + script.string() + "'");
    ASSERT_EQ(status, 0) << output;
    EXPECT_EQ(output.find("Input script"), std::string::npos) << output;

    const std::string slot = test::ReadFileBytes(m_root / "visit" / "savegame_000.dat");
    ASSERT_FALSE(slot.empty()) << output;
    const std::unique_ptr<Persistent> campaign = test::ReadSlotCampaign(m_root / "Resources", slot);
    // The talk was the drifter's ask-first conversation, and the hire made him crew.
    EXPECT_EQ(campaign->GetPlayedPersonaConversations().count(InternString("conversation_drifter_ask")), 1u);
    EXPECT_NE(campaign->GetInventory().GetCrewList().FindId("drifter"), 0) << output;
    EXPECT_EQ(campaign->GetCrewRoster().GetMembers().count("drifter"), 1u);
    // The counter's tin, bought once.
    EXPECT_EQ(campaign->GetInventory().GetItemList().CountName("ration_tin"), 1);
    // The campaign's 200 at the start, less the drifter's 120 and the tin's 40.
    EXPECT_EQ(campaign->GetMoney(), 40);
}

} // namespace
} // namespace zov
