#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace zov {

struct FrameTime;
class Simulator;
class TipDefinition;
class WorldState;

// Chooses the gameplay tip shown when an encounter starts and types, holds and fades
// it in the world's TipState, which the presentation draws.
//
// The tip table maps each tip definition's Name (a key or a "*" pattern) to the
// localization keys it stands for; it is built once, so keys added to the table later
// are not seen. Main thread only.
class TipSimulator
{
public:
    // Both outlive the member.
    TipSimulator(Simulator& simulator, WorldState& world);
    TipSimulator(const TipSimulator&) = delete;
    TipSimulator& operator=(const TipSimulator&) = delete;

    // Clears the tip state and starts the chosen tip; called once a new encounter is set up.
    void StartTip();
    // The localization key of the tip to show; "" when none is available. A chosen
    // priority tip is marked shown in the campaign.
    std::string ChooseTip();
    void Update(const FrameTime& time);

    // The keys a tip definition's Name stands for (empty for an unknown name).
    const std::vector<std::string>& GetTipKeys(const std::string& name) const;

private:
    bool IsAvailable(const TipDefinition& tip) const;

    [[maybe_unused]] Simulator& m_simulator;
    WorldState& m_world;
    // Returned when no tip is available; always empty.
    const std::string m_fallback;
    std::unordered_map<std::string, std::vector<std::string>> m_tipTable;
};

} // namespace zov
