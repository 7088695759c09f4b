#pragma once

#include "DefinitionBase.h"
#include "DefinitionTable.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace zov {

class DialogDefinition;

// One conversation: a sequence of dialogs (fixed, or one drawn at random among
// alternatives), a cap on how many are played, and the modal question shown at the end
// whose answer may start a follow-up conversation. Every Read replaces the sequence, so
// a conversation never inherits its template's dialogs. Dialogs and sequence entries
// are shared by reference count and live as long as the conversation that holds them.
class ConversationDefinition : public DefinitionBase_AutoDecl<ConversationDefinition>
{
public:
    // One position of the sequence: gives the dialog to play there.
    class SequenceEntry
    {
    public:
        virtual ~SequenceEntry();
        virtual std::shared_ptr<const DialogDefinition> GetDialog() const = 0;
    };

    // Definitions/conversations.xml, entries Conversation keyed by their Name child, group 3.
    static DefinitionTable<ConversationDefinition>& GetTable();

    // A Random element without a Dialog throws AssertReleaseError
    // "Empty Random in conversation <name>"; a Modal without Name and a PostModal without
    // Conversation throw the required-node and required-attribute errors.
    void Read(const pugi::xml_node& node) override;
    void PostLoad() override;

    // The dialog at a sequence position; a position past the end or negative reads as the
    // last one. Null when the sequence is empty.
    std::shared_ptr<const DialogDefinition> GetDialog(int32_t index) const;
    bool IsLastDialog(int32_t index) const;
    int32_t GetDialogCount() const { return static_cast<int32_t>(m_sequence.size()); }

    std::vector<std::shared_ptr<const SequenceEntry>> m_sequence;
    // 0: no cap.
    int32_t m_maxDialogCount = 0;
    // Modal shown when the conversation ends; empty: none.
    mapped_const_string_ref m_modal;
    // Response number of the modal to the conversation it starts.
    std::map<int32_t, mapped_const_string_ref> m_postModalConversations;
};

} // namespace zov
