#pragma once

#include "CameraPan.h"
#include "fpVector2.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>

namespace zov {

class InputArchive;
class OutputArchive;
class SpaceActor;

// The state of the space map that is not data: its ships by id, which one is the
// player's, and the camera pan of a map tour. Owns the space map's two save records.
//
// Invariant: the player's ship, when set, is one of the actors.
class SpaceWorld
{
public:
    SpaceWorld();
    ~SpaceWorld();

    SpaceWorld(const SpaceWorld&) = delete;
    SpaceWorld& operator=(const SpaceWorld&) = delete;

    // A ship of the named definition, which must exist, with the next id (never 0).
    SpaceActor& CreateActor(const fpVector2& position, std::string_view definitionName);
    SpaceActor* FindActor(int32_t id) const;
    void SetPlayerShip(int32_t id);
    SpaceActor* GetPlayerShip() const { return m_playerShip; }
    size_t GetActorCount() const { return m_actors.size(); }
    int32_t GetLastActorId() const { return m_lastActorId; }
    void Clear();

    CameraPan& GetCameraPan() { return m_cameraPan; }

    void SaveHeader(OutputArchive& archive) const;
    // The body needs a player's ship.
    void SaveBody(OutputArchive& archive) const;
    // Throw InputArchive::CorruptData ("Invalid version", "Invalid space actor
    // definition", "Invalid player ship id", "Duplicate space actor id"). A failed
    // body read leaves the world empty.
    void LoadHeader(InputArchive& archive);
    void LoadBody(InputArchive& archive);

private:
    CameraPan m_cameraPan;
    // Ordered by id: the body lists the actors ascending.
    std::map<int32_t, std::unique_ptr<SpaceActor>> m_actors;
    int32_t m_lastActorId = 0;
    SpaceActor* m_playerShip = nullptr;
};

} // namespace zov
