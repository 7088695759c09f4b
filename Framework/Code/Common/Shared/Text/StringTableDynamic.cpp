/*
 * Keeps a text-to-index map beside the inherited list so that adding a known text finds its index
 * without a search through the list; Add, Read and Swap update both together to keep them in step.
 */
#include "StringTableDynamic.h"

#include <utility>

namespace zov {

uint32_t StringTableDynamic::Add(const std::string& text)
{
    // 0 doubles as "just inserted": only the first text really has index 0.
    uint32_t& index = m_indices.try_emplace(text, 0).first->second;
    if (index != 0) {
        return index;
    }
    // Tells a repeat of text 0 from a new text; the empty test comes first because front() needs
    // an element.
    if (!m_texts.empty() && m_texts.front() == text) {
        return 0;
    }
    index = static_cast<uint32_t>(m_texts.size());
    m_texts.push_back(text);
    return index;
}

void StringTableDynamic::Read(ByteReader& reader)
{
    StringTable::Read(reader);
    m_indices.clear();
    for (size_t i = 0; i < m_texts.size(); ++i) {
        m_indices[m_texts[i]] = static_cast<uint32_t>(i);
    }
}

void StringTableDynamic::Swap(StringTableDynamic& other) noexcept
{
    m_texts.swap(other.m_texts);
    m_indices.swap(other.m_indices);
}

} // namespace zov
