#pragma once

#include "CameraPan.h"
#include "CameraView.h"
#include "Event.h"
#include "fpRect.h"
#include "fpVector2.h"

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

namespace zov {

namespace test {
struct SpaceWorldAccess;
}

class GameContext;
class InputArchive;
class OutputArchive;
class SpaceActor;
struct SpaceMapNode;

// The state of the space map that is not data: its ships by id, which one is the
// player's, the space camera with its tour stack, the travel fade between territories
// and the flags the controller, the simulator and the visuals share. Owns the space
// map's two save records. Created by the SpaceGame and shared; main thread only, but
// for the two events, which carry their own locks.
//
// Invariants: the player's ship, when set, is one of the actors and alive; an actor
// queued for removal stays in the list until FlushRemovals but is no longer found or
// saved; ids are never 0 and never repeat within a save's life.
class SpaceWorld
{
public:
    static constexpr int32_t kCameraInputNone = 0;
    static constexpr int32_t kCameraInputKeys = 1;
    static constexpr int32_t kCameraInputDrag = 2;

    static constexpr int32_t kTravelNone = 0;
    static constexpr int32_t kTravelFadeOut = 1;
    static constexpr int32_t kTravelFadeIn = 2;
    static constexpr float kTravelFadeSeconds = 0.6f;

    // The context (not owned) must outlive the world; null only in tests of the ships
    // and records alone.
    explicit SpaceWorld(GameContext* context = nullptr);
    // Deletes the actors (firing ActorRemoved); leaves the context alone, which may
    // already be gone when the last owner lets go.
    ~SpaceWorld();

    SpaceWorld(const SpaceWorld&) = delete;
    SpaceWorld& operator=(const SpaceWorld&) = delete;

    // A ship of the named definition, which must exist, with the next id (never 0).
    SpaceActor& CreateActor(const fpVector2& position, std::string_view definitionName);
    // Null when there is none or it is queued for removal.
    SpaceActor* FindActor(int32_t id) const;
    void SetPlayerShip(int32_t id);
    SpaceActor* GetPlayerShip() const { return m_playerShip; }
    // Every actor by id, those queued for removal included.
    const std::map<int32_t, std::unique_ptr<SpaceActor>>& GetActors() const { return m_actors; }
    size_t GetActorCount() const { return m_actors.size(); }
    int32_t GetLastActorId() const { return m_lastActorId; }

    // Marks an alive actor dead and queues it; nothing for one already queued.
    void QueueRemove(SpaceActor& actor);
    // Deletes the queued actors, and those queued while doing so.
    void FlushRemovals();
    // Queues every actor and flushes.
    void RemoveAllActors();
    // Drops the context's encounter trigger and removes every actor: before a territory
    // change. A load keeps the trigger, which the context's own record restored.
    void Clear();
    void ClearEncounterTrigger();

    GameContext* GetGameContext() const { return m_gameContext; }

    // Through the affine part of the camera's view matrix, or of its inverse.
    fpVector2 WorldToScreen(const fpVector2& point) const;
    fpVector2 ScreenToWorld(const fpVector2& point) const;
    // A tour pan runs, or a conversation is on screen.
    bool IsCameraBusy() const;
    // 0..1: rises while fading out before a territory change, falls while fading in.
    float GetTravelFade() const;

    // The nearest node closer than radius, among the reachable ones (all of them for the
    // largest float); on a tie the earlier node. Failing that, for a finite radius, the
    // reachable node whose drawn character contains the point, nearest first. Null
    // without a context or a match.
    SpaceMapNode* PickNode(const fpVector2& point, float radius) const;
    // The nearest node of the map; null only for an empty map.
    SpaceMapNode* NearestNode(const fpVector2& point) const
    {
        return PickNode(point, std::numeric_limits<float>::max());
    }

    void SaveHeader(OutputArchive& archive) const;
    // The body needs a player's ship.
    void SaveBody(OutputArchive& archive) const;
    // Throw InputArchive::CorruptData ("Invalid version", "Invalid space actor
    // definition", "Invalid player ship id", "Duplicate space actor id", "Invalid space
    // actor id", "Invalid last space actor id"). A refused record leaves the world as it
    // was; an accepted body replaces the actors.
    void LoadHeader(InputArchive& archive);
    void LoadBody(InputArchive& archive);

    Event<SpaceActor&> ActorAdded;
    // Before the actor is deleted.
    Event<SpaceActor&> ActorRemoved;

    // What the space map's drawing and the HUD read; the space rules (the simulator, the
    // controller and the map rules) write these.
    const CameraView& GetCamera() const { return m_camera; }
    const CameraPan& GetCameraPan() const { return m_cameraPan; }
    const std::vector<fpVector2>& GetFocusPoints() const { return m_focusPoints; }
    bool IsManualCamera() const { return m_manualCamera; }
    int32_t GetCameraInput() const { return m_cameraInput; }
    const fpRect& GetBounds() const { return m_bounds; }
    bool IsBusy() const { return m_busy; }
    int32_t GetTravelState() const { return m_travelState; }
    float GetTravelTimer() const { return m_travelTimer; }
    float GetTravelDuration() const { return m_travelDuration; }

private:
    // The camera's and the travel's writers; tests set a world up through the access.
    friend class SpaceSimulator;
    friend class SpaceController;
    friend class SpaceMapRules;
    friend struct test::SpaceWorldAccess;

    // The space camera: zoom, centre, matrices, viewport and visible rectangle.
    CameraView m_camera;
    // The running pan of a tour.
    CameraPan m_cameraPan;
    // Tour stack: the camera visits the last point first.
    std::vector<fpVector2> m_focusPoints;
    // The player panned away; the camera no longer follows the ship.
    bool m_manualCamera = false;
    // This step's camera input, a kCameraInput value.
    int32_t m_cameraInput = kCameraInputNone;
    // Camera bounds of the current map.
    fpRect m_bounds;
    // A tour or a map conversation runs; node interaction is refused until the
    // controller clears it.
    bool m_busy = false;
    // A kTravel value; the timer counts down from the duration.
    int32_t m_travelState = kTravelNone;
    float m_travelTimer = 0.0f;
    float m_travelDuration = kTravelFadeSeconds;

    GameContext* m_gameContext;
    // Ordered by id: the body lists the actors ascending.
    std::map<int32_t, std::unique_ptr<SpaceActor>> m_actors;
    int32_t m_lastActorId = 0;
    SpaceActor* m_playerShip = nullptr;
    std::vector<SpaceActor*> m_removalQueue;
};

} // namespace zov
