#pragma once

#include "SoundFile.h"

#include <memory>

namespace zov {

// Uncompressed RIFF/WAVE files with integer PCM, 1 or 2 channels of 8 or 16
// bits. Only the plain layout is accepted: "fmt " first, "data" right after it
// (no other chunk in between). The whole file is kept in memory while open and
// the PCM bytes are handed out unchanged (8-bit data stays unsigned, as OpenAL
// takes it). A data size larger than the file is not an error: reading stops at
// the end of the file.
class WavFile : public SoundFile
{
public:
    WavFile();
    ~WavFile() override;

    // Takes a share of the first size bytes of a whole file already in memory;
    // name is what GetName reports. False (and closed) for anything that is
    // not an accepted WAV file.
    bool OpenBytes(const std::string& name, SharedByteArray bytes, uint32_t size) override;
    bool IsOpen() const override { return m_open; }
    uint32_t Rewind() override;
    void Close() override;

protected:
    uint32_t Decode(uint8_t* destination, uint32_t count, bool& ended) override;

private:
    std::unique_ptr<ByteReader> m_bytes; // the whole file; null while closed
    bool m_open = false;
    uint64_t m_dataStart = 0; // offset of the first PCM byte
};

} // namespace zov
