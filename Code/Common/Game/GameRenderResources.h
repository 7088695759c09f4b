#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace zov {

class DynamicTexture;
class EnvironmentDefinition;
class RenderTarget;

// The program-wide render targets and the light lookup texture of the world
// presentation. They exist from GameSetup to GameShutdown when the program
// draws with the GL, and not at all on the null back ends. Main thread only.

constexpr int kLightLookupWidth = 256;
constexpr int kLightLookupHeight = 64;
// The depth that the last column of a light lookup row samples.
constexpr float kLightLookupMaxDepth = 300.0f;

// The light lookup image, RGBA8 row-major: row 0 white with zero alpha, then
// one row per environment in table order (ambient red, green, blue and light
// map factor at depth column / 255 * 300), environments past the 63rd left
// out, the remaining rows transparent black.
std::vector<uint8_t> BuildLightLookupPixels(const std::vector<const EnvironmentDefinition*>& environments);

// The world target, the two mini-map targets and the light lookup texture
// from the loaded EnvironmentDefinition table. Needs a current GL context.
void CreateGameRenderResources();
// Releases whatever CreateGameRenderResources made; harmless when it made nothing.
void DestroyGameRenderResources();

// Null outside CreateGameRenderResources to DestroyGameRenderResources.
RenderTarget* GetWorldRenderTarget();
// index 0 or 1.
RenderTarget* GetMiniMapRenderTarget(int index);
const std::shared_ptr<DynamicTexture>& GetLightLookupTexture();

} // namespace zov
