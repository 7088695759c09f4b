#pragma once

#include "mapped_const_string_ref.h"

#include <cstdint>
#include <memory>

namespace zov {

class GameContext;
class InputArchive;
class OutputArchive;
class SpaceWorld;
class SystemComponents;

// The space-map part of a stretch of play, owned by the Game. So far it holds the
// space world with the player's ship, writes and reads its records in the world save
// and keeps the campaign's place on the map; the map itself comes later.
class SpaceGame
{
public:
    // The components and the context must outlive the space game.
    SpaceGame(SystemComponents& components, GameContext& context);
    ~SpaceGame();

    SpaceGame(const SpaceGame&) = delete;
    SpaceGame& operator=(const SpaceGame&) = delete;

    // The space-map header record, then its body. A world without the player's ship
    // gets one first (of the constants' SpaceShip): every save holds it.
    void Save(OutputArchive& archive);
    // Clears the world, then reads both records. Throws InputArchive::CorruptData; a
    // failed read leaves a world without ships.
    void Load(InputArchive& archive);

    // The campaign's territory and node on its map; places the player's ship there.
    void RestoreSpaceMapPosition(mapped_const_string_ref territory, int32_t node);
    mapped_const_string_ref GetTerritory() const { return m_territory; }
    int32_t GetNode() const { return m_node; }

    SpaceWorld& GetWorld() const { return *m_world; }
    const std::shared_ptr<SpaceWorld>& GetWorldPointer() const { return m_world; }
    GameContext& GetContext() const { return *m_context; }

private:
    void EnsurePlayerShip();

    SystemComponents* m_components;
    GameContext* m_context;
    std::shared_ptr<SpaceWorld> m_world;
    mapped_const_string_ref m_territory;
    int32_t m_node = 0;
};

} // namespace zov
