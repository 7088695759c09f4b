#pragma once

#include "ConnectionTag.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zov {

class BasicPopup;
class Simulator;
class WorldState;

// The questions put to the player after a conversation: shows a modal's popup and hands
// the answer to the asker, -1 when the campaign cannot afford it. Not ticked; one
// question at a time (a new one replaces the previous answer callback). Main thread only.
class DialogueChoiceSimulator
{
public:
    using ChoiceCallback = std::function<void(int32_t answer)>;

    // Both outlive the member.
    DialogueChoiceSimulator(Simulator& simulator, WorldState& world);
    DialogueChoiceSimulator(const DialogueChoiceSimulator&) = delete;
    DialogueChoiceSimulator& operator=(const DialogueChoiceSimulator&) = delete;

    // Queues the popup of the named modal; null (and logged) when no modal has that name.
    std::shared_ptr<BasicPopup> ShowChoice(const std::string& modalName, ChoiceCallback callback);
    // The popup's answer handler.
    void OnChoice(int32_t answer);

private:
    [[maybe_unused]] Simulator& m_simulator;
    [[maybe_unused]] WorldState& m_world;
    ConnectionTagPtr m_connection;
    ChoiceCallback m_callback;
    std::string m_modalName;
};

} // namespace zov
