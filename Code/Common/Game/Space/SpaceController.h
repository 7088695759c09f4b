#pragma once

#include <memory>

namespace zov {

class SpacePathFinder;
class SpaceSimulator;
class SpaceWorld;
class UserInput;
struct SpaceMapNode;

// Turns the player's input on the space map into ship orders (tap a node, step to a
// neighbour with the movement keys, activate the node the ship stands on) and runs the
// camera tours the map rules queue: after 0.75 s the camera pans to the last focus
// point, holds there for 0.75 s, moves on, and once the list is empty and no
// conversation has been on screen for 0.75 s the map is no longer busy. "skip" and the
// cancel actions hurry a tour. During a travel fade it slides the ship off its node and
// back.
//
// The campaign is at the destination as soon as a move is ordered; the drawn ship follows
// (SpaceActorMover). Owned by the SpaceSimulator; main thread only.
class SpaceController
{
public:
    // A tour waits this long before each pan and holds this long at each point.
    static constexpr float kTourDelay = 0.75f;
    // A hurried pan runs this many times faster.
    static constexpr float kSkipFactor = 5.0f;
    static constexpr float kTourPanSpeed = 1500.0f;

    SpaceController(SpaceSimulator* simulator, SpaceWorld* world);
    ~SpaceController();

    SpaceController(const SpaceController&) = delete;
    SpaceController& operator=(const SpaceController&) = delete;

    // False while the ship moves or the territory fades, and for a tour input that
    // nothing took.
    bool HandleInput(UserInput& input);
    // Orders the ship to the node (or runs the node when the campaign is there already);
    // false for no node or no route.
    bool MoveTo(SpaceMapNode* node);
    // Sets off along the route just assigned, or runs the node when there is none.
    void StartMove(SpaceMapNode* node);
    void CancelTour();
    void StopShip();
    void Update(float dt);
    void NextFocusPoint();
    // When the map opens.
    void Reset();

    const std::shared_ptr<SpacePathFinder>& GetPathFinder() const { return m_pathFinder; }
    float GetTourDelay() const { return m_tourDelay; }

private:
    bool HandleTourInput(UserInput& input);
    bool HandleDirection(UserInput& input);
    SpaceMapNode* CurrentNode() const;
    bool IsTalking() const;
    void StartPan();

    SpaceSimulator* m_simulator;
    SpaceWorld* m_world;
    std::shared_ptr<SpacePathFinder> m_pathFinder;
    float m_tourDelay = 0.0f;
    bool m_wasTalking = false;
};

} // namespace zov
