#include "ArchiveBytes.h"
#include "ArchiveIO.h"
#include "CampaignTables.h"
#include "CrewRoster.h"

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

    static Bytes Saved(const CrewRoster& roster)
    {
        OutputArchive archive(64);
        roster.Save(archive);
        return WrittenBytes(archive);
    }

    static std::string LoadText(const Bytes& bytes)
    {
        return CorruptDataText(bytes, [](InputArchive& archive) { CrewRoster().Load(archive); });
    }
};

TEST_F(CrewRosterTest, CoversEveryPersona)
{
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

    const Bytes bytes = Saved(saved);
    InputArchive archive = ArchiveOver(bytes);
    CrewRoster loaded;
    loaded.Load(archive);
    EXPECT_EQ(loaded, saved);
    EXPECT_EQ(archive.Remaining(), 0u);

    // A save from before a persona existed gets it on load.
    const Bytes empty = {0, 0};
    InputArchive old = ArchiveOver(empty);
    loaded.Load(old);
    EXPECT_EQ(loaded, CrewRoster());
}

TEST_F(CrewRosterTest, DamagedRecordsFailWithTheirTexts)
{
    // marlow's member record: version, no experience, persona name.
    const Bytes member = {0, 0, 6, 'm', 'a', 'r', 'l', 'o', 'w'};
    Bytes repeated = {0, 2, 1, 'm'};
    repeated.insert(repeated.end(), member.begin(), member.end());
    repeated.insert(repeated.end(), {1, 'm'});
    repeated.insert(repeated.end(), member.begin(), member.end());

    EXPECT_EQ(LoadText({0, 1, 1, 'm', 0, 0, 5, 'g', 'h', 'o', 's', 't'}), "Invalid persona definition");
    EXPECT_EQ(LoadText(repeated), "Duplicate key in map");
    EXPECT_EQ(LoadText({0, 1, 1, 'm', 0, 2, 1, 't', 1, 0, 0, 0, 1, 't', 2, 0, 0, 0}), "Duplicate key in map");
    EXPECT_EQ(LoadText({0, 1, 1, 'm', 1}), "Invalid version");

    CrewRoster saved;
    saved.Find("robot")->SetUpgradeValue("combat", 1); // the robot has no track: nothing stored
    saved.Find("marlow")->SetUpgradeValue("combat", 1);
    const Bytes bytes = Saved(saved);
    for (size_t size = 0; size < bytes.size(); ++size) {
        EXPECT_FALSE(LoadText(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(size))).empty()) << size;
    }
}

} // namespace
} // namespace zov
