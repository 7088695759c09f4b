/*
 * Keeps the space world with the player's ship and the campaign's place on the map, and moves the
 * world through saves as a header followed by a body; reading must follow the order of writing.
 */
#include "SpaceGame.h"

#include "Constants.h"
#include "SpaceActor.h"
#include "SpaceWorld.h"

namespace zov {

SpaceGame::SpaceGame(SystemComponents& components, GameContext& context)
    : m_components(&components), m_context(&context), m_world(std::make_shared<SpaceWorld>(&context))
{
}

SpaceGame::~SpaceGame() = default;

// Does nothing once a ship is registered, so both saving and restoring may call it. A new ship
// becomes the player's only through the id stored here.
void SpaceGame::EnsurePlayerShip()
{
    if (m_world->GetPlayerShip() == nullptr) {
        const SpaceActor& ship = m_world->CreateActor(fpVector2(), Constants::GetDefault().m_spaceShip.c_str());
        m_world->SetPlayerShip(ship.GetId());
    }
}

void SpaceGame::Save(OutputArchive& archive)
{
    EnsurePlayerShip();
    m_world->SaveHeader(archive);
    m_world->SaveBody(archive);
}

void SpaceGame::Load(InputArchive& archive)
{
    // Not Clear: the context's record, read just before, restored the encounter trigger.
    m_world->RemoveAllActors();
    m_world->LoadHeader(archive);
    m_world->LoadBody(archive);
}

void SpaceGame::RestoreSpaceMapPosition(mapped_const_string_ref territory, int32_t node)
{
    m_territory = territory;
    m_node = node;
    EnsurePlayerShip();
}

} // namespace zov
