// Decoding 30 seconds of stereo Ogg Vorbis at 44,100 Hz: our reader (the whole
// file held in memory, decoded in the music stream's chunk size) against
// vorbis-tools' oggdec decoding the same file to nothing, timed as a
// subprocess (so its figure includes starting the process and reading the
// file). The file is made once per run with oggenc in a temporary folder.
#include "OggFile.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kRate = 44100;
constexpr uint32_t kSeconds = 30;
constexpr uint32_t kChunk = 58800;

void Put16(std::string& bytes, uint32_t value)
{
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& bytes, uint32_t value)
{
    Put16(bytes, value & 0xFFFF);
    Put16(bytes, value >> 16);
}

// Something like music: a chord changing every half second, with a beat.
std::string MusicWav()
{
    const uint32_t frames = kRate * kSeconds;
    std::string bytes = "RIFF";
    Put32(bytes, 36 + frames * 4);
    bytes += "WAVEfmt ";
    Put32(bytes, 16);
    Put16(bytes, 1);
    Put16(bytes, 2);
    Put32(bytes, kRate);
    Put32(bytes, kRate * 4);
    Put16(bytes, 4);
    Put16(bytes, 16);
    bytes += "data";
    Put32(bytes, frames * 4);
    const double roots[] = {220.0, 174.61, 261.63, 196.0};
    for (uint32_t i = 0; i < frames; ++i) {
        const double t = double(i) / kRate;
        const double root = roots[int(t * 2.0) % 4];
        const double beat = std::exp(-std::fmod(t, 0.25) * 20.0);
        const double chord = std::sin(2 * M_PI * root * t) + 0.6 * std::sin(2 * M_PI * root * 1.26 * t) +
                             0.5 * std::sin(2 * M_PI * root * 1.5 * t);
        const double left = 0.2 * chord + 0.3 * beat * std::sin(2 * M_PI * 80.0 * t);
        const double right = 0.2 * chord * 0.9 + 0.3 * beat * std::sin(2 * M_PI * 82.0 * t);
        Put16(bytes, static_cast<uint16_t>(static_cast<int16_t>(left * 32767.0)));
        Put16(bytes, static_cast<uint16_t>(static_cast<int16_t>(right * 32767.0)));
    }
    return bytes;
}

// The encoded file in a temporary folder that is removed at exit.
struct EncodedFile
{
    EncodedFile()
    {
        folder = fs::temp_directory_path() / ("OggDecodeBench-" + std::to_string(getpid()));
        fs::create_directories(folder);
        const fs::path wav = folder / "music.wav";
        const fs::path ogg = folder / "music.ogg";
        {
            const std::string bytes = MusicWav();
            std::ofstream(wav, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        const std::string command = "oggenc -Q -q 3 -o '" + ogg.string() + "' '" + wav.string() + "'";
        if (std::system(command.c_str()) == 0) {
            path = ogg;
        }
        fs::remove(wav);
    }
    ~EncodedFile()
    {
        std::error_code error;
        fs::remove_all(folder, error);
    }

    fs::path folder;
    fs::path path; // empty when oggenc is not there
};

const fs::path& OggPath()
{
    static const EncodedFile file;
    return file.path;
}

const std::string& OggBytes()
{
    static const std::string bytes = [] {
        std::ifstream file(OggPath(), std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }();
    return bytes;
}

void BM_OggFileDecode(benchmark::State& state)
{
    const std::string& bytes = OggBytes();
    if (bytes.empty()) {
        state.SkipWithError("oggenc could not make the file");
        return;
    }
    zov::SharedByteArray file(new uint8_t[bytes.size()]);
    std::memcpy(file.get(), bytes.data(), bytes.size());
    zov::SharedByteArray chunk(new uint8_t[kChunk]);
    uint64_t decoded = 0;
    for (auto _ : state) {
        zov::OggFile ogg;
        if (!ogg.OpenBytes("music.ogg", file, static_cast<uint32_t>(bytes.size()))) {
            state.SkipWithError("the file did not open");
            return;
        }
        uint32_t got = 0;
        do {
            got = ogg.Read(kChunk, false, chunk);
            decoded += got;
        } while (got == kChunk);
        benchmark::DoNotOptimize(chunk.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(decoded));
}
BENCHMARK(BM_OggFileDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OggdecProcess(benchmark::State& state)
{
    if (OggPath().empty()) {
        state.SkipWithError("oggenc could not make the file");
        return;
    }
    const std::string command = "oggdec -Q -o /dev/null '" + OggPath().string() + "'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("oggdec failed (vorbis-tools missing?)");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kRate * kSeconds * 4);
}
BENCHMARK(BM_OggdecProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
