/*
 * Checks that navigation keywords turn into bit masks and that spawn entries are read from XML by
 * appending to a list.
 */
#include "NavigationFlags.h"
#include "SpawnEntryList.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdint>
#include <string_view>

namespace zov {
namespace {

// Words are split at ';' or '|', surrounding blanks are dropped, and their bits are combined:
// door_closed is 1, so with door_locked the result is 3. Unknown words add no bit.
TEST(NavigationFlags, ParsesKeywordSetsAndIgnoresUnknownWords)
{
    const struct
    {
        std::string_view text;
        uint32_t flags;
    } kCases[] = {
        {"none", 0},
        {"door_closed;door_locked", 3},
        {"fow | enemy", 24},
        {"\tfall|air ", 192},
        // The same bit as ladder.
        {"ladder_step", 32},
        {"ladder;ladder_step", 32},
        {"teleport", 0},
        {"door_closed;teleport", 1},
        {"", 0},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(NavigationFlags::Parse(c.text), c.flags) << c.text;
    }
}

TEST(SpawnEntryList, ReadAppendsEntriesInDocumentOrderWithDefaults)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(R"(<Spawns>
        <Entry Name="enemy_gunner" Preplaced="true" Priority="2" Min="1" Max="3"/>
        <Other Name="ignored"/>
        <Entry/>
    </Spawns>)"));

    SpawnEntryList list;
    // An entry placed beforehand shows that Read appends and does not clear the list.
    list.m_entries.push_back({InternString("inherited"), false, 5, 0, 1});
    list.Read(document.child("Spawns"));

    ASSERT_EQ(list.m_entries.size(), 3u);
    EXPECT_EQ(list.m_entries[0], (SpawnEntryList::Entry{InternString("inherited"), false, 5, 0, 1}));
    EXPECT_EQ(list.m_entries[1], (SpawnEntryList::Entry{InternString("enemy_gunner"), true, 2, 1, 3}));
    // An Entry element without attributes still adds a default entry.
    EXPECT_EQ(list.m_entries[2], SpawnEntryList::Entry());
    EXPECT_TRUE(list.m_entries[2].m_name.empty());

    // A null node adds nothing and keeps what is there.
    list.Read(pugi::xml_node());
    EXPECT_EQ(list.m_entries.size(), 3u);
}

} // namespace
} // namespace zov
