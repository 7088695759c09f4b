/*
 * Loads the shipped definitions from the Resources folder and checks the bark data from both
 * sides. The pass over the actors requires a language text for each line and gathers the event
 * names into a set. The later pass over the bark definitions requires each name to be in that set,
 * so the set has to be complete before it starts.
 */
#include "ActorDefinition.h"
#include "BarkDefinition.h"
#include "DefinitionLoader.h"
#include "GameDefinitions.h"
#include "LanguageTextKeys.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "WorldTextDefinition.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace zov {
namespace {

// Every line a shipped actor may speak has an English text, every tuned event is one
// some actor speaks, and the world text barks show in exists.
TEST(BarkSampleContent, ActorLinesAndTunedEventsMeet)
{
    test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("BarkSampleContent") / "User");
    RegisterGameDefinitions();
    // A failed load ends the test here, since everything below reads the loaded tables.
    ASSERT_NO_THROW(LoadDefinitionGroup(2));
    ASSERT_NO_THROW(LoadDefinitionGroup(3));

    EXPECT_NE(WorldTextDefinition::GetTable().Find("speak_bark"), nullptr);
    const std::set<std::string> texts = test::AllLanguageTextKeys();
    const DefinitionTable<ActorDefinition>& actors = ActorDefinition::GetTable();
    std::set<std::string> spoken;
    for (size_t i = 0; i < actors.GetCount(); ++i) {
        const ActorDefinition& actor = actors.GetAt(i);
        for (const auto& [event, lines] : actor.m_barks) {
            spoken.insert(event.c_str());
            for (const mapped_const_string_ref& line : lines) {
                EXPECT_TRUE(texts.count(line.c_str()) == 1) << actor.GetName().c_str() << ": " << line.c_str();
            }
        }
    }
    for (const char* crew : {"marlow", "crew_robot"}) {
        const ActorDefinition* actor = actors.Find(crew);
        ASSERT_NE(actor, nullptr) << crew;
        // This only proves that the event key exists; a "death" entry with an empty line list
        // would pass too.
        EXPECT_GT(actor->m_barks.count(InternString("death")), 0u) << crew;
    }
    const DefinitionTable<BarkDefinition>& barks = BarkDefinition::GetTable();
    for (size_t i = 0; i < barks.GetCount(); ++i) {
        const BarkDefinition& bark = barks.GetAt(i);
        EXPECT_TRUE(spoken.count(bark.GetName().c_str()) == 1) << bark.GetName().c_str();
        // Both ends are allowed, so 0 and 1 pass.
        EXPECT_GE(bark.m_probability, 0.0f);
        EXPECT_LE(bark.m_probability, 1.0f);
    }
}

} // namespace
} // namespace zov
