/*
 * Helpers for reading and writing entity records: checks on loaded values, the rule for which
 * entities are saved, and the making of a game object before its record is read. The checks report
 * through ArchiveCheck, so a bad value ends the load instead of reaching physics or drawing.
 */
#include "EntityRecord.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "ArchiveIO.h"
#include "CurveTimer.h"
#include "Effect.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zov {

// Reads the old layout, 1 + 3 + 4 + 4 + 4 bytes, then writes the fields as a current timer record
// in memory and lets the timer read that.
void ReadFadeTimerVersion0(InputArchive& archive, CurveTimer& timer)
{
    bool started = false;
    uint8_t padding[3];
    float remaining = 0.0f;
    float duration = 0.0f;
    uint32_t curve = 0;
    ArchiveReadBool(archive, started);
    ArchiveReadBytes(archive, padding, sizeof(padding));
    ArchiveReadFloat(archive, remaining);
    ArchiveReadFloat(archive, duration);
    ArchiveReadU32(archive, curve);

    // The timer takes its fields only through its own record, which keeps the curve in
    // one byte; a curve beyond it stays outside the twelve.
    OutputArchive record(16);
    ArchiveWriteVersion(record, 0);
    ArchiveWriteBool(record, started);
    ArchiveWriteFloat(record, remaining);
    ArchiveWriteFloat(record, duration);
    // Clamped before the cast: 256 would otherwise wrap to 0 and pass for another curve, while 255
    // stays out of range.
    ArchiveWriteByte(record, static_cast<uint8_t>(std::min<uint32_t>(curve, 255)));
    ByteBuffer& bytes = record.GetBuffer();
    const uint64_t size = bytes.Size();
    InputArchive copy(bytes.MakeShared().GetShared(), size);
    timer.Read(copy);
}

void CheckFiniteMotion(InputArchive& archive, float value)
{
    ArchiveCheck(archive, std::isfinite(value), "Invalid entity motion");
}

void CheckFiniteMotion(InputArchive& archive, const fpVector2& value)
{
    ArchiveCheck(archive, IsFinite(value), "Invalid entity motion");
}

void CheckFiniteScale(InputArchive& archive, const fpVector2& scale)
{
    ArchiveCheck(archive, IsFinite(scale), "Invalid entity scale");
}

bool IsSavedEntity(const Entity& entity)
{
    switch (entity.GetType()) {
    case EntityType::Projectile:
    case EntityType::WorldText:
        return false;
    case EntityType::Effect:
        // The cast rests on the type code alone, so only an Effect may carry EntityType::Effect.
        return static_cast<const Effect&>(entity).m_saved;
    default:
        return true;
    }
}

std::unique_ptr<GameObject> CreateSavedGameObject(InputArchive& archive, int32_t subkind,
                                                  std::string_view definitionName)
{
    switch (subkind) {
    case GameObject::kSubkindObject: {
        std::shared_ptr<const GameObjectDefinition> definition =
            GameObjectDefinition::GetTable().FindShared(definitionName);
        // Must come before the object is made, since the GameObject constructor reads through the
        // definition.
        ArchiveCheck(archive, definition != nullptr, "Invalid game object definition");
        // The definition's special type decides here between door, loot and plain object.
        return CreateGameObject(std::move(definition));
    }
    case GameObject::kSubkindActor: {
        std::shared_ptr<const ActorDefinition> definition = ActorDefinition::GetTable().FindShared(definitionName);
        ArchiveCheck(archive, definition != nullptr, "Invalid actor definition");
        return std::make_unique<Actor>(std::move(definition));
    }
    default:
        // A subkind outside the two known ones fails here, so the return below is not reached.
        ArchiveCheck(archive, false, "Invalid game object type");
        return nullptr;
    }
}

} // namespace zov
