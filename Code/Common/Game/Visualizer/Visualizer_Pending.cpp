#include "Visualizer.h"

namespace zov {

void Visualizer::CreateTileMapVisual(TileMap& /*tileMap*/) {}

void Visualizer::RebuildTileMapMeshes(TileMapVisual& /*visual*/) {}

void Visualizer::LoadBlackEdgeTiles() {}

void Visualizer::DestroyTileMapVisual(TileMapVisual* /*visual*/) {}

void Visualizer::UpdateDecorations(const FrameTime& /*frame*/) {}


} // namespace zov
