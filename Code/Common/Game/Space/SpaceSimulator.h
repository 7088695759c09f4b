#pragma once

#include "CameraPanController.h"
#include "ConnectionTag.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zov {

class GameContext;
class ISpaceStatusUI;
class SpaceActorMover;
class SpaceController;
class SpaceMapRules;
class SpacePathFinder;
class SpaceWorld;
class SystemComponents;
class UserInput;
struct SpaceMapNode;

// The space map's update logic: moves the ships, runs the camera (the player's panning
// and zoom, tours, following the ship), places the ship when the map opens or the
// territory changes, fades between territories at an exit, offers a new game plus at
// the campaign's last exit, and turns the node the player enters into a gate opening, a
// territory change or an encounter request on the game context.
//
// Nothing runs while the map is closed. One node interaction per update at most. Travel:
// an exit entered fades out for 0.6 s, the territory changes, then it fades in for 0.6 s;
// input waits meanwhile.
//
// Owned by the SpaceGame; the world and the context outlive it. Main thread only.
class SpaceSimulator
{
public:
    // Seconds of each half of a travel fade.
    static constexpr float kTravelFadeSeconds = 0.6f;
    // The sound of the ship setting off, to a node or out of the territory.
    static constexpr const char* kShipMoveSound = "ship_move";

    // The overlay may be null (tests, headless runs): its calls are skipped.
    SpaceSimulator(SystemComponents* components, SpaceWorld* world, ISpaceStatusUI* statusUI, int32_t screenIndex);
    ~SpaceSimulator();

    SpaceSimulator(const SpaceSimulator&) = delete;
    SpaceSimulator& operator=(const SpaceSimulator&) = delete;

    void Update(float dt);
    bool HandleInput(UserInput& input);
    bool CameraInput(UserInput& input);
    void CameraStep(float dt);

    void OnMapOpened();
    void OnBriefingClosed();
    // After loading and after placing a ship: settles ship and camera on the map.
    void Refresh();
    // Node states, reputation, what is known, and the overlay's pointers.
    void RefreshMap();

    // Loads the territory's map into a cleared world.
    void SetTerritory(const std::string& territory);
    // A new player's ship at the node, which becomes the campaign's node.
    void PlaceShip(SpaceMapNode* node);
    void PlaceShipAtCurrentNode();
    // The node of that id, else the territory's start node, else the map's first node.
    void RestorePosition(const std::string& territory, int32_t nodeId);
    // The node of that name, else the territory's start node, else the map's first node.
    void ChangeTerritory(const std::string& territory, const std::string& nodeName);
    void InteractWithNode(SpaceMapNode* node);

    // Hands the overlay its callbacks; null drops it.
    void SetStatusUI(ISpaceStatusUI* statusUI);
    ISpaceStatusUI* GetStatusUI() const { return m_statusUI; }
    SpaceMapRules& GetRules() const { return *m_rules; }
    SpaceController& GetController() const { return *m_controller; }
    const std::shared_ptr<SpacePathFinder>& GetPathFinder() const;
    CameraPanController& GetPanController() { return m_panController; }
    GameContext& GetGameContext() const;

    float GetTargetZoom() const { return m_targetZoom; }
    void SetTargetZoom(float zoom) { m_targetZoom = zoom; }
    float GetMinZoom() const { return m_minZoom; }
    float GetMaxZoom() const { return m_maxZoom; }
    int32_t GetPendingExitNode() const { return m_pendingExitNode; }
    // Queues a sound on the context: not positional, volume 1, pitch 1.
    void QueueSound(const char* name) const;

private:
    void UpdateTravel(float dt);
    void LeaveAtExit();

    SystemComponents* m_components;
    SpaceWorld* m_world;
    ISpaceStatusUI* m_statusUI;
    std::unique_ptr<SpaceActorMover> m_mover;
    std::unique_ptr<SpaceMapRules> m_rules;
    std::unique_ptr<SpaceController> m_controller;
    std::vector<ConnectionTagPtr> m_connections;
    CameraPanController m_panController;
    bool m_interactedThisStep = false;
    int32_t m_screenIndex = 0;
    int32_t m_pendingExitNode = -1;
    float m_minZoom = 1.0f;
    float m_maxZoom = 1.0f;
    // The zoom the camera eases towards.
    float m_targetZoom = 1.0f;
};

} // namespace zov
