#include "EntitySimulator.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "ArchiveIO.h"
#include "Effect.h"
#include "EffectDefinition.h"
#include "EntityRecord.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "LevelGenerator.h"
#include "OutputArchive.h"
#include "PatchsetLibrary.h"
#include "Ladder.h"
#include "PhysicalObject.h"
#include "PhysicalObjectDefinition.h"
#include "ShapeObject.h"
#include "ShopSimulator.h"
#include "Simulator.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "TileMapSimulator.h"
#include "Tileset.h"
#include "WorldState.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zov {

namespace {

constexpr uint8_t kEntityStreamVersion = 0;

// The definition name the stream writes ahead of the entity's record, or null for the
// classes it makes without one.
const DefinitionBase* GetStreamedDefinition(const Entity& entity)
{
    switch (entity.GetType()) {
    case EntityType::GameObject: {
        const auto& object = static_cast<const GameObject&>(entity);
        if (object.IsActor()) {
            return &static_cast<const Actor&>(object).GetActorDefinition();
        }
        return &object.GetDefinition();
    }
    case EntityType::PhysicalObject:
        return &static_cast<const PhysicalObject&>(entity).GetDefinition();
    case EntityType::Effect:
        return &static_cast<const Effect&>(entity).GetDefinition();
    default:
        return nullptr;
    }
}

// Makes the empty entity of a saved type code; throws InputArchive::CorruptData.
std::unique_ptr<Entity> CreateStreamedEntity(InputArchive& archive, uint8_t type)
{
    std::string name;
    switch (static_cast<EntityType>(type)) {
    case EntityType::TileMap:
        return std::make_unique<TileMap>();
    case EntityType::GameObject: {
        uint8_t subkind = 0;
        ArchiveReadByte(archive, subkind);
        ArchiveReadStdString(archive, name);
        return CreateSavedGameObject(archive, subkind, name);
    }
    case EntityType::PhysicalObject: {
        ArchiveReadStdString(archive, name);
        std::shared_ptr<const PhysicalObjectDefinition> definition =
            PhysicalObjectDefinition::GetTable().FindShared(name);
        ArchiveCheck(archive, definition != nullptr, "Invalid physical object definition");
        return std::make_unique<PhysicalObject>(std::move(definition));
    }
    case EntityType::Ladder:
        return std::make_unique<Ladder>();
    case EntityType::ShapeObject:
        return std::make_unique<ShapeObject>(ShapeObject::kPoint); // its kind comes with its record
    case EntityType::Effect: {
        ArchiveReadStdString(archive, name);
        std::shared_ptr<const EffectDefinition> definition = EffectDefinition::GetTable().FindShared(name);
        ArchiveCheck(archive, definition != nullptr, "Invalid effect definition");
        return std::make_unique<Effect>(std::move(definition));
    }
    default:
        ArchiveCheck(archive, false, "Invalid entity type");
        return nullptr;
    }
}

// A tileset's record: two tilesets with the same record are the same tiles.
std::vector<uint8_t> StreamTilesetRecord(const Tileset& tileset)
{
    OutputArchive record(256);
    tileset.Save(record);
    const ByteBuffer& bytes = record.GetBuffer();
    return std::vector<uint8_t>(bytes.Data(), bytes.Data() + bytes.Size());
}

// A saved world loads into the sharing a generated one has, so it saves back as it was:
// a layer's tileset becomes the world's own tileset of that file when the tiles are the
// same (a changed file leaves the saved tiles in place), and the patch layers the save
// wrote as shared stay held by the patchset cache, as generated ones are.
void ShareStreamedTileMaps(const std::vector<std::unique_ptr<Entity>>& staged, const TilesetTable& tilesets)
{
    std::unordered_map<const Tileset*, std::shared_ptr<Tileset>> resolved;
    std::unordered_map<const Patchset::Layer*, long> sourceUses;
    std::vector<std::shared_ptr<const Patchset::Layer>> sources;
    std::unordered_set<const TileMapLayer*> seen; // maps may share a layer
    for (const std::unique_ptr<Entity>& entity : staged) {
        if (entity->GetType() != EntityType::TileMap) {
            continue;
        }
        for (const std::shared_ptr<TileMapLayer>& layer : static_cast<const TileMap&>(*entity).m_layers) {
            if (!layer || !seen.insert(layer.get()).second) {
                continue;
            }
            if (layer->m_tileset) {
                auto [entry, added] = resolved.emplace(layer->m_tileset.get(), layer->m_tileset);
                if (added) {
                    const auto own = tilesets.find(layer->m_tileset->GetPath());
                    if (own != tilesets.end() && own->second &&
                        StreamTilesetRecord(*own->second) == StreamTilesetRecord(*layer->m_tileset)) {
                        entry->second = own->second;
                    }
                }
                layer->m_tileset = entry->second;
            }
            for (const SourceLayer& source : layer->m_sources) {
                if (source.layer && sourceUses[source.layer.get()]++ == 0) {
                    sources.push_back(source.layer);
                }
            }
        }
    }
    // Until the archive goes, its table holds one more reference to each layer it read
    // as shared than the staged maps do (the copy in sources is counted out).
    std::vector<std::shared_ptr<const Patchset::Layer>> shared;
    for (const auto& layer : sources) {
        if (layer.use_count() - 1 > sourceUses[layer.get()]) {
            shared.push_back(layer);
        }
    }
    PatchsetLibrary::KeepLoadedLayers(std::move(shared));
}

} // namespace

void EntitySimulator::WriteEntityStream(OutputArchive& archive) const
{
    std::vector<const Entity*> saved;
    for (const auto& [id, entity] : m_world.GetRegistry().GetAll()) {
        if (entity->GetRemovalState() == 0 && IsSavedEntity(*entity)) {
            saved.push_back(entity);
        }
    }
    // Tile maps first, so every entity's ship exists when it is read back.
    std::sort(saved.begin(), saved.end(), [](const Entity* a, const Entity* b) {
        const bool aMap = a->GetType() == EntityType::TileMap;
        const bool bMap = b->GetType() == EntityType::TileMap;
        return aMap != bMap ? aMap : a->m_id < b->m_id;
    });

    ArchiveWriteVersion(archive, kEntityStreamVersion);
    ArchiveWriteU32(archive, m_world.m_entityIds.m_nextEntityId);
    ArchiveWriteVarint(archive, saved.size());
    for (const Entity* entity : saved) {
        ArchiveWriteByte(archive, static_cast<uint8_t>(entity->GetType()));
        if (entity->GetType() == EntityType::GameObject) {
            ArchiveWriteByte(archive, static_cast<uint8_t>(static_cast<const GameObject*>(entity)->GetSubkind()));
        }
        if (const DefinitionBase* definition = GetStreamedDefinition(*entity)) {
            ArchiveWriteString(archive, definition->GetName().c_str());
        }
        entity->Save(archive);
    }
}

void EntitySimulator::ReadEntityStream(InputArchive& archive)
{
    ArchiveReadVersion(archive, kEntityStreamVersion);
    uint32_t nextId = 0;
    ArchiveReadU32(archive, nextId);
    const uint64_t count = ArchiveReadCount(archive);

    // The whole stream is read and checked before anything enters the world: a stream
    // that fails part way must not leave half a world behind.
    std::vector<std::unique_ptr<Entity>> staged;
    std::unordered_set<uint32_t> stagedIds;
    uint32_t highestId = 0;
    for (uint64_t i = 0; i < count; ++i) {
        uint8_t type = 0;
        ArchiveReadByte(archive, type);
        std::unique_ptr<Entity> entity = CreateStreamedEntity(archive, type);
        entity->m_lifecycle = Entity::Lifecycle::Loaded;
        entity->Load(archive);
        // 0 means "none" to every id field; a repeated id would leave the second entity
        // unregistered, and removing it would then erase the first one's entry.
        ArchiveCheck(archive, entity->m_id != 0, "Invalid entity id");
        ArchiveCheck(archive,
                     stagedIds.insert(entity->m_id).second && m_world.FindEntity(entity->m_id) == nullptr &&
                         m_world.FindPendingEntity(entity->m_id) == nullptr,
                     "Duplicate entity id");
        highestId = std::max(highestId, entity->m_id);
        staged.push_back(std::move(entity));
    }
    // The counter is the last id handed out: below a loaded id it would hand that id out
    // again.
    ArchiveCheck(archive, nextId >= highestId, "Invalid next entity id");

    ShareStreamedTileMaps(staged, m_world.m_tilesets);

    m_world.m_entityIds.m_nextEntityId = nextId;
    std::vector<TileMap*> tileMaps;
    std::vector<Actor*> actors;
    std::vector<GameObject*> shops;
    for (std::unique_ptr<Entity>& entity : staged) {
        const bool deferred = entity->IsActor();
        Entity& added = AddEntity(std::move(entity), deferred);
        if (added.GetType() == EntityType::TileMap) {
            tileMaps.push_back(&static_cast<TileMap&>(added));
        } else if (added.IsActor()) {
            actors.push_back(&static_cast<Actor&>(added));
        } else if (added.GetType() == EntityType::GameObject &&
                   static_cast<GameObject&>(added).GetDefinition().m_specialType == GameObjectType::Shop) {
            shops.push_back(&static_cast<GameObject&>(added));
        }
    }
    // Attachments follow the saved weapon and hat names.
    for (Actor* actor : actors) {
        EquipWeaponAndHat(*actor);
    }

    TileMapSimulator& tileMapSimulator = m_simulator.GetTileMapSimulator();
    for (TileMap* tileMap : tileMaps) {
        tileMapSimulator.BuildGraph(*tileMap);
        tileMapSimulator.LinkPlayerShipCollision(*tileMap);
    }
    tileMapSimulator.RebuildGraphs();
    // The campaign may have changed since the save (a hat bought elsewhere): the shelves
    // show what is for sale now.
    for (GameObject* shop : shops) {
        m_simulator.GetShopSimulator().RefreshShopObject(*shop);
    }

    FlushAdds();
    for (TileMap* tileMap : tileMaps) {
        m_world.TileMapChanged.Emit(*tileMap);
    }
}

} // namespace zov
