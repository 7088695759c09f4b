/*
 * Builds small WAV images in memory and checks what the reader makes of them: which headers it
 * accepts, how far reads go, and how it behaves when closed or reopened. A WavLayout starts out
 * valid, a case changes a field or two, Build turns it into bytes, and OpenLayout hands a copy of
 * those to WavFile::OpenBytes. Reads share one position inside the file object, so the order of
 * the Read and Rewind calls in a test decides the expected bytes. The last two tests go through a
 * mounted temporary bundle instead, for opening by path and for picking a sound's extension.
 */
#include "WavFile.h"

#include "TempBundle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace zov {
namespace {

// Writes the low byte first, since WAV fields are little-endian: 0x1234 becomes 34 12. Shifting by
// hand makes the result independent of the host's byte order.
void Put16(std::string& bytes, uint16_t value)
{
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>(value >> 8);
}

void Put32(std::string& bytes, uint32_t value)
{
    Put16(bytes, static_cast<uint16_t>(value & 0xFFFF));
    Put16(bytes, static_cast<uint16_t>(value >> 16));
}

// A WAV file built field by field, so each case can break one rule.
struct WavLayout
{
    // The defaults give a valid 16-bit mono header of 44 bytes: 12 up to and including "WAVE", 24
    // for the format chunk, 8 for the data tag and size.
    std::string riff = "RIFF";
    std::string wave = "WAVE";
    std::string fmt = "fmt ";
    uint32_t formatSize = 16;
    uint16_t audioFormat = 1;
    uint16_t channels = 1;
    uint32_t sampleRate = 8000;
    uint16_t blockAlign = 2;
    uint16_t bits = 16;
    std::string extraChunk; // a whole chunk placed between "fmt " and "data"
    std::string dataTag = "data";
    // Signed and wider than the 32-bit field it fills, so that -1 can mean "not set" without
    // taking away a size a case may want to declare.
    int64_t declaredSize = -1; // -1: the payload's size
    std::string payload;
    bool headerOnly = false; // stop right after the format chunk
    bool padFormat = true;   // write the format chunk's bytes beyond the first 16

    std::string Build() const
    {
        std::string bytes = riff;
        // The RIFF size is left at 0 in every layout, including those expected to open, so the
        // reader must not reject a file over it.
        Put32(bytes, 0);
        bytes += wave + fmt;
        Put32(bytes, formatSize);
        Put16(bytes, audioFormat);
        Put16(bytes, channels);
        Put32(bytes, sampleRate);
        Put32(bytes, sampleRate * blockAlign);
        Put16(bytes, blockAlign);
        Put16(bytes, bits);
        // The 16 standard bytes are written whatever formatSize says. A size of 18 adds two zero
        // bytes, while 15 only makes the header claim less than is there.
        if (padFormat && formatSize > 16) {
            bytes.append(formatSize - 16, '\0');
        }
        if (headerOnly) {
            return bytes;
        }
        bytes += extraChunk + dataTag;
        Put32(bytes, declaredSize >= 0 ? static_cast<uint32_t>(declaredSize) : static_cast<uint32_t>(payload.size()));
        return bytes + payload;
    }
};

SharedByteArray Copy(const std::string& bytes)
{
    // The spare byte keeps the allocation non-empty even for an empty string. It is not
    // initialised, and OpenLayout does not count it in the size it passes.
    SharedByteArray array(new uint8_t[bytes.size() + 1]);
    std::memcpy(array.get(), bytes.data(), bytes.size());
    return array;
}

bool OpenLayout(WavFile& file, const WavLayout& layout)
{
    const std::string bytes = layout.Build();
    return file.OpenBytes("test.wav", Copy(bytes), static_cast<uint32_t>(bytes.size()));
}

std::string Payload(size_t size)
{
    std::string payload;
    for (size_t i = 0; i < size; ++i) {
        // Neighbouring bytes differ (1, 8, 15, ...) and the pattern repeats only after 256 bytes,
        // so a read from a slightly wrong offset shows up as a mismatch.
        payload += static_cast<char>(i * 7 + 1);
    }
    return payload;
}

std::string AsText(const SharedByteArray& bytes, uint32_t size)
{
    // The length is passed explicitly because a payload can contain zero bytes: index 73 gives 73
    // * 7 + 1 = 512, which is stored as 0.
    return std::string(reinterpret_cast<const char*>(bytes.get()), size);
}

TEST(WavFile, AcceptsOnlyThePlainLayout)
{
    struct Case
    {
        const char* name;
        WavLayout layout;
        bool opens;
        int32_t format;
    };
    WavLayout plain;
    plain.payload = Payload(8);
    // Works on a copy of the plain layout, so a change made for one case cannot leak into the
    // next.
    const auto with = [&plain](auto change) {
        WavLayout layout = plain;
        change(layout);
        return layout;
    };
    // The list chunk row gives its string length, 12, because the chunk's size field holds zero
    // bytes that would otherwise end the literal early. The row just below 1 GiB still opens with
    // only 8 payload bytes present, so opening limits the declared size but does not compare it
    // with the bytes that follow.
    const Case cases[] = {
        {"16-bit mono", plain, true, SoundFile::kFormatMono16},
        {"8-bit stereo", with([](WavLayout& s) {
             s.channels = 2;
             s.bits = 8;
             s.blockAlign = 2;
         }),
         true, SoundFile::kFormatStereo8},
        {"8-bit mono", with([](WavLayout& s) {
             s.bits = 8;
             s.blockAlign = 1;
         }),
         true, SoundFile::kFormatMono8},
        {"16-bit stereo", with([](WavLayout& s) {
             s.channels = 2;
             s.blockAlign = 4;
         }),
         true, SoundFile::kFormatStereo16},
        {"18-byte format chunk", with([](WavLayout& s) { s.formatSize = 18; }), true, SoundFile::kFormatMono16},
        {"list chunk before data", with([](WavLayout& s) { s.extraChunk = std::string("LIST\4\0\0\0abcd", 12); }),
         false, 0},
        {"float samples", with([](WavLayout& s) { s.audioFormat = 3; }), false, 0},
        {"three channels", with([](WavLayout& s) { s.channels = 3; }), false, 0},
        {"24-bit samples", with([](WavLayout& s) { s.bits = 24; }), false, 0},
        {"not RIFF", with([](WavLayout& s) { s.riff = "RIFX"; }), false, 0},
        {"not WAVE", with([](WavLayout& s) { s.wave = "AVI "; }), false, 0},
        {"format chunk not first", with([](WavLayout& s) { s.fmt = "fact"; }), false, 0},
        {"format chunk too short", with([](WavLayout& s) { s.formatSize = 15; }), false, 0},
        {"format chunk past the end", with([](WavLayout& s) {
             // Added to the chunk's start at offset 20 in 32 bits, this size wraps round to 4, so
             // a bounds check done that way would pass. Padding is off because Build would
             // otherwise append almost 4 GiB.
             s.formatSize = 0xFFFFFFF0u;
             s.padFormat = false;
         }),
         false, 0},
        {"data size of 1 GiB", with([](WavLayout& s) { s.declaredSize = 1 << 30; }), false, 0},
        {"data size just below 1 GiB", with([](WavLayout& s) { s.declaredSize = (1 << 30) - 1; }), true,
         SoundFile::kFormatMono16},
        {"header only (36 bytes)", with([](WavLayout& s) { s.headerOnly = true; }), false, 0},
        {"empty data (44 bytes)", with([](WavLayout& s) { s.payload.clear(); }), true, SoundFile::kFormatMono16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WavFile file;
        EXPECT_EQ(OpenLayout(file, c.layout), c.opens);
        EXPECT_EQ(file.IsOpen(), c.opens);
        if (c.opens) {
            EXPECT_EQ(file.GetFormat(), c.format);
            EXPECT_EQ(file.GetName(), "test.wav");
            EXPECT_EQ(file.GetBytesPerFrame(), c.layout.blockAlign);
            EXPECT_EQ(file.GetSampleRate(), c.layout.sampleRate);
        } else {
            // A failed open must leave no name behind, even though one was passed in.
            EXPECT_EQ(file.GetName(), "");
        }
    }
}

TEST(WavFile, RejectsTruncatedFiles)
{
    WavLayout layout;
    layout.payload = Payload(4);
    const std::string whole = layout.Build();
    // The array always holds the whole 48-byte file and only the stated size shrinks. The bytes
    // past the cut are therefore valid, and the file can be refused only by respecting the size.
    // At 44 the header is complete, so the loop stops before it.
    for (size_t size = 0; size < 44; ++size) {
        WavFile file;
        EXPECT_FALSE(file.OpenBytes("cut.wav", Copy(whole), static_cast<uint32_t>(size))) << size;
    }
}

TEST(WavFile, ReadsThePayloadUnchangedAndStopsAtTheEndOfData)
{
    WavLayout layout;
    layout.payload = Payload(100);
    WavFile file;
    ASSERT_TRUE(OpenLayout(file, layout));
    EXPECT_EQ(file.GetDataSize(), 100u);

    SharedByteArray bytes;
    EXPECT_EQ(file.Read(60, false, bytes), 60u);
    EXPECT_EQ(AsText(bytes, 60), layout.payload.substr(0, 60));
    // With a null array Read has to supply the storage itself; resetting also keeps the first
    // result from being mistaken for the second.
    bytes.reset();
    EXPECT_EQ(file.Read(60, false, bytes), 40u); // clamped to what is left
    EXPECT_EQ(AsText(bytes, 40), layout.payload.substr(60));
    EXPECT_EQ(file.Read(60, false, bytes), 0u);

    // Rewind returns the number of data bytes available again, here the full 100.
    EXPECT_EQ(file.Rewind(), 100u);
    bytes.reset();
    EXPECT_EQ(file.Read(100, false, bytes), 100u);
    EXPECT_EQ(AsText(bytes, 100), layout.payload);
}

TEST(WavFile, DataSizeBeyondTheFileReadsOnlyTheBytesPresent)
{
    WavLayout layout;
    layout.payload = Payload(30);
    // The declared size is reported as it stands, but reading ends with the 30 bytes that exist.
    layout.declaredSize = 1000;
    WavFile file;
    ASSERT_TRUE(OpenLayout(file, layout));
    EXPECT_EQ(file.GetDataSize(), 1000u);
    SharedByteArray bytes;
    EXPECT_EQ(file.Read(1000, false, bytes), 30u);
    EXPECT_EQ(AsText(bytes, 30), layout.payload);
}

TEST(WavFile, LoopingReadWrapsToTheStartIntoTheCallersArray)
{
    WavLayout layout;
    layout.payload = Payload(1000);
    WavFile file;
    ASSERT_TRUE(OpenLayout(file, layout));
    SharedByteArray bytes;
    // Moves the position to 400, so that the looping read below has to cross the end of the data.
    ASSERT_EQ(file.Read(400, false, bytes), 400u);

    SharedByteArray array(new uint8_t[1000]);
    const uint8_t* before = array.get();
    // Takes the remaining 600 bytes and then 400 from the start, which leaves the position at 400
    // again. The array already has room, so it must be filled in place and not replaced.
    EXPECT_EQ(file.Read(1000, true, array), 1000u);
    EXPECT_EQ(array.get(), before);
    EXPECT_EQ(AsText(array, 1000), layout.payload.substr(400) + layout.payload.substr(0, 400));
    // A looping read longer than the whole data wraps more than once.
    SharedByteArray longer;
    // From position 400 this is 600 bytes to the end, one full pass of 1000, and 900 more.
    EXPECT_EQ(file.Read(2500, true, longer), 2500u);
    EXPECT_EQ(AsText(longer, 2500), layout.payload.substr(400) + layout.payload + layout.payload.substr(0, 900));
}

TEST(WavFile, LoopingReadOfEmptyDataEndsAtOnce)
{
    WavLayout layout; // a valid file whose data chunk is empty
    WavFile file;
    ASSERT_TRUE(OpenLayout(file, layout));
    SharedByteArray bytes(new uint8_t[64]);
    // Wrapping gains no bytes here, so a loop that runs until the request is filled would never
    // finish.
    EXPECT_EQ(file.Read(64, true, bytes), 0u);
}

TEST(WavFile, ClosedReaderReadsNothingAndReopenReplacesTheFile)
{
    WavFile file;
    SharedByteArray bytes;
    EXPECT_EQ(file.Read(10, true, bytes), 0u);

    WavLayout first;
    first.payload = Payload(10);
    WavLayout second;
    second.channels = 2;
    second.blockAlign = 4;
    second.payload = Payload(20);
    ASSERT_TRUE(OpenLayout(file, first));
    // Opens over a file that is still open, without closing it first; size and channels must then
    // come from the second one.
    ASSERT_TRUE(OpenLayout(file, second));
    EXPECT_EQ(file.GetDataSize(), 20u);
    EXPECT_EQ(file.GetChannels(), 2);
    WavLayout broken = second;
    broken.riff = "JUNK";
    // A failed open also drops the file that was open before, so the reader ends up closed and
    // does not fall back to it.
    EXPECT_FALSE(OpenLayout(file, broken));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Read(10, false, bytes), 0u);
}

TEST(WavFile, OpensFromTheGameData)
{
    test::TempBundle bundle("WavFileOpens");
    WavLayout layout;
    layout.payload = Payload(16);
    bundle.Write("Audio/Sounds/beep.wav", layout.Build());
    bundle.Write("Audio/Sounds/empty.wav", "");
    bundle.Mount();

    WavFile file;
    ASSERT_TRUE(file.Open("Audio/Sounds/beep.wav"));
    EXPECT_EQ(file.GetName(), "Audio/Sounds/beep.wav");
    EXPECT_EQ(file.GetDataSize(), 16u);
    // The name is found but there are no bytes to parse, which must fail just like a missing path.
    EXPECT_FALSE(file.Open("Audio/Sounds/empty.wav"));
    EXPECT_FALSE(file.Open("Audio/Sounds/missing.wav"));
}

TEST(FindSoundFileExtension, PrefersWavThenOggThenTheUndecodableForms)
{
    test::TempBundle bundle("FindSoundFileExtension");
    // One byte is enough as content, because the lookup goes by which names exist and does not
    // parse the files.
    bundle.Write("a/both.ogg", "x");
    bundle.Write("a/both.wav", "x");
    bundle.Write("a/only.ogg", "x");
    bundle.Write("a/compressed.mp3", "x");
    bundle.Write("a/compressed.caf", "x");
    bundle.Write("a/upper.WAV", "x");
    bundle.Mount();

    EXPECT_EQ(FindSoundFileExtension("a/both"), "wav");
    EXPECT_EQ(FindSoundFileExtension("a/only"), "ogg");
    // With neither wav nor ogg present, caf wins over mp3.
    EXPECT_EQ(FindSoundFileExtension("a/compressed"), "caf");
    // The extension match is case-sensitive, so "upper.WAV" counts as not found and gives the
    // empty string.
    EXPECT_EQ(FindSoundFileExtension("a/upper"), "");
    EXPECT_EQ(FindSoundFileExtension("a/missing"), "");
}

} // namespace
} // namespace zov
