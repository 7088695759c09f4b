#pragma once

namespace zov {

class AssetHandler;
class WorldState;
struct RenderContext;

// The current actor's path and action display over the world. It shows nothing
// yet: the Visualizer already drives it at its place in the update and the frame.
// Neither the handler (may be null) nor the world is owned; both outlive it. Main
// thread, except construction, which runs with the Visualizer on the worker.
class PathVisualizer
{
public:
    PathVisualizer(AssetHandler* handler, WorldState& world);
    ~PathVisualizer();

    PathVisualizer(const PathVisualizer&) = delete;
    PathVisualizer& operator=(const PathVisualizer&) = delete;

    // Once on the main thread before the first render.
    void CreateRenderResources();
    void Update(float dt);
    void Render(RenderContext& context);

    AssetHandler* GetAssetHandler() const { return m_handler; }
    WorldState& GetWorld() const { return m_world; }

private:
    AssetHandler* m_handler;
    WorldState& m_world;
};

} // namespace zov
