/*
 * Exercises a map from names to Variant values along its two input paths, XML attributes and the
 * binary archive. Both paths leave values as texts, so the typed getters convert at the time of
 * the call. The damage tests feed hand-written bytes to Read and then look at the map itself,
 * because entries read before the failure stay in it.
 */
#include "ArchiveBytes.h"
#include "ArchiveIO.h"
#include "InputArchive.h"
#include "OutputArchive.h"
#include "PropertyMap.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

namespace zov {
namespace {

pugi::xml_node ParseInto(pugi::xml_document& document, const char* text)
{
    EXPECT_TRUE(document.load_string(text));
    return document.document_element();
}

// The map is taken by reference so that a test can look at what Read had already stored when it
// failed.
std::string ErrorOfRead(PropertyMap& map, const std::vector<uint8_t>& bytes)
{
    return test::CorruptDataText(bytes, [&map](InputArchive& archive) { map.Read(archive); });
}

TEST(PropertyMap, ReadsEveryAttributeOfEveryPropertyElementLaterValuesWinning)
{
    pugi::xml_document document;
    const pugi::xml_node node = ParseInto(document, R"(
        <Object>
          <Property Speed="3" Name="crate"/>
          <Property/>
          <Other Speed="99"/>
          <Property Speed="4"/>
        </Object>)");
    PropertyMap map;
    // Set before the read to show that ReadPropertyMap adds to the map instead of clearing it.
    // Speed is set twice by the XML, first to 3 and then to 4, and the later element wins; the
    // Other element does not match the requested name.
    map.GetOrAdd("Kept") = Variant(std::string("yes"));
    ReadPropertyMap(map, node, "Property");

    EXPECT_EQ(map.Size(), 3u);
    EXPECT_EQ(map.GetString("Speed", ""), "4");
    EXPECT_EQ(map.GetString("Name", ""), "crate");
    EXPECT_EQ(map.GetString("Kept", ""), "yes");
    ASSERT_NE(map.Find("Speed"), nullptr);
    EXPECT_EQ(map.Find("Speed")->GetValue().index(), 3u) << "XML values are texts";
}

TEST(PropertyMap, TypedGettersConvertTextsAndFallBackOnlyForMissingNames)
{
    PropertyMap map;
    const std::pair<const char*, const char*> values[] = {
        {"half", "12.5"}, {"word", "abc"}, {"true", "true"},   {"True", "True"},
        {"one", "1"},     {"yes", "yes"},  {"metres", "2.5m"},
    };
    for (const auto& [name, text] : values) {
        map.GetOrAdd(name) = Variant(std::string(text));
    }

    // Conversion takes the leading number and stops at the first character that does not fit:
    // "12.5" gives 12, and "abc" gives 0 because the name is present.
    EXPECT_EQ(map.GetInt("half", 7), 12);
    EXPECT_EQ(map.GetInt("word", 7), 0) << "a present name never yields the default";
    EXPECT_EQ(map.GetInt("missing", 7), 7);
    EXPECT_TRUE(map.GetBool("true", false));
    EXPECT_TRUE(map.GetBool("True", false));
    EXPECT_TRUE(map.GetBool("one", false));
    // A present text that is no boolean gives false even though the default is true.
    EXPECT_FALSE(map.GetBool("yes", true));
    EXPECT_TRUE(map.GetBool("missing", true));
    EXPECT_FLOAT_EQ(map.GetFloat("metres", 0.0f), 2.5f);
    EXPECT_FLOAT_EQ(map.GetFloat("missing", 1.5f), 1.5f);
    EXPECT_EQ(map.GetString("missing", "dflt"), "dflt");
}

TEST(PropertyMap, ArchiveRoundTripGivesTextValues)
{
    PropertyMap map;
    map.GetOrAdd("count") = Variant(int32_t{5});
    map.GetOrAdd("scale") = Variant(0.1234567f);
    map.GetOrAdd("label") = Variant(std::string("two words"));
    // Adding a name without assigning leaves a Variant whose flag is clear. The round trip must
    // keep the name and the cleared flag.
    map.GetOrAdd("unset");

    OutputArchive out(64);
    map.Write(out);
    const ByteBuffer& buffer = out.GetBuffer();
    EXPECT_EQ(buffer.Data()[0], 0) << "version byte";

    InputArchive in(SharedByteArray(out.GetBuffer().MakeShared().GetShared()), out.GetBuffer().Size());
    PropertyMap back;
    // Unlike the XML path, Read replaces the old contents, so this entry must be gone afterwards.
    back.GetOrAdd("stale");
    back.Read(in);

    EXPECT_EQ(back.Size(), 4u);
    EXPECT_FALSE(back.Contains("stale"));
    EXPECT_EQ(back.GetString("count", ""), "5");
    EXPECT_EQ(back.Find("count")->GetValue().index(), 3u);
    EXPECT_EQ(back.GetInt("count", 0), 5);
    EXPECT_FLOAT_EQ(back.GetFloat("scale", 0.0f), 0.1234567f);
    EXPECT_EQ(back.GetString("label", ""), "two words");
    ASSERT_NE(back.Find("unset"), nullptr);
    EXPECT_FALSE(back.Find("unset")->HasValue());
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(PropertyMap, DamagedArchivesFailWithTheirFixedTexts)
{
    // Entry: name "a", Variant version 0, flag 1, text "1".
    const std::vector<uint8_t> entry = {1, 'a', 0, 1, 1, '1'};
    // Version 0 and a count of 2, followed by the same entry twice.
    std::vector<uint8_t> duplicate = {0, 2};
    duplicate.insert(duplicate.end(), entry.begin(), entry.end());
    duplicate.insert(duplicate.end(), entry.begin(), entry.end());

    PropertyMap map;
    EXPECT_EQ(ErrorOfRead(map, duplicate), "Duplicate key in map");
    EXPECT_EQ(map.Size(), 1u) << "the first entry stays";
    EXPECT_EQ(map.GetInt("a", 0), 1);

    PropertyMap other;
    EXPECT_EQ(ErrorOfRead(other, {1, 0}), "Invalid version");
    // Here the Variant's flag byte is 2, where only 0 and 1 are valid.
    EXPECT_EQ(ErrorOfRead(other, {0, 1, 1, 'a', 0, 2}), "Invalid bool value");
    // The name has length 2 and holds 'a' and a NUL, so it is the name, not the value, that is
    // refused.
    EXPECT_EQ(ErrorOfRead(other, {0, 1, 2, 'a', 0, 0, 0}), "String containing null");

    // A count far beyond the stream reads the entries that are there, then stops.
    std::vector<uint8_t> truncated = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F};
    // One complete entry follows the count, so Read stores it and fails on the second.
    truncated.insert(truncated.end(), entry.begin(), entry.end());
    PropertyMap partial;
    EXPECT_EQ(ErrorOfRead(partial, truncated), "Unexpected end of stream");
    EXPECT_EQ(partial.Size(), 1u);
}

} // namespace
} // namespace zov
