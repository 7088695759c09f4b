#pragma once

#include "SoundFile.h"

#include <memory>

struct OggVorbis_File;

namespace zov {

// Ogg Vorbis files, decoded with libvorbisfile from the whole file held in
// memory, to signed 16-bit PCM. Mono and stereo streams only; the stream must
// be seekable (it always is from memory) and hold at least one frame.
class OggFile : public SoundFile
{
public:
    OggFile();
    ~OggFile() override;

    // Takes a share of the first size bytes of a whole file already in memory;
    // name is what GetName reports. False (and closed) when the bytes are not
    // a usable Ogg Vorbis stream.
    bool OpenBytes(const std::string& name, SharedByteArray bytes, uint32_t size) override;
    bool IsOpen() const override { return m_open; }
    uint32_t Rewind() override;
    void Close() override;

protected:
    uint32_t Decode(uint8_t* destination, uint32_t count, bool& ended) override;

private:
    bool m_open = false;
    std::unique_ptr<OggVorbis_File> m_decoder; // valid while open
    std::unique_ptr<ByteReader> m_bytes;       // the whole file; null while closed
};

} // namespace zov
