/*
 * Checks crew experience from the saved record to its effect on an actor. The first fixture loads
 * the shared campaign tables once, and its tests drive a CrewRoster directly: persona coverage,
 * save records, and the step from experience values to levels and perks. The second fixture
 * inherits those tables and owns a roster, an inventory and a source list, which Make hands to
 * MakeActorDefinitionWithOverrides. Its tests set experience or loadout slots first, then call
 * Make and check the definition and the sources left behind. FakeLiveActor supplies perks and
 * modifier counts where a mission's actor is wanted.
 */
#include "ArchiveBytes.h"
#include "ArchiveIO.h"
#include "CampaignTables.h"
#include "ActorOverrides.h"
#include "CrewRoster.h"
#include "Inventory.h"
#include "LiveActorView.h"

#include <gtest/gtest.h>

namespace zov {
namespace {

using test::ArchiveOver;
using test::Bytes;
using test::CorruptDataText;
using test::WrittenBytes;

class CrewRosterTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { test::LoadCampaignTables(); }
    static void TearDownTestSuite() { test::ClearGameDefinitions(); }

    // Gives the error text of loading the bytes into a throwaway roster; a load that succeeds
    // gives an empty text.
    static std::string LoadText(const Bytes& bytes)
    {
        return CorruptDataText(bytes, [](InputArchive& archive) { CrewRoster().Load(archive); });
    }
};

TEST_F(CrewRosterTest, CoversEveryPersona)
{
    // A new roster already holds a member for each persona, so a defined name needs no add before
    // Find; an unknown name gives null.
    const CrewRoster roster;
    ASSERT_EQ(roster.GetMembers().size(), PersonaDefinition::GetTable().GetCount());
    ASSERT_NE(roster.Find("marlow"), nullptr);
    EXPECT_EQ(roster.Find("marlow")->GetPersona(), PersonaDefinition::GetTable().Find("marlow"));
    EXPECT_EQ(roster.Find("nobody"), nullptr);
}

TEST_F(CrewRosterTest, SavesAndLoadsTheExperience)
{
    CrewRoster saved;
    saved.Find("marlow")->SetUpgradeValue("combat", 150);
    saved.Find("marlow")->SetUpgradeValue("tech", 55);

    const Bytes bytes = test::SavedBytes(saved);
    InputArchive archive = ArchiveOver(bytes);
    CrewRoster loaded;
    loaded.Load(archive);
    EXPECT_EQ(loaded, saved);
    EXPECT_EQ(archive.Remaining(), 0u);

    // A save from before a persona existed gets it on load.
    const Bytes empty = {0, 0};
    // Version 0 and a count of 0. Loading replaces what the roster held: the experience loaded
    // above is gone and marlow is a fresh member again.
    InputArchive old = ArchiveOver(empty);
    loaded.Load(old);
    EXPECT_EQ(loaded, CrewRoster());
}

TEST_F(CrewRosterTest, DamagedRecordsFailWithTheirTexts)
{
    // marlow's member record: version, no experience, persona name.
    const Bytes member = {0, 0, 6, 'm', 'a', 'r', 'l', 'o', 'w'};
    // Version 0 and two members, both under the key 'm'. The key is stored apart from the persona
    // name inside the record, and the repeated key is what gets refused.
    Bytes repeated = {0, 2, 1, 'm'};
    repeated.insert(repeated.end(), member.begin(), member.end());
    repeated.insert(repeated.end(), {1, 'm'});
    repeated.insert(repeated.end(), member.begin(), member.end());

    // Behind the roster's version, count and key 'm' stands a member with version 0, no experience
    // and a five-letter name that the persona table lacks.
    EXPECT_EQ(LoadText({0, 1, 1, 'm', 0, 0, 5, 'g', 'h', 'o', 's', 't'}), "Invalid persona definition");
    EXPECT_EQ(LoadText(repeated), "Duplicate key in map");
    // Two experience entries for the track 't', with the values 1 and 2 as four-byte integers, low
    // byte first. The bytes stop before the persona name, so the repeat has to be reported while
    // the entries are read.
    EXPECT_EQ(LoadText({0, 1, 1, 'm', 0, 2, 1, 't', 1, 0, 0, 0, 1, 't', 2, 0, 0, 0}), "Duplicate key in map");
    EXPECT_EQ(LoadText({0, 1, 1, 'm', 1}), "Invalid version");

    CrewRoster saved;
    saved.Find("robot")->SetUpgradeValue("combat", 1); // the robot has no track: nothing stored
    saved.Find("marlow")->SetUpgradeValue("combat", 1);
    const Bytes bytes = test::SavedBytes(saved);
    CrewRoster kept = saved;
    // One byte short, so the failure comes at the very end of the record. The members must still
    // be untouched by then, or kept would differ from saved.
    InputArchive truncated = ArchiveOver(Bytes(bytes.begin(), bytes.end() - 1));
    EXPECT_THROW(kept.Load(truncated), InputArchive::CorruptData);
    EXPECT_EQ(kept, saved);
    // Each shorter prefix, down to no bytes at all, has to fail with a text; none may pass as a
    // smaller valid roster.
    for (size_t size = 0; size < bytes.size(); ++size) {
        EXPECT_FALSE(LoadText(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(size))).empty()) << size;
    }
}

TEST_F(CrewRosterTest, LevelsFollowTheTrackThresholds)
{
    CrewRoster roster;
    CrewMember& marlow = *roster.Find("marlow");
    struct Case
    {
        const char* track;
        int32_t value;
        int32_t level;
    };
    // Combat 299 still gives level 1, and 300 goes straight to 3. Tech 10 gives -1, below the
    // first threshold, while a track the persona lacks gives 0, so level 0 does not prove that a
    // track exists.
    const Case cases[] = {
        {"combat", 0, 0}, {"combat", 100, 1}, {"combat", 299, 1},   {"combat", 300, 3},
        {"tech", 10, -1}, {"tech", 50, 0},    {"no_track", 500, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(marlow.LevelFromValue(c.track, c.value), c.level) << c.track << " " << c.value;
    }
    // Nothing is stored for marlow yet and his combat level is 0, but GetUpgradeValue gives 300
    // and 60. It cannot be read as the experience earned so far.
    EXPECT_EQ(marlow.GetUpgradeLevel("combat"), 0);
    EXPECT_EQ(marlow.GetUpgradeValue("combat"), 300);
    EXPECT_EQ(marlow.GetUpgradeValue("tech"), 60);
    EXPECT_EQ(marlow.GetUpgradeValue("no_track"), 0);

    marlow.SetUpgradeValue("combat", 150);
    marlow.SetUpgradeValue("tech", 60);
    marlow.SetUpgradeValue("no_track", 5);
    // The value for no_track was dropped, which leaves combat and tech.
    EXPECT_EQ(marlow.GetExperience().size(), 2u);
    EXPECT_EQ(marlow.GetLevelEntry("combat", 2)->m_perk, InternString("manual_trick"));
    // Combat 300 gave level 3 above, yet entry 2 is the last one. A level used as an entry index
    // can therefore give null, as -1 does.
    EXPECT_EQ(marlow.GetLevelEntry("combat", 3), nullptr);
    EXPECT_EQ(marlow.GetLevelEntry("combat", -1), nullptr);
    std::vector<const PersonaLevel*> unlocked;
    // Combat 150 unlocks tough but not manual_trick, and tech 60 unlocks stacking.
    marlow.CollectAllEntries(unlocked);
    ASSERT_EQ(unlocked.size(), 2u);
    EXPECT_EQ(unlocked[0]->m_perk, InternString("tough"));
    EXPECT_EQ(unlocked[1]->m_perk, InternString("stacking"));
}

// A mission's actor as the overrides see it.
class FakeLiveActor : public LiveActorView
{
public:
    void CollectPerkNames(std::vector<mapped_const_string_ref>& names) const override
    {
        names.insert(names.end(), m_perks.begin(), m_perks.end());
    }
    // Only burning has instances here; other modifiers count 0.
    int32_t CountModifierInstances(mapped_const_string_ref modifier) const override
    {
        return modifier == InternString("burning") ? m_burning : 0;
    }

    std::vector<mapped_const_string_ref> m_perks;
    int32_t m_burning = 0;
};

class ActorOverridesTest : public CrewRosterTest
{
protected:
    // Builds the definition from the fixture's own roster and inventory and leaves the sources of
    // that call in m_sources. The result is null for an unknown actor.
    std::shared_ptr<ActorDefinition> Make(const char* actor, const char* difficulty, bool playerSide,
                                          const LiveActorView* live = nullptr, bool skipPerks = false)
    {
        return MakeActorDefinitionWithOverrides(actor, m_inventory, difficulty, m_roster, m_sources, live, skipPerks,
                                                playerSide);
    }

    Inventory m_inventory;
    CrewRoster m_roster;
    std::vector<ModifierSource> m_sources;
};

TEST_F(ActorOverridesTest, HitPointsNeverFallBelowOne)
{
    m_roster.Find("marlow")->SetUpgradeValue("combat", 300);
    const auto actor = Make("marlow", "Hard", true);
    ASSERT_NE(actor, nullptr);
    // tough and fragile take 50 of 40; the manual perk gives nothing.
    EXPECT_EQ(actor->m_hitPoints, 1);
    EXPECT_FLOAT_EQ(actor->m_hurtMultiplier, 2.0f);
    EXPECT_EQ(m_sources.size(), 2u);
    // The overrides go into a separate definition: the table's marlow keeps his 40 for the next
    // call.
    EXPECT_EQ(ActorDefinition::GetTable().Get("marlow").m_hitPoints, 40);
}

TEST_F(ActorOverridesTest, PerksUtilitiesAndDifficultyCombine)
{
    m_roster.Find("marlow")->SetUpgradeValue("combat", 100);
    m_roster.Find("marlow")->SetUpgradeValue("tech", 60);
    m_inventory.GetCrewList().Add("marlow");
    const int32_t vest = m_inventory.GetItemList().Add("vest");
    const int32_t boots = m_inventory.GetItemList().Add("boots");
    Loadout& loadout = m_inventory.GetOrAddLoadout("marlow");
    // The slots take the ids that Add returned, not item names.
    loadout.m_utilityId1 = vest;
    loadout.m_utilityId2 = boots;

    const auto actor = Make("marlow", "Easy", true);
    ASSERT_NE(actor, nullptr);
    // 40 - 30 (tough) + 5 (vest), then x1.5 for the player on Easy, truncated.
    EXPECT_EQ(actor->m_hitPoints, 22);
    EXPECT_FLOAT_EQ(actor->m_runDistance, 1.5f);
    EXPECT_EQ(actor->m_jumpHeight, 4);
    EXPECT_EQ(actor->m_immuneTo.count(InternString("fire")), 1u);
    EXPECT_EQ(actor->m_weaponClasses,
              (std::vector<mapped_const_string_ref>{InternString("pistol"), InternString("rifle")}));
    // The first argument is the value without overrides. A source switches Stealthy on; none
    // touches Flying, so the answer there is whatever was passed in.
    EXPECT_TRUE(HasPropertyOverride(false, m_sources, "Stealthy"));
    EXPECT_FALSE(HasPropertyOverride(false, m_sources, "Flying"));
    EXPECT_TRUE(HasPropertyOverride(true, m_sources, "Flying"));

    // Skipping perks leaves the utilities.
    EXPECT_EQ(Make("marlow", "Hard", true, nullptr, true)->m_hitPoints, 45);
    // Only vest and boots remain. The tough source of the first call is gone, so each call starts
    // the list over instead of adding to it.
    EXPECT_EQ(m_sources.size(), 2u);
    EXPECT_EQ(Make("nobody", "Hard", true), nullptr);
}

TEST_F(ActorOverridesTest, ALiveActorGivesItsPerksAndModifierInstances)
{
    FakeLiveActor live;
    live.m_perks = {InternString("stacking"), InternString("manual_trick")};
    live.m_burning = 3;
    // marlow has no experience yet, so stacking can only come from the live actor. Three burning
    // instances give 6, two for each.
    EXPECT_EQ(Make("marlow", "Hard", true, &live)->m_damageShrug, 6);
    // Without a live actor a modifier perk counts for nothing.
    m_roster.Find("marlow")->SetUpgradeValue("tech", 60);
    EXPECT_EQ(Make("marlow", "Hard", true)->m_damageShrug, 0);
}

TEST_F(ActorOverridesTest, EnemiesTakeTheirDifficultyEntryAndRoundUp)
{
    struct Case
    {
        const char* difficulty;
        int32_t hitPoints;
    };
    // 7 x 0.5 on Easy; 9 x 1.25 on Hard.
    for (const Case c : {Case{"Easy", 4}, Case{"Hard", 12}}) {
        // 3.5 becomes 4 and 11.25 becomes 12. The player's 22.5 above was cut to 22, so the two
        // sides cannot share one rounding.
        EXPECT_EQ(Make("robot", c.difficulty, false)->m_hitPoints, c.hitPoints) << c.difficulty;
    }
}

} // namespace
} // namespace zov
