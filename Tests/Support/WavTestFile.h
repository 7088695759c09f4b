#pragma once

#include <cmath>
#include <cstdint>
#include <string>

namespace zov::test {

// A plain RIFF/WAVE file (16-byte format chunk, then the data chunk) holding
// a sine tone of 16-bit samples, for tests that need playable sound files.
// Header-only.
inline std::string MakeToneWav(uint32_t sampleRate, uint16_t channels, double seconds, double frequency = 440.0)
{
    const auto put16 = [](std::string& bytes, uint32_t value) {
        bytes += static_cast<char>(value & 0xFF);
        bytes += static_cast<char>((value >> 8) & 0xFF);
    };
    const auto put32 = [&put16](std::string& bytes, uint32_t value) {
        put16(bytes, value & 0xFFFF);
        put16(bytes, value >> 16);
    };
    const uint32_t frames = static_cast<uint32_t>(sampleRate * seconds);
    const uint32_t dataSize = frames * channels * 2;
    std::string bytes = "RIFF";
    put32(bytes, 36 + dataSize);
    bytes += "WAVEfmt ";
    put32(bytes, 16);
    put16(bytes, 1);
    put16(bytes, channels);
    put32(bytes, sampleRate);
    put32(bytes, sampleRate * channels * 2);
    put16(bytes, channels * 2);
    put16(bytes, 16);
    bytes += "data";
    put32(bytes, dataSize);
    for (uint32_t i = 0; i < frames; ++i) {
        const double value = 0.3 * std::sin(2.0 * 3.141592653589793 * frequency * i / sampleRate);
        for (uint16_t c = 0; c < channels; ++c) {
            put16(bytes, static_cast<uint16_t>(static_cast<int16_t>(value * 32767.0)));
        }
    }
    return bytes;
}

} // namespace zov::test
