#pragma once

#include "ByteBuffer.h"

#include <cstdint>
#include <string>

namespace zov {

// A reader of one audio file that hands out its whole content as PCM: little-
// endian, channels interleaved, samples signed 16-bit or (as the file holds
// them) unsigned 8-bit, the form OpenAL buffers take.
//
// A reader starts closed; Open closes whatever was open first, so one object
// can be reopened on another file, and destruction closes it. An object is used
// by one thread at a time (the worker while decoding effects, the music
// stream's thread while streaming); readers hold no lock of their own.
class SoundFile
{
public:
    // OpenAL buffer formats, by channels and bits per sample.
    static constexpr int32_t kFormatNone = 0;
    static constexpr int32_t kFormatMono8 = 0x1100;
    static constexpr int32_t kFormatMono16 = 0x1101;
    static constexpr int32_t kFormatStereo8 = 0x1102;
    static constexpr int32_t kFormatStereo16 = 0x1103;

    SoundFile() = default;
    virtual ~SoundFile() = default;
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    // Opens the file at a path of the game data (root 0): reads it whole, then
    // OpenBytes. False leaves the reader closed; nothing is reported.
    bool Open(const std::string& path);
    // Takes a share of the first size bytes of a whole file already in memory;
    // name is what GetName reports. False (and closed) when the bytes are not
    // a file of this reader's format.
    virtual bool OpenBytes(const std::string& name, SharedByteArray bytes, uint32_t size) = 0;
    virtual bool IsOpen() const = 0;

    // Reads up to count bytes of PCM into out and returns how many came. Without
    // loop the read ends at the end of the data; with loop it wraps to the
    // start and goes on, so only a failing or empty file returns less than
    // count. When out holds no array, a new one of count bytes (after the
    // clamp to the data left when not looping) is made; an array it already
    // holds is written into without reallocation and must have room for count
    // bytes. A closed reader returns 0.
    virtual uint32_t Read(uint32_t count, bool loop, SharedByteArray& out);
    // The next read starts at the first frame again. Returns the data size.
    virtual uint32_t Rewind() = 0;
    virtual void Close() = 0;

    // The description of the open file; meaningless while closed.
    const std::string& GetName() const { return m_name; }
    uint32_t GetDataSize() const { return m_dataSize; }
    uint32_t GetSampleRate() const { return m_sampleRate; }
    int32_t GetBytesPerFrame() const { return m_bytesPerFrame; }
    int32_t GetChannels() const { return m_channels; }
    int32_t GetBytesPerSample() const { return m_bytesPerSample; }
    int32_t GetFormat() const { return m_format; }
    // PCM bytes not yet read.
    uint32_t GetRemaining() const { return m_remaining; }

    // The OpenAL format for a channel count and bits per sample; kFormatNone
    // for any combination OpenAL has no format for.
    static int32_t FormatFor(int32_t channels, int32_t bitsPerSample);

protected:
    // One decoding step of Read: writes up to count bytes (count <= remaining)
    // to destination and returns how many. Sets ended when the reader reached
    // the end of its data early or failed: Read then stops with what it has.
    virtual uint32_t Decode(uint8_t* destination, uint32_t count, bool& ended) = 0;

    std::string m_name;          // the opened path; empty while closed
    uint32_t m_dataSize = 0;     // PCM bytes of the whole file
    uint32_t m_sampleRate = 0;   // frames per second
    int32_t m_bytesPerFrame = 0; // as the file states it (WAV block alignment)
    int32_t m_channels = 0;
    int32_t m_bytesPerSample = 0;
    int32_t m_format = kFormatNone;
    uint32_t m_remaining = 0;
};

// The extension under which a path given without one exists in the game data:
// the first of "wav", "ogg", "caf" and "mp3" that does; "" when none does. Only
// the first two can be decoded here; the others are found so that the factory
// can report them as unsupported instead of as missing.
std::string FindSoundFileExtension(const std::string& path);

} // namespace zov
