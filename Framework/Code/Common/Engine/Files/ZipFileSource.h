#pragma once

#include "ByteBuffer.h"

#include <cstdint>
#include <string>

namespace zov {

// A random-access byte source under a ZipFile: a pack file on disk or a pack
// held in memory. Open once before reading; after that every read may come
// from any thread (each source serialises its own reads).
class ZipFileSource
{
public:
    explicit ZipFileSource(std::string name);
    virtual ~ZipFileSource();

    ZipFileSource(const ZipFileSource&) = delete;
    ZipFileSource& operator=(const ZipFileSource&) = delete;

    // Makes the source readable and sets its size.
    virtual bool Open() = 0;
    // Copies exactly length bytes starting at offset; false when that is not
    // possible (the destination may then hold part of them).
    virtual bool Read(uint64_t offset, void* destination, uint64_t length) = 0;
    // Makes out own a new block of length bytes and Reads into it. The block
    // stays in out even when the read fails. Callers bound length by GetSize
    // first: nothing here refuses a large allocation.
    virtual bool ReadShared(uint64_t offset, SharedByteArray& out, uint64_t length);

    // The source's length in bytes; 0 until opened.
    uint64_t GetSize() const { return m_size; }
    // The file path of a file source, a label for a memory source.
    const std::string& GetName() const { return m_name; }

protected:
    uint64_t m_size = 0;
    std::string m_name;
};

} // namespace zov
