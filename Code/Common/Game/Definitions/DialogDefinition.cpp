/*
 * Builds the lines of a dialog from XML and walks from one line to the next by response. Reading
 * stores the lines in document order and indexes the named ones, and the walk uses that index or
 * simply steps to the following position. Positions are the only links between lines, so their
 * order matters, and the line count serves as the common end mark.
 */
#include "DialogDefinition.h"

#include "ConversationDefinition.h"
#include "DefinitionReaders.h"
#include "LogHandler.h"
#include "Xml.h"

#include <pugixml.hpp>

#include <sstream>

namespace zov {

namespace {

constexpr int kDialogLogChannel = 0;
constexpr int kDialogLogLevelWarning = 3;

} // namespace

void DialogDefinition::Read(const pugi::xml_node& node)
{
    size_t count = 0;
    for (const pugi::xml_node entry : node.children("Entry")) {
        (void)entry;
        ++count;
    }
    m_entries.reserve(count);
    for (const pugi::xml_node entry : node.children("Entry")) {
        DialogLine& line = m_entries.emplace_back();
        line.m_name = Xml::ReadChildName(entry, "Name", line.m_name);
        line.m_speaker = Xml::ReadAttributeName(entry, "Speaker", line.m_speaker);
        line.m_text = Xml::ReadAttributeName(entry, "Text", line.m_text);
        line.m_animation = Xml::ReadAttributeName(entry, "Animation", line.m_animation);
        line.m_talkTo = Xml::ReadAttributeName(entry, "TalkTo", line.m_talkTo);
        line.m_remote = Xml::ReadAttributeBool(entry, "Remote", line.m_remote);
        for (const pugi::xml_node response : entry.children("Response")) {
            // A Response without Next gives the empty name, which GetNextLine takes as "go on".
            line.m_responses.push_back(InternRecent(response.attribute("Next").value()));
        }
        if (line.m_responses.empty()) {
            line.m_responses.push_back(InternRecent(""));
        }
        // Nameless lines stay out of the index; they are reached by stepping on from the line
        // before.
        if (!line.m_name.empty()) {
            m_index[line.m_name] = GetLineCount() - 1;
        }
    }
    // Set last, so "exit" ends the dialog even when a line bears that name.
    m_index[InternRecent("exit")] = GetLineCount();
}

int32_t DialogDefinition::FindLine(const mapped_const_string_ref& name) const
{
    const auto found = m_index.find(name);
    // For "exit" this gives the line count, not -1, so a caller must check the result before using
    // it as an index.
    return found == m_index.end() ? -1 : found->second;
}

int32_t DialogDefinition::GetNextLine(int32_t line, int32_t response) const
{
    if (line < 0 || line >= GetLineCount()) {
        return GetLineCount();
    }
    const std::vector<mapped_const_string_ref>& responses = m_entries[static_cast<size_t>(line)].m_responses;
    if (response < 0 || static_cast<size_t>(response) >= responses.size()) {
        return GetLineCount();
    }
    const mapped_const_string_ref& next = responses[static_cast<size_t>(response)];
    // Tested before the lookup, since the empty name is never indexed and would be reported as bad
    // data. On the last line, say 3 of 4 lines, the step gives 4, which ends the dialog.
    if (next.empty()) {
        return line + 1;
    }
    const int32_t found = FindLine(next);
    if (found < 0) {
        // Bad data: ending the dialog is the one move that cannot loop or stall.
        std::ostringstream message;
        message << "Response '" << next.c_str() << "' names no line of its dialog in conversation "
                << (m_owner ? m_owner->GetName().c_str() : "") << "; the dialog ends";
        LogMessage(kDialogLogChannel, LogHandler::LevelType(kDialogLogLevelWarning), message, __FILE__, __LINE__, "",
                   "Conversations");
        return GetLineCount();
    }
    return found;
}

} // namespace zov
