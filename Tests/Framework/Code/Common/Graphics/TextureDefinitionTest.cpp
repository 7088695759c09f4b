/*
 * Checks how texture names are matched to rules read from an XML file, and how one rule's
 * attributes are read. The lookup tests write a rule file into a temporary bundle, load it into
 * the program-wide rule table and query that table by name. Attribute tests use ReadRule, which
 * parses a single element and leaves the table alone. Each load replaces the previous rules, and a
 * failed load leaves the table empty.
 */
#include "TextureDefinition.h"

#include "Assert.h"
#include "TempBundle.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace zov {
namespace {

// Writes Definitions/textures.xml with the given rules and loads it.
void LoadRules(const std::string& name, const std::string& body)
{
    // The bundle object ends with this function, so later lookups work from the rules in memory
    // and not from the file.
    test::TempBundle bundle(name);
    bundle.Write("Definitions/textures.xml",
                 "<?xml version=\"1.0\"?>\n<TextureDefinitions>\n" + body + "</TextureDefinitions>\n");
    bundle.Mount();
    LoadTextureDefinitions();
}

// Null means no rule matched. The result belongs to the current rules, so the tests look names up
// again after a load.
const TextureDefinition* Find(const std::string& name)
{
    return FindTextureDefinition(name);
}

// The pattern of the rule a name gets; "(none)" when none matches.
std::string PatternOf(const std::string& name)
{
    const TextureDefinition* rule = Find(name);
    return rule != nullptr ? rule->pattern : "(none)";
}

// Starts from a default rule, so attributes missing from the element show their default values.
TextureDefinition ReadRule(const std::string& element)
{
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(element.c_str()));
    TextureDefinition rule;
    rule.Read(document.document_element());
    return rule;
}

struct LookupCase
{
    const char* name;
    const char* expected;
};

void ExpectLookups(const std::vector<LookupCase>& cases)
{
    for (const LookupCase& lookup : cases) {
        EXPECT_EQ(PatternOf(lookup.name), lookup.expected) << "name '" << lookup.name << "'";
    }
}

TEST(TextureDefinition, LongestMatchingRuleWins)
{
    LoadRules("rules_longest", "<Rule Pattern=\"*\"/>\n"
                               "<Rule Pattern=\"Textures/*\" Atlas=\"true\"/>\n"
                               "<Rule Pattern=\"Textures/Logo\"/>\n");
    // "Textures/LogoBig" is longer than the exact rule allows and falls back to the prefix rule. A
    // star also matches nothing at all, which is why "Textures/" and the empty name find a rule.
    ExpectLookups({
        {"Textures/Logo", "Textures/Logo"},
        {"Textures/LogoBig", "Textures/*"},
        {"Textures/UI/a", "Textures/*"},
        {"Textures/", "Textures/*"},
        {"Fonts/a", "*"},
        {"", "*"},
        // Case-sensitive.
        {"textures/a", "*"},
    });
    EXPECT_TRUE(Find("Textures/UI/a")->atlas);
}

TEST(TextureDefinition, ExactRulesMatchOnlyTheWholeName)
{
    LoadRules("rules_exact", "<Rule Pattern=\"abc\"/>\n<Rule Pattern=\"ab*\"/>\n");
    // For "abcd" the longest shared prefix is "abc", but that rule is exact, so the search has to
    // go on to the shorter "ab*".
    ExpectLookups({{"abc", "abc"}, {"abcd", "ab*"}, {"ab", "ab*"}, {"a", "(none)"}, {"", "(none)"}});

    LoadRules("rules_disjoint", "<Rule Pattern=\"a*\"/>\n<Rule Pattern=\"bcd*\"/>\n");
    // "bce" shares two letters with "bcd*", and a partial prefix is no match.
    ExpectLookups({{"bce", "(none)"}, {"bcdx", "bcd*"}, {"bcd", "bcd*"}, {"a", "a*"}, {"ba", "(none)"}});

    LoadRules("rules_empty_pattern", "<Rule Pattern=\"\"/>\n<Rule Pattern=\"q*\"/>\n");
    // An empty pattern is an exact rule for the empty name; unlike "*" it does not catch other
    // names.
    ExpectLookups({{"", ""}, {"x", "(none)"}, {"qx", "q*"}});
}

TEST(TextureDefinition, RulesOfEqualPrefixLengthKeepFileOrder)
{
    // Equal lengths keep file order, so the first rule of a prefix wins.
    LoadRules("rules_same_prefix", "<Rule Pattern=\"x*\" TexFilter=\"nearest\"/>\n"
                                   "<Rule Pattern=\"y*\"/>\n"
                                   "<Rule Pattern=\"x*\" TexFilter=\"linear\"/>\n"
                                   "<Rule Pattern=\"x\"/>\n");
    // Three rules have the prefix "x". The first in the file wins even over the later exact one,
    // and its nearest filter (0) shows that it was not the second "x*".
    ASSERT_NE(Find("x"), nullptr);
    EXPECT_EQ(Find("x")->pattern, "x*");
    EXPECT_EQ(Find("x")->sampling.filter, 0);
    EXPECT_EQ(Find("xa")->sampling.filter, 0);

    // The exact rule first: it takes the prefix, and longer names fall back.
    LoadRules("rules_exact_first", "<Rule Pattern=\"*\"/>\n<Rule Pattern=\"x\"/>\n<Rule Pattern=\"x*\"/>\n");
    ExpectLookups({{"x", "x"}, {"xa", "*"}});
}

TEST(TextureDefinition, ManyRulesOfEqualLengthKeepFileOrder)
{
    // Enough rules for the sort to do real work: two rules for each of 40
    // prefixes of one length, the first of each pair nearest-filtered.
    std::string body = "<Rule Pattern=\"*\"/>\n";
    // The second pass repeats every pattern with the other filter, so the rules of a pair lie 40
    // entries apart. A sort that does not preserve the order of equal lengths could swap them.
    // Counting from 100 keeps every prefix at four characters.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 40; ++i) {
            body += "<Rule Pattern=\"p" + std::to_string(100 + i) + "*\" TexFilter=\"" +
                    (pass == 0 ? "nearest" : "linear") + "\"/>\n";
        }
    }
    LoadRules("rules_many", body);
    for (int i = 0; i < 40; ++i) {
        const TextureDefinition* rule = Find("p" + std::to_string(100 + i) + "/a");
        ASSERT_NE(rule, nullptr);
        EXPECT_EQ(rule->sampling.filter, 0) << rule->pattern;
    }
}

TEST(TextureDefinition, ShadowedRulesDoNotHideLongerOnes)
{
    LoadRules("rules_shadowed", "<Rule Pattern=\"x*\"/>\n<Rule Pattern=\"x\"/>\n<Rule Pattern=\"xy*\"/>\n"
                                "<Rule Pattern=\"x*\"/>\n<Rule Pattern=\"xyz\"/>\n");
    // "x" and the second "x*" are hidden by the first "x*", yet "xy*" and "xyz" must still be
    // reached. "xyzz" passes over the exact "xyz" and gets "xy*".
    ExpectLookups({{"x", "x*"}, {"xa", "x*"}, {"xy", "xy*"}, {"xyq", "xy*"}, {"xyz", "xyz"}, {"xyzz", "xy*"}});
}

TEST(TextureDefinition, EmptyFileMatchesNothing)
{
    // A file with a valid override but no rule loads without error, and not even the empty name
    // matches.
    LoadRules("rules_none", "<Override Platform=\"mac\"/>\n");
    ExpectLookups({{"", "(none)"}, {"Textures/a", "(none)"}});
}

TEST(TextureDefinition, ReadsAttributes)
{
    const TextureDefinition defaults;
    EXPECT_EQ(defaults.sampling, TextureSampling());
    EXPECT_EQ(defaults.flags, 0u);
    EXPECT_FALSE(defaults.atlas);
    EXPECT_EQ(defaults.atlasScale, 1.0f);

    const TextureDefinition plain = ReadRule("<Rule Pattern=\"a*\"/>");
    // The trailing star is removed from the prefix and recorded as exact being false.
    EXPECT_EQ(plain.prefix, "a");
    EXPECT_FALSE(plain.exact);
    EXPECT_EQ(plain.sampling.filter, 1);
    EXPECT_TRUE(std::isinf(plain.sampling.maxLod));

    EXPECT_EQ(ReadRule("<Rule Pattern=\"a\" TexFilter=\"nearest\"/>").sampling.filter, 0);
    EXPECT_EQ(ReadRule("<Rule Pattern=\"a\" TexFilter=\"linear\"/>").sampling.filter, 1);
    // An unknown filter name gives the same value as leaving the attribute out.
    EXPECT_EQ(ReadRule("<Rule Pattern=\"a\" TexFilter=\"bilinear\"/>").sampling.filter, 1);

    const TextureDefinition wrapped = ReadRule("<Rule Pattern=\"a\" Wrap=\"repeat\" WrapV=\"clamp\"/>");
    // "Wrap" sets both axes and "WrapV" then overrides its own, leaving repeat on U only.
    EXPECT_EQ(wrapped.sampling.wrapU, 1);
    EXPECT_EQ(wrapped.sampling.wrapV, 0);
    // Wrap values are case-sensitive, so "Repeat" counts as clamp.
    EXPECT_EQ(ReadRule("<Rule Pattern=\"a\" WrapU=\"Repeat\"/>").sampling.wrapU, 0);

    // Atlas textures always clamp.
    const TextureDefinition atlas =
        ReadRule("<Rule Pattern=\"a*\" Atlas=\"true\" Wrap=\"repeat\" WrapU=\"repeat\" TexFilter=\"nearest\"/>");
    EXPECT_TRUE(atlas.atlas);
    EXPECT_EQ(atlas.sampling.wrapU, 0);
    EXPECT_EQ(atlas.sampling.wrapV, 0);
    // Only wrapping is forced for an atlas; the requested filter is kept.
    EXPECT_EQ(atlas.sampling.filter, 0);

    // The two numbers are a fraction, 1 / 2 and 3 / 4, and either a semicolon or a space may
    // separate them.
    EXPECT_EQ(ReadRule("<Rule Pattern=\"a\" AtlasScale=\"1;2\"/>").atlasScale, 0.5f);
    EXPECT_EQ(ReadRule("<Rule Pattern=\"a\" AtlasScale=\"3 4\"/>").atlasScale, 0.75f);

    struct FlagCase
    {
        const char* attributes;
        uint32_t flags;
    };
    // Each attribute contributes its own bit and an unrecognised value contributes none. The last
    // row combines three, 8 + 64 + 256 = 328, and shows that " t" counts as true despite the
    // leading space.
    const FlagCase flagCases[] = {
        {"UseVRam=\"1\"", 1u << 3},
        {"MT=\"True\"", 1u << 8},
        {"MT=\"no\"", 0},
        {"VRamPref=\"A\"", 1u << 5},
        {"VRamPref=\"B\"", 1u << 6},
        {"VRamPref=\"Z\"", 0},
        {"UseVRam=\" t\" MT=\"1\" VRamPref=\"B\"", (1u << 3) | (1u << 6) | (1u << 8)},
    };
    for (const FlagCase& flagCase : flagCases) {
        EXPECT_EQ(ReadRule(std::string("<Rule Pattern=\"a\" ") + flagCase.attributes + "/>").flags, flagCase.flags)
            << flagCase.attributes;
    }

    EXPECT_TRUE(ReadRule("<Rule Pattern=\"\"/>").exact);
    // Only a star at the very end makes a prefix rule; one in the middle is an ordinary character.
    // "**" therefore loses just its last star.
    EXPECT_TRUE(ReadRule("<Rule Pattern=\"a*b\"/>").exact);
    EXPECT_EQ(ReadRule("<Rule Pattern=\"**\"/>").prefix, "*");
}

TEST(TextureDefinition, ParseWrapMode)
{
    EXPECT_EQ(ParseWrapMode("repeat"), 1);
    EXPECT_EQ(ParseWrapMode("clamp"), 0);
    // Anything other than "repeat" falls back to clamp, the empty string included.
    EXPECT_EQ(ParseWrapMode("mirror"), 0);
    EXPECT_EQ(ParseWrapMode(""), 0);
}

// Any load error becomes one release assertion and leaves no rules behind.
TEST(TextureDefinition, LoadErrorsLeaveNoRules)
{
    const std::string prefix = "Could not load TextureDefinitions from file Definition/textures.xml, reason: ";
    struct ErrorCase
    {
        const char* label;
        const char* file; // null: no file at all
        std::string reason;
    };
    const ErrorCase cases[] = {
        {"missing", nullptr, "Could not read file Definitions/textures.xml"},
        {"no_pattern", "<T><Rule Pattern=\"*\"/><Rule TexFilter=\"nearest\"/></T>",
         "Missing attribute: /T/Rule/@Pattern"},
        {"no_platform", "<T><Rule Pattern=\"*\"/><Override/></T>", "Missing attribute: /T/Override/@Platform"},
        {"bad_xml", "<T><Rule Pattern=\"*\"></T>", "Could not parse 'Definitions/textures.xml': "},
    };
    for (const ErrorCase& errorCase : cases) {
        // A good catch-all rule is loaded first, so the null lookup at the end proves that the
        // failed load removed the old rules.
        LoadRules(std::string("rules_ok_") + errorCase.label, "<Rule Pattern=\"*\"/>");
        ASSERT_NE(Find("a"), nullptr);

        test::TempBundle bundle(std::string("rules_error_") + errorCase.label);
        if (errorCase.file != nullptr) {
            bundle.Write("Definitions/textures.xml", errorCase.file);
        }
        bundle.Mount();
        try {
            LoadTextureDefinitions();
            // Records a failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << errorCase.label << ": no error";
        } catch (const AssertReleaseError& error) {
            // Compares only the start of the message, because the XML parser's own description
            // follows the reason in the "bad_xml" case.
            EXPECT_EQ(std::string(error.what()).substr(0, prefix.size() + errorCase.reason.size()),
                      prefix + errorCase.reason)
                << errorCase.label;
        }
        EXPECT_EQ(Find("a"), nullptr) << errorCase.label;
    }
}

} // namespace
} // namespace zov
