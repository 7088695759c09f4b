/*
 * Serves a pack from disk through one stdio handle: Open measures the file by seeking to its end,
 * and Read seeks afresh each time, so the position left by an earlier call does not matter.
 */
#include "ZipFileSourceFopen.h"

#include <cstdint>
#include <limits>
#include <utility>

#include <sys/types.h>

namespace zov {

ZipFileSourceFopen::ZipFileSourceFopen(std::string path) : ZipFileSource(std::move(path)) {}

ZipFileSourceFopen::~ZipFileSourceFopen()
{
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
}

bool ZipFileSourceFopen::Open()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // A repeated Open would otherwise leak the earlier handle.
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
    m_size = 0;
    m_file = std::fopen(m_name.c_str(), "rb");
    if (m_file == nullptr || ::fseeko(m_file, 0, SEEK_END) != 0) {
        return false;
    }
    const off_t end = ::ftello(m_file);
    if (end < 0) {
        return false;
    }
    m_size = static_cast<uint64_t>(end);
    return true;
}

bool ZipFileSourceFopen::Read(uint64_t offset, void* destination, uint64_t length)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // A larger offset would not fit the signed off_t in the cast below.
    if (m_file == nullptr || offset > static_cast<uint64_t>(std::numeric_limits<off_t>::max())) {
        return false;
    }
    if (::fseeko(m_file, static_cast<off_t>(offset), SEEK_SET) != 0) {
        return false;
    }
    // With an element size of 1 the result counts bytes, so a read cut short by the end of the
    // file fails.
    return std::fread(destination, 1, length, m_file) == length;
}

} // namespace zov
