#include "RecentNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zov {
namespace {

// Whatever the cache holds, the handle is the intern table's: texts that share a
// prefix or a slot, the empty text, texts too long to cache, each asked for again
// after many others went through.
TEST(RecentNames, GiveTheInternTablesHandle)
{
    std::vector<std::string> texts = {
        "", "a", "ab", "abc", "ab ", std::string(64, 'q'), std::string(65, 'q'), std::string(300, 'r')};
    for (int i = 0; i < 3000; ++i) {
        texts.push_back("Sprites/recent/" + std::to_string(i));
    }
    for (int pass = 0; pass < 2; ++pass) {
        for (const std::string& text : texts) {
            const mapped_const_string_ref name = InternRecent(text.c_str());
            ASSERT_EQ(name, InternString(text)) << "'" << text << "' in pass " << pass;
            ASSERT_EQ(std::string(name.c_str()), text);
        }
    }
}

} // namespace
} // namespace zov
