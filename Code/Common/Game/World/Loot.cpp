/*
 * Stores a lootable object as its GameObject data, then a separate version, then the content name.
 */
#include "Loot.h"

#include "ArchiveIO.h"

namespace zov {

namespace {

constexpr uint8_t kLootVersion = 0;

} // namespace

Loot::Loot(std::shared_ptr<const GameObjectDefinition> definition) : GameObject(kSubkindObject, std::move(definition))
{
}

Loot::~Loot() = default;

void Loot::Save(OutputArchive& archive) const
{
    GameObject::Save(archive);
    ArchiveWriteVersion(archive, kLootVersion);
    ArchiveWriteString(archive, m_content);
}

void Loot::Load(InputArchive& archive)
{
    // Must follow Save's order, base part first, or the version would be read from GameObject's
    // bytes.
    GameObject::Load(archive);
    ArchiveReadVersion(archive, kLootVersion);
    ArchiveReadStdString(archive, m_content);
}

} // namespace zov
