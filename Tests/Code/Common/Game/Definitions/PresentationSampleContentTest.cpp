/*
 * Loads the definition files kept in the source tree and checks that the names they use lead
 * somewhere. One test mounts the resource folder, takes the tables, loads the three definition
 * groups in order and then follows references: from a menu to its backdrop and on to the bodies,
 * from factions, modifiers and pointers to image files, and from world texts to their language
 * keys. Changing sample content can therefore fail this test without any change to code.
 */
#include "BackdropBodyDefinition.h"
#include "BackdropDefinition.h"
#include "BannerDefinition.h"
#include "BarkDefinition.h"
#include "DefinitionLoader.h"
#include "EnvironmentDefinition.h"
#include "MenuDefinition.h"
#include "ModifierDefinition.h"
#include "FactionDefinition.h"
#include "PointerDefinition.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "WorldTextDefinition.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace zov {
namespace {

// Collects the first tab-separated column of the language file, skipping blank lines and those
// starting with a hash. A line without a tab counts as a key in full. If the file cannot be opened
// the set is empty, and the failure shows later, at the world texts.
std::set<std::string> PresentationTextKeys()
{
    std::set<std::string> keys;
    std::ifstream file(test::SourceDir() / "Resources" / "Bundle" / "Language" / "english_presentation.csv");
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line[0] != '#') {
            keys.insert(line.substr(0, line.find('\t')));
        }
    }
    return keys;
}

// The shipped files load through the real group loads, with the entries that menus,
// events and the rules name, and every name they use between them present.
TEST(PresentationSampleContent, LoadsWithTheNamesOthersLookUp)
{
    test::TempBundle::MountFolder(test::SourceDir() / "Resources",
                                  test::FreshTempDir("PresentationSampleContent") / "User");
    // The references are taken before the groups are loaded and read only afterwards, so the test
    // relies on loading to fill these same tables in place.
    const DefinitionTable<EnvironmentDefinition>& environments = EnvironmentDefinition::GetTable();
    const DefinitionTable<BackdropBodyDefinition>& bodies = BackdropBodyDefinition::GetTable();
    const DefinitionTable<BackdropDefinition>& backdrops = BackdropDefinition::GetTable();
    const DefinitionTable<MenuDefinition>& menus = MenuDefinition::GetTable();
    const DefinitionTable<BannerDefinition>& banners = BannerDefinition::GetTable();
    const DefinitionTable<BarkDefinition>& barks = BarkDefinition::GetTable();
    const DefinitionTable<PointerDefinition>& pointers = PointerDefinition::GetTable();
    const DefinitionTable<FactionDefinition>& factions = FactionDefinition::GetTable();
    const DefinitionTable<ModifierDefinition>& modifiers = ModifierDefinition::GetTable();
    const DefinitionTable<WorldTextDefinition>& worldTexts = WorldTextDefinition::GetTable();
    ASSERT_NO_THROW(LoadDefinitionGroup(1));
    ASSERT_NO_THROW(LoadDefinitionGroup(2));
    ASSERT_NO_THROW(LoadDefinitionGroup(3));

    ASSERT_GT(environments.GetCount(), 0u);
    // The default environment must come first in the table, not merely exist.
    EXPECT_EQ(environments.GetAt(0).GetName(), InternString("default"));
    const EnvironmentDefinition& lit = environments.Get("default");
    // A single key would give the same light at every depth, so at least two are needed for it to
    // vary.
    EXPECT_GT(lit.GetLightKeys().size(), 1u);

    const BackdropDefinition* backdrop = backdrops.Find(menus.Get("default").m_defaultBackdrop);
    ASSERT_NE(backdrop, nullptr);
    // The loop below would pass without checking anything if the backdrop had no bodies.
    EXPECT_FALSE(backdrop->m_bodyTransforms.empty());
    for (const auto& [body, transform] : backdrop->m_bodyTransforms) {
        EXPECT_NE(bodies.Find(body), nullptr) << body.c_str();
    }
    // Covers every body in the table, including those the default backdrop does not use.
    for (size_t i = 0; i < bodies.GetCount(); ++i) {
        EXPECT_FALSE(bodies.GetAt(i).m_assetName.empty()) << bodies.GetAt(i).GetName().c_str();
    }

    for (const char* banner : {"banner_turrets_activated", "banner_alarm_time_increase", "banner_warning"}) {
        EXPECT_NE(banners.Find(banner), nullptr) << banner;
    }
    EXPECT_GT(barks.GetCount(), 0u);
    EXPECT_GT(pointers.GetCount(), 0u);
    // Both sides' health bars have their art.
    for (const char* name : {"rangers", "enemy"}) {
        const FactionDefinition& faction = factions.Get(name);
        for (const mapped_const_string_ref& texture : {faction.m_healthTextureEmpty, faction.m_healthTextureFilled}) {
            // Definitions name textures without an extension, relative to the Bundle folder.
            const std::string file = std::string(texture.c_str()) + ".png";
            EXPECT_TRUE(std::filesystem::exists(test::SourceDir() / "Resources" / "Bundle" / file))
                << name << " " << file;
        }
    }
    // The turn banner finds both sides' icons among the UI art's regions.
    const std::string uiRegions = "\n" + test::ReadFileBytes(test::SourceDir() / "Resources/Bundle/UI/ui/ui_kit.txt");
    for (const char* name : {"rangers", "enemy"}) {
        const std::string icon = factions.Get(name).m_icon.c_str();
        // Checked separately, so that a faction without an icon is reported as such and not just
        // as a missing region.
        EXPECT_FALSE(icon.empty()) << name;
        EXPECT_NE(uiRegions.find("\n" + icon + " = "), std::string::npos) << name << " " << icon;
    }
    // The status modifiers shown over actors have their icons.
    for (const char* name : {"taunt", "blind", "stun", "shielded"}) {
        const std::string file = std::string(modifiers.Get(name).GetIcon().c_str()) + ".png";
        EXPECT_TRUE(std::filesystem::exists(test::SourceDir() / "Resources" / "Bundle" / file)) << name << " " << file;
    }
    // The sample pointers zoom in from three times their size and have art for both looks.
    for (const char* name : {"objective", "subtle", "conversation"}) {
        const PointerDefinition* pointer = pointers.Find(name);
        // Stops the whole test here, since the lines below read through the pointer.
        ASSERT_NE(pointer, nullptr) << name;
        EXPECT_FLOAT_EQ(pointer->m_scaleStart, 3.0f) << name;
        EXPECT_FLOAT_EQ(pointer->m_scaleMin, 0.5f) << name;
        // Both looks need a texture: an empty name would turn into a search for a file called just
        // .png.
        for (const mapped_const_string_ref& texture : {pointer->m_arrow, pointer->m_crosshair}) {
            const std::string file = std::string(texture.c_str()) + ".png";
            EXPECT_TRUE(std::filesystem::exists(test::SourceDir() / "Resources" / "Bundle" / file))
                << name << " " << file;
        }
    }

    ASSERT_NE(worldTexts.Find("damage_actor"), nullptr);
    const std::set<std::string> keys = PresentationTextKeys();
    // Every world text must have its string key in the language file, not only the one looked up
    // by name above.
    for (size_t i = 0; i < worldTexts.GetCount(); ++i) {
        const WorldTextDefinition& text = worldTexts.GetAt(i);
        EXPECT_TRUE(keys.count(text.m_textStringId.c_str())) << text.GetName().c_str();
    }
}

} // namespace
} // namespace zov
