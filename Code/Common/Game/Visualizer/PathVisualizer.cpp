#include "PathVisualizer.h"

namespace zov {

PathVisualizer::PathVisualizer(AssetHandler* handler, WorldState& world) : m_handler(handler), m_world(world) {}

PathVisualizer::~PathVisualizer() = default;

void PathVisualizer::CreateRenderResources() {}

void PathVisualizer::Update(float /*dt*/) {}

void PathVisualizer::Render(RenderContext& /*context*/) {}

} // namespace zov
