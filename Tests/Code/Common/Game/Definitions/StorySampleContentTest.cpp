/*
 * Checks the sample story data as a whole, by following names from one definition table into
 * another. One test mounts the resources, loads three definition groups, then walks quests, one
 * location, conversations and cutscenes in turn. A name is looked up in its table, a text in a key
 * set taken from the language file, and a sprite set through the file system. The mount has to
 * come first, and the global random has to exist before dialogs are fetched.
 */
#include "ActorDefinition.h"
#include "BundleDefinition.h"
#include "ConversationDefinition.h"
#include "CutsceneDefinition.h"
#include "DefinitionLoader.h"
#include "DialogDefinition.h"
#include "EncounterDefinition.h"
#include "FileHandler.h"
#include "LanguageTextKeys.h"
#include "QuestDefinition.h"
#include "Random.h"
#include "SpaceLocationDefinition.h"
#include "TempBundle.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

namespace zov {
namespace {

// The shipped quests, locations, conversations and cutscenes load through the real group
// loads, name what exists, and every text key they use is in the story's language file.
TEST(StorySampleContent, LoadsWithTheNamesAndTextsTheyUse)
{
    // The second folder is a fresh temp directory, so the test does not use a User folder left by
    // an earlier run.
    test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("StorySampleContent") / "User");
    // The tables are bound as references before the group loads, so the loads below fill these
    // same objects.
    const DefinitionTable<CutsceneDefinition>& cutscenes = CutsceneDefinition::GetTable();
    const DefinitionTable<QuestDefinition>& quests = QuestDefinition::GetTable();
    const DefinitionTable<SpaceLocationDefinition>& locations = SpaceLocationDefinition::GetTable();
    const DefinitionTable<ConversationDefinition>& conversations = ConversationDefinition::GetTable();
    const DefinitionTable<EncounterDefinition>& encounters = EncounterDefinition::GetTable();
    const DefinitionTable<BundleDefinition>& bundles = BundleDefinition::GetTable();
    const DefinitionTable<ActorDefinition>& actors = ActorDefinition::GetTable();
    ASSERT_NO_THROW(LoadDefinitionGroup(1));
    ASSERT_NO_THROW(LoadDefinitionGroup(2));
    ASSERT_NO_THROW(LoadDefinitionGroup(3));
    const std::set<std::string> keys = test::LanguageTextKeys("english_story.csv");
    CreateGlobalRandom(3); // the random dialogs draw from it, as in the game

    // With no quests the loop below would pass without checking anything.
    ASSERT_GE(quests.GetCount(), 1u);
    for (size_t i = 0; i < quests.GetCount(); ++i) {
        const QuestDefinition& quest = quests.GetAt(i);
        // An empty name means the quest has no such link; only a name that is given must resolve.
        // The same goes for the encounter and the map conversation.
        EXPECT_TRUE(quest.m_unlockedBy.empty() || quests.Find(quest.m_unlockedBy)) << quest.GetName().c_str();
        EXPECT_TRUE(quest.m_encounter.empty() || encounters.Find(quest.m_encounter)) << quest.GetName().c_str();
        EXPECT_TRUE(quest.m_mapConversation.empty() || conversations.Find(quest.m_mapConversation));
    }

    const SpaceLocationDefinition& location = locations.Get("location_drift");
    EXPECT_NE(bundles.Find(location.m_bundle), nullptr);
    EXPECT_NE(conversations.Find(location.m_unlockConversation), nullptr);
    for (const mapped_const_string_ref& key : {location.m_lockedLocalizedNameId, location.m_lockedLocalizedDescId,
                                               location.m_localizedNameId, location.m_localizedDescId}) {
        EXPECT_TRUE(keys.count(key.c_str())) << key.c_str();
    }

    // The briefing is pinned more tightly than the other conversations: exactly three dialogs, a
    // modal, and a conversation that exists behind each modal response.
    const ConversationDefinition& briefing = conversations.Get("conversation_briefing");
    EXPECT_EQ(briefing.GetDialogCount(), 3);
    EXPECT_FALSE(briefing.m_modal.empty());
    for (const auto& [response, next] : briefing.m_postModalConversations) {
        EXPECT_NE(conversations.Find(next), nullptr) << response;
    }
    for (size_t i = 0; i < conversations.GetCount(); ++i) {
        for (const auto& entry : conversations.GetAt(i).m_sequence) {
            // Kept in a local so that the lines and the FindLine lookups below concern the same
            // dialog; a random entry need not give the same one on a second call.
            const auto dialog = entry->GetDialog();
            for (const DialogLine& line : dialog->GetLines()) {
                EXPECT_TRUE(line.m_speaker.empty() || actors.Find(line.m_speaker)) << line.m_speaker.c_str();
                EXPECT_TRUE(keys.count(line.m_text.c_str())) << line.m_text.c_str();
                for (const mapped_const_string_ref& next : line.m_responses) {
                    // A response names a line of the same dialog. Index 0 is a valid hit, so the
                    // test is for zero or more, not for non-zero.
                    EXPECT_TRUE(next.empty() || dialog->FindLine(next) >= 0) << next.c_str();
                }
            }
        }
    }

    // The extras offer every cutscene: each must have its scene and its texts.
    ASSERT_GT(cutscenes.GetCount(), 0u);
    for (size_t i = 0; i < cutscenes.GetCount(); ++i) {
        const CutsceneDefinition& cutscene = cutscenes.GetAt(i);
        const std::string name = cutscene.GetName().c_str();
        EXPECT_TRUE(keys.count(cutscene.m_localizedNameId.c_str())) << name;
        // Looked up through FileHandler, so the path is resolved against the mounted resources.
        EXPECT_TRUE(FileHandler::FileExists(cutscene.m_spriteSet + "/spriteset.dat")) << name << ": " << cutscene.m_spriteSet;
        for (const CutsceneDefinition::Entry& entry : cutscene.m_entries) {
            for (const CutsceneDefinition::Text& text : entry.m_texts) {
                EXPECT_TRUE(keys.count(text.m_name)) << name << ": " << text.m_name;
            }
        }
    }
    DestroyGlobalRandom();
}

} // namespace
} // namespace zov
