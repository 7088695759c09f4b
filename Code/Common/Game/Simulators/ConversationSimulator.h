#pragma once

#include "SequenceKinds.h"
#include "mapped_const_string_ref.h"

#include <cstdint>

namespace zov {

struct FrameTime;
class Simulator;
class UserInput;
class WorldState;

// The conversations between actors.
// Main thread only.
class ConversationSimulator
{
public:
    // Both outlive the member.
    ConversationSimulator(Simulator& simulator, WorldState& world);
    ConversationSimulator(const ConversationSimulator&) = delete;
    ConversationSimulator& operator=(const ConversationSimulator&) = delete;
    void Update(const FrameTime& time);
    void HandleInput(UserInput& input);

    // Queues a "conversation" step for the named conversation, carrying the post trigger
    // and whether to save after it; false, and nothing queued, for a name no conversation
    // has. Least form: a replayed location's conversations are not passed over yet.
    bool StartConversation(mapped_const_string_ref name, ConversationPostTrigger postTrigger, bool autosave);

    // Starts the actor's conversation of that kind (or, queryOnly, only tells whether one
    // would start). Least form: actors have no conversations yet, so it answers false.
    bool Talk(int32_t actorId, int32_t type, ConversationPostTrigger postTrigger, bool queryOnly);
    // Whether the actor would talk now (a check only). Least form: false.
    bool TryTalkTo(int32_t actorId, int32_t type);

private:
    [[maybe_unused]] Simulator& m_simulator;
    [[maybe_unused]] WorldState& m_world;
};

} // namespace zov
