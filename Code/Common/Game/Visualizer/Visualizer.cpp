#include "Visualizer.h"

namespace zov {

Visualizer::Visualizer(SystemComponents& components, WorldState& world) : m_components(components), m_world(world) {}

Visualizer::~Visualizer() = default;

void Visualizer::CreateRenderResources()
{
    m_renderResources = true;
}

void Visualizer::Update(const FrameTime& /*frame*/) {}

void Visualizer::LateUpdate(RenderContext& /*context*/, float /*alpha*/) {}

void Visualizer::Render(RenderContext& /*context*/) {}

} // namespace zov
