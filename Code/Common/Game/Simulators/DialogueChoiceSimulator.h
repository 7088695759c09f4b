#pragma once

namespace zov {

class Simulator;
class WorldState;

// The questions put to the player after a conversation; acts only when called.
// Main thread only.
class DialogueChoiceSimulator
{
public:
    // Both outlive the member.
    DialogueChoiceSimulator(Simulator& simulator, WorldState& world);
    DialogueChoiceSimulator(const DialogueChoiceSimulator&) = delete;
    DialogueChoiceSimulator& operator=(const DialogueChoiceSimulator&) = delete;

private:
    [[maybe_unused]] Simulator& m_simulator;
    [[maybe_unused]] WorldState& m_world;
};

} // namespace zov
