#pragma once

#include "WorldTextVisual.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace zov {

class Entity;
class SystemComponents;
class WorldText;
struct FrameTime;
struct Matrix4;
struct RenderContext;

// The floating texts of a mission (damage numbers, notices) as the world view shows
// them: one WorldTextVisual per WorldText entity, in the order the entities arrived.
// The simulation moves, fades and expires the texts; this list only lays them out,
// follows them and draws them. A text still waiting out its start delay is neither
// updated nor drawn. The components are not owned and must outlive the list. Main
// thread only.
class WorldTextVisuals
{
public:
    explicit WorldTextVisuals(SystemComponents& components);
    ~WorldTextVisuals();

    WorldTextVisuals(const WorldTextVisuals&) = delete;
    WorldTextVisuals& operator=(const WorldTextVisuals&) = delete;

    // A record for a text that entered the world; laid out at the next update.
    void Add(WorldText& text);
    // Drops every record of the entity's id.
    void Remove(const Entity& entity);

    // Once per fixed step. A tick that does not follow the last one restarts the
    // interpolation at the latest position (the world's driver passes 0 every step).
    void Update(const FrameTime& frame, int tick);
    // Once per frame: places each text between its last two updates, then lifts a line
    // that lands on an earlier one above it.
    void LateUpdate(const RenderContext& context);
    // Icons and texts through the camera's view matrix, on top of the world.
    void Render(const RenderContext& context, const Matrix4& view) const;

    size_t GetCount() const { return m_visuals.size(); }
    const WorldTextVisual& GetVisual(size_t index) const { return *m_visuals[index]; }

private:
    void LiftOverlappingLines();

    SystemComponents* m_components;
    std::vector<std::unique_ptr<WorldTextVisual>> m_visuals;
};

} // namespace zov
