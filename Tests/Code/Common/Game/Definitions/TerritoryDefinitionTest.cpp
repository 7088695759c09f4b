/*
 * Loads a small territory table from inline XML and checks how fields and exit lists are read and
 * inherited. A list that is given replaces the template's list, and one that is left out is
 * inherited.
 */
#include "LooseTable.h"
#include "TerritoryDefinition.h"

#include <gtest/gtest.h>

namespace zov {
namespace {

using test::LooseTable;

TEST(TerritoryDefinition, ReadsFieldsAndExitsReplaceTheTemplates)
{
    LooseTable<TerritoryDefinition> loose("Territory", "Name");
    const DefinitionTable<TerritoryDefinition>& table = loose.Load(R"(<Root>
        <Territory><Name>one</Name><Map>map_one</Map><StartNode>n0</StartNode><Music>calm</Music>
            <ExitDestinations>
                <ExitDestination><FromNode>n9</FromNode><ToNode>m0</ToNode><ToTerritory>two</ToTerritory>
                    <ResetProgress>true</ResetProgress></ExitDestination>
                <ExitDestination><ResetProgress>yes</ResetProgress></ExitDestination>
                <ExitDestination><ResetProgress>1</ResetProgress></ExitDestination>
            </ExitDestinations>
        </Territory>
        <Territory><Name>copy</Name><Template>one</Template><Backdrop>stars</Backdrop></Territory>
        <Territory><Name>closed</Name><Template>one</Template><ExitDestinations/></Territory>
    </Root>)");

    const TerritoryDefinition& one = table.Get("one");
    EXPECT_STREQ(one.m_map.c_str(), "map_one");
    // A field that neither the entry nor a template gives stays empty.
    EXPECT_STREQ(one.m_backdrop.c_str(), "");
    ASSERT_EQ(one.m_exitDestinations.size(), 3u);
    EXPECT_EQ(one.m_exitDestinations[0].m_toTerritory, "two");
    EXPECT_TRUE(one.m_exitDestinations[0].m_resetProgress);
    // Only "true" and "1" of the three spellings tried here count as true; "yes" reads as false
    // without failing the load.
    EXPECT_FALSE(one.m_exitDestinations[1].m_resetProgress);
    EXPECT_TRUE(one.m_exitDestinations[2].m_resetProgress);

    const TerritoryDefinition& copy = table.Get("copy");
    EXPECT_STREQ(copy.m_backdrop.c_str(), "stars");
    EXPECT_STREQ(copy.m_startNode.c_str(), "n0");
    // The copy has no ExitDestinations element, so it keeps the three exits of its template.
    EXPECT_EQ(copy.m_exitDestinations.size(), 3u);
    // An empty ExitDestinations element still counts as given: it replaces the three inherited
    // exits with none.
    EXPECT_TRUE(table.Get("closed").m_exitDestinations.empty());
}

} // namespace
} // namespace zov
