#pragma once

#include "HashSetRH.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zov {

// The process-wide store of interned texts: a set of pointers to
// NUL-terminated texts, the 4096-character chunks that hold the short texts,
// and one owned string per text longer than 256 characters. Texts are never
// removed; chunk memory and long strings never move, so every entry stays
// valid until the table is destroyed at process exit. Every lookup and
// insertion holds the table's mutex.
class InternTable
{
public:
    static constexpr uint64_t kChunkSize = 4096;
    static constexpr uint64_t kLongestChunkText = 256;
    static constexpr uint64_t kInitialBuckets = 14057;
    static constexpr float kMaxLoadFactor = 0.8f;

    InternTable();
    ~InternTable();
    InternTable(const InternTable&) = delete;
    InternTable& operator=(const InternTable&) = delete;

    // The stored text equal to the length bytes at data (which must hold no
    // NUL), copied in when absent. length must not be 0.
    const char* Intern(const char* data, uint64_t length);

    // The stored text equal to literal; when absent, literal itself is entered.
    const char* InternLiteral(const char* literal);

    // Figures for diagnostics and tests; each takes the mutex.
    uint64_t EntryCount() const;
    uint64_t BucketCount() const;
    uint64_t ChunkCount() const;
    uint64_t LastChunkUsed() const;
    uint64_t LongTextCount() const;

private:
    friend const char* InternStore(InternTable& table, const char* text, uint64_t length);

    struct Chunk
    {
        uint64_t used = 0;
        std::shared_ptr<char[]> chars;
    };

    mutable std::mutex m_mutex;
    HashSetRH<const char*> m_set;
    std::vector<Chunk> m_chunks;
    std::deque<std::string> m_longTexts;
};

// Copies a text known to be absent into the table and enters the copy; returns
// the copy's address. The caller holds the table's mutex.
const char* InternStore(InternTable& table, const char* text, uint64_t length);

// The process-wide table, created on first use (the first interning happens
// during static initialisation) and destroyed at process exit; nothing may
// intern after that.
InternTable& GetInternTable();

// Called by the engine's shutdown. Does nothing: the table lives until exit.
void ShutdownInternTable();

} // namespace zov
