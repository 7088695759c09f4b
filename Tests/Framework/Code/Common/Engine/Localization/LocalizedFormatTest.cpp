/*
 * Tests formatting of localized texts by key and of literal format strings, with arguments fed in
 * through the % operator. Any mismatch or parse error must end in a fixed sentinel text and never
 * in an exception. The first suite runs against a small English table held by the handler
 * singleton; the last test needs that singleton to be absent and then gets the key itself back.
 */
#include "LocalizedFormat.h"

#include "LocalizationHandler.h"
#include "PumpedWorkQueue.h"
#include "TempBundle.h"
#include "ThreadInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace zov {
namespace {

class LocalizedFormatTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        InitThreadInfo();
        test::TempBundle bundle("LocalizedFormat");
        // "broken" ends in a bare percent sign, so its text is found but is not a valid format.
        bundle.Write("Language/english.csv", "two\t%1% of %2%\nplain\tNo arguments\nbroken\t100%\n");
        bundle.Mount();
        LocalizationHandler::CreateInstance();
        // A local queue is enough: the load finishes within the call, and with no callback there
        // is nothing to pump.
        PumpedWorkQueue queue;
        ASSERT_TRUE(LocalizationHandler::GetInstance()->LoadLanguage("english", {}, queue));
    }

    // The test without localization expects no handler, so the singleton must not outlive this
    // suite.
    static void TearDownTestSuite() { LocalizationHandler::DestroyInstance(); }
};

TEST_F(LocalizedFormatTest, FormatsOrFallsBackToTheSentinel)
{
    struct Case
    {
        const char* name;
        // Wrapped in a function so that the formatting runs inside the no-throw check below and
        // not while the table is being built.
        std::function<std::string()> format;
        const char* expected;
    };
    const Case cases[] = {
        {"key with both arguments", [] { return (LocalizedFormat(InternString("two")) % 3 % "ten").Str(); },
         "3 of ten"},
        {"key with one argument too few", [] { return (LocalizedFormat(InternString("two")) % 3).Str(); },
         "!LINE INVALID!"},
        {"key with one argument too many", [] { return (LocalizedFormat(InternString("two")) % 1 % 2 % 3).Str(); },
         "!LINE INVALID!"},
        {"missing key ignores its arguments",
         [] { return (LocalizedFormat(InternString("absent")) % 1 % std::string("x")).Str(); }, "!LINE INVALID!"},
        {"key without placeholders", [] { return LocalizedFormat(InternString("plain")).Str(); }, "No arguments"},
        {"key whose text does not parse", [] { return (LocalizedFormat(InternString("broken")) % 1).Str(); },
         "!LINE INVALID!"},
        {"literal text", [] { return (LocalizedFormat(std::string("%2%-%1%")) % "a" % 7).Str(); }, "7-a"},
        {"literal text that does not parse", [] { return LocalizedFormat(std::string("%1")).Str(); }, "!LINE INVALID!"},
        // Boost reads these numbers into an int without a bound.
        {"placeholder number past four digits",
         [] { return (LocalizedFormat(std::string("%2%-%55555555551%")) % "a").Str(); }, "!LINE INVALID!"},
        {"width past four digits", [] { return (LocalizedFormat(std::string("% 99999999999d")) % 1).Str(); },
         "!LINE INVALID!"},
        {"long numbers outside directives",
         [] { return (LocalizedFormat(std::string("%1%123456 of 100%% 99999")) % "x").Str(); },
         "x123456 of 100% 99999"},
    };
    for (const Case& testCase : cases) {
        std::string result;
        EXPECT_NO_THROW(result = testCase.format()) << testCase.name;
        // Literal texts follow the same rules as keys: "%2%-%1%" with "a" and 7 swaps the order
        // and gives "7-a".
        EXPECT_EQ(result, testCase.expected) << testCase.name;
    }
}

TEST_F(LocalizedFormatTest, OnlyFormatErrorsMarkTheFormatInvalid)
{
    EXPECT_FALSE(LocalizedFormat(InternString("absent")).IsInvalid()) << "a missing key is a sentinel, not an error";
    // The text has no placeholder, so a single argument is already one too many.
    EXPECT_TRUE((LocalizedFormat(InternString("plain")) % 1).IsInvalid());
    // Invalid before any argument arrives, because the text itself fails to parse.
    EXPECT_TRUE(LocalizedFormat(InternString("broken")).IsInvalid());
}

// Tools and tests format texts without starting the localization service.
TEST(LocalizedFormatWithoutLocalization, GivesTheKeyAsItIs)
{
    // A precondition of the checks below: with a handler present, an unknown key would give the
    // sentinel instead.
    ASSERT_EQ(LocalizationHandler::TryGet(), nullptr);
    EXPECT_EQ((LocalizedFormat(InternString("term_money")) % 12).Str(), "term_money");
    // Parsed as a format, the trailing percent sign would be an error. The key comes back
    // untouched and both arguments are dropped.
    EXPECT_EQ((LocalizedFormat(InternString("odd_100%")) % "x" % 2).Str(), "odd_100%") << "the key is no format";
    EXPECT_FALSE(LocalizedFormat(InternString("term_money")).IsInvalid());
}

} // namespace
} // namespace zov
