#include "GroupDefinition.h"
#include "LooseTable.h"
#include "ReleaseErrorText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zov {
namespace {

using test::LooseTable;
using test::ReleaseErrorText;

std::vector<std::string> Texts(const std::vector<mapped_const_string_ref>& names)
{
    std::vector<std::string> texts;
    for (const mapped_const_string_ref& name : names) {
        texts.emplace_back(name.c_str());
    }
    return texts;
}

TEST(GroupDefinition, EntriesAppendToTemplateUnlessNotInherited)
{
    LooseTable<GroupDefinition> loose("Group", "Name");
    const DefinitionTable<GroupDefinition>& table = loose.Load(R"(<Root>
        <Group><Name>raiders</Name><Entries><Entry>gunner</Entry><Entry>brute</Entry></Entries></Group>
        <Group><Name>more</Name><Template>raiders</Template><Entries><Entry>sniper</Entry></Entries></Group>
        <Group><Name>other</Name><Template>raiders</Template><Entries Inherit="false"><Entry>drone</Entry></Entries></Group>
        <Group><Name>same</Name><Template>raiders</Template></Group>
    </Root>)");
    EXPECT_EQ(Texts(table.Get("raiders").m_entries), (std::vector<std::string>{"gunner", "brute"}));
    EXPECT_EQ(Texts(table.Get("more").m_entries), (std::vector<std::string>{"gunner", "brute", "sniper"}));
    EXPECT_EQ(Texts(table.Get("other").m_entries), (std::vector<std::string>{"drone"}));
    EXPECT_EQ(Texts(table.Get("same").m_entries), (std::vector<std::string>{"gunner", "brute"}));
}

} // namespace
} // namespace zov
