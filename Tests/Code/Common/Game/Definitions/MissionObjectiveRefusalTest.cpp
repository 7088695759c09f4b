#include "LooseTable.h"
#include "MissionObjectiveDefinition.h"
#include "ReleaseErrorText.h"

#include <gtest/gtest.h>

#include <string>

namespace zov {
namespace {

// Objectives that could never be counted are refused when the file loads, naming the
// entry, rather than stopping the game with an assertion in the middle of a mission.
TEST(MissionObjectiveRefusal, UnplayableObjectivesAreRefusedAtLoadNamingTheEntry)
{
    struct Case
    {
        const char* entry;
        const char* expected; // "" when the entry loads
    };
    const Case cases[] = {
        {"<Name>talk</Name><Type>speak</Type>", "talk speak objective must specify a target"},
        {"<Name>talk_ok</Name><Type>speak</Type><Target>bartender</Target>", ""},
        {"<Name>hunt</Name><Type>kill</Type><Count>2</Count>", "hunt objective must specify a target"},
        {"<Name>hunt_zero</Name><Type>kill</Type><Target>gunner</Target><Count>0</Count>",
         "hunt_zero objective must have a count > 0"},
        {"<Name>hunt_ok</Name><Type>kill</Type><Target>gunner</Target><Count>1</Count>", ""},
        {"<Name>gather</Name><Type>collect</Type><Target>crate</Target><Count>-1</Count>",
         "gather objective must have a count > 0"},
        {"<Name>gather_blank</Name><Type>collect</Type><Count>3</Count>", "gather_blank objective must specify a target"},
        // The "any" kinds count whatever is there.
        {"<Name>any</Name><Type>kill_any</Type>", ""},
        {"<Name>any_loot</Name><Type>collect_any</Type><Count>0</Count>", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        test::LooseTable<MissionObjectiveDefinition> loose("Objective", "Name");
        const std::string xml = std::string("<Root><Objective>") + c.entry + "</Objective></Root>";
        const std::string error = test::ReleaseErrorText([&] { loose.Load(xml.c_str()); });
        if (*c.expected == '\0') {
            EXPECT_EQ(error, "");
        } else {
            EXPECT_NE(error.find(c.expected), std::string::npos) << error;
            EXPECT_NE(error.find("mission_objectives.xml"), std::string::npos) << error;
        }
    }
}

// A template may leave the target to the entries built on it: only complete entries are checked.
TEST(MissionObjectiveRefusal, AbstractTemplateWithoutTargetLoadsAndItsEntriesAreChecked)
{
    test::LooseTable<MissionObjectiveDefinition> loose("Objective", "Name");
    const std::string error = test::ReleaseErrorText([&] {
        loose.Load(R"(<Root>
            <Objective Abstract="true"><Name>hunt_base</Name><Type>kill</Type><Count>2</Count></Objective>
            <Objective><Name>hunt_gunners</Name><Template>hunt_base</Template><Target>gunner</Target></Objective>
        </Root>)");
    });
    EXPECT_EQ(error, "");
    EXPECT_EQ(loose.Table().Get("hunt_gunners").m_count, 2);
}

} // namespace
} // namespace zov
