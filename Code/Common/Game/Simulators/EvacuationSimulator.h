#pragma once

#include "ConnectionTag.h"
#include "Random.h"
#include "fpVector2.h"

#include <cstdint>
#include <utility>
#include <string>
#include <vector>

namespace zov {

struct FrameTime;
class GameObject;
class SequenceEvac;
class Simulator;
class WorldState;

// The end-of-mission evacuation: offers it once the crew stands in the evacuation
// zones, then runs the confirmed departure as the stages of one "evac" step at the
// head of the sequence queue (saved with it, so a loaded game resumes mid-way).
// Also picks the evacuation points the objectives ask for.
// Main thread only.
class EvacuationSimulator
{
public:
    // Both outlive the member.
    EvacuationSimulator(Simulator& simulator, WorldState& world);
    EvacuationSimulator(const EvacuationSimulator&) = delete;
    EvacuationSimulator& operator=(const EvacuationSimulator&) = delete;

    void Update(const FrameTime& time);
    // True when the player's crew, all inside active evacuation zones and standing
    // still, may leave now.
    bool IsEvacuationAvailable() const;
    // The confirmation's answer for the current "evac" step: 0 keeps the crew on board.
    void OnConfirm(int answer);
    // The last act of an evacuation, once the crew is home (or its end conversation is over).
    void FinishEvacuation();
    // Chooses one object of the ship's rooms and makes it an evacuation zone. mode 0 scores by the
    // crew's distance, mode 1 by the path cost to the ship's entry (target 0 nearest, 1 farthest),
    // mode 2 picks at random.
    void PlaceEvacuationPoints(uint32_t shipTileMapId, int mode, float target);

    // Fisher-Yates with the game's draw order.
    template <typename T>
    static void Shuffle(std::vector<T>& list, Random& random)
    {
        const int32_t n = static_cast<int32_t>(list.size());
        for (int32_t i = 0; i < n; ++i) {
            const int32_t j = random.NextIntRange(i, n);
            std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
        }
    }

private:
    void RunStage(SequenceEvac& step, float dt);
    void ShowConfirmation();
    void Gather(SequenceEvac& step);
    void WaitForFade(SequenceEvac& step, float dt);
    void Undock(SequenceEvac& step);
    void FlyOff(SequenceEvac& step, float dt);
    void Arrive(SequenceEvac& step, float dt);
    void BringEvacuationShip(SequenceEvac& step);
    void Return(SequenceEvac& step);
    void Close(SequenceEvac& step);
    // Starts the encounter's end conversation when it has one not yet played; true then
    // (its end finishes the evacuation).
    bool StartEndConversation(const std::string& encounterName);
    // The zone object of the active evacuation point nearest to the point, or null.
    GameObject* NearestEvacuationObject(const fpVector2& point) const;
    // One candidate of a priority group, or null for none.
    GameObject* ChooseEvacuationPoint(const std::vector<GameObject*>& candidates, uint32_t shipTileMapId, int mode,
                                      float target);

    Simulator& m_simulator;
    WorldState& m_world;
    EventConnections m_connections; // the confirmation popup's result
    // Not saved: a loaded evacuation resumes from its step. The fade follows the
    // evacuation flag (0 to 1); the banner flag keeps the evacuation banner to once per
    // availability; the crew is back aboard the player's ship.
    float m_fade = 0.0f;
    bool m_bannerShown = false;
    bool m_crewReturned = false;
};

} // namespace zov
