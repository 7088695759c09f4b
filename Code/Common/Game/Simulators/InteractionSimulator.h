#pragma once

#include "ConnectionTag.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zov {

class Actor;
class Door;
class Entity;
class GameObject;
struct GraphNode;
class Simulator;
struct FrameTime;
class WorldState;

// Decides whether an actor may use a game object and carries the use out: buttons,
// doors, turrets, the map console, loot, hats and shop objects all go through
// Interact, which checks the object's interaction state, runs the handler of the
// definition's interaction function and then counts the use, plays sounds and sends
// animation inputs. Also opens, closes and locks doors, enables and disables objects,
// and keeps the highlight ("glow") on the objects the current actor could use.
// Main thread only.
class InteractionSimulator
{
public:
    // Both outlive the member.
    InteractionSimulator(Simulator& simulator, WorldState& world);
    ~InteractionSimulator();

    InteractionSimulator(const InteractionSimulator&) = delete;
    InteractionSimulator& operator=(const InteractionSimulator&) = delete;

    // The glow step.
    void Update(const FrameTime& time);

    // The one road of every use. actorId 0 acts without an actor. A query changes
    // nothing; force skips the object's own checks and makes a refusing handler succeed.
    bool Interact(uint32_t actorId, uint32_t objectId, uint32_t mask, bool activate, bool queryOnly, bool force);

    // Whether the actor may use the object; changes nothing.
    bool RequestInteraction(uint32_t actorId, uint32_t objectId, uint32_t mask, bool activate);
    bool RequestInteraction(Actor& actor, uint32_t objectId, uint32_t mask, bool activate);
    // Performed, not forced (the actions).
    bool InteractWith(Actor& actor, uint32_t objectId, uint32_t mask, bool activate);
    // Performed; the damage code passes the "damage" mask.
    bool InteractById(uint32_t actorId, uint32_t targetId, uint32_t mask, bool activate, bool force);
    // Forced use without an actor through "talk", "use" and "damage" (scripts, the
    // encounter activation, the game-object simulation).
    void ActivateObject(uint32_t objectId, bool activate);
    // Uses the objects of the mask's kinds on the actor's tile; true when one answered.
    bool TouchObjectsAt(Actor& actor, uint32_t mask, bool activate);

    // Enables or disables the object; unless silent plays its enable or disable sound.
    // Returns the walk-graph node that re-applying it to the graph used (null without).
    GraphNode* SetObjectActive(GameObject& object, bool enabled, bool silent);

    // Opens or closes (and locks or unlocks) a door. Nothing at all when the door
    // already is in that state. A door closing on an actor of another faction than the
    // player's kills it; a player actor in the doorway is left alone.
    void SetDoorOpen(Door& door, bool open, bool locked, bool animate);

    // The interaction hint the tactics HUD shows: the world's, written only here (not
    // saved).
    void SetHintText(const std::string& text);
    const std::string& GetHintText() const;
    // The glows made for game objects: (game object, the entity made for it).
    const std::vector<std::pair<uint32_t, uint32_t>>& GetCreatedForObjects() const { return m_createdForObjects; }

private:
    using Handler = bool (InteractionSimulator::*)(GameObject& object, uint32_t actorId, bool activate,
                                                   bool queryOnly);
    struct HandlerRecord
    {
        Handler handler = nullptr;
        bool failSound = false;
    };

    bool HandleGeneric(GameObject& object, uint32_t actorId, bool activate, bool queryOnly);
    bool HandleButton(GameObject& object, uint32_t actorId, bool activate, bool queryOnly);
    bool HandleCover(GameObject& object, uint32_t actorId, bool activate, bool queryOnly);
    bool HandleDoor(GameObject& object, uint32_t actorId, bool activate, bool queryOnly);
    bool HandleTurret(GameObject& object, uint32_t actorId, bool activate, bool queryOnly);
    bool HandleConsoleMap(GameObject& object, uint32_t actorId, bool activate, bool queryOnly);
    bool HandleLoot(GameObject& object, uint32_t actorId, bool activate, bool queryOnly);
    bool HandleLootHat(GameObject& object, uint32_t actorId, bool activate, bool queryOnly);
    bool HandleShop(GameObject& object, uint32_t actorId, bool activate, bool queryOnly);

    // Sends an animation input; an object that is not an actor then refreshes its look.
    static void SendInput(GameObject& object, const char* input);

    void OnEntityAdded(Entity& entity);
    void OnBuyConfirmed(bool confirmed, uint32_t objectId, int32_t price);

    Simulator& m_simulator;
    WorldState& m_world;
    std::unordered_map<int32_t, HandlerRecord> m_handlers;
    EventConnections m_connections;
    std::vector<std::pair<uint32_t, uint32_t>> m_createdForObjects;
};

} // namespace zov
