/*
 * Builds actions and perks through the classes registered for their definitions, then checks
 * handle lifetime and the perk's archive format. The suite setup fills process-wide registries and
 * definition tables, and both tests draw on those entries. An action is reference counted, so its
 * destruction is observed through a global counter, while a perk has a single owner and is checked
 * by writing it out and reading it back.
 */
#include "Action.h"
#include "ActionDefinition.h"
#include "ArchiveBytes.h"
#include "ArchiveIO.h"
#include "DefinitionText.h"
#include "PerkData.h"
#include "PerkDefinition.h"
#include "ScopedDefinitionTables.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>

namespace zov {
namespace {

constexpr const char* kActions = R"(<ActionDefinitions>
    <Action><Name>factory_walk</Name><Class>FactoryWalk</Class></Action>
    <Action><Name>factory_none</Name><Class>FactoryNothing</Class></Action>
</ActionDefinitions>)";

// The first perk names no class and still gets its data object; the second names a class without a
// creator, so creating it gives null.
constexpr const char* kPerks = R"(<PerkDefinitions>
    <Perk><Name>factory_vampire</Name></Perk>
    <Perk><Name>factory_odd</Name><Class>factory_no_class</Class></Perk>
</PerkDefinitions>)";

// Raised by the FactoryWalk destructor; a test sets it to 0 before it counts, since the value
// outlives a test.
int g_destroyed = 0;

class FactoryWalk : public Action
{
public:
    using Action::Action;
    ~FactoryWalk() override { ++g_destroyed; }
};

class OtherWalk : public Action
{
public:
    using Action::Action;
};

class ActionFactoryTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The registries and tables: fill them unless they still hold this suite's entries.
        static uint64_t loadedIn = test::kNotLoaded;
        if (test::StillLoaded(loadedIn)) {
            return;
        }
        loadedIn = test::DefinitionTablesGeneration();
        test::LoadDefinitionText(ActionDefinition::GetTable(), "test.xml", kActions);
        test::LoadDefinitionText(PerkDefinition::GetTable(), "test.xml", kPerks);
        EXPECT_TRUE(RegisterActionClass<FactoryWalk>("FactoryWalk"));
        EXPECT_TRUE(RegisterActionClass("FactoryNothing", [](auto) { return ActionHandle(); }));
        RegisterPerkDataClasses();
    }
};

TEST_F(ActionFactoryTest, ActionsAreMadeByClassAndDieWithTheirLastHandle)
{
    // A second creator for a class name is refused; the first stays.
    EXPECT_FALSE(RegisterActionClass<OtherWalk>("FactoryWalk"));

    g_destroyed = 0;
    ActionHandle walk = CreateActionByName("factory_walk");
    ASSERT_TRUE(walk);
    EXPECT_NE(dynamic_cast<FactoryWalk*>(walk.get()), nullptr);
    EXPECT_EQ(walk->GetRefCount(), 1);
    EXPECT_EQ(walk->m_id, 0u);
    EXPECT_STREQ(walk->GetDefinition().GetName().c_str(), "factory_walk");
    {
        // The inner scope ends this second handle, taking the count from 2 back to 1. Otherwise
        // the reset below would not destroy the action.
        const ActionHandle current = walk;
        EXPECT_EQ(walk->GetRefCount(), 2);
    }
    walk.reset();
    EXPECT_EQ(g_destroyed, 1);

    EXPECT_FALSE(CreateActionByName("no_such_action"));
    EXPECT_FALSE(CreateActionByName("factory_none")); // the creator made nothing
}

TEST_F(ActionFactoryTest, PerksAreMadeByTheClassOfTheirDefinition)
{
    const std::unique_ptr<PerkData> vampire = PerkData::Create("factory_vampire");
    ASSERT_NE(vampire, nullptr);
    EXPECT_EQ(vampire->m_name, "factory_vampire");
    EXPECT_EQ(PerkData::Create("factory_odd"), nullptr); // no class registered
    EXPECT_EQ(PerkData::Create("no_such_perk"), nullptr);

    OutputArchive out(16);
    vampire->Write(out);
    const test::Bytes record = test::WrittenBytes(out);
    PerkData loaded;
    // An empty text means the read raised no complaint about the data.
    EXPECT_EQ(test::CorruptDataText(record, [&](InputArchive& in) { loaded.Read(in); }), "");
    EXPECT_EQ(loaded.m_name, "factory_vampire");

    test::Bytes later = record;
    // The record opens with its version, so changing the first byte is enough to have the read
    // refused.
    later[0] = 1;
    EXPECT_EQ(test::CorruptDataText(later, [&](InputArchive& in) { loaded.Read(in); }), "Invalid version");
    // One missing byte at the end must already fail, which shows that the read uses the record to
    // its last byte.
    const test::Bytes cut(record.begin(), record.end() - 1);
    EXPECT_EQ(test::CorruptDataText(cut, [&](InputArchive& in) { loaded.Read(in); }), "Unexpected end of stream");
}

} // namespace
} // namespace zov
