#pragma once

#include "DialogDefinition.h"
#include "SequenceKinds.h"
#include "WorldState.h"

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zov::test {

// One dialog line as a test writes it: the speaker's name and the text key.
struct TestDialogLine
{
    std::string speaker;
    std::string text;
    bool remote = false;
};

// A dialog of these lines, read as a conversation's Dialog element (no owner).
inline std::shared_ptr<const DialogDefinition> MakeTestDialog(const std::vector<TestDialogLine>& lines)
{
    pugi::xml_document document;
    pugi::xml_node dialogNode = document.append_child("Dialog");
    for (const TestDialogLine& line : lines) {
        pugi::xml_node entry = dialogNode.append_child("Entry");
        entry.append_attribute("Speaker").set_value(line.speaker.c_str());
        entry.append_attribute("Text").set_value(line.text.c_str());
        if (line.remote) {
            entry.append_attribute("Remote").set_value("true");
        }
    }
    auto dialog = std::make_shared<DialogDefinition>(nullptr);
    dialog->Read(dialogNode);
    return dialog;
}

// Makes the world's only sequence step a conversation over the dialogs, at their first
// line, with the camera already at the step's target (the talk box is then ready).
inline std::shared_ptr<SequenceConversation>
PushConversationStep(WorldState& world, std::vector<std::shared_ptr<const DialogDefinition>> dialogs)
{
    auto step = std::make_shared<SequenceConversation>();
    step->m_type = SequenceConversation::kTypeName;
    step->m_entries = std::move(dialogs);
    step->m_entryIndex = 0;
    step->m_lineIndex = 0;
    world.m_sequenceQueue.m_sequences = {step};
    world.m_tacticsCamera.m_view.m_centre = step->m_camera.m_to;
    return step;
}

} // namespace zov::test
