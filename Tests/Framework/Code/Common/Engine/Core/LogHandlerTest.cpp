/*
 * Checks how log messages are routed, formatted and delivered. A message enters through
 * LogMessage, which passes it to the current LogHandler or, when there is none, prints a plain
 * line itself. The handler offers it to its sinks in the order they were added; each sink filters
 * by channel and minimum level and renders the text with its own format string. Sink 1 is a
 * console sink that exists from creation, so tests either capture standard output or remove that
 * sink. The handler is a single process-wide instance, which the fixture creates and destroys
 * around each test.
 */
#include "LogHandler.h"

#include "Assert.h"

#include <gtest/gtest.h>

#include <boost/format.hpp>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace zov {
namespace {

LogHandler::LevelType Level(int value)
{
    return LogHandler::LevelType(value);
}

void Log(int channel, int level, const std::string& text, std::string_view file = "Code/Game/Unit.cpp", int line = 12,
         std::string_view firstExtra = "first", std::string_view secondExtra = "second")
{
    std::ostringstream message;
    message << text;
    LogMessage(channel, Level(level), message, file, line, firstExtra, secondExtra);
}

struct Received
{
    std::string text;
    int level;
    bool operator==(const Received&) const = default;
};

// Creating a second instance aborts, so TearDown has to destroy this one before the next test, or
// the standalone tests below, can start from a state without a handler.
class LogHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override { m_log = &LogHandler::CreateInstance(); }
    void TearDown() override { LogHandler::DestroyInstance(); }

    // Adds a sink that records what it receives.
    int Record(std::vector<Received>& into, int channelFilter, int minimumLevel, const std::string& format = "%1%")
    {
        // The sink holds a reference to the vector, so the vector must outlive the last message
        // logged while the sink is registered.
        return m_log->AddSink(channelFilter, Level(minimumLevel), format,
                              [&into](const std::string& text, LogHandler::LevelType level) {
                                  into.push_back({text, level});
                              });
    }

    // Runs a log call and returns what the console sink printed.
    static std::string ConsoleOutput(const std::function<void()>& logCall)
    {
        // GoogleTest allows one stdout capture at a time, so the call passed in must not start
        // another.
        testing::internal::CaptureStdout();
        logCall();
        return testing::internal::GetCapturedStdout();
    }

    LogHandler* m_log = nullptr;
};

TEST_F(LogHandlerTest, SinksTakeMessagesByChannelAndLevel)
{
    std::vector<Received> errors;
    std::vector<Received> warnings;
    Record(errors, 0, 5);
    Record(warnings, 24, 3);

    struct Case
    {
        int channel;
        int level;
        bool toErrors;
        bool toWarnings;
    };
    // The minimum level is inclusive: level 5 reaches the errors sink and level 4 does not.
    // Channel 0 is an ordinary channel, not a wildcard, which is why a level 5 message on channel
    // 24 stays out of the errors sink.
    const Case cases[] = {
        {7, 4, false, false},  {0, 4, false, false}, {0, 5, true, false},  {0, 6, true, false},
        {24, 2, false, false}, {24, 3, false, true}, {24, 5, false, true}, {1, 9, false, false},
    };
    for (const Case& c : cases) {
        errors.clear();
        warnings.clear();
        const std::string printed = ConsoleOutput([&] { Log(c.channel, c.level, "msg"); });
        SCOPED_TRACE("channel " + std::to_string(c.channel) + " level " + std::to_string(c.level));
        EXPECT_NE(printed.find("msg"), std::string::npos) << "the console sink takes everything";
        EXPECT_EQ(errors.size(), c.toErrors ? 1u : 0u);
        EXPECT_EQ(warnings.size(), c.toWarnings ? 1u : 0u);
    }
    ASSERT_TRUE(warnings.empty());
    ConsoleOutput([&] { Log(24, 4, "warned"); });
    EXPECT_EQ(warnings, (std::vector<Received>{{"warned", 4}}));
}

TEST_F(LogHandlerTest, ConsoleRightAlignsTheLocationInTwentyFiveColumns)
{
    const std::string fifteen = "FifteenChars.hh"; // 15 characters
    ASSERT_EQ(fifteen.size(), 15u);
    // The name and ":269" take 15 + 4 = 19 characters, so six spaces fill the 25 columns. The
    // folder and the first extra text do not appear in the console line.
    EXPECT_EQ(ConsoleOutput([&] { Log(3, 1, "hello", "/src/" + fifteen, 269, "x", "Area"); }),
              "      FifteenChars.hh:269 Area: hello\n");

    const std::string thirty = "ThirtyCharacterFileName_ab.cpp";
    ASSERT_EQ(thirty.size(), 30u);
    // The line number is kept whole and the file name gives way: 25 - 4 leaves room for 21 of its
    // 30 characters.
    EXPECT_EQ(ConsoleOutput([&] { Log(3, 1, "cut", thirty, 269, "x", "Area"); }),
              "ThirtyCharacterFileNa:269 Area: cut\n");
}

TEST_F(LogHandlerTest, LocationAndPlaceholders)
{
    std::vector<Received> got;
    // The placeholders are 1 text, 2 file name without folders, 3 line, 4 and 5 the two extra
    // texts, and 6 the shortened location. Number 6 is cut to 25 characters but not padded;
    // padding appears only in the console sink's line.
    Record(got, LogHandler::kAllChannels, 0, "[%2%|%3%|%4%|%5%|%6%] %1%");
    struct Case
    {
        std::string_view file;
        int line;
        std::string expected;
    };
    // The file name starts after the last separator of either kind, so paths mixing both must work
    // in either order. In the final case ":-1234" takes 6 characters, leaving 19 for the name,
    // while placeholder 2 still shows it in full.
    const Case cases[] = {
        {"a/b/Unit.cpp", 7, "[Unit.cpp|7|one|two|Unit.cpp:7] text"},
        {"C:\\src\\Win.cpp", 40, "[Win.cpp|40|one|two|Win.cpp:40] text"},
        {"C:\\mixed/dir\\Last.cpp", 1, "[Last.cpp|1|one|two|Last.cpp:1] text"},
        {"back\\dir/Slash.cpp", 1, "[Slash.cpp|1|one|two|Slash.cpp:1] text"},
        {"NoFolder.cpp", -3, "[NoFolder.cpp|-3|one|two|NoFolder.cpp:-3] text"},
        {"AVeryLongFileNameForTheLocation.cpp", -1234,
         "[AVeryLongFileNameForTheLocation.cpp|-1234|one|two|AVeryLongFileNameFo:-1234] text"},
    };
    for (const Case& c : cases) {
        got.clear();
        ConsoleOutput([&] { Log(2, 0, "text", c.file, c.line, "one", "two"); });
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].text, c.expected);
    }
}

TEST_F(LogHandlerTest, SinkIdsCountUpAndRemovalIsIdempotent)
{
    std::vector<Received> got;
    const int first = Record(got, 0, 0);
    const int second = Record(got, 0, 0);
    EXPECT_EQ(first, 2) << "the console sink is 1";
    EXPECT_EQ(second, 3);

    // Removing an id twice, or one that was never given out, must leave the other sinks alone: the
    // second sink still receives the next message.
    m_log->RemoveSink(first);
    m_log->RemoveSink(first);
    m_log->RemoveSink(12345);
    ConsoleOutput([&] { Log(0, 0, "once"); });
    EXPECT_EQ(got.size(), 1u);

    EXPECT_EQ(Record(got, 0, 0), 4) << "ids are not reused";
    m_log->RemoveSink(1);
    EXPECT_EQ(ConsoleOutput([&] { Log(0, 0, "quiet"); }), "") << "console sink removed";
}

TEST_F(LogHandlerTest, MalformedFormatIsRejectedWhenAdded)
{
    // The closing percent sign is missing. The format is parsed in AddSink, so the mistake
    // surfaces where the sink is registered and not at some later log call.
    EXPECT_THROW(m_log->AddSink(0, Level(0), "%1", [](const std::string&, LogHandler::LevelType) {}),
                 boost::io::format_error);
}

// The engine's error sink throws at level 5; the exception must reach the
// caller and leave the log usable.
TEST_F(LogHandlerTest, ThrowingSinkReleasesTheLog)
{
    m_log->RemoveSink(1);
    std::vector<Received> before;
    std::vector<Received> after;
    Record(before, 0, 0);
    m_log->AddSink(0, Level(5), "%1%",
                   [](const std::string& text, LogHandler::LevelType) { throw std::runtime_error(text); });
    Record(after, 0, 0);

    EXPECT_THROW(Log(0, 5, "fatal"), std::runtime_error);
    EXPECT_EQ(before.size(), 1u);
    EXPECT_TRUE(after.empty()) << "sinks after the throwing one are not reached";

    // Level 1 is below the throwing sink's minimum, so both recording sinks are reached. This call
    // could not complete if the exception had left the handler's lock held.
    Log(0, 1, "fine");
    EXPECT_EQ(before.size(), 2u);
    EXPECT_EQ(after.size(), 1u);
}

TEST_F(LogHandlerTest, ChannelOutOfRangeIsAProgrammingError)
{
    // A death test runs its statement in a child process, so this process and its handler carry on
    // unaffected. Channel 24 is accepted elsewhere in these tests, which makes 25 the first value
    // refused for a message.
    EXPECT_DEATH(Log(25, 0, "x"), "Log channel out of range: 25");
    EXPECT_DEATH(Log(-1, 0, "x"), "Log channel out of range: -1");
    EXPECT_DEATH(m_log->AddSink(26, Level(0), "%1%", nullptr), "Log channel out of range: 26");
}

TEST_F(LogHandlerTest, ReleaseBuildsLogProgrammerErrorsBelowTheFatalLevel)
{
    std::vector<Received> got;
    Record(got, LogHandler::kAllChannels, 0, "%2%|%5%|%1%");
    const bool aborted = SetProgrammerErrorsAbort(false);
    // The loop passes the same ASSERT_PROGRAMMER site twice. Writing the two calls out separately
    // would make two sites and so two messages.
    for (int i = 0; i < 2; ++i) {
        ConsoleOutput([] { ASSERT_PROGRAMMER(false, "Wrong index from our own code"); });
    }
    // The setting is process-wide and must be restored before the ASSERT below, which leaves the
    // function on failure.
    SetProgrammerErrorsAbort(aborted);
    ASSERT_EQ(got.size(), 1u) << "once per site";
    EXPECT_EQ(got[0].level, 3) << "the error sink's fatal level (5) would end the program";
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that leaves the rest of the message open.
    EXPECT_EQ(got[0].text.rfind("LogHandlerTest.cpp|Programmer|Programmer error: Wrong index from our own code", 0), 0u)
        << got[0].text;
}

TEST_F(LogHandlerTest, SinksMayComeAndGoWhileAnotherThreadLogs)
{
    m_log->RemoveSink(1);
    std::vector<Received> got;
    Record(got, 0, 0);
    std::thread logger([] {
        for (int i = 0; i < 5000; ++i) {
            Log(0, 1, "tick");
        }
    });
    for (int i = 0; i < 2000; ++i) {
        const int id = m_log->AddSink(0, Level(0), "%1%", [](const std::string&, LogHandler::LevelType) {});
        m_log->RemoveSink(id);
    }
    // Only the logger thread writes to the vector, and the join makes it readable here. Exactly
    // 5000 entries show that changing the sink list neither dropped nor repeated a message.
    logger.join();
    EXPECT_EQ(got.size(), 5000u);
}

TEST(LogMessage, WithoutHandlerWritesOneLineToStandardOutput)
{
    ASSERT_EQ(LogHandler::TryGet(), nullptr);
    testing::internal::CaptureStdout();
    // Without a handler the path is printed in full, with no shortening or padding, and the level
    // is not checked against anything.
    Log(4, 5, "no handler", "/full/path/Unit.cpp", 88, "first", "Area");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "/full/path/Unit.cpp:88 Area: no handler\n");
}

TEST(LogHandler, InstanceExistsOnlyBetweenCreationAndDestruction)
{
    EXPECT_EQ(LogHandler::TryGet(), nullptr);
    EXPECT_DEATH(LogHandler::GetInstance(), "Service used outside its life");
    LogHandler& created = LogHandler::CreateInstance();
    EXPECT_EQ(LogHandler::GetInstance(), &created);
    EXPECT_EQ(LogHandler::TryGet(), &created);
    EXPECT_DEATH(LogHandler::CreateInstance(), "Singleton created twice");
    LogHandler::DestroyInstance();
    EXPECT_EQ(LogHandler::TryGet(), nullptr);
    // Destroying when no instance exists must be harmless.
    LogHandler::DestroyInstance();
}

} // namespace
} // namespace zov
