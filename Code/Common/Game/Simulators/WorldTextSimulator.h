#pragma once

#include "fpVector2.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zov {

class Entity;
class Simulator;
class WorldState;
class WorldText;
struct FrameTime;

// Floating texts of the mission world (damage numbers, action names, notices): spawns
// them as WorldText entities, stacks those requested above one object so they appear one
// after another, and moves, scales, separates and expires them. Keeps only its two
// references; the texts are entities of the world. Main thread only.
class WorldTextSimulator
{
public:
    WorldTextSimulator(Simulator& simulator, WorldState& world);

    WorldTextSimulator(const WorldTextSimulator&) = delete;
    WorldTextSimulator& operator=(const WorldTextSimulator&) = delete;

    // Spawns the text deferred at position (plus the definition's "Offset"); text and
    // icon replace the definition's when given. Null for an empty or unknown name.
    WorldText* ShowAt(const fpVector2& position, std::string_view name);
    WorldText* ShowAt(const fpVector2& position, std::string_view name, const std::string& text,
                      const std::string& icon = {});

    // Above the entity's bounds, waiting for the texts already stacked there; null when
    // more than the definition's "IgnoreWhenOver" seconds of texts are waiting. The name
    // must exist.
    WorldText* ShowAboveEntity(Entity& entity, std::string_view name);
    WorldText* ShowAboveEntity(Entity& entity, std::string_view name, const std::string& text,
                               const std::string& icon = {});

    void Update(const FrameTime& time);

private:
    WorldText* ShowAboveEntity(Entity& entity, std::string_view name, const std::string* text, const std::string* icon);

    Simulator& m_simulator;
    WorldState& m_world;
    // Texts that push apart this update and their push; reused.
    std::vector<std::pair<WorldText*, fpVector2>> m_pushes;
};

} // namespace zov
