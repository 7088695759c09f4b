/*
 * Turns a Conversation element into an ordered list of sequence entries and answers which dialog
 * belongs at a given position. Read wraps each Dialog in a fixed entry and each Random in one that
 * holds several candidates; GetDialog then picks the position and lets the entry choose. Child
 * order in the XML is playing order. The dialog cap is only stored here, so GetDialog and
 * IsLastDialog do not take it into account.
 */
#include "ConversationDefinition.h"

#include "Assert.h"
#include "DefinitionReaders.h"
#include "DialogDefinition.h"
#include "Random.h"
#include "Xml.h"

#include <pugixml.hpp>

#include <cstring>

namespace zov {

namespace {

class DialogSequenceEntry : public ConversationDefinition::SequenceEntry
{
public:
    explicit DialogSequenceEntry(std::shared_ptr<const DialogDefinition> dialog) : m_dialog(std::move(dialog)) {}

    std::shared_ptr<const DialogDefinition> GetDialog() const override { return m_dialog; }

private:
    std::shared_ptr<const DialogDefinition> m_dialog;
};

// Never empty: the reader refuses a Random element without dialogs.
class RandomSequenceEntry : public ConversationDefinition::SequenceEntry
{
public:
    explicit RandomSequenceEntry(std::vector<std::shared_ptr<const DialogDefinition>> dialogs)
        : m_dialogs(std::move(dialogs))
    {
    }

    // Draws afresh on every call and advances the shared generator, so two calls for the same
    // position may give different dialogs. A caller that needs the same dialog again has to keep
    // the returned pointer.
    std::shared_ptr<const DialogDefinition> GetDialog() const override
    {
        Random* random = GetGlobalRandom();
        if (!ASSERT_PROGRAMMER(random != nullptr, "Random dialog drawn before the program-wide generator exists")) {
            return m_dialogs.front();
        }
        // The number of candidates is the bound of the draw: three dialogs need an index of 0, 1
        // or 2.
        return m_dialogs[static_cast<size_t>(random->NextInt(static_cast<int32_t>(m_dialogs.size())))];
    }

private:
    std::vector<std::shared_ptr<const DialogDefinition>> m_dialogs;
};

std::shared_ptr<const DialogDefinition> ReadConversationDialog(const ConversationDefinition* owner,
                                                               const pugi::xml_node& node)
{
    auto dialog = std::make_shared<DialogDefinition>(owner);
    dialog->Read(node);
    return dialog;
}

} // namespace

ConversationDefinition::SequenceEntry::~SequenceEntry() = default;

DefinitionTable<ConversationDefinition>& ConversationDefinition::GetTable()
{
    static DefinitionTable<ConversationDefinition> table("Conversations", "Conversation", "Name",
                                                         "Definitions/conversations.xml", 3);
    return table;
}

void ConversationDefinition::Read(const pugi::xml_node& node)
{
    m_maxDialogCount = Xml::ReadChildInt(node, "MaxDialogCount", m_maxDialogCount);
    if (const pugi::xml_node modal = Xml::Child(node, "Modal")) {
        m_modal = InternRecent(Xml::RequireChild(modal, "Name").child_value());
        // The old answers belong to the previous modal, so they go when a new one is read. Without
        // a Modal element both the name and the answers stay as they were.
        m_postModalConversations.clear();
        for (const pugi::xml_node postModal : modal.children("PostModal")) {
            // A PostModal without OnResponse counts as response 0. If two share a response number,
            // the later one in the file wins.
            const int32_t response = Xml::ReadAttributeInt(postModal, "OnResponse", 0);
            m_postModalConversations[response] = InternRecent(Xml::RequireAttribute(postModal, "Conversation").value());
        }
    }

    m_sequence.clear();
    // Walks all children instead of asking for one name at a time, because Dialog and Random may
    // alternate and their relative order must survive. Other elements, such as Modal, are passed
    // over.
    for (const pugi::xml_node child : node.children()) {
        if (std::strcmp(child.name(), "Dialog") == 0) {
            m_sequence.push_back(std::make_shared<DialogSequenceEntry>(ReadConversationDialog(this, child)));
        } else if (std::strcmp(child.name(), "Random") == 0) {
            std::vector<std::shared_ptr<const DialogDefinition>> dialogs;
            for (const pugi::xml_node dialog : child.children("Dialog")) {
                dialogs.push_back(ReadConversationDialog(this, dialog));
            }
            // A draw among no dialogs has nothing to give.
            ASSERT_RELEASE(!dialogs.empty(), "Empty Random in conversation " << GetName().c_str());
            m_sequence.push_back(std::make_shared<RandomSequenceEntry>(std::move(dialogs)));
        }
    }
}

// Response names are checked when they are followed (DialogDefinition::GetNextLine).
void ConversationDefinition::PostLoad() {}

std::shared_ptr<const DialogDefinition> ConversationDefinition::GetDialog(int32_t index) const
{
    if (m_sequence.empty()) {
        return nullptr;
    }
    const int32_t last = GetDialogCount() - 1;
    // With three dialogs, positions 0 to 2 are taken as they are, while 3 and -1 both become 2.
    // The empty case has to be handled before this, since last would be -1 there.
    const int32_t position = (index < 0 || index > last) ? last : index;
    return m_sequence[static_cast<size_t>(position)]->GetDialog();
}

bool ConversationDefinition::IsLastDialog(int32_t index) const
{
    // An empty sequence has a count of 0, so position 0 already counts as the last and a caller
    // stepping through stops at once.
    return index >= GetDialogCount() - 1;
}

} // namespace zov
