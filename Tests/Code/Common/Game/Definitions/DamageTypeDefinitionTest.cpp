/*
 * Checks how a damage type looks up its multiplier against an armor type and what a bad Multiplier
 * element does to a load. Entries are read in order over those of the template, and a repeated
 * armor type overwrites the earlier value, so the lookup has one answer per type.
 */
#include "DamageTypeDefinition.h"
#include "LooseTable.h"
#include "ReleaseErrorText.h"

#include <gtest/gtest.h>

#include <string>

namespace zov {
namespace {

using test::LooseTable;
using test::ReleaseErrorText;

TEST(DamageTypeDefinition, LaterMultipliersWinAndTheTemplatesOthersStay)
{
    LooseTable<DamageTypeDefinition> loose("DamageType", "Name");
    const DefinitionTable<DamageTypeDefinition>& table = loose.Load(R"(<Root>
        <DamageType Abstract="true"><Name>base</Name>
            <Multiplier AgainstArmorType="plate" Value="0.5"/>
            <Multiplier AgainstArmorType="flesh" Value="2"/>
            <FriendlyFireMultiplier>0.5</FriendlyFireMultiplier>
        </DamageType>
        <DamageType><Name>fire</Name><Template>base</Template>
            <Multiplier AgainstArmorType="plate" Value="0.8"/>
            <Multiplier AgainstArmorType="shield" Value="0"/>
            <Multiplier AgainstArmorType="plate" Value="0.25"/>
        </DamageType>
        <DamageType><Name>Default</Name></DamageType>
    </Root>)");
    const DamageTypeDefinition& fire = table.Get("fire");
    // For plate the template's 0.5 is replaced by 0.8 and then by 0.25, the last one read. Shield
    // shows that a stored 0 counts as a value and is not taken for a missing one. Names compare
    // with case, so "Plate" is unknown and, like the empty name, gets the neutral 1.
    const struct
    {
        const char* armorType;
        float multiplier;
    } cases[] = {
        {"plate", 0.25f}, {"flesh", 2.0f}, {"shield", 0.0f}, {"cloth", 1.0f}, {"Plate", 1.0f}, {"", 1.0f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(fire.GetMultiplier(InternString(c.armorType)), c.multiplier) << c.armorType;
    }
    EXPECT_FLOAT_EQ(fire.GetFriendlyFireMultiplier(), 0.5f);

    const DamageTypeDefinition& plain = table.Get("Default");
    EXPECT_FLOAT_EQ(plain.GetMultiplier(InternString("plate")), 1.0f);
    EXPECT_FLOAT_EQ(plain.GetFriendlyFireMultiplier(), 1.0f);
}

TEST(DamageTypeDefinition, AMultiplierWithoutItsAttributesFailsTheFile)
{
    // Attribute names compare with case as well, so the last row counts as lacking
    // AgainstArmorType.
    const struct
    {
        const char* multiplier;
        const char* error;
    } cases[] = {
        {"<Multiplier Value='2'/>", "Missing attribute: /Root/DamageType/Multiplier/@AgainstArmorType"},
        {"<Multiplier AgainstArmorType='plate'/>", "Missing attribute: /Root/DamageType/Multiplier/@Value"},
        {"<Multiplier againstArmorType='plate' Value='2'/>",
         "Missing attribute: /Root/DamageType/Multiplier/@AgainstArmorType"},
    };
    for (const auto& c : cases) {
        // A new table for each row, so the lookup after the failure sees only what this load left
        // behind.
        LooseTable<DamageTypeDefinition> loose("DamageType", "Name");
        const std::string xml = std::string("<Root><DamageType><Name>a</Name>") + c.multiplier + "</DamageType></Root>";
        EXPECT_EQ(ReleaseErrorText([&] { loose.Load(xml.c_str()); }), c.error) << c.multiplier;
        // The failed entry must not stay in the table half read.
        EXPECT_EQ(loose.Table().Find("a"), nullptr) << c.multiplier;
    }
}

} // namespace
} // namespace zov
