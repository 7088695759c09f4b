/*
 * Pins down how the XML readers turn child and attribute text into vectors, numbers, flags,
 * interned names, colours, keywords and lists. Most readers take the current value as their
 * fallback, and the tests separate a missing node, which keeps it, from one that is present but
 * empty or malformed, where the answer depends on the reader. Integer lists are the strict case: a
 * bad element raises AssertReleaseError with the path of the node.
 */
#include "Assert.h"
#include "DefinitionReaders.h"
#include "NameTexts.h"

#include <gtest/gtest.h>

#include <unordered_set>
#include <string>
#include <vector>

namespace zov {
namespace {

// The nodes Parse returns are handles into the one document held here, so a second Parse in the
// same test invalidates the nodes from the first.
class DefinitionReadersTest : public ::testing::Test
{
protected:
    pugi::xml_node Parse(const char* text)
    {
        // A failed parse marks the test as failed but does not end it, because a function that
        // returns a value cannot use ASSERT_TRUE.
        EXPECT_TRUE(m_document.load_string(text)) << text;
        return m_document.document_element();
    }

    pugi::xml_document m_document;
};

using test::Texts;

TEST_F(DefinitionReadersTest, VectorRectAndColourReadersFillMissingComponentsWithZero)
{
    const pugi::xml_node node = Parse(R"(
        <E Offset="1.5;-2" Cell="3 4" Box="1;2;3" Tint="0.5;1;0;1">
          <Cell>7;x</Cell><Area>1;2;3;4</Area><Color>1, 0.5</Color>
        </E>)");
    // Semicolons, spaces and commas all separate components. The 9s in the fallbacks show which
    // rule applied: a missing attribute returns them whole, while a component missing from present
    // text becomes 0.
    EXPECT_EQ(Xml::ReadAttributeVector2(node, "Offset", fpVector2{9, 9}), (fpVector2{1.5f, -2.0f}));
    EXPECT_EQ(Xml::ReadAttributeVector2(node, "None", fpVector2{9, 9}), (fpVector2{9, 9}));
    EXPECT_EQ(Xml::ReadAttributeIntVector2(node, "Cell", iVector2{9, 9}), (iVector2{3, 4}));
    // The child named Cell is read, not the attribute of that name, and its unreadable second
    // component "x" becomes 0.
    EXPECT_EQ(Xml::ReadChildIntVector2(node, "Cell", iVector2{9, 9}), (iVector2{7, 0}));
    EXPECT_EQ(Xml::ReadChildRect(node, "Area", fpRect{}), (fpRect{1, 2, 3, 4}));
    EXPECT_EQ(Xml::ReadAttributeIntRect(node, "Box", iRect{9, 9, 9, 9}), (iRect{1, 2, 3, 0}));
    EXPECT_EQ(Xml::ReadChildColor4(node, "Color", Color4{9, 9, 9, 9}), (Color4{1, 0.5f, 0, 0}));
    EXPECT_EQ(Xml::ReadAttributeColor4(node, "Tint", Color4{}), (Color4{0.5f, 1, 0, 1}));
    // A null node behaves like a missing child and returns the fallback.
    EXPECT_EQ(Xml::ReadChildRect(pugi::xml_node(), "Area", fpRect{5, 6, 7, 8}), (fpRect{5, 6, 7, 8}));
}

TEST_F(DefinitionReadersTest, NumbersAndFlagsFollowTheLenientRules)
{
    const pugi::xml_node node = Parse(R"(
        <E><Cooldown> 3 turns</Cooldown><Letter>x</Letter><CanCrit/>
           <T> t</T><Y>yes</Y><O>on</O><Zero>0</Zero><F>false</F></E>)");
    // Leading space is skipped and the text after the number is ignored. Text without a number
    // reads as 0 and not as the fallback of 9.
    EXPECT_EQ(Xml::ReadChildInt(node, "Cooldown", 9), 3);
    EXPECT_EQ(Xml::ReadChildInt(node, "Letter", 9), 0);
    EXPECT_FALSE(Xml::ReadChildBool(node, "CanCrit", true)) << "present and empty reads false";
    EXPECT_TRUE(Xml::ReadChildBool(node, "Missing", true));
    EXPECT_TRUE(Xml::ReadChildBool(node, "T", false));
    // The fallback is true here, so a false result shows that the text was read: "yes" and "on"
    // are not accepted as true.
    for (const char* name : {"Y", "O", "Zero", "F"}) {
        EXPECT_FALSE(Xml::ReadChildBool(node, name, true)) << name;
    }
}

TEST_F(DefinitionReadersTest, NamesAreInternedAndTakenAsTheyStand)
{
    const pugi::xml_node node =
        Parse(R"(<E Sound=" boom "><Sprite> arm </Sprite><Empty/><Cdata><![CDATA[raw]]></Cdata></E>)");
    const mapped_const_string_ref current = InternString("current");

    EXPECT_EQ(Xml::ReadChildName(node, "Sprite", current), InternString(" arm "));
    // A present but empty child replaces the name with the empty one, whereas the text accessor
    // further down keeps the current name for the same child.
    EXPECT_EQ(Xml::ReadChildName(node, "Empty", current), mapped_const_string_ref());
    EXPECT_EQ(Xml::ReadChildName(node, "Missing", current), current);
    EXPECT_EQ(Xml::ReadChildName(node, "Cdata", current), InternString("raw"));
    EXPECT_EQ(Xml::ReadChildTextName(node, "Empty", current), current) << "the text accessor keeps the value";
    EXPECT_EQ(Xml::ReadChildTextName(node, "Sprite", current), InternString(" arm "));
    EXPECT_EQ(Xml::ReadAttributeName(node, "Sound", current), InternString(" boom "));
    EXPECT_EQ(Xml::ReadAttributeName(node, "Missing", current), current);
    EXPECT_EQ(Xml::ReadChildString(node, "Sprite", "x"), " arm ");
    EXPECT_EQ(Xml::ReadChildString(node, "Missing", "x"), "x");
    EXPECT_EQ(Xml::ReadChildTextString(node, "Empty", "x"), "x") << "the text accessor keeps the value";
    EXPECT_EQ(Xml::ReadChildTextString(node, "Sprite", "x"), " arm ");
    EXPECT_EQ(Xml::ReadChildTextString(node, "Missing", "x"), "x");
}

TEST_F(DefinitionReadersTest, Colour3IsThreeNumbersOrLeavesTheColourAlone)
{
    // Differs from every colour the valid rows spell, so a result equal to it can only mean that
    // the text was refused.
    const Color3 current(0.25f, 0.25f, 0.25f);
    const struct
    {
        const char* text;
        Color3 expected;
    } cases[] = {
        {"1;0.5;0", Color3(1, 0.5f, 0)},
        {" 1; 0.5; 0 ", Color3(1, 0.5f, 0)},
        {"1 0.5 0", Color3(1, 0.5f, 0)},
        // A partial read must not leak its channels into the colour.
        {"1;0.5;0x", current},
        {"1;0.5;0 x", current},
        {"1;0.5", current},
        {"", current},
        {"1;0.5;1e999", current},
    };
    for (const auto& c : cases) {
        const std::string xml = std::string("<E Ambient='") + c.text + "'/>";
        const pugi::xml_node node = Parse(xml.c_str());
        EXPECT_EQ(Xml::ReadAttributeColor3(node, "Ambient", current), c.expected) << '"' << c.text << '"';
        Color3 parsed = current;
        // The expected return value is derived from the row: an expected colour equal to the
        // current one marks a refusal. A new row must therefore not spell 0.25;0.25;0.25 as valid
        // text.
        EXPECT_EQ(ParseColor3(c.text, parsed), !(c.expected == current)) << '"' << c.text << '"';
        EXPECT_EQ(parsed, c.expected) << '"' << c.text << '"';
    }
    EXPECT_EQ(Xml::ReadAttributeColor3(Parse("<E/>"), "Ambient", current), current);
}

TEST_F(DefinitionReadersTest, KeywordsAreExactAndSetsOrTheirBits)
{
    // The values are separate bits, so a set can be the sum of its members: Left and Top give 1 +
    // 4 = 5.
    static constexpr Keyword kSides[] = {{"Left", 1}, {"Right", 2}, {"Top", 4}};
    struct Case
    {
        const char* text;
        int32_t single;
        int32_t set;
    };
    // A single keyword must match exactly, so " Left" falls back to 7, which is no keyword's
    // value. A set trims spaces and tabs around each part, skips empty and unknown parts, and
    // counts a repeated keyword once.
    const Case cases[] = {
        {"Left", 1, 1},
        {"left", 7, 0},
        {"", 7, 0},
        {" Left", 7, 1},
        {"Left|Top", 7, 5},
        {" Right ;\tTop ", 7, 6},
        {";;Left;;|Right|", 7, 3},
        {"Left;Bogus;Left", 7, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseKeyword(c.text, kSides, 7), c.single) << '"' << c.text << '"';
        EXPECT_EQ(ParseKeywordSet(c.text, kSides), c.set) << '"' << c.text << '"';
    }

    // Attributes and children share names but hold different values, so a reader that looked in
    // the wrong place would be caught.
    const pugi::xml_node node = Parse(R"(<E Side="Top" Sides="Left|Right"><Side>Right</Side><Sides>Top</Sides></E>)");
    EXPECT_EQ(Xml::ReadChildKeyword(node, "Side", kSides, 9), 2);
    EXPECT_EQ(Xml::ReadChildKeyword(node, "Missing", kSides, 9), 9);
    EXPECT_EQ(Xml::ReadAttributeKeyword(node, "Side", kSides, 9), 4);
    EXPECT_EQ(Xml::ReadChildKeywordSet(node, "Sides", kSides, 9), 4);
    EXPECT_EQ(Xml::ReadAttributeKeywordSet(node, "Sides", kSides, 9), 3);
    EXPECT_EQ(Xml::ReadAttributeKeywordSet(node, "Missing", kSides, 9), 9);
}

TEST_F(DefinitionReadersTest, IntListsHoldOneValueOrAStrictList)
{
    struct Case
    {
        const char* xml;
        std::vector<int32_t> list;
        int32_t single;
    };
    // A semicolon makes the text a list, which replaces the old contents. Without one the text is
    // a single number read leniently, so " 12 hp" gives 12 and leaves the list empty. An empty
    // element gives 0, and a missing one leaves both outputs as they were.
    const Case cases[] = {
        {"<E><L>1;2;;3;</L></E>", {1, 2, 3}, -1},
        {"<E><L>+4;-2</L></E>", {4, -2}, -1},
        {"<E><L> 12 hp</L></E>", {}, 12},
        {"<E><L/></E>", {}, 0},
        {"<E/>", {99}, -1},
    };
    for (const Case& c : cases) {
        const pugi::xml_node node = Parse(c.xml);
        std::vector<int32_t> list = {99};
        int32_t single = -1;
        Xml::ReadChildIntList(node, "L", list, &single);
        EXPECT_EQ(list, c.list) << c.xml;
        EXPECT_EQ(single, c.single) << c.xml;
    }

    std::vector<int32_t> list = {99};
    // The old 99 is gone, so the list is cleared before the number is added.
    Xml::ReadChildIntList(Parse("<E><L>5</L></E>"), "L", list);
    EXPECT_EQ(list, (std::vector<int32_t>{5})) << "without a single value the one number is appended";

    // List elements allow no spaces, trailing text, fractions or double signs, and must fit in 32
    // bits.
    for (const char* bad : {"<E><L>1; 2</L></E>", "<E><L>1;x</L></E>", "<E><L>1;2.5</L></E>", "<E><L>+-1;2</L></E>",
                            "<E><L>1;99999999999</L></E>"}) {
        const pugi::xml_node node = Parse(bad);
        EXPECT_THROW(Xml::ReadChildIntList(node, "L", list), AssertReleaseError) << bad;
    }
    try {
        // Starts from the inner Actor node, while the message must still give the full path from
        // the document root.
        Xml::ReadChildIntList(Parse("<Actors><Actor><HitPoints>3;x</HitPoints></Actor></Actors>").child("Actor"),
                              "HitPoints", list);
        FAIL();
    } catch (const AssertReleaseError& error) {
        EXPECT_STREQ(error.what(), "Invalid integer 'x' in /Actors/Actor/HitPoints");
    }
}

TEST_F(DefinitionReadersTest, AnIntListWrittenWithCommasIsRefusedNotCutToItsFirstValue)
{
    for (const char* bad :
         {"<Actor><HitPoints>7, 9, 11</HitPoints></Actor>", "<Actor><HitPoints>7,9</HitPoints></Actor>"}) {
        std::vector<int32_t> list;
        int32_t single = 0;
        // The lenient single-number rule would read 7 here and silently drop the rest. The comma
        // makes it throw instead, before the single value is written.
        EXPECT_THROW(Xml::ReadChildIntList(Parse(bad), "HitPoints", list, &single), AssertReleaseError) << bad;
        EXPECT_EQ(single, 0) << bad;
    }
    try {
        std::vector<int32_t> list;
        Xml::ReadChildIntList(Parse("<Actors><Actor><HitPoints>7, 9, 11</HitPoints></Actor></Actors>").child("Actor"),
                              "HitPoints", list);
        FAIL();
    } catch (const AssertReleaseError& error) {
        // The comma does not split the text, so the message quotes the whole of it as one bad
        // integer.
        EXPECT_STREQ(error.what(), "Invalid integer '7, 9, 11' in /Actors/Actor/HitPoints");
    }
}

TEST_F(DefinitionReadersTest, NameListsAppendUnlessTheyDropTheirInheritance)
{
    std::vector<mapped_const_string_ref> list = {InternString("inherited")};
    Xml::ReadNameList(Parse("<E><Actions><Action>a</Action><Other>x</Other><Action>b</Action></Actions></E>"), list,
                      "Actions", "Action");
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"inherited", "a", "b"}));

    // A missing container changes nothing, so the three names from the previous step remain.
    Xml::ReadNameList(Parse("<E/>"), list, "Actions", "Action");
    EXPECT_EQ(list.size(), 3u);
    Xml::ReadNameList(Parse("<E><Actions Inherit=\"false\"/></E>"), list, "Actions", "Action");
    EXPECT_TRUE(list.empty()) << "an empty container without inheritance still clears";

    std::unordered_set<mapped_const_string_ref> set = {InternString("fire")};
    // The set already holds "fire", so reading it again adds nothing and only "acid" makes it grow
    // to 2.
    Xml::ReadNameSet(Parse("<E><ImmuneTo><Type>fire</Type><Type>acid</Type></ImmuneTo></E>"), set, "ImmuneTo", "Type");
    EXPECT_EQ(set.size(), 2u);
    // The short form "f" also reads as false, so the inherited names are dropped before "gas" is
    // added.
    Xml::ReadNameSet(Parse("<E><ImmuneTo Inherit=\"f\"><Type>gas</Type></ImmuneTo></E>"), set, "ImmuneTo", "Type");
    EXPECT_EQ(set, (std::unordered_set<mapped_const_string_ref>{InternString("gas")}));
}

} // namespace
} // namespace zov
