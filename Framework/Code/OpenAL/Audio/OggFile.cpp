/*
 * Lets libvorbisfile decode an Ogg Vorbis file held in memory, by giving it stream callbacks that
 * work on a ByteReader instead of a disk file. The reader's position is the stream cursor, shared
 * by the read, seek and tell callbacks. OpenBytes checks the stream and fills in the format
 * fields, after which Decode pulls PCM piece by piece and Rewind starts again at frame 0. The
 * decoder holds a raw pointer to the reader, so the reader has to outlive each use of the decoder.
 */
#include "OggFile.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstdio>

namespace zov {

namespace {

// Largest request handed to one ov_read call (it takes an int).
constexpr uint32_t kMaximumDecodeStep = 1u << 30;

size_t ReadCallback(void* destination, size_t elementSize, size_t elementCount, void* source)
{
    auto* reader = static_cast<ByteReader*>(source);
    if (elementSize == 0) {
        return 0;
    }
    // Delivers whole elements only: with 10 bytes left and elements of 4 bytes, 2 elements are
    // copied. The result counts elements, not bytes, and is 0 at the end.
    const size_t elements = std::min<uint64_t>(elementCount, (reader->Size() - reader->Pos()) / elementSize);
    reader->ReadBytes(destination, elements * elementSize);
    return elements;
}

int SeekCallback(void* source, ogg_int64_t offset, int whence)
{
    auto* reader = static_cast<ByteReader*>(source);
    uint64_t base = 0;
    switch (whence) {
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = reader->Pos();
        break;
    case SEEK_END:
        base = reader->Size();
        break;
    default:
        return -1;
    }
    // Worked out without overflow for any offset.
    uint64_t position = 0;
    if (offset < 0) {
        // Negated as unsigned because the lowest 64-bit offset has no positive signed counterpart.
        // Seeking -10 from the end of 100 bytes gives back = 10 and position 90.
        const uint64_t back = uint64_t(0) - static_cast<uint64_t>(offset);
        if (back > base) {
            return -1;
        }
        position = base - back;
    } else {
        const uint64_t forward = static_cast<uint64_t>(offset);
        if (forward > reader->Size() - base) {
            return -1;
        }
        position = base + forward;
    }
    reader->SetPos(position);
    return 0;
}

long TellCallback(void* source)
{
    return static_cast<long>(static_cast<ByteReader*>(source)->Pos());
}

// The null entry is the close callback: ov_clear then leaves the reader alone, and m_bytes remains
// its owner.
const ov_callbacks kMemoryCallbacks = {ReadCallback, SeekCallback, nullptr, TellCallback};

} // namespace

OggFile::OggFile() : m_decoder(std::make_unique<OggVorbis_File>()) {}

OggFile::~OggFile()
{
    Close();
}

bool OggFile::OpenBytes(const std::string& name, SharedByteArray bytes, uint32_t size)
{
    Close();
    if (!bytes || size == 0) {
        return false;
    }
    m_bytes = std::make_unique<ByteReader>(std::move(bytes), size);
    // A failed open leaves the decoder cleared by vorbisfile itself.
    if (ov_open_callbacks(m_bytes.get(), m_decoder.get(), nullptr, 0, kMemoryCallbacks) != 0) {
        m_bytes.reset();
        return false;
    }
    const vorbis_info* info = ov_info(m_decoder.get(), -1);
    const int channels = info != nullptr ? info->channels : 0;
    const ogg_int64_t frames = ov_seekable(m_decoder.get()) == 1 ? ov_pcm_total(m_decoder.get(), -1) : 0;
    const uint64_t frameBytes = uint64_t(channels > 0 ? channels : 0) * 2;
    // A null info gives 0 channels and is refused before its rate is read; a negative error from
    // ov_pcm_total fails the frame check. The PCM size has to fit 32 bits: stereo takes 4 bytes a
    // frame, so 2^30 frames are already too many.
    if ((channels != 1 && channels != 2) || frames < 1 || info->rate <= 0 ||
        uint64_t(frames) * frameBytes >= (uint64_t(1) << 32)) {
        // m_open is still false here, so Close would not clear the decoder.
        ov_clear(m_decoder.get());
        m_bytes.reset();
        return false;
    }
    m_open = true;
    m_name = name;
    m_channels = channels;
    m_bytesPerSample = 2;
    m_bytesPerFrame = static_cast<int32_t>(frameBytes);
    m_format = FormatFor(channels, 16);
    m_sampleRate = static_cast<uint32_t>(std::min<long>(info->rate, UINT32_MAX));
    m_dataSize = static_cast<uint32_t>(uint64_t(frames) * frameBytes);
    m_remaining = m_dataSize;
    return true;
}

uint32_t OggFile::Decode(uint8_t* destination, uint32_t count, bool& ended)
{
    const int wanted = static_cast<int>(std::min(count, kMaximumDecodeStep));
    // Asks for little-endian, 16-bit, signed samples. One call may return fewer bytes than wanted
    // without being at the end.
    const long got = ov_read(m_decoder.get(), reinterpret_cast<char*>(destination), wanted, 0, 2, 1, nullptr);
    if (got <= 0) {
        ended = true;
        return 0;
    }
    return static_cast<uint32_t>(std::min<long>(got, wanted));
}

uint32_t OggFile::Rewind()
{
    if (!m_open) {
        return 0;
    }
    ov_pcm_seek(m_decoder.get(), 0);
    m_remaining = m_dataSize;
    return m_dataSize;
}

void OggFile::Close()
{
    // Makes repeated calls harmless: ov_clear runs once per successful open.
    if (m_open) {
        m_open = false;
        ov_clear(m_decoder.get());
    }
    m_name.clear();
    m_bytes.reset();
    m_remaining = 0;
}

} // namespace zov
