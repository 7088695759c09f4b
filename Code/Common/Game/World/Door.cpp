/*
 * Saves and restores a door as the game object's data followed by its own version, flags and room
 * list; Load must read them in the order Save writes them.
 */
#include "Door.h"

#include "ArchiveIO.h"

namespace zov {

namespace {

constexpr uint8_t kDoorVersion = 0;

} // namespace

// Two 32-bit fields fill the 8 bytes; another field would change the saved item size and stop the
// build here.
static_assert(sizeof(Door::RoomReference) == 8, "Room references are saved as 8-byte items");

Door::Door(std::shared_ptr<const GameObjectDefinition> definition) : GameObject(kSubkindObject, std::move(definition))
{
}

Door::~Door() = default;

void Door::Save(OutputArchive& archive) const
{
    GameObject::Save(archive);
    ArchiveWriteVersion(archive, kDoorVersion);
    ArchiveWriteBool(archive, m_dockingDoor);
    ArchiveWriteBool(archive, m_opensOnAlarm);
    ArchiveWriteVector64(archive, m_rooms);
}

void Door::Load(InputArchive& archive)
{
    GameObject::Load(archive);
    ArchiveReadVersion(archive, kDoorVersion);
    ArchiveReadBool(archive, m_dockingDoor);
    ArchiveReadBool(archive, m_opensOnAlarm);
    // The count is checked against the bytes left before the list is sized.
    ArchiveReadVector64(archive, m_rooms);
}

} // namespace zov
