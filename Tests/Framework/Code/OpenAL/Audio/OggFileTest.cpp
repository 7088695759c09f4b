/*
 * Decodes small Ogg fixtures from memory with OggFile and checks the reported format, the sizes
 * and the PCM bytes, then checks how OpenSoundFile chooses a reader for a path. The helpers load a
 * fixture, open a copy of its bytes under a chosen length, and return what Read delivers as a
 * string. Giving a length below the real one imitates a cut file without writing it to disk. The
 * last test instead mounts a temporary bundle holding real and damaged files.
 */
#include "OggFile.h"

#include "OpenSoundFile.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "WavFile.h"
#include "WavTestFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace zov {
namespace {

std::string Fixture(const std::string& name)
{
    std::ifstream file(test::SourceDir() / "Tests" / "Fixtures" / "Audio" / name, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // A missing fixture gives an empty string. The failure names the file, but the calling test
    // still runs on.
    EXPECT_FALSE(bytes.empty()) << name;
    return bytes;
}

bool OpenBytes(OggFile& file, const std::string& bytes, size_t size)
{
    // The extra byte keeps the allocation non-empty for empty input. This share of the array ends
    // on return, so the file has to keep the data alive for later reads.
    SharedByteArray array(new uint8_t[bytes.size() + 1]);
    std::memcpy(array.get(), bytes.data(), bytes.size());
    return file.OpenBytes("memory.ogg", array, static_cast<uint32_t>(size));
}

std::string ReadAll(SoundFile& file, uint32_t count, bool loop = false)
{
    SharedByteArray bytes;
    // The array starts out null and Read supplies it. The string takes just the bytes reported, so
    // a short read shows as a shorter string.
    const uint32_t got = file.Read(count, loop, bytes);
    return std::string(reinterpret_cast<const char*>(bytes.get()), got);
}

TEST(OggFile, DecodesMonoAndStereoStreamsWhole)
{
    struct Case
    {
        const char* file;
        int32_t channels;
        int32_t format;
        uint32_t rate;
        uint32_t dataSize;
    };
    // Both streams hold 22050 frames: 22050 x 2 = 44100 bytes in mono, which is one second, and
    // 22050 x 4 = 88200 bytes in stereo, which is half a second at 44100 Hz.
    const Case cases[] = {
        {"mono_22050.ogg", 1, SoundFile::kFormatMono16, 22050, 22050 * 2},
        {"stereo_44100.ogg", 2, SoundFile::kFormatStereo16, 44100, 22050 * 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        OggFile file;
        const std::string bytes = Fixture(c.file);
        ASSERT_TRUE(OpenBytes(file, bytes, bytes.size()));
        EXPECT_TRUE(file.IsOpen());
        EXPECT_EQ(file.GetName(), "memory.ogg");
        EXPECT_EQ(file.GetChannels(), c.channels);
        EXPECT_EQ(file.GetFormat(), c.format);
        EXPECT_EQ(file.GetBytesPerSample(), 2);
        EXPECT_EQ(file.GetBytesPerFrame(), c.channels * 2);
        EXPECT_EQ(file.GetSampleRate(), c.rate);
        EXPECT_EQ(file.GetDataSize(), c.dataSize);

        const std::string pcm = ReadAll(file, file.GetDataSize());
        ASSERT_EQ(pcm.size(), c.dataSize);
        // A tone, not silence: some sample well away from zero.
        int peak = 0;
        for (size_t i = 0; i + 1 < pcm.size(); i += 2) {
            // Samples are little-endian: bytes 0x88 0x13 give 0x1388 = 5000. The uint8_t casts
            // stop a low byte of 0x80 or more from spreading its sign into the high byte.
            const int16_t sample = static_cast<int16_t>(uint8_t(pcm[i]) | uint8_t(pcm[i + 1]) << 8);
            peak = std::max(peak, std::abs(int(sample)));
        }
        EXPECT_GT(peak, 5000);
        EXPECT_EQ(ReadAll(file, 100).size(), 0u) << "nothing after the end without loop";

        // Rewinding decodes the same bytes again.
        EXPECT_EQ(file.Rewind(), c.dataSize);
        EXPECT_EQ(ReadAll(file, file.GetDataSize()), pcm);
    }
}

TEST(OggFile, LoopingReadWrapsToTheFirstFrames)
{
    OggFile file;
    const std::string bytes = Fixture("mono_22050.ogg");
    ASSERT_TRUE(OpenBytes(file, bytes, bytes.size()));
    const std::string whole = ReadAll(file, file.GetDataSize());
    ASSERT_EQ(file.Rewind(), whole.size());
    // Stops 600 bytes before the end, so the looping read of 1000 takes those 600 and then the
    // first 400 of the stream.
    const uint32_t skip = static_cast<uint32_t>(whole.size()) - 600;
    ASSERT_EQ(ReadAll(file, skip).size(), skip);

    const std::string wrapped = ReadAll(file, 1000, true);
    ASSERT_EQ(wrapped.size(), 1000u);
    EXPECT_EQ(wrapped.substr(0, 600), whole.substr(skip));
    EXPECT_EQ(wrapped.substr(600), whole.substr(0, 400));
}

TEST(OggFile, RefusesWhatItCannotPlay)
{
    const std::string three = Fixture("three_channels.ogg");
    const std::string mono = Fixture("mono_22050.ogg");
    // One object goes through all the refusals, so a failed open must leave it closed and without
    // a name.
    OggFile file;
    EXPECT_FALSE(OpenBytes(file, three, three.size())) << "three channels";
    EXPECT_FALSE(OpenBytes(file, std::string(4096, 'x'), 4096)) << "not an Ogg stream";
    EXPECT_FALSE(OpenBytes(file, mono, 64)) << "headers cut short";
    EXPECT_FALSE(OpenBytes(file, mono, 0));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.GetName(), "");
    SharedByteArray none;
    // With loop set, a closed file must still return 0 instead of looking for a start to wrap to.
    EXPECT_EQ(file.Read(10, true, none), 0u);
}

TEST(OggFile, TruncatedStreamReadsNoMoreThanItHolds)
{
    const std::string mono = Fixture("mono_22050.ogg");
    for (size_t size : {mono.size() / 2, mono.size() - 100, mono.size() * 3 / 4}) {
        OggFile file;
        // A cut stream may be refused or opened; once opened, it must keep to the requested size.
        if (!OpenBytes(file, mono, size)) {
            continue;
        }
        SharedByteArray bytes;
        EXPECT_LE(file.Read(file.GetDataSize(), false, bytes), file.GetDataSize());
        // 200000 bytes is over four times the full stream's 44100, so the read has to wrap
        // repeatedly or give up.
        SharedByteArray looped(new uint8_t[200000]);
        EXPECT_LE(file.Read(200000, true, looped), 200000u);
    }
}

TEST(OpenSoundFile, PicksTheReaderByExtension)
{
    test::TempBundle bundle("OpenSoundFile");
    const std::string wav = test::MakeToneWav(8000, 1, 0.1);
    const std::string ogg = Fixture("mono_22050.ogg");
    bundle.Write("Sounds/both.wav", wav);
    bundle.Write("Sounds/both.ogg", ogg);
    bundle.Write("Sounds/only.ogg", ogg);
    bundle.Write("Sounds/upper.WAV", wav);
    bundle.Write("Sounds/compressed.mp3", "ID3");
    bundle.Write("Sounds/damaged.ogg", "OggS but not really");
    bundle.Mount();

    // Without an extension the WAV file wins over the Ogg file of the same name, and the reader's
    // name shows which path was chosen.
    const auto both = OpenSoundFile("Sounds/both");
    ASSERT_NE(both, nullptr);
    EXPECT_NE(dynamic_cast<WavFile*>(both.get()), nullptr);
    EXPECT_EQ(both->GetName(), "Sounds/both.wav");

    const auto only = OpenSoundFile("Sounds/only");
    ASSERT_NE(only, nullptr);
    EXPECT_NE(dynamic_cast<OggFile*>(only.get()), nullptr);

    const auto explicitOgg = OpenSoundFile("Sounds/both.ogg");
    ASSERT_NE(explicitOgg, nullptr);
    EXPECT_NE(dynamic_cast<OggFile*>(explicitOgg.get()), nullptr);

    // Letter case counts; other formats cannot be decoded here.
    EXPECT_EQ(OpenSoundFile("Sounds/upper.WAV"), nullptr);
    EXPECT_EQ(OpenSoundFile("Sounds/compressed"), nullptr);
    EXPECT_EQ(OpenSoundFile("Sounds/compressed.mp3"), nullptr);
    // The extension selects the Ogg reader, whose failed open comes back as null and not as a
    // closed file.
    EXPECT_EQ(OpenSoundFile("Sounds/damaged.ogg"), nullptr);
    EXPECT_EQ(OpenSoundFile("Sounds/missing"), nullptr);
    EXPECT_EQ(OpenSoundFile(""), nullptr);
}

} // namespace
} // namespace zov
