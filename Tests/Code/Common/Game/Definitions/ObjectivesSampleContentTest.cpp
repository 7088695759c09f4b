/*
 * Loads the shipped objective, modal, tutorial, popup, tip and ranking definitions from the
 * resource folder and checks them against the English text file. The test mounts the folder,
 * touches the tables, loads groups 2 and 3, and only then looks entries up. The keys collected
 * from the CSV are the shared reference for the text checks. Changing the shipped content can
 * therefore require a change here.
 */
#include "DefinitionLoader.h"
#include "InputDeviceType.h"
#include "MissionObjectiveDefinition.h"
#include "ModalDefinition.h"
#include "RankingDefinition.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "TipDefinition.h"
#include "TutorialDefinition.h"
#include "TutorialPopupDefinition.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

namespace zov {
namespace {

// Collects the first column of the tab-separated file, skipping empty lines and those starting
// with '#'. A line without a tab is taken whole, because substr then runs to its end. If the file
// can't be opened the set stays empty and the key checks fail.
std::set<std::string> ObjectiveTextKeys()
{
    std::set<std::string> keys;
    std::ifstream file(test::SourceDir() / "Resources" / "Bundle" / "Language" / "english_objectives.csv");
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line[0] != '#') {
            keys.insert(line.substr(0, line.find('\t')));
        }
    }
    return keys;
}

// The shipped objectives, modals, tutorials, popups, tips and rankings load through the
// real group loads, and every text they name has its key.
TEST(ObjectivesSampleContent, LoadsWithTheirTextKeys)
{
    // Mounted before anything is loaded, with a fresh temporary directory for the user folder.
    test::TempBundle::MountFolder(test::SourceDir() / "Resources",
                                  test::FreshTempDir("ObjectivesSampleContent") / "User");
    // These references are taken before the loads and read after them. The ranking table's result
    // is dropped, so that call is made for its effect alone.
    const auto& objectives = MissionObjectiveDefinition::GetTable();
    const auto& modals = ModalDefinition::GetTable();
    const auto& tutorials = TutorialDefinition::GetTable();
    const auto& popups = TutorialPopupDefinition::GetTable();
    const auto& tips = TipDefinition::GetTable();
    RankingDefinition::GetTable();
    ASSERT_NO_THROW(LoadDefinitionGroup(2));
    ASSERT_NO_THROW(LoadDefinitionGroup(3));

    const std::set<std::string> keys = ObjectiveTextKeys();
    EXPECT_EQ(objectives.Get("kill_any").m_type, MissionObjectiveType::KillAny);
    EXPECT_EQ(objectives.Get("evacuate").m_type, MissionObjectiveType::Evacuate);
    EXPECT_EQ(MissionObjectiveDefinition::GetMissionInfo("evacuate").m_requires, "kill_any");
    // Counts the objectives that belong to an exclusion group; exactly one is expected in the
    // shipped set.
    size_t exclusive = 0;
    for (size_t i = 0; i < objectives.GetCount(); ++i) {
        const MissionObjectiveDefinition& objective = objectives.GetAt(i);
        EXPECT_TRUE(keys.count(objective.m_string.c_str())) << objective.m_string.c_str();
        EXPECT_TRUE(keys.count(objective.m_description.c_str())) << objective.m_description.c_str();
        exclusive += objective.m_missionInfo.m_exclusionGroups.empty() ? 0 : 1;
    }
    EXPECT_EQ(exclusive, 1u);

    const ModalDefinition& modal = modals.Get("modal_bribe_guard");
    EXPECT_TRUE(modal.IsQuestion());
    // Asserted because both replies are indexed just below.
    ASSERT_EQ(modal.m_replies.size(), 2u);
    for (const std::string& text : {modal.m_title, modal.m_text, modal.m_replies[0], modal.m_replies[1]}) {
        EXPECT_TRUE(keys.count(text)) << text;
    }
    // The first reply, paying, answers 1.
    ASSERT_EQ(modal.m_responseRequirements.at(1).size(), 1u);
    EXPECT_EQ(modal.m_responseRequirements.at(1)[0].m_name, "Money");

    const TutorialDefinition& tutorial = tutorials.Get("tutorial_move");
    // Each input device needs an indicator of its own, since its text is checked separately.
    for (const int32_t flavour : {InputDeviceMouseAndKeyboard, InputDeviceGamepadGeneric}) {
        ASSERT_NE(tutorial.GetFirstIndicator(flavour), nullptr);
        EXPECT_TRUE(keys.count(tutorial.GetFirstIndicator(flavour)->m_text)) << flavour;
    }
    // The popups the rules show by name: a missing one is silently never shown.
    for (const char* name : {"popup_first_dock", "ability_flanker", "sniper_no_move_shoot"}) {
        const TutorialPopupDefinition* popup = popups.Find(name);
        ASSERT_NE(popup, nullptr) << name;
        EXPECT_TRUE(keys.count(popup->m_headerId.c_str())) << name;
        EXPECT_TRUE(keys.count(popup->m_descriptionId.c_str())) << name;
    }
    EXPECT_TRUE(keys.count("tip_cover_0"));
    // The '*' is a literal part of the entry's name in this lookup, while the text file holds
    // numbered keys such as "tip_cover_0".
    EXPECT_EQ(tips.Get("tip_cover_*").m_startEncounter, "encounter_first");
    // Priority tips name one key each; the plain pattern stops at its gap after tip_1.
    for (size_t i = 0; i < tips.GetCount(); ++i) {
        const TipDefinition& tip = tips.GetAt(i);
        // A tip with a priority of at least 1 uses its name directly as the text key, so it can't
        // contain a '*'.
        if (tip.m_priority >= 1) {
            EXPECT_EQ(tip.m_name.find('*'), std::string::npos) << tip.m_name;
            EXPECT_TRUE(keys.count(tip.m_name)) << tip.m_name;
        }
    }
    for (const char* key : {"tip_prefix", "tip_0", "tip_1", "tip_3"}) {
        EXPECT_TRUE(keys.count(key)) << key;
    }
    // The gap is deliberate content: adding "tip_2" would join "tip_3" to the plain run of tips.
    EXPECT_FALSE(keys.count("tip_2"));
    const TutorialDefinition& shoot = tutorials.Get("tutorial_shoot");
    for (const int32_t flavour : {InputDeviceMouseAndKeyboard, InputDeviceGamepadGeneric}) {
        // The loop checks the indicators it is given; an empty result would pass.
        for (const TutorialIndicatorInfo& indicator : shoot.FindIndicators("", flavour)) {
            EXPECT_TRUE(keys.count(indicator.m_text)) << indicator.m_text;
        }
    }
    // Both entries: the campaign's and the citadel's.
    EXPECT_EQ(RankingDefinition::GetTotal()->m_reputationGold, 410);
}

} // namespace
} // namespace zov
