/*
 * Keeps one stored pointer for each distinct text, so equal interned texts can share an address.
 * Both interning calls hash before locking, then look up and, if needed, insert under one lock, so
 * two threads cannot enter the same text twice. Intern copies a new text through InternStore,
 * while InternLiteral enters the pointer it was given.
 */
#include "InternTable.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace zov {

namespace {

// Constant-initialised and trivially destroyed, so it can be read before dynamic initialisation
// and after the owner is gone.
constinit bool g_internTableDestroyed = false;

// Marks the table destroyed when static destruction reaches it.
struct InternTableOwner
{
    InternTable table;
    // The body runs before the member table is destroyed, so the flag is already set by then.
    ~InternTableOwner() { g_internTableDestroyed = true; }
};

} // namespace

InternTable::InternTable() : m_set(kInitialBuckets, kMaxLoadFactor) {}

InternTable::~InternTable() = default;

const char* InternTable::Intern(const char* data, uint64_t length)
{
    const std::string_view range(data, length);
    const uint64_t hash = StringHashRH(data, length);
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_set.find_hashed(range, hash);
    if (found != m_set.end()) {
        return *found;
    }
    return InternStore(*this, data, length);
}

// A new literal is entered uncopied, so its characters must outlive the table.
const char* InternTable::InternLiteral(const char* literal)
{
    const uint64_t hash = StringHashRH(literal);
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_set.find_hashed(literal, hash);
    if (found != m_set.end()) {
        return *found;
    }
    m_set.insert_hashed(literal, hash);
    return literal;
}

uint64_t InternTable::EntryCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_set.size();
}

uint64_t InternTable::BucketCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_set.bucket_count();
}

uint64_t InternTable::ChunkCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_chunks.size();
}

uint64_t InternTable::LastChunkUsed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_chunks.empty() ? 0 : m_chunks.back().used;
}

uint64_t InternTable::LongTextCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_longTexts.size();
}

const char* InternStore(InternTable& table, const char* text, uint64_t length)
{
    const char* stored = nullptr;
    if (length <= InternTable::kLongestChunkText) {
        // The extra 1 is the terminator. A text never spans chunks: with 4000 characters used, a
        // length of 100 needs 4101 and starts a new chunk.
        if (table.m_chunks.empty() || table.m_chunks.back().used + length + 1 > InternTable::kChunkSize) {
            table.m_chunks.push_back({0, std::shared_ptr<char[]>(new char[InternTable::kChunkSize])});
        }
        InternTable::Chunk& chunk = table.m_chunks.back();
        char* copy = chunk.chars.get() + chunk.used;
        std::memcpy(copy, text, length);
        copy[length] = '\0';
        chunk.used += length + 1;
        stored = copy;
    } else {
        stored = table.m_longTexts.emplace_back(text, length).c_str();
    }
    table.m_set.insert_hashed(stored, StringHashRH(stored, length));
    return stored;
}

InternTable& GetInternTable()
{
    if (g_internTableDestroyed) {
        std::fputs("Interning after the intern table was destroyed at exit\n", stderr);
        std::abort();
    }
    static InternTableOwner owner;
    return owner.table;
}

void ShutdownInternTable() {}

} // namespace zov
