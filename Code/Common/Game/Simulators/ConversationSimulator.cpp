#include "ConversationSimulator.h"

#include "ConversationDefinition.h"
#include "SequenceSimulator.h"
#include "Simulator.h"

namespace zov {

ConversationSimulator::ConversationSimulator(Simulator& simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
}

ConversationSimulator::~ConversationSimulator() = default;

// Unfinished on this branch: the steps are not played yet.
void ConversationSimulator::Update(const FrameTime& /*time*/) {}

void ConversationSimulator::HandleInput(UserInput& /*input*/) {}

bool ConversationSimulator::StartConversation(mapped_const_string_ref name, ConversationPostTrigger postTrigger,
                                              bool autosave)
{
    if (name.empty() || ConversationDefinition::GetTable().Find(name) == nullptr) {
        return false;
    }
    SequenceConversation* step = m_simulator.GetSequenceSimulator().PushConversation(name);
    step->m_postTrigger = postTrigger;
    step->m_saveAfter = autosave;
    return true;
}

bool ConversationSimulator::Talk(int32_t /*actorId*/, int32_t /*type*/, ConversationPostTrigger /*postTrigger*/,
                                 bool /*queryOnly*/)
{
    return false;
}

bool ConversationSimulator::TryTalkTo(int32_t /*actorId*/, int32_t /*type*/) { return false; }

void ConversationSimulator::EndConversation() {}

bool ConversationSimulator::OnResponse(int32_t /*choice*/) { return false; }

void ConversationSimulator::OnModalResponse(int32_t /*responseIndex*/, mapped_const_string_ref /*conversationName*/) {}

int32_t ConversationSimulator::GetSpeakerId() const { return 0; }

bool ConversationSimulator::IsSpeaker(uint32_t /*entityId*/) const { return false; }

} // namespace zov
