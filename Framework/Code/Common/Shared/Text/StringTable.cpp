/*
 * Stores a list of texts as a count and length-prefixed records and reads it back, with Write and
 * Read keeping the same order of fields, so a change to one needs the same change in the other.
 */
#include "StringTable.h"

#include "Assert.h"

namespace zov {

StringTable::~StringTable() = default;

const std::string& StringTable::Get(size_t index) const
{
    // Static, so the reference handed out for an index past the end stays valid after the call.
    static const std::string empty;
    return index < m_texts.size() ? m_texts[index] : empty;
}

void StringTable::Write(ByteBuffer& buffer) const
{
    ASSERT_RELEASE(m_texts.size() <= kMaxCount, "String table of " << m_texts.size() << " texts is too large");
    const uint16_t count = static_cast<uint16_t>(m_texts.size());
    buffer.Append(&count, sizeof(count));
    for (const std::string& text : m_texts) {
        ASSERT_RELEASE(text.size() <= kMaxTextLength, "String table text of " << text.size() << " bytes is too long");
        const uint16_t length = static_cast<uint16_t>(text.size());
        buffer.Append(&length, sizeof(length));
        buffer.Append(text.data(), text.size());
    }
}

void StringTable::Read(ByteReader& reader)
{
    uint16_t count = 0;
    reader.Read(count);
    m_texts.resize(count);
    for (std::string& text : m_texts) {
        if (reader.Failed()) {
            break;
        }
        ReadShortString(reader, text);
        if (reader.Failed()) {
            text.clear(); // not a partial text
        }
    }
}

} // namespace zov
