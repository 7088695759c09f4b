/*
 * Owns the space map's actors and hands out their ids, and keeps the camera and travel state that
 * other code reads. Removal has two stages: an actor is first marked dead and queued, which hides
 * it from lookups, and is destroyed at the next flush, after listeners have heard of it. Saving
 * skips the dead ones. Loading builds a complete set of actors aside, checks it, and then replaces
 * the old set.
 */
#include "SpaceWorld.h"

#include "ArchiveIO.h"
#include "Assert.h"
#include "GameContext.h"
#include "InputArchive.h"
#include "OutputArchive.h"
#include "SpaceActor.h"
#include "SpaceActorDefinition.h"
#include "SpaceMapGraph.h"

#include <algorithm>
#include <cmath>

namespace zov {

namespace {

float DistanceSquared(const fpVector2& a, const fpVector2& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

} // namespace

SpaceWorld::SpaceWorld(GameContext* context) : m_gameContext(context) {}

// Goes through the normal removal, so listeners hear of each actor while the world is still whole.
SpaceWorld::~SpaceWorld()
{
    RemoveAllActors();
}

// Stops on an unknown definition instead of returning null. The reference stays valid until the
// actor is removed, as the map holds it by pointer. ActorAdded fires after the insertion, so a
// listener can already find the actor by its id.
SpaceActor& SpaceWorld::CreateActor(const fpVector2& position, std::string_view definitionName)
{
    std::shared_ptr<SpaceActorDefinition> definition = SpaceActorDefinition::GetTable().FindShared(definitionName);
    ASSERT_RELEASE(definition, "Missing definition '" << definitionName << "' in "
                                                      << SpaceActorDefinition::GetTable().GetRootTag());
    // A load refuses a last id at the limit, so only a runaway creator gets here.
    ASSERT_RELEASE(m_lastActorId != std::numeric_limits<int32_t>::max(), "Space actor ids exhausted");
    // After -1 the next id is 1; 0 is skipped, which SaveBody writes for a missing player's ship.
    // Removing actors doesn't wind the counter back, so an old id isn't handed out again.
    const int32_t id = m_lastActorId == -1 ? 1 : m_lastActorId + 1;
    m_lastActorId = id;
    auto actor = std::make_unique<SpaceActor>(std::move(definition), id, position);
    SpaceActor& added = *actor;
    m_actors[id] = std::move(actor);
    ActorAdded.Emit(added);
    return added;
}

// An actor queued for removal counts as gone, though its object exists until the flush.
SpaceActor* SpaceWorld::FindActor(int32_t id) const
{
    const auto found = m_actors.find(id);
    if (found == m_actors.end() || !found->second->m_alive) {
        return nullptr;
    }
    return found->second.get();
}

void SpaceWorld::SetPlayerShip(int32_t id)
{
    m_playerShip = FindActor(id);
}

// The alive flag keeps an actor from being queued twice; a second entry would point to a destroyed
// object when flushed.
void SpaceWorld::QueueRemove(SpaceActor& actor)
{
    if (!actor.m_alive) {
        return;
    }
    actor.m_alive = false;
    m_removalQueue.push_back(&actor);
}

void SpaceWorld::FlushRemovals()
{
    std::vector<SpaceActor*> queue;
    while (!m_removalQueue.empty()) {
        // Actors queued by a listener while flushing wait for the next pass.
        queue.clear();
        // Swapping leaves m_removalQueue empty, so a listener can queue more actors without
        // disturbing the loop over this batch.
        queue.swap(m_removalQueue);
        for (SpaceActor* actor : queue) {
            if (m_playerShip == actor) {
                m_playerShip = nullptr;
            }
            const auto found = m_actors.find(actor->m_id);
            ASSERT_PROGRAMMER(found != m_actors.end() && found->second.get() == actor,
                              "Queued space actor is not in the world");
            // The actor leaves the map before the event, yet lives until the end of this pass, so
            // listeners get a valid object that lookups no longer find. The player's ship pointer
            // is already null by then.
            std::unique_ptr<SpaceActor> owned = std::move(found->second);
            m_actors.erase(found);
            ActorRemoved.Emit(*owned);
        }
    }
}

void SpaceWorld::RemoveAllActors()
{
    // Queuing doesn't touch m_actors, so the loop is sound; actors queued earlier are skipped here
    // and go with the same flush.
    for (const auto& [id, actor] : m_actors) {
        QueueRemove(*actor);
    }
    FlushRemovals();
}

void SpaceWorld::Clear()
{
    ClearEncounterTrigger();
    RemoveAllActors();
}

void SpaceWorld::ClearEncounterTrigger()
{
    if (m_gameContext != nullptr) {
        m_gameContext->m_encounterTrigger.reset();
    }
}

fpVector2 SpaceWorld::WorldToScreen(const fpVector2& point) const
{
    return m_camera.WorldToScreen(point);
}

fpVector2 SpaceWorld::ScreenToWorld(const fpVector2& point) const
{
    return m_camera.ScreenToWorld(point);
}

bool SpaceWorld::IsCameraBusy() const
{
    if (m_cameraPan.m_active) {
        return true;
    }
    return m_gameContext != nullptr && m_gameContext->m_conversationOnScreen;
}

// Returns 0 for a clear screen and 1 for a black one. The cube makes the fade out start slowly and
// the fade in end slowly: with 0.3 of 0.6 s left both give 0.125. After travel the timer has run
// out, which gives 0.
float SpaceWorld::GetTravelFade() const
{
    if (m_travelDuration <= 0.0f) {
        return m_travelState == kTravelFadeOut ? 1.0f : 0.0f;
    }
    const float t = std::clamp(m_travelTimer / m_travelDuration, 0.0f, 1.0f);
    if (m_travelState == kTravelFadeOut) {
        const float rest = 1.0f - t;
        return rest * rest * rest;
    }
    return t * t * t;
}

// Looks for the nearest node centre strictly within the radius, among reachable nodes. A radius of
// the largest float lifts the reachability condition and skips the second search. The pointer
// leads into the graph's own node list, so don't keep it across a change of map.
SpaceMapNode* SpaceWorld::PickNode(const fpVector2& point, float radius) const
{
    if (m_gameContext == nullptr) {
        return nullptr;
    }
    std::vector<SpaceMapNode>& nodes = m_gameContext->GetSpaceMap().GetNodes();
    const bool all = radius == std::numeric_limits<float>::max();
    SpaceMapNode* nearest = nullptr;
    float nearestDistance = radius;
    for (SpaceMapNode& node : nodes) {
        if (!all && !node.reachable) {
            continue;
        }
        const float distance = std::sqrt(DistanceSquared(node.position, point));
        if (distance < nearestDistance) {
            nearest = &node;
            nearestDistance = distance;
        }
    }
    if (nearest != nullptr || all) {
        return nearest;
    }
    // A click on a node's drawn character counts when it missed the node's centre.
    float nearestSquared = std::numeric_limits<float>::max();
    for (SpaceMapNode& node : nodes) {
        if (!node.reachable || node.characterBounds == fpRect() || !node.characterBounds.Contains(point)) {
            continue;
        }
        // Where drawn characters overlap, the node whose centre is nearest to the point wins.
        const float distanceSquared = DistanceSquared(node.position, point);
        if (nearest == nullptr || distanceSquared < nearestSquared) {
            nearest = &node;
            nearestSquared = distanceSquared;
        }
    }
    return nearest;
}

void SpaceWorld::SaveHeader(OutputArchive& archive) const
{
    ArchiveWriteVersion(archive, 0);
    m_cameraPan.Save(archive);
}

void SpaceWorld::SaveBody(OutputArchive& archive) const
{
    ASSERT_PROGRAMMER(m_playerShip != nullptr, "Space world saved without the player's ship");
    ArchiveWriteVersion(archive, 0);
    ArchiveWriteInt32(archive, m_lastActorId);
    // LoadBody refuses a ship id that isn't among the saved actors, so the ship has to exist and
    // not be queued for removal when the world is saved.
    ArchiveWriteInt32(archive, m_playerShip != nullptr ? m_playerShip->GetId() : 0);
    // Counted beforehand because the number precedes the actors and must match those written
    // below, which leave out the dead.
    size_t alive = 0;
    for (const auto& [id, actor] : m_actors) {
        alive += actor->m_alive ? 1 : 0;
    }
    ArchiveWriteVarint(archive, alive);
    for (const auto& [id, actor] : m_actors) {
        if (actor->m_alive) {
            ArchiveWriteString(archive, actor->GetDefinition().GetName().c_str());
            actor->Save(archive);
        }
    }
}

void SpaceWorld::LoadHeader(InputArchive& archive)
{
    ArchiveReadVersion(archive, 0);
    // Loaded into a local first, so m_cameraPan keeps its old value if reading fails.
    CameraPan pan;
    pan.Load(archive);
    m_cameraPan = pan;
}

// Reads the fields in exactly the order SaveBody writes them; a change to one needs the same
// change in the other.
void SpaceWorld::LoadBody(InputArchive& archive)
{
    ArchiveReadVersion(archive, 0);
    int32_t lastActorId = 0;
    int32_t playerShipId = 0;
    ArchiveReadInt32(archive, lastActorId);
    // The next id would overflow.
    ArchiveCheck(archive, lastActorId != std::numeric_limits<int32_t>::max(), "Invalid last space actor id");
    ArchiveReadInt32(archive, playerShipId);
    // Each actor takes at least its name's length, version, id, facing and angle.
    const uint64_t count = ArchiveReadCount(archive, 18);

    // Read into staging and committed whole, so a damaged body leaves the world as it was.
    std::map<int32_t, std::unique_ptr<SpaceActor>> actors;
    for (uint64_t i = 0; i < count; ++i) {
        mapped_const_string_ref name;
        ArchiveReadString(archive, name);
        std::shared_ptr<SpaceActorDefinition> definition = SpaceActorDefinition::GetTable().FindShared(name);
        ArchiveCheck(archive, definition != nullptr, "Invalid space actor definition");
        // The id of 0 is a placeholder until Load reads the real one.
        auto actor = std::make_unique<SpaceActor>(std::move(definition), 0, fpVector2());
        actor->Load(archive);
        const int32_t id = actor->GetId();
        // An id above the last one handed out would be handed out again. After a last
        // id of -1 the next is 1, so then only negative ids are behind it.
        ArchiveCheck(archive, id <= lastActorId, "Invalid space actor id");
        // emplace reports false if the id is already taken, which rejects the archive.
        ArchiveCheck(archive, actors.emplace(id, std::move(actor)).second, "Duplicate space actor id");
    }
    ArchiveCheck(archive, actors.count(playerShipId) != 0, "Invalid player ship id");

    // From here on nothing is checked any more. The old actors go with their events, and
    // ActorAdded waits until actors, last id and player's ship are all in place, so a listener
    // sees the finished world.
    RemoveAllActors();
    m_actors = std::move(actors);
    m_lastActorId = lastActorId;
    SetPlayerShip(playerShipId);
    for (const auto& [id, actor] : m_actors) {
        ActorAdded.Emit(*actor);
    }
}

} // namespace zov
