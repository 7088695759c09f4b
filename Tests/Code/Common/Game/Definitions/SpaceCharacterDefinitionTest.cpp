/*
 * Loads one set of space character entries and checks the values read from a full entry, the
 * defaults of a sparse one, and how effects combine with those of a template. The fixture holds
 * the XML and the loaded table for both tests; five of the entries build on or are the entry
 * called node, and plain stands alone.
 */
#include "LooseTable.h"
#include "SpaceCharacterDefinition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zov {
namespace {

using test::LooseTable;

// Copies the names into std::string so that whole lists can be compared by value and in order; the
// rotations are left out.
std::vector<std::string> EffectNames(const SpaceCharacterDefinition& definition)
{
    std::vector<std::string> names;
    for (const SpaceCharacterDefinition::Effect& effect : definition.m_effects) {
        names.push_back(effect.m_name.c_str());
    }
    return names;
}

class SpaceCharacterDefinitionTest : public ::testing::Test
{
protected:
    // Must stay declared before m_table: members are initialised in order of declaration, and
    // m_table is bound to what this object's Load returns. GoogleTest makes a new fixture for each
    // test, so the XML is loaded anew for each.
    LooseTable<SpaceCharacterDefinition> m_loose{"SpaceCharacter", "Name"};
    const DefinitionTable<SpaceCharacterDefinition>& m_table = m_loose.Load(R"(<Root>
        <SpaceCharacter><Name>node</Name>
            <RigidCharacter Offset="4;-8" Scale="2;0.5" Depth="3">space_mission</RigidCharacter>
            <Effects><Effect Rotation="90">glow</Effect><Effect>sparks</Effect></Effects>
            <MissionInfoPosition>-10; 20</MissionInfoPosition>
            <ReputationGatePosition>5;6</ReputationGatePosition>
            <PointerOffset>0;-40</PointerOffset>
            <Hover Max="6" Speed="1.5"/>
        </SpaceCharacter>
        <SpaceCharacter><Name>more</Name><Template>node</Template>
            <Effects><Effect Rotation="-180">smoke</Effect></Effects></SpaceCharacter>
        <SpaceCharacter><Name>bare</Name><Template>node</Template><Effects Inherit="false"/></SpaceCharacter>
        <SpaceCharacter><Name>replaced</Name><Template>node</Template>
            <Effects Inherit="false"><Effect>dust</Effect></Effects></SpaceCharacter>
        <SpaceCharacter><Name>kept</Name><Template>node</Template><Sprite>unused</Sprite></SpaceCharacter>
        <SpaceCharacter><Name>plain</Name><PointerOffset>1;2</PointerOffset></SpaceCharacter>
    </Root>)");
};

TEST_F(SpaceCharacterDefinitionTest, ReadsTheCharacterItsPlacesAndEffectRotationsInRadians)
{
    const SpaceCharacterDefinition& node = m_table.Get("node");
    EXPECT_STREQ(node.m_rigidCharacter.c_str(), "space_mission");
    EXPECT_EQ(node.m_offset, fpVector2(4.0f, -8.0f));
    EXPECT_EQ(node.m_scale, fpVector2(2.0f, 0.5f));
    EXPECT_EQ(node.m_depth, 3.0f);
    // The XML has a blank after the separator, and the second number is still read.
    EXPECT_EQ(node.m_missionInfoPosition, fpVector2(-10.0f, 20.0f));
    EXPECT_EQ(node.m_reputationGatePosition, fpVector2(5.0f, 6.0f));
    // The entry gives no icon position; it stays at zero and does not follow the gate position.
    EXPECT_EQ(node.m_reputationIconPosition, fpVector2(0.0f, 0.0f));
    EXPECT_EQ(node.m_pointerOffset, fpVector2(0.0f, -40.0f));
    EXPECT_EQ(node.m_hoverMax, 6.0f);
    EXPECT_EQ(node.m_hoverSpeed, 1.5f);
    ASSERT_EQ(EffectNames(node), (std::vector<std::string>{"glow", "sparks"}));
    // The XML is in degrees: 90 * pi / 180 = 1.5707964. The conversion rounds, hence the
    // tolerance.
    EXPECT_NEAR(node.m_effects[0].m_rotation, 1.5707964f, 1e-6f);
    EXPECT_EQ(node.m_effects[1].m_rotation, 0.0f);

    // Without a rigid character: nothing drawn, and the scale stays whole.
    const SpaceCharacterDefinition& plain = m_table.Get("plain");
    EXPECT_TRUE(plain.m_rigidCharacter.empty());
    EXPECT_EQ(plain.m_scale, fpVector2(1.0f, 1.0f));
    EXPECT_EQ(plain.m_pointerOffset, fpVector2(1.0f, 2.0f));
}

TEST_F(SpaceCharacterDefinitionTest, EffectsAppendToTheTemplatesUnlessInheritIsFalse)
{
    // The entry bare shows that Inherit="false" without effects empties the list. The entry kept
    // has no Effects element, so the template's list stays, and its Sprite child changes nothing
    // checked here.
    const struct
    {
        const char* name;
        std::vector<std::string> effects;
    } cases[] = {
        {"more", {"glow", "sparks", "smoke"}},
        {"bare", {}},
        {"replaced", {"dust"}},
        {"kept", {"glow", "sparks"}},
    };
    for (const auto& c : cases) {
        const SpaceCharacterDefinition& definition = m_table.Get(c.name);
        EXPECT_EQ(EffectNames(definition), c.effects) << c.name;
        // The rest of the template comes along.
        EXPECT_STREQ(definition.m_rigidCharacter.c_str(), "space_mission") << c.name;
        EXPECT_EQ(definition.m_hoverMax, 6.0f) << c.name;
    }
    // Index 2 is the entry's own effect, after the two inherited ones. The sign survives: -180
    // degrees becomes -pi and is not wrapped to +pi.
    EXPECT_NEAR(m_table.Get("more").m_effects[2].m_rotation, -3.1415927f, 1e-6f);
}

} // namespace
} // namespace zov
