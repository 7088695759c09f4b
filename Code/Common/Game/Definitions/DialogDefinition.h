#pragma once

#include "mapped_const_string_ref.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace pugi {
class xml_node;
}

namespace zov {

class ConversationDefinition;

// One spoken line of a dialog and the names of the lines its responses lead to.
struct DialogLine
{
    mapped_const_string_ref m_name;
    // Actor definition name of the speaker.
    mapped_const_string_ref m_speaker;
    // Localization key of the line.
    mapped_const_string_ref m_text;
    mapped_const_string_ref m_animation;
    mapped_const_string_ref m_talkTo;
    // The speaker need not be present in the mission.
    bool m_remote = false;
    // Never empty: a line without responses gets one with the empty name (go on).
    std::vector<mapped_const_string_ref> m_responses;
};

// A small graph of lines read from one Dialog element of a conversation. Built once at
// load and shared by its conversation's sequence entries; read-only afterwards.
class DialogDefinition
{
public:
    explicit DialogDefinition(const ConversationDefinition* owner) : m_owner(owner) {}

    void Read(const pugi::xml_node& node);

    // The line that response `response` of line `line` leads to: the line its name
    // indexes, or the next line for an empty name. A result at or past GetLineCount()
    // ends the dialog, which is what "exit" gives; so does a name that indexes no line
    // (bad data, logged with the conversation's name) and a line or response out of range.
    int32_t GetNextLine(int32_t line, int32_t response) const;

    int32_t GetLineCount() const { return static_cast<int32_t>(m_entries.size()); }
    const std::vector<DialogLine>& GetLines() const { return m_entries; }
    const ConversationDefinition* GetOwner() const { return m_owner; }
    // The line index of a name, or -1 when the dialog has no line of that name.
    int32_t FindLine(const mapped_const_string_ref& name) const;

private:
    // The conversation being read when the dialog was made; it outlives the dialog.
    const ConversationDefinition* m_owner;
    std::vector<DialogLine> m_entries;
    // Named lines (a later line of a name wins) and "exit", always one past the last line.
    std::unordered_map<mapped_const_string_ref, int32_t> m_index;
};

} // namespace zov
