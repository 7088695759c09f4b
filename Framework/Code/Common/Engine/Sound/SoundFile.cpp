#include "SoundFile.h"

#include "FileHandler.h"

#include <algorithm>
#include <array>
#include <utility>

namespace zov {

bool SoundFile::Open(const std::string& path)
{
    Close();
    SharedByteArray bytes;
    const uint32_t size = FileHandler::ReadFile(path, bytes, FileHandler::Bundle, false);
    if (size == 0) {
        return false;
    }
    return OpenBytes(path, std::move(bytes), size);
}

namespace {

// Tried in this order for a path given without an extension.
constexpr std::array<const char*, 4> kSoundFileExtensions = {"wav", "ogg", "caf", "mp3"};

} // namespace

uint32_t SoundFile::Read(uint32_t count, bool loop, SharedByteArray& out)
{
    if (!IsOpen()) {
        return 0;
    }
    if (!loop) {
        count = std::min(count, m_remaining);
    }
    if (!out) {
        out = SharedByteArray(new uint8_t[count]);
    }
    uint32_t total = 0;
    while (count > 0) {
        if (m_remaining == 0) {
            if (!loop) {
                break;
            }
            // A file without data has nothing to wrap around to.
            if (Rewind() == 0 || m_remaining == 0) {
                break;
            }
        }
        const uint32_t wanted = std::min(count, m_remaining);
        bool ended = false;
        const uint32_t got = std::min(Decode(out.get() + total, wanted, ended), wanted);
        m_remaining -= got;
        total += got;
        // A step that brings nothing ends the read as well, so no reader can
        // spin here for ever.
        if (ended || got == 0) {
            break;
        }
        count -= got;
    }
    return total;
}

int32_t SoundFile::FormatFor(int32_t channels, int32_t bitsPerSample)
{
    if (channels == 1 && bitsPerSample == 8) {
        return kFormatMono8;
    }
    if (channels == 1 && bitsPerSample == 16) {
        return kFormatMono16;
    }
    if (channels == 2 && bitsPerSample == 8) {
        return kFormatStereo8;
    }
    if (channels == 2 && bitsPerSample == 16) {
        return kFormatStereo16;
    }
    return kFormatNone;
}

std::string FindSoundFileExtension(const std::string& path)
{
    for (const char* extension : kSoundFileExtensions) {
        if (FileHandler::FileExists(path + "." + extension, FileHandler::Bundle)) {
            return extension;
        }
    }
    return "";
}

} // namespace zov
