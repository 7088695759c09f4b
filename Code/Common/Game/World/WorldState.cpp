/*
 * Answers the questions that rules and presentation ask of the mission world, mostly by deriving
 * each answer afresh from the registry and the simulators' records. Lookups by id go to the
 * registry's table for the kind. Questions about a place share one rectangle search over the tile
 * maps, which either insists on an owning map or accepts cells marked outside, and fog, tile words
 * and map ids build on it. Sound calls meet in one function that appends requests to the game
 * context, so the context must outlive the world.
 */
#include "WorldState.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "ArchiveIO.h"
#include "Constants.h"
#include "CrewMember.h"
#include "CrewRoster.h"
#include "Door.h"
#include "EncounterDefinition.h"
#include "GameContext.h"
#include "Graph.h"
#include "InputArchive.h"
#include "OutputArchive.h"
#include "PathFinder.h"
#include "Pointer.h"
#include "Persistent.h"
#include "Projectile.h"
#include "QuestDefinition.h"
#include "QuestState.h"
#include "RigidCharacterSimulator.h"
#include "TileMap.h"
#include "Tileset.h"
#include "WorldText.h"

#include <algorithm>
#include <cmath>

namespace zov {

namespace {

// The slope bit that turns a diagonal cell's fog test upward.
constexpr uint32_t kWorldTileDiagonalUpBit = 0x40000000;

// The content's player faction; the built-in default while no constants are loaded
// (tools and tests that build a world without definitions).
std::string WorldPlayerFactionFromConstants()
{
    if (const Constants* constants = Constants::GetTable().Find("default")) {
        return constants->m_playerFaction.c_str();
    }
    // Returning by value copies the text before the temporary ConstantsValues is destroyed; a
    // returned reference or pointer would dangle.
    return ConstantsValues().m_playerFaction.c_str();
}
} // namespace

// Members are built in declaration order, so the camera gets this pointer while the registry, the
// turn record and other later members do not exist yet. Its constructor must not reach through the
// pointer to them.
WorldState::WorldState(GameContext* context)
    : m_context(context), m_tacticsCamera(this), m_playerFaction(WorldPlayerFactionFromConstants())
{
    m_tipState.Clear();
}

// Defined here because the header only forward-declares RigidCharacterSimulator, and destroying
// the unique_ptr to it needs the complete type.
WorldState::~WorldState() = default;

TileMap* WorldState::FindTileMap(uint32_t id) const
{
    // The cast is unchecked: it relies on the registry's table for this kind holding nothing but
    // tile maps. A null result stays null.
    return static_cast<TileMap*>(m_registry.Find(EntityType::TileMap, id));
}

GameObject* WorldState::FindGameObject(uint32_t id) const
{
    return static_cast<GameObject*>(m_registry.Find(EntityType::GameObject, id));
}

Door* WorldState::FindDoor(uint32_t id) const
{
    // The game object table mixes several kinds, so the type is tested at run time; a null from
    // the lookup passes through as null.
    return dynamic_cast<Door*>(FindGameObject(id));
}

Projectile* WorldState::FindProjectile(uint32_t id) const
{
    return static_cast<Projectile*>(m_registry.Find(EntityType::Projectile, id));
}

Actor* WorldState::FindActor(uint32_t id) const
{
    return static_cast<Actor*>(m_registry.FindActor(id));
}

WorldText* WorldState::FindWorldText(uint32_t id) const
{
    return static_cast<WorldText*>(m_registry.Find(EntityType::WorldText, id));
}

// Scans additions that have not been flushed yet. Until the flush, the registry lookups do not
// find such an entity, so code that has just created one must ask here.
Entity* WorldState::FindPendingEntity(uint32_t id) const
{
    for (Entity* entity : m_pendingAdditions) {
        if (entity->m_id == id) {
            return entity;
        }
    }
    return nullptr;
}

CrewMember* WorldState::GetCrewMember(const Actor& actor) const
{
    // The key is the definition's name, not the entity id, so two actors sharing a definition get
    // the same crew record.
    return GetCrewMemberByName(actor.GetActorDefinition().GetName().c_str());
}

CrewMember* WorldState::GetCrewMemberByName(const std::string& name) const
{
    return m_context->GetCampaign().GetCrewRoster().Find(name);
}

TileMap* WorldState::GetTileMapAtTile(const iVector2& tile) const
{
    return FindTileMapHolding(tile, true);
}

TileMap* WorldState::FindTileMapHolding(const iVector2& tile, bool ownedOnly) const
{
    for (const auto& [id, entity] : m_registry.GetView(EntityType::TileMap)) {
        // A map scheduled for removal stays in the registry until the flush, so it has to be
        // skipped here.
        if (entity->GetRemovalState() != 0) {
            continue;
        }
        TileMap* tileMap = static_cast<TileMap*>(entity);
        const iVector2 origin = tileMap->GetTile();
        const iVector2& size = tileMap->GetSize();
        // 64-bit so that maps near the edge of the int range cannot overflow.
        const int64_t x = tile.x;
        const int64_t y = tile.y;
        // The far edges are exclusive: a map at (10, 4) of size 3 by 2 holds x 10 to 12 and y 4 to
        // 5. This test also keeps the word read below within the map's rectangle.
        if (x < origin.x || y < origin.y || x >= int64_t(origin.x) + size.x || y >= int64_t(origin.y) + size.y) {
            continue;
        }
        // An outside cell does not end the search when an owner is wanted, since another map whose
        // rectangle overlaps this one may own the tile.
        if (!ownedOnly || (tileMap->GetTileWordAt(tile) & TileWord::kOutside) == 0) {
            return tileMap;
        }
    }
    return nullptr;
}

uint32_t WorldState::GetFogWord(const iVector2& tile) const
{
    // A cell marked outside belongs to no tile map, yet it is open space the crew can see
    // into: the fog reads its word from the map that holds it. Only a tile no map holds
    // reads as 0.
    if (const TileMap* owner = FindTileMapHolding(tile, true)) {
        return owner->GetTileWordAt(tile);
    }
    // Reached only when no map owns the tile, so any holder found now has the outside bit set in
    // its word there.
    const TileMap* holder = FindTileMapHolding(tile, false);
    return holder != nullptr ? holder->GetTileWordAt(tile) : 0u;
}

TileMap* WorldState::GetTileMapAtPosition(const fpVector2& position) const
{
    // Floor, not truncation, keeps positions left of or above the origin in the right tile: a
    // quotient of -0.5 gives tile -1, where a plain cast would give 0. The negated range test
    // below also turns away NaN, which fails every comparison.
    const float x = std::floor(position.x / float(kTileWidth));
    const float y = std::floor(position.y / float(kTileHeight));
    // A position whose tile does not fit an int lies on no tile map.
    if (!(x >= -2147483648.0f && x < 2147483648.0f && y >= -2147483648.0f && y < 2147483648.0f)) {
        return nullptr;
    }
    return GetTileMapAtTile(iVector2(static_cast<int32_t>(x), static_cast<int32_t>(y)));
}

TileMap* WorldState::GetTileMapOf(const Entity& entity) const
{
    // Uses the id stored on the entity, whereas GetTileMapIdAt searches by the entity's present
    // tile; the two can differ.
    return FindTileMap(entity.m_tileMap);
}

uint32_t WorldState::GetTileMapIdAt(const Entity& entity) const
{
    const TileMap* tileMap = GetTileMapAtTile(entity.GetTile());
    return tileMap != nullptr ? tileMap->m_id : 0;
}

fpVector2 WorldState::GetTileMapOffsetAt(const Entity& entity) const
{
    const TileMap* tileMap = GetTileMapAtTile(entity.GetTile());
    return tileMap != nullptr ? tileMap->m_referencePosition - tileMap->m_physics.GetPosition() : fpVector2(0.0f, 0.0f);
}

uint32_t WorldState::GetTileFlags(const iVector2& tile, uint32_t defaultWord) const
{
    const TileMap* tileMap = GetTileMapAtTile(tile);
    // A cell marked outside has no owner, so it yields defaultWord here, unlike in GetFogWord.
    return tileMap != nullptr ? tileMap->GetTileWordAt(tile) : defaultWord;
}

bool WorldState::IsTileHidden(const iVector2& tile, bool withNeighbours) const
{
    constexpr uint32_t seen = TileWord::kOutside | TileWord::kRevealed;
    iVector2 at = tile;
    uint32_t word = GetFogWord(at);
    // A slope's solid half counts as the tile above or below it.
    if ((word & TileWord::kStopsProjectiles) != 0 && (word & TileWord::kDiagonal) != 0) {
        // The move replaces the tested cell for the rest of the function. With the up bit set,
        // tile (5, 7) is judged as (5, 6), and its neighbours are then (5, 5), (5, 7), (4, 6) and
        // (6, 6).
        at.y += (word & kWorldTileDiagonalUpBit) != 0 ? -1 : 1;
        word = GetFogWord(at);
    }
    if ((word & seen) != 0) {
        return false;
    }
    if (!withNeighbours) {
        return true;
    }
    const iVector2 neighbours[] = {{at.x, at.y - 1}, {at.x, at.y + 1}, {at.x - 1, at.y}, {at.x + 1, at.y}};
    for (const iVector2& neighbour : neighbours) {
        if ((GetFogWord(neighbour) & seen) != 0) {
            return false;
        }
    }
    return true;
}

bool WorldState::IsTileHiddenUnder(const Entity& entity, bool withNeighbours) const
{
    if (entity.IsActor()) {
        const Actor& actor = static_cast<const Actor&>(entity);
        // A walking actor is judged by the tile of its current node instead of its own tile; one
        // without a node falls back to the entity's tile.
        const bool walking = !actor.m_path.IsEmpty() || actor.m_moving;
        if (walking && actor.m_currentNode != nullptr) {
            return IsTileHidden(actor.m_currentNode->m_tile, withNeighbours);
        }
    }
    return IsTileHidden(entity.GetTile(), withNeighbours);
}

int32_t WorldState::CountCrewOnTiles(const std::vector<iVector2>& tiles) const
{
    int32_t count = 0;
    for (uint32_t id : m_roster.m_crew) {
        const Actor* actor = FindActor(id);
        if (actor == nullptr || actor->m_currentNode == nullptr) {
            continue;
        }
        // Looping over the crew and not the tiles means a tile listed twice does not count its
        // actor twice.
        if (std::find(tiles.begin(), tiles.end(), actor->m_currentNode->m_tile) != tiles.end()) {
            ++count;
        }
    }
    return count;
}

void WorldState::StartActionDelay()
{
    // Sets the delay and does not add to it, so repeated calls restart it at 1.
    m_actionDelay = 1.0f;
}

bool WorldState::IsConversationActive() const
{
    for (const SequencePtr& sequence : m_sequenceQueue.m_sequences) {
        if (!sequence->m_finished) {
            // The first unfinished step decides alone: a conversation queued behind another
            // unfinished step gives false.
            return sequence->m_type == "conversation";
        }
    }
    return false;
}

bool WorldState::MatchesEncounter(mapped_const_string_ref name, bool allowEmpty) const
{
    const EncounterDefinition* encounter = m_encounterRecord.m_encounter.get();
    // An encounter without a replacement must not match the empty name through its
    // empty replacement field.
    const bool match = encounter != nullptr &&
                       (name == encounter->GetName() ||
                        (!encounter->m_replacementEncounter.empty() && name == encounter->m_replacementEncounter));
    if (!allowEmpty || match) {
        return match;
    }
    if (name.empty()) {
        // With allowEmpty, an empty name is accepted when there is no encounter or when the
        // encounter's mission type is 2; a non-empty name that did not match is still refused.
        return encounter == nullptr || encounter->m_missionType == 2;
    }
    return false;
}

std::vector<ObjectiveState*> WorldState::GetCurrentObjectives() const
{
    std::vector<ObjectiveState*> objectives;
    for (const ObjectiveState& objective : m_encounterRecord.m_objectives) {
        // The list points at the live objectives, not copies, so a caller's writes change the
        // world's record even though this method is const.
        objectives.push_back(const_cast<ObjectiveState*>(&objective));
    }
    const QuestState& quests = m_context->GetCampaign().GetQuestState();
    for (const auto& [questName, entry] : quests.GetEntries()) {
        if (entry == nullptr || entry->m_objectives.empty()) {
            continue;
        }
        const QuestDefinition& definition = QuestState::GetDefinition(*entry);
        // Passing true lets a quest that names no encounter through under the empty-name rule of
        // MatchesEncounter.
        if (!MatchesEncounter(definition.m_encounter, true) || !quests.IsAvailable(questName.c_str())) {
            continue;
        }
        for (ObjectiveState& objective : entry->m_objectives) {
            objectives.push_back(&objective);
        }
    }
    return objectives;
}

void WorldState::PlaySound(mapped_const_string_ref name, float volume, float pitch)
{
    // The position is only a filler; the last argument marks the request as non-positional.
    QueueSound(name, fpVector2(0.0f, 0.0f), volume, pitch, true);
}

void WorldState::PlaySoundAt(mapped_const_string_ref name, const fpVector2& position, float volume, float pitch)
{
    QueueSound(name, position, volume, pitch, false);
}

void WorldState::QueueSound(mapped_const_string_ref name, const fpVector2& position, float volume, float pitch,
                            bool nonPositional)
{
    // Written as a negation so that a NaN volume is dropped too.
    if (!(volume > 0.0f) || name.empty()) {
        return;
    }
    SoundRequest request;
    request.m_name = name;
    request.m_position = position;
    request.m_volume = volume;
    request.m_pitch = pitch;
    request.m_nonPositional = nonPositional;
    m_context->m_soundRequests.push_back(request);
}

void WorldState::PlaySoundAtEntity(mapped_const_string_ref name, const Entity& entity, float volume, float pitch)
{
    PlaySoundAt(name, entity.m_physics.GetBoundsCentre(), volume, pitch);
}

const std::string& WorldState::GetCurrentFaction() const
{
    if (m_turns.m_currentFactionIndex < 0 || size_t(m_turns.m_currentFactionIndex) >= m_turns.m_turnOrder.size()) {
        // The function returns a reference, so the empty answer must be a member that outlives the
        // call.
        return m_emptyFaction;
    }
    return m_turns.m_turnOrder[size_t(m_turns.m_currentFactionIndex)];
}

Actor* WorldState::GetCurrentActor() const
{
    if (m_turns.m_currentActorIndex < 0 || size_t(m_turns.m_currentActorIndex) >= m_turns.m_activeActors.size()) {
        return nullptr;
    }
    // Still null when the index is valid but the registry no longer has an actor with that id.
    return FindActor(m_turns.m_activeActors[size_t(m_turns.m_currentActorIndex)]);
}

} // namespace zov
