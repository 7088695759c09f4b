/*
 * Checks that a campaign and its game context survive a save and load, and that damaged bytes are
 * rejected with CorruptData rather than accepted or failing some other way. The fixture fills both
 * objects and Saved turns them into one byte sequence. One test reads it back whole, one cuts it
 * at each length, and one overwrites single bytes at offsets worked out from record sizes and
 * known texts.
 */
#include "ArchiveBytes.h"
#include "ArchiveIO.h"
#include "DefinitionLoader.h"
#include "FilledCampaign.h"
#include "GameContext.h"
#include "GameDefinitions.h"
#include "LootTableLookup.h"
#include "Persistent.h"
#include "TempBundle.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

using test::Bytes;

// The campaign part of a world save: the campaign, then the game context, in one archive.
class CampaignSaveTest : public ::testing::Test
{
protected:
    // Loaded once for the whole suite; the tests read the definitions while each gets a freshly
    // filled campaign from SetUp.
    static void SetUpTestSuite() { test::LoadSampleCampaignDefinitions("CampaignSaveTest"); }
    static void TearDownTestSuite() { test::ClearGameDefinitions(); }

    void SetUp() override
    {
        test::FillCampaign(*m_campaign, 3, 20);
        m_context.m_encounterTrigger = std::make_shared<EncounterTrigger>("encounter_first", "node_first_mission");
        m_context.m_encounterTrigger->m_restart = true;
        m_context.m_musicRequest.m_previousTrack = InternString("calm");
        m_context.m_musicRequest.m_currentTrack = InternString("battle");
        m_context.m_musicRequest.m_fadeDuration = 2.0f;
        m_context.m_musicRequest.m_fadeElapsed = 0.25f;
        m_context.m_musicRequest.m_fadePaused = true;
        m_context.m_musicRequest.m_playbackMode = 1;
        m_context.m_musicVolumeFactor = 0.8f;
        m_context.m_gameClock = 4321.5;
        m_context.SetState(GameState::Roaming);
    }

    // The archive holds the campaign first and the context straight after it, so loading must
    // follow the same order.
    Bytes Saved() const
    {
        OutputArchive out(4096);
        m_campaign->Save(out);
        m_context.Save(out);
        return test::WrittenBytes(out);
    }

    std::shared_ptr<Persistent> m_campaign = std::make_shared<Persistent>();
    // Must stay declared after m_campaign: members are initialised in declaration order, and this
    // one takes that pointer.
    GameContext m_context{m_campaign};
};

// The CorruptData text of loading a campaign and a context from bytes; "" when both
// load. Any other exception is reported as such, so the test names it.
std::string CampaignLoadText(const Bytes& bytes)
{
    try {
        return test::CorruptDataText(bytes, [](InputArchive& in) {
            auto campaign = std::make_shared<Persistent>();
            campaign->Load(in);
            GameContext context(campaign);
            context.Load(in);
        });
    } catch (const std::exception& error) {
        return std::string("not CorruptData: ") + error.what();
    }
}

// Where the length-prefixed text first appears; the bytes must hold it.
size_t OffsetOfText(const Bytes& bytes, const std::string& text)
{
    // For "tip_0" the needle is the byte 5 followed by the five characters. The length byte keeps
    // the search from stopping at the same letters inside a longer text.
    Bytes needle{static_cast<uint8_t>(text.size())};
    needle.insert(needle.end(), text.begin(), text.end());
    const auto found = std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end());
    // Not fatal: when the text is missing the test is marked failed, yet the function still
    // returns bytes.size().
    EXPECT_NE(found, bytes.end()) << text;
    return static_cast<size_t>(found - bytes.begin());
}

// The one-byte count just before the first of the texts, whichever the container wrote first.
size_t CountBeforeFirstOf(const Bytes& bytes, const std::vector<std::string>& texts)
{
    size_t first = bytes.size();
    for (const std::string& text : texts) {
        first = std::min(first, OffsetOfText(bytes, text));
    }
    // The offset found is that of the text's length byte, so the count ends one byte earlier. If
    // tip_1 starts at 210 and tip_0 at 216, the result is 209. This holds only while the first
    // text directly follows a count that fits in one byte.
    return first - 1;
}

// Measures a record by saving it alone into a scratch archive. Summing such sizes gives offsets in
// the full save, provided the record writes the same number of bytes there.
template <typename Record>
size_t SizeOf(const Record& record)
{
    OutputArchive out(256);
    record.Save(out);
    return out.GetBuffer().Size();
}

TEST_F(CampaignSaveTest, FilledCampaignAndContextReadBackEqual)
{
    const Bytes bytes = Saved();
    auto campaign = std::make_shared<Persistent>();
    GameContext context(campaign);
    InputArchive in = test::ArchiveOver(bytes);
    ASSERT_NO_THROW(campaign->Load(in));
    ASSERT_NO_THROW(context.Load(in));
    // Nothing may be left over; a field written but not read would show here even if the
    // comparisons below passed.
    EXPECT_EQ(in.Remaining(), 0u);

    EXPECT_EQ(test::CampaignDifference(*m_campaign, *campaign), "");
    // Fatal, because the next line dereferences the pointer.
    ASSERT_NE(context.m_encounterTrigger, nullptr);
    EXPECT_EQ(*context.m_encounterTrigger, *m_context.m_encounterTrigger);
    EXPECT_EQ(context.m_musicRequest, m_context.m_musicRequest);
    EXPECT_EQ(context.m_musicVolumeFactor, m_context.m_musicVolumeFactor);
    EXPECT_EQ(context.m_gameClock, m_context.m_gameClock);
    EXPECT_EQ(context.GetState(), GameState::Roaming);
}

TEST_F(CampaignSaveTest, EveryTruncationFailsWithCorruptData)
{
    const Bytes bytes = Saved();
    // Stops one short of the full size, since the complete bytes load and would give an empty
    // text. Size 0 covers an empty archive.
    for (size_t size = 0; size < bytes.size(); ++size) {
        const std::string text =
            CampaignLoadText(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)));
        // An empty text means the cut save loaded without complaint; the check after it catches
        // exceptions of another type.
        EXPECT_FALSE(text.empty()) << "cut at " << size;
        EXPECT_EQ(text.find("not CorruptData"), std::string::npos) << "cut at " << size << ": " << text;
    }
}

TEST_F(CampaignSaveTest, FlippedCountsAndVersionsFailWithCorruptData)
{
    const Bytes bytes = Saved();
    // The cast makes the template measure the header part alone, so the result is the offset of
    // the body's version byte.
    const size_t headerSize = SizeOf(static_cast<const PersistentHeader&>(*m_campaign));
    const size_t contextStart = SizeOf(*m_campaign);
    // If the context starts at 500, its version is at 500, the tag at 501 and the trigger's own
    // version at 502. The music request begins right after the trigger, so a new field between
    // them would shift the offsets below.
    const size_t triggerStart = contextStart + 2; // after the version and the shared-object tag
    const size_t musicStart = triggerStart + SizeOf(*m_context.m_encounterTrigger);
    const std::vector<std::string> tips{"tip_0", "tip_1", "tip_2"};
    const std::vector<std::string> popups{"popup_0", "popup_1", "popup_2"};
    const std::vector<std::string> territories{"territory_0", "territory_1", "territory_2"};
    const std::vector<std::string> cards{"gun_plain_0"};

    // Each case replaces one byte. The value 0x7f claims 127 entries in a single byte, whereas
    // 0xff has the varint continuation bit set and makes the count run on into the following byte.
    // A wrong count may be noticed only later, at whichever field is misread first, so those cases
    // accept any CorruptData text.
    const struct
    {
        const char* what;
        size_t offset;
        uint8_t value;
        const char* text; // nullptr: any CorruptData text
    } cases[] = {
        {"header version", 0, PersistentHeader::kVersion + 1, "Invalid version"},
        {"body version", headerSize, Persistent::kBodyVersion + 1, "Invalid version"},
        {"context version", contextStart, GameContext::kVersion + 1, "Invalid version"},
        {"trigger version", triggerStart, 1, "Invalid version"},
        {"music version", musicStart, 1, "Invalid version"},
        {"trigger tag", contextStart + 1, 5, "Invalid smart object type"},
        {"trigger reference", contextStart + 1, 3, nullptr},
        {"quest loot count", CountBeforeFirstOf(bytes, {"supply_crate"}), 0x7f, nullptr},
        {"quest loot count + 1", CountBeforeFirstOf(bytes, {"supply_crate"}), 4, nullptr},
        {"tip count", CountBeforeFirstOf(bytes, tips), 0x7f, nullptr},
        {"tip count as a long varint", CountBeforeFirstOf(bytes, tips), 0xff, nullptr},
        {"popup count", CountBeforeFirstOf(bytes, popups), 0x7f, nullptr},
        {"unlocked node count", CountBeforeFirstOf(bytes, territories), 0x7f, nullptr},
        {"deck card count", CountBeforeFirstOf(bytes, cards), 0x7f, nullptr},
    };
    for (const auto& c : cases) {
        // Keeps the write below inside the copy if a computed offset is out of range.
        ASSERT_LT(c.offset, bytes.size()) << c.what;
        // A fresh copy per case, so damage does not add up and a failure points at one byte.
        Bytes damaged = bytes;
        damaged[c.offset] = c.value;
        const std::string text = CampaignLoadText(damaged);
        if (c.text != nullptr) {
            EXPECT_EQ(text, c.text) << c.what;
        } else {
            EXPECT_FALSE(text.empty()) << c.what;
            EXPECT_EQ(text.find("not CorruptData"), std::string::npos) << c.what << ": " << text;
        }
    }
}

} // namespace
} // namespace zov
