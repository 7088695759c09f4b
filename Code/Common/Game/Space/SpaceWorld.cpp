#include "SpaceWorld.h"

#include "ArchiveIO.h"
#include "Assert.h"
#include "InputArchive.h"
#include "OutputArchive.h"
#include "SpaceActor.h"
#include "SpaceActorDefinition.h"

namespace zov {

SpaceWorld::SpaceWorld() = default;

SpaceWorld::~SpaceWorld() = default;

SpaceActor& SpaceWorld::CreateActor(const fpVector2& position, std::string_view definitionName)
{
    std::shared_ptr<SpaceActorDefinition> definition = SpaceActorDefinition::GetTable().FindShared(definitionName);
    ASSERT_RELEASE(definition, "Missing definition '" << definitionName << "' in "
                                                      << SpaceActorDefinition::GetTable().GetRootTag());
    const int32_t id = m_lastActorId == -1 ? 1 : m_lastActorId + 1;
    m_lastActorId = id;
    auto actor = std::make_unique<SpaceActor>(std::move(definition), id, position);
    SpaceActor& added = *actor;
    m_actors[id] = std::move(actor);
    return added;
}

SpaceActor* SpaceWorld::FindActor(int32_t id) const
{
    const auto found = m_actors.find(id);
    return found == m_actors.end() ? nullptr : found->second.get();
}

void SpaceWorld::SetPlayerShip(int32_t id)
{
    m_playerShip = FindActor(id);
}

void SpaceWorld::Clear()
{
    m_playerShip = nullptr;
    m_actors.clear();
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
    ArchiveWriteInt32(archive, m_playerShip != nullptr ? m_playerShip->GetId() : 0);
    ArchiveWriteVarint(archive, m_actors.size());
    for (const auto& [id, actor] : m_actors) {
        ArchiveWriteString(archive, actor->GetDefinition().GetName().c_str());
        actor->Save(archive);
    }
}

void SpaceWorld::LoadHeader(InputArchive& archive)
{
    ArchiveReadVersion(archive, 0);
    m_cameraPan.Load(archive);
}

void SpaceWorld::LoadBody(InputArchive& archive)
{
    Clear();
    ArchiveReadVersion(archive, 0);
    int32_t lastActorId = 0;
    int32_t playerShipId = 0;
    ArchiveReadInt32(archive, lastActorId);
    ArchiveReadInt32(archive, playerShipId);
    // Each actor takes at least its name's length, version, id, facing and angle.
    const uint64_t count = ArchiveReadCount(archive, 18);

    // Read into staging and committed whole, so a damaged body leaves no ships behind.
    std::map<int32_t, std::unique_ptr<SpaceActor>> actors;
    for (uint64_t i = 0; i < count; ++i) {
        mapped_const_string_ref name;
        ArchiveReadString(archive, name);
        std::shared_ptr<SpaceActorDefinition> definition = SpaceActorDefinition::GetTable().FindShared(name);
        ArchiveCheck(archive, definition != nullptr, "Invalid space actor definition");
        auto actor = std::make_unique<SpaceActor>(std::move(definition), 0, fpVector2());
        actor->Load(archive);
        const int32_t id = actor->GetId();
        ArchiveCheck(archive, actors.emplace(id, std::move(actor)).second, "Duplicate space actor id");
    }
    ArchiveCheck(archive, actors.count(playerShipId) != 0, "Invalid player ship id");

    m_actors = std::move(actors);
    m_lastActorId = lastActorId;
    SetPlayerShip(playerShipId);
}

} // namespace zov
