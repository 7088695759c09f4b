/*
 * Keeps the world target, the mini-map targets and the light lookup texture in one function-local
 * static, which the getters read. CreateGameRenderResources collects a pointer to each loaded
 * environment, lets BuildLightLookupPixels sample them into an image in memory, and creates the
 * texture from that image. The environment table must be loaded first, because later changes to it
 * do not reach the finished image.
 */
#include "GameRenderResources.h"

#include "Assert.h"
#include "DynamicTexture.h"
#include "EnvironmentDefinition.h"
#include "RenderTarget.h"
#include "TextureSampling.h"
#include "iVector2.h"

#include <algorithm>
#include <utility>

namespace zov {

namespace {

struct RenderResources
{
    std::unique_ptr<RenderTarget> m_world;
    std::unique_ptr<RenderTarget> m_miniMaps[2];
    std::shared_ptr<DynamicTexture> m_lightLookup;
};

RenderResources& Resources()
{
    static RenderResources resources;
    return resources;
}

// The clamp keeps the product within 0 to 255, since converting a float outside the byte's range
// is undefined. The cast drops the fraction: 0.5 gives 127.5 and so 127, and 1.7 is first cut to 1
// and gives 255.
uint8_t LightByte(float value)
{
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f);
}

TextureSampling ClampedSampling(int32_t filter)
{
    TextureSampling sampling;
    sampling.filter = filter;
    sampling.mipmap = 0;
    sampling.wrapU = 0;
    sampling.wrapV = 0;
    return sampling;
}

} // namespace

std::vector<uint8_t> BuildLightLookupPixels(const std::vector<const EnvironmentDefinition*>& environments)
{
    constexpr int kRowBytes = kLightLookupWidth * 4;
    std::vector<uint8_t> pixels(static_cast<size_t>(kRowBytes) * kLightLookupHeight, 0);
    // Only the three colour bytes are set, so the alpha of row 0 keeps the zero it was filled
    // with.
    for (int column = 0; column < kLightLookupWidth; ++column) {
        uint8_t* pixel = &pixels[static_cast<size_t>(column) * 4];
        pixel[0] = pixel[1] = pixel[2] = 255;
    }
    // Row 0 is already taken, which leaves 63 rows for environments. With an empty list the loop
    // below does not run.
    const size_t rows = std::min(environments.size(), static_cast<size_t>(kLightLookupHeight - 1));
    for (size_t row = 1; row <= rows; ++row) {
        const EnvironmentDefinition& environment = *environments[row - 1];
        for (int column = 0; column < kLightLookupWidth; ++column) {
            // Column 0 samples depth 0, column 51 samples 60 and column 255 samples 300.
            const float depth = static_cast<float>(column) / 255.0f * kLightLookupMaxDepth;
            const EnvironmentDefinition::LightKey light = environment.GetLight(depth);
            uint8_t* pixel = &pixels[row * kRowBytes + static_cast<size_t>(column) * 4];
            pixel[0] = LightByte(light.m_ambient.r);
            pixel[1] = LightByte(light.m_ambient.g);
            pixel[2] = LightByte(light.m_ambient.b);
            pixel[3] = LightByte(light.m_lightMapFactor);
        }
    }
    return pixels;
}

void CreateGameRenderResources()
{
    RenderResources& resources = Resources();
    // The world target stands for the whole set here, so a second creation needs
    // DestroyGameRenderResources first.
    ASSERT_RELEASE(!resources.m_world, "The game's render targets already exist");
    const TextureSampling linear = ClampedSampling(1);
    resources.m_world = std::make_unique<RenderTarget>(iVector2(1024, 512), kTextureRGBA8, linear);
    for (std::unique_ptr<RenderTarget>& miniMap : resources.m_miniMaps) {
        miniMap = std::make_unique<RenderTarget>(iVector2(1536, 768), kTextureRGBA4444, linear);
    }

    const DefinitionTable<EnvironmentDefinition>& table = EnvironmentDefinition::GetTable();
    std::vector<const EnvironmentDefinition*> environments;
    environments.reserve(table.GetCount());
    for (size_t i = 0; i < table.GetCount(); ++i) {
        // Table position i ends up in row i + 1 of the image.
        environments.push_back(&table.GetAt(i));
    }
    const std::vector<uint8_t> pixels = BuildLightLookupPixels(environments);
    resources.m_lightLookup = DynamicTexture::Create(kTextureRGBA8, iVector2(kLightLookupWidth, kLightLookupHeight),
                                                     ClampedSampling(0), 0, pixels.data());
}

void DestroyGameRenderResources()
{
    RenderResources& resources = Resources();
    DeleteRenderTarget(resources.m_world);
    for (std::unique_ptr<RenderTarget>& miniMap : resources.m_miniMaps) {
        DeleteRenderTarget(miniMap);
    }
    resources.m_lightLookup.reset();
}

RenderTarget* GetWorldRenderTarget()
{
    return Resources().m_world.get();
}

RenderTarget* GetMiniMapRenderTarget(int index)
{
    return Resources().m_miniMaps[index].get();
}

const std::shared_ptr<DynamicTexture>& GetLightLookupTexture()
{
    return Resources().m_lightLookup;
}

} // namespace zov
