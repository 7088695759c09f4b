/*
 * Checks how asset sets are read from XML: the persistence keyword, and one entry per child
 * element with its type, path and folder flag. The first test feeds a parsed document straight
 * into a local table, while the second goes through the mounted resources and the group loader.
 */
#include "AssetSetDefinition.h"

#include "Asset.h"
#include "DefinitionLoader.h"
#include "TempBundle.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

namespace zov {
namespace {

TEST(AssetSetDefinition, ReadsEntriesInDocumentOrder)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(R"(<AssetSets>
      <AssetSet Name="mixed" Persistence="high">
        <SpriteSet Folder="true">Sprites/Units</SpriteSet>
        <!-- a comment is no entry -->
        <Texture>UI/cursor</Texture>
        <Font Folder="0">Fonts/main</Font>
        <Empty/>
      </AssetSet>
      <AssetSet Name="plain"/>
      <AssetSet Name="capital" Persistence="Forever"/>
      <AssetSet Name="forever" Persistence="forever"/>
    </AssetSets>)"));
    // The empty path names no file, so the entries come only from the LoadDefinitionEntries call
    // below.
    DefinitionTable<AssetSetDefinition> table("AssetSets", "AssetSet", "@Name", "", 1);
    LoadDefinitionEntries(table, document.document_element(), "assetsets.xml");

    const AssetSetDefinition& mixed = table.Get("mixed");
    EXPECT_EQ(mixed.GetPersistence(), Asset::kPersistenceState);
    // The XML comment is skipped, but the empty element still counts as an entry with an empty
    // path.
    ASSERT_EQ(mixed.GetEntries().size(), 4u);
    const struct
    {
        const char* type;
        const char* path;
        bool folder;
    } expected[] = {
        {"SpriteSet", "Sprites/Units", true},
        {"Texture", "UI/cursor", false},
        {"Font", "Fonts/main", false},
        {"Empty", "", false},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(mixed.GetEntries()[i].type, expected[i].type) << i;
        EXPECT_EQ(mixed.GetEntries()[i].path, expected[i].path) << i;
        EXPECT_EQ(mixed.GetEntries()[i].folder, expected[i].folder) << i;
    }
    EXPECT_EQ(table.Get("plain").GetPersistence(), Asset::kPersistenceNormal);
    EXPECT_TRUE(table.Get("plain").GetEntries().empty());
    // The keyword is case-sensitive: "Forever" is unknown and gives the normal persistence, just
    // as a missing attribute does.
    EXPECT_EQ(table.Get("capital").GetPersistence(), Asset::kPersistenceNormal);
    EXPECT_EQ(table.Get("forever").GetPersistence(), Asset::kPersistenceForever);
}

TEST(AssetSetDefinition, TheSampleFileLoadsWithItsGroup)
{
    test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("AssetSetDefinitionUser"));
    // Called only for its effect, so that the table exists before its group is loaded.
    AssetSetDefinition::GetTable();
    LoadDefinitionGroup(1);
    const AssetSetDefinition* frontend = AssetSetDefinition::GetTable().Find("frontend");
    ASSERT_NE(frontend, nullptr);
    EXPECT_EQ(frontend->GetPersistence(), Asset::kPersistenceState);
    // Has to stop the test here, since front() on an empty list is undefined.
    ASSERT_FALSE(frontend->GetEntries().empty());
    EXPECT_EQ(frontend->GetEntries().front().type, "Texture");
}

} // namespace
} // namespace zov
