/*
 * Follows achievement counters from their definitions to disk and back. Definitions give each
 * counter a span, an operation and a maximum; updates and resets change the values and raise
 * signals. Saving is split by span: global counters go to progress.dat in the user folder, which
 * Build reads again, while profile and encounter counters go into an archive that the caller
 * supplies. The tracker's state is static and shared by the tests, so the fixture empties the
 * folder and rebuilds before each one. Damaged input must leave the counters untouched.
 */
#include "AchievementCounterDefinition.h"
#include "AchievementDefinition.h"
#include "AchievementTracker.h"
#include "ArchiveIO.h"
#include "Crc32.h"
#include "DefinitionLoader.h"
#include "FileHandler.h"
#include "InputArchive.h"
#include "LogHandler.h"
#include "OutputArchive.h"
#include "ProgressFile.h"
#include "TempBundle.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zov {
namespace {

// Covers defaults as well as stated values: "plain" gives no span, operation or maximum,
// "odd_span" uses words the loader does not know, and one achievement names a counter "nobody"
// that has no definition. A Counter without a Target gets the target 1.
constexpr const char* kDefinitions = R"(<?xml version="1.0" encoding="utf-8"?>
<AchievementDefinitions>
  <Counter><Name>hats</Name><TrackSpan>global</TrackSpan><Op>add</Op></Counter>
  <Counter><Name>best_combo</Name><TrackSpan>global</TrackSpan><Op>max</Op></Counter>
  <Counter><Name>capped</Name><TrackSpan>global</TrackSpan><MaxValue>10</MaxValue></Counter>
  <Counter><Name>missions</Name><TrackSpan>profile</TrackSpan></Counter>
  <Counter><Name>odd_span</Name><TrackSpan>weekly</TrackSpan><Op>sum</Op></Counter>
  <Counter><Name>encounter_kills</Name><TrackSpan>encounter</TrackSpan></Counter>
  <Counter><Name>character_moves</Name><TrackSpan>character</TrackSpan></Counter>
  <Counter><Name>attack_hits</Name><TrackSpan>attack</TrackSpan></Counter>
  <Counter><Name>plain</Name></Counter>
  <Achievement>
    <Name>ach_hat_veteran</Name>
    <PsId>3</PsId>
    <Counters><Counter Target="5">hats</Counter><Counter>missions</Counter><Counter>nobody</Counter></Counters>
    <Hidden>true</Hidden>
  </Achievement>
  <Achievement><Name>ach_bare</Name></Achievement>
</AchievementDefinitions>
)";

// A file that cannot be opened gives an empty vector, so callers cannot tell a missing file from
// an empty one.
std::vector<uint8_t> ReadDisk(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Gives a plain progress image the checksum of its (possibly damaged) body, so
// that the reader gets past the checksum to the fault.
std::vector<uint8_t> Reseal(std::vector<uint8_t> plain)
{
    // Byte 0 holds the version, bytes 1 to 4 the checksum, and the body it covers starts at 5. The
    // image must be unscrambled and at least 5 bytes long, or the subtraction wraps around.
    const uint32_t crc = Crc32(plain.data() + 5, plain.size() - 5);
    std::memcpy(plain.data() + 1, &crc, 4);
    return plain;
}

void WriteDisk(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The definition tables are process-wide: the suite loads them once from a
// scrambled file of its own bundle; each test then starts from a fresh user
// folder and a fresh Build.
class AchievementTrackerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_bundle = new test::TempBundle("AchievementTrackerTest");
        std::string scrambled = kDefinitions;
        ScrambleDefinitionBytes(reinterpret_cast<uint8_t*>(scrambled.data()), scrambled.size(), "achievements.dat");
        s_bundle->Write("Definitions/achievements.dat", scrambled);
        s_bundle->Mount();
        // Registering comes before loading, so that the loader has tables to fill; the bundle with
        // the file is already mounted by then.
        AchievementTracker::RegisterDefinitionTables();
        LoadDefinitionGroup(1);
    }

    static void TearDownTestSuite()
    {
        delete s_bundle;
        s_bundle = nullptr;
    }

    void SetUp() override
    {
        m_userFolder = FileHandler::GetFullPath(FileHandler::User, "");
        // Emptying the folder has to come before Build, because Build loads progress.dat and a
        // file saved by an earlier test would set the counters.
        std::filesystem::remove_all(m_userFolder);
        std::filesystem::create_directories(m_userFolder);
        AchievementTracker::Build();
    }

    std::filesystem::path UserFile(const char* name) const { return m_userFolder / name; }

    // Scrambling is its own inverse, so the function that hides the bytes also restores them. It
    // works in place; taking the argument by value leaves the caller's image as it was.
    static std::vector<uint8_t> Descrambled(std::vector<uint8_t> bytes)
    {
        ScrambleProgressBytes(bytes.data(), bytes.size());
        return bytes;
    }

    // Turns the decoder's exception into its text, so that faults can be compared in a table.
    // Exceptions of other types pass through and fail the test.
    static std::string DecodeError(const std::vector<uint8_t>& image)
    {
        try {
            DecodeProgressFile(image.data(), image.size());
        } catch (const InputArchive::CorruptData& error) {
            return error.what();
        }
        return "no error";
    }

    std::filesystem::path m_userFolder;
    static test::TempBundle* s_bundle;
};

test::TempBundle* AchievementTrackerTest::s_bundle = nullptr;

TEST_F(AchievementTrackerTest, CounterDefinitionsReadSpanOperationAndMaximum)
{
    struct Case
    {
        const char* name;
        int32_t span;
        int32_t operation;
        int32_t maximum;
    };
    // A missing maximum reads as INT_MAX, a missing operation as add and a missing span as global,
    // as "plain" shows. A span word that is present but unknown is treated differently from a
    // missing one.
    const Case cases[] = {
        {"hats", TrackSpanGlobal, AchievementCounterDefinition::OperationAdd, INT_MAX},
        {"best_combo", TrackSpanGlobal, AchievementCounterDefinition::OperationMax, INT_MAX},
        {"capped", TrackSpanGlobal, AchievementCounterDefinition::OperationAdd, 10},
        // Unknown span words count as profile, unknown operations as add.
        {"odd_span", TrackSpanProfile, AchievementCounterDefinition::OperationAdd, INT_MAX},
        {"encounter_kills", TrackSpanEncounter, AchievementCounterDefinition::OperationAdd, INT_MAX},
        {"attack_hits", TrackSpanAttack, AchievementCounterDefinition::OperationAdd, INT_MAX},
        {"plain", TrackSpanGlobal, AchievementCounterDefinition::OperationAdd, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AchievementCounterDefinition& definition = AchievementCounterDefinition::GetTable().Get(c.name);
        EXPECT_EQ(definition.GetTrackSpan(), c.span);
        EXPECT_EQ(definition.GetOperation(), c.operation);
        EXPECT_EQ(definition.GetMaxValue(), c.maximum);
        EXPECT_TRUE(AchievementTracker::HasCounter(c.name));
    }
    // Encounter counters are saved with the profile and character counters are not; the profile
    // round trip further down depends on this split.
    EXPECT_TRUE(IsProfileTrackSpan(TrackSpanEncounter));
    EXPECT_FALSE(IsProfileTrackSpan(TrackSpanCharacter));

    const AchievementDefinition& veteran = AchievementDefinition::GetTable().Get("ach_hat_veteran");
    EXPECT_EQ(veteran.GetPlatformId(), 3);
    EXPECT_TRUE(veteran.IsHidden());
    ASSERT_EQ(veteran.GetCounters().size(), 3u);
    EXPECT_STREQ(veteran.GetCounters()[0].counter.c_str(), "hats");
    EXPECT_EQ(veteran.GetCounters()[0].target, 5);
    EXPECT_EQ(veteran.GetCounters()[1].target, 1);
    const AchievementDefinition& bare = AchievementDefinition::GetTable().Get("ach_bare");
    EXPECT_EQ(bare.GetPlatformId(), -1);
    EXPECT_FALSE(bare.IsHidden());
}

TEST_F(AchievementTrackerTest, UpdatesApplyOperationAndCapAndFireOnlyOnChange)
{
    struct Case
    {
        const char* counter;
        int32_t start;
        int32_t amount;
        bool set;
        int32_t expected;
        bool fires;
    };
    // With set true the amount replaces the value, otherwise the operation applies: max(5, 3)
    // stays 5 and fires nothing, max(5, 7) gives 7. For "capped", 10 + 1 = 11 differs from the
    // stored 10, so the signal goes out, but the stored and reported value is the capped 10.
    const Case cases[] = {
        {"best_combo", 5, 3, false, 5, false},
        {"best_combo", 5, 7, false, 7, true},
        // The unchanged-value test comes before the cap: a capped counter still fires.
        {"capped", 10, 1, false, 10, true},
        {"capped", 4, 3, false, 7, true},
        {"hats", 9, 2, true, 2, true},
        {"hats", 9, 9, true, 9, false},
        {"hats", 9, 0, false, 9, false},
        // Adding saturates instead of wrapping around.
        {"hats", INT_MAX - 1, 5, false, INT_MAX, true},
        {"hats", INT_MIN + 1, -5, false, INT_MIN, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.counter) + " from " + std::to_string(c.start) + " with " + std::to_string(c.amount));
        // Brings the counter to its start value before the listener is connected, so this write is
        // not recorded.
        AchievementTracker::UpdateCounter(c.counter, c.start, true, false);
        ASSERT_EQ(AchievementTracker::GetCounterValue(c.counter), c.start);

        std::vector<std::pair<std::string, int32_t>> fired;
        // Declared after the vector and therefore destroyed before it; the callback holds a
        // reference to that vector.
        const ConnectionTagPtr tag = AchievementTracker::CounterChanged.Connect(
            [&fired](mapped_const_string_ref name, int32_t value) { fired.emplace_back(name.c_str(), value); });
        AchievementTracker::UpdateCounter(c.counter, c.amount, c.set, true);
        EXPECT_EQ(AchievementTracker::GetCounterValue(c.counter), c.expected);
        if (c.fires) {
            ASSERT_EQ(fired.size(), 1u);
            EXPECT_EQ(fired[0].first, c.counter);
            EXPECT_EQ(fired[0].second, c.expected);
        } else {
            EXPECT_TRUE(fired.empty());
        }
    }
}

TEST_F(AchievementTrackerTest, AskingForAnUnknownCounterMakesAZeroCounterThatUpdatesIgnore)
{
    int fired = 0;
    const ConnectionTagPtr tag =
        AchievementTracker::CounterChanged.Connect([&fired](mapped_const_string_ref, int32_t) { ++fired; });
    AchievementTracker::UpdateCounter("nobody", 4, false, true);
    // This check has to come before GetCounterValue, because asking for the value is what creates
    // the entry.
    EXPECT_FALSE(AchievementTracker::HasCounter("nobody")) << "an update creates nothing";
    EXPECT_EQ(AchievementTracker::GetCounterValue("nobody"), 0);
    EXPECT_TRUE(AchievementTracker::HasCounter("nobody")) << "reading the value creates the counter";
    EXPECT_EQ(AchievementTracker::GetCounterValue("nobody"), 0);

    // A made counter has no definition: updates, resets and saves leave it alone.
    AchievementTracker::UpdateCounter("nobody", 4, true, false);
    EXPECT_EQ(AchievementTracker::GetCounterValue("nobody"), 0);
    EXPECT_EQ(fired, 0);
    AchievementTracker::ResetCounters(0);
    AchievementTracker::SaveProgress();
    const std::vector<uint8_t> onDisk = ReadDisk(UserFile("progress.dat"));
    EXPECT_EQ(DecodeProgressFile(onDisk.data(), onDisk.size()).size(), 4u) << "the global counters only";
    AchievementTracker::Build();
    EXPECT_FALSE(AchievementTracker::HasCounter("nobody")) << "a rebuild starts from the definitions";
    EXPECT_FALSE(AchievementTracker::IsUnlocked("ach_unknown"));

    // Completing an achievement (one of its counters is not defined) changes no state here.
    AchievementTracker::UpdateCounter("hats", 5, false, true);
    AchievementTracker::UpdateCounter("missions", 1, false, true);
    // At this point hats stands at 5 of 5 and missions at 1 of 1, and the achievement still reads
    // as locked.
    EXPECT_FALSE(AchievementTracker::IsUnlocked("ach_hat_veteran"));
}

TEST_F(AchievementTrackerTest, ResetsClearTheirSpansAndEverything)
{
    const char* all[] = {"hats", "missions", "encounter_kills", "character_moves", "attack_hits"};
    for (const char* name : all) {
        AchievementTracker::UpdateCounter(name, 3, true, false);
    }
    int changes = 0;
    const ConnectionTagPtr changed =
        AchievementTracker::CounterChanged.Connect([&changes](mapped_const_string_ref, int32_t) { ++changes; });

    // Resetting the character span also clears the attack span, while global, profile and
    // encounter counters keep their 3. The reset is silent: CounterChanged does not fire for the
    // values that drop to 0.
    AchievementTracker::ResetCounters(TrackSpanCharacter);
    EXPECT_EQ(AchievementTracker::GetCounterValue("hats"), 3);
    EXPECT_EQ(AchievementTracker::GetCounterValue("missions"), 3);
    EXPECT_EQ(AchievementTracker::GetCounterValue("encounter_kills"), 3);
    EXPECT_EQ(AchievementTracker::GetCounterValue("character_moves"), 0);
    EXPECT_EQ(AchievementTracker::GetCounterValue("attack_hits"), 0);
    EXPECT_EQ(changes, 0);

    int resets = 0;
    const ConnectionTagPtr reset = AchievementTracker::ProgressReset.Connect([&resets] { ++resets; });
    // Clears the global counters too, and reports it with a single ProgressReset instead of one
    // CounterChanged per counter.
    AchievementTracker::ResetAll();
    for (const char* name : all) {
        EXPECT_EQ(AchievementTracker::GetCounterValue(name), 0) << name;
    }
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(changes, 0);
}

TEST_F(AchievementTrackerTest, ProgressFileRoundTripsGlobalCountersOnly)
{
    AchievementTracker::UpdateCounter("hats", 42, true, false);
    AchievementTracker::UpdateCounter("best_combo", -7, true, false);
    AchievementTracker::UpdateCounter("missions", 9, true, false);
    AchievementTracker::SaveProgress();

    const std::vector<uint8_t> onDisk = ReadDisk(UserFile("progress.dat"));
    ASSERT_FALSE(onDisk.empty());
    // Scrambled: the names are not there in plain text.
    EXPECT_EQ(std::string(onDisk.begin(), onDisk.end()).find("hats"), std::string::npos);
    const std::vector<uint8_t> plain = Descrambled(onDisk);
    // The version byte comes first, then the 4-byte checksum and, at offset 5, the 4-byte number
    // of entries.
    EXPECT_EQ(plain[0], 1);
    uint32_t count = 0;
    std::memcpy(&count, plain.data() + 5, 4);
    EXPECT_EQ(count, 4u); // hats, best_combo, capped, plain

    // Build starts from the definitions and then applies the file, so only saved values survive:
    // hats and best_combo return, while the profile counter missions falls back to 0.
    AchievementTracker::Build();
    EXPECT_EQ(AchievementTracker::GetCounterValue("hats"), 42);
    EXPECT_EQ(AchievementTracker::GetCounterValue("best_combo"), -7);
    EXPECT_EQ(AchievementTracker::GetCounterValue("missions"), 0);

    const std::vector<ProgressEntry> entries = DecodeProgressFile(onDisk.data(), onDisk.size());
    ASSERT_EQ(entries.size(), 4u);
    // Entries follow the order of the definitions, where hats is the first global counter and
    // plain the last.
    EXPECT_EQ(entries[0].name, "hats");
    EXPECT_EQ(entries[0].value, 42);
    EXPECT_EQ(entries[3].name, "plain");
}

TEST_F(AchievementTrackerTest, DamagedProgressImagesNameTheirFault)
{
    // The encoder returns the scrambled form, so the image is unscrambled before the damage is
    // done and scrambled again in the loop.
    const std::vector<uint8_t> sound = EncodeProgressFile({{"hats", 3}, {"gone", 8}});
    std::vector<uint8_t> plain = Descrambled(sound);

    std::vector<uint8_t> badVersion = plain;
    // The checksum covers only the bytes from offset 5 on, so it still matches and the version is
    // the sole fault.
    badVersion[0] = 2;
    std::vector<uint8_t> badChecksum = plain;
    badChecksum.back() ^= 0x01;
    std::vector<uint8_t> hugeCount = plain;
    const uint32_t huge = 0x7FFFFFFF;
    std::memcpy(hugeCount.data() + 5, &huge, 4);
    std::vector<uint8_t> nulInName = plain;
    nulInName[10] = 0; // the 'a' of "hats"

    struct Case
    {
        const char* what;
        std::vector<uint8_t> plainImage;
        const char* message;
    };
    // The checksum is tested before the entries are read. Twelve bytes still hold version and
    // checksum, so the shortened body fails that test; three bytes end inside the checksum field
    // itself. The resealed images pass it and fail on their content.
    const Case cases[] = {
        {"version 2", badVersion, "Invalid version"},
        {"flipped bit", badChecksum, "Invalid checksum"},
        {"torn in the middle", std::vector<uint8_t>(plain.begin(), plain.begin() + 12), "Invalid checksum"},
        {"torn in the header", std::vector<uint8_t>(plain.begin(), plain.begin() + 3), "Unexpected end of stream"},
        {"count beyond the data", Reseal(hugeCount), "Unexpected end of stream"},
        {"name with a NUL", Reseal(nulInName), "String containing null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> image = c.plainImage;
        ScrambleProgressBytes(image.data(), image.size());
        EXPECT_EQ(DecodeError(image), c.message);
    }
}

TEST_F(AchievementTrackerTest, DamagedProgressFileIsKeptAsideAndReportedOnce)
{
    AchievementTracker::UpdateCounter("hats", 42, true, false);
    AchievementTracker::SaveProgress();
    const std::vector<uint8_t> sound = ReadDisk(UserFile("progress.dat"));
    // Torn: the write stopped half-way.
    const std::vector<uint8_t> torn(sound.begin(), sound.begin() + static_cast<std::ptrdiff_t>(sound.size() / 2));
    WriteDisk(UserFile("progress.dat"), torn);

    // The sink collects the log texts so that reports can be counted. It refers to the local
    // vector, and the log is destroyed before that vector goes away.
    LogHandler& log = LogHandler::CreateInstance();
    std::vector<std::string> messages;
    log.AddSink(LogHandler::kAllChannels, LogHandler::LevelType(0), "%1%",
                [&messages](const std::string& text, LogHandler::LevelType) { messages.push_back(text); });
    EXPECT_NO_THROW(AchievementTracker::Build());
    // The first Build has moved the damaged file to progress.dat.damaged, so this one finds no
    // progress file and has nothing to report.
    EXPECT_NO_THROW(AchievementTracker::Build());
    LogHandler::DestroyInstance();

    EXPECT_EQ(AchievementTracker::GetCounterValue("hats"), 0);
    EXPECT_FALSE(std::filesystem::exists(UserFile("progress.dat")));
    EXPECT_EQ(ReadDisk(UserFile("progress.dat.damaged")), torn);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("progress.dat"), std::string::npos);

    // The next save writes a sound file that the next start reads.
    AchievementTracker::UpdateCounter("hats", 5, false, true);
    AchievementTracker::SaveProgress();
    AchievementTracker::Build();
    EXPECT_EQ(AchievementTracker::GetCounterValue("hats"), 5);
}

TEST_F(AchievementTrackerTest, DamagedProgressFileAppliesNoValueOfIt)
{
    // The first entry is sound, the second is cut off: nothing of the file counts.
    std::vector<uint8_t> plain = Descrambled(EncodeProgressFile({{"hats", 11}, {"capped", 4}}));
    plain.resize(plain.size() - 2);
    // With a matching checksum the fault shows only after the hats entry has been read. Applying
    // values while reading would leave hats at 11, so the loader must decode the whole file before
    // it changes a counter.
    plain = Reseal(plain);
    ScrambleProgressBytes(plain.data(), plain.size());
    WriteDisk(UserFile("progress.dat"), plain);

    AchievementTracker::Build();
    EXPECT_EQ(AchievementTracker::GetCounterValue("hats"), 0);
    EXPECT_EQ(AchievementTracker::GetCounterValue("capped"), 0);
    EXPECT_TRUE(std::filesystem::exists(UserFile("progress.dat.damaged")));
}

TEST_F(AchievementTrackerTest, MissingOrEmptyProgressFileChangesNothing)
{
    AchievementTracker::UpdateCounter("hats", 6, true, false);
    // SetUp emptied the folder, so there is no file here, and the value held in memory stays.
    AchievementTracker::LoadProgress();
    EXPECT_EQ(AchievementTracker::GetCounterValue("hats"), 6);
    // A file of zero bytes counts as no progress and not as damage, so it is not moved aside.
    WriteDisk(UserFile("progress.dat"), {});
    AchievementTracker::LoadProgress();
    EXPECT_EQ(AchievementTracker::GetCounterValue("hats"), 6);
    EXPECT_FALSE(std::filesystem::exists(UserFile("progress.dat.damaged")));
}

TEST_F(AchievementTrackerTest, ProfileCountersRoundTripThroughTheSave)
{
    AchievementTracker::UpdateCounter("hats", 1, true, false);
    AchievementTracker::UpdateCounter("missions", 12, true, false);
    // The span word "weekly" is unknown and counts as profile, so this counter belongs to the
    // record as well.
    AchievementTracker::UpdateCounter("odd_span", 3, true, false);
    AchievementTracker::UpdateCounter("encounter_kills", 4, true, false);
    AchievementTracker::UpdateCounter("character_moves", 5, true, false);

    int saved = 0;
    const ConnectionTagPtr tag = AchievementTracker::ProfileCountersSaved.Connect([&saved] { ++saved; });
    OutputArchive output(64);
    AchievementTracker::SaveProfileCounters(output);
    EXPECT_EQ(saved, 1);

    // Zeroes the counters, so that values seen after loading can only come from the record.
    AchievementTracker::ResetAll();
    auto bytes = output.GetBuffer().MakeShared().GetShared();
    InputArchive input(bytes, output.GetBuffer().Size());
    AchievementTracker::LoadProfileCounters(input);
    EXPECT_EQ(input.Remaining(), 0u);
    EXPECT_EQ(AchievementTracker::GetCounterValue("missions"), 12);
    EXPECT_EQ(AchievementTracker::GetCounterValue("odd_span"), 3);
    EXPECT_EQ(AchievementTracker::GetCounterValue("encounter_kills"), 4);
    // hats is global and character_moves belongs to a span that is not saved; neither is in the
    // record, so both keep the 0 of the reset.
    EXPECT_EQ(AchievementTracker::GetCounterValue("hats"), 0);
    EXPECT_EQ(AchievementTracker::GetCounterValue("character_moves"), 0);

    // A record cut short applies none of its entries.
    AchievementTracker::ResetAll();
    // Leaving off a single byte is enough for the record to be refused; entries that arrived whole
    // are not applied either.
    InputArchive torn(bytes, output.GetBuffer().Size() - 1);
    EXPECT_THROW(AchievementTracker::LoadProfileCounters(torn), InputArchive::CorruptData);
    EXPECT_EQ(AchievementTracker::GetCounterValue("missions"), 0);

    // Version 2 is refused.
    const uint8_t version2[] = {2, 0, 0, 0, 0};
    SharedByteArray versionBytes(new uint8_t[sizeof(version2)]);
    std::memcpy(versionBytes.get(), version2, sizeof(version2));
    InputArchive newer(versionBytes, sizeof(version2));
    try {
        AchievementTracker::LoadProfileCounters(newer);
        ADD_FAILURE() << "version 2 accepted";
    } catch (const InputArchive::CorruptData& error) {
        EXPECT_STREQ(error.what(), "Invalid version");
    }
}

} // namespace
} // namespace zov
