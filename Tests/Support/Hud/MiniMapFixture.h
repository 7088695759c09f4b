#pragma once

#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "IRenderTarget.h"
#include "mapped_const_string_ref.h"
#include "NullTextureBatch.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "Tileset.h"
#include "WorldState.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace zov::test {

// A mini-map image target that draws nothing: the size of the game's (1536 x 768) and a
// count of how often it was drawn into.
class FakeMiniMapTarget : public IRenderTarget
{
public:
    iVector2 GetSize() const override { return iVector2(1536, 768); }
    fpRect GetBounds() const override { return fpRect(0.0f, 0.0f, 1536.0f, 768.0f); }
    Texture GetTexture() const override { return Texture(); }
    void Bind(bool) const override { ++m_binds; }
    void ClearBound(bool, uint32_t, bool, uint8_t, float) const override {}
    mutable int m_binds = 0;
};

// A quad batch that keeps the textures and positions of the icons drawn with DrawScaled.
class IconRecordingBatch : public NullTextureBatch
{
public:
    IconRecordingBatch() : NullTextureBatch(1 << 16) {}
    struct Drawn
    {
        const PhysicalTexture* texture;
        fpVector2 position;
        fpVector2 scale;
    };
    void DrawScaled(const Texture& texture, const fpVector2& position, const uint32_t& color,
                    const uint32_t& secondColor, const fpVector2& pivot, float angle, float z, const fpVector2& scale,
                    uint32_t flags) override
    {
        m_drawn.push_back({texture.texture.get(), position, scale});
        NullTextureBatch::DrawScaled(texture, position, color, secondColor, pivot, angle, z, scale, flags);
    }
    std::vector<Drawn> m_drawn;
};

// A layer from rows of characters, one tile word per cell:
// 'o' open space (bit 16), '.' fog, 'r' seen room (bit 17), '#' seen wall (17 + 25),
// 'p' seen platform (17 + 24), 'l' seen ladder (17 + 10), and open-space corners carrying
// 'W' bit 25, 'P' bit 24, 'L' bit 10.
inline std::shared_ptr<TileMapLayer> MakeMiniMapLayer(const std::vector<std::string>& rows)
{
    auto layer = TileMapLayer::Create();
    layer->m_tileset = std::make_shared<Tileset>();
    const auto height = static_cast<int32_t>(rows.size());
    const auto width = height > 0 ? static_cast<int32_t>(rows[0].size()) : 0;
    layer->Resize(width, height);
    constexpr uint32_t kOpen = 1u << 16;
    constexpr uint32_t kSeen = 1u << 17;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            uint32_t word = 0;
            switch (rows[y][x]) {
            case 'o':
                word = kOpen;
                break;
            case '.':
                break;
            case 'r':
                word = kSeen;
                break;
            case '#':
                word = kSeen | (1u << 25);
                break;
            case 'p':
                word = kSeen | (1u << 24);
                break;
            case 'l':
                word = kSeen | (1u << 10);
                break;
            case 'W':
                word = kOpen | (1u << 25);
                break;
            case 'P':
                word = kOpen | (1u << 24);
                break;
            case 'L':
                word = kOpen | (1u << 10);
                break;
            default:
                throw std::invalid_argument(std::string("unknown cell ") + rows[y][x]);
            }
            layer->m_cells[static_cast<size_t>(y * width + x)] = word;
        }
    }
    return layer;
}

// A ship of those rows at the position, entered in the world's registry; the caller
// erases and deletes it.
inline std::unique_ptr<TileMap> MakeMiniMapShip(WorldState& world, uint32_t id, const std::vector<std::string>& rows,
                                                const fpVector2& position)
{
    auto ship = std::make_unique<TileMap>();
    ship->m_id = id;
    ship->m_layers.push_back(MakeMiniMapLayer(rows));
    ship->m_currentLayer = 0;
    ship->m_physics.SetPosition(position);
    ship->m_referencePosition = position;
    world.GetRegistry().Insert(*ship);
    return ship;
}

// An object with a map icon of that texture on the tile map.
inline std::unique_ptr<GameObject> MakeMiniMapObject(WorldState& world, uint32_t id, uint32_t tileMap,
                                                     const fpVector2& position, const char* icon, bool isStatic)
{
    auto definition = std::make_shared<GameObjectDefinition>();
    definition->m_mapIcon.m_icon = InternString(icon);
    definition->m_mapIcon.m_static = isStatic;
    auto object = std::make_unique<GameObject>(GameObject::kSubkindObject, definition);
    object->m_id = id;
    object->m_tileMap = tileMap;
    object->m_physics.m_bounds = fpRect(-20.0f, -40.0f, 40.0f, 40.0f);
    object->m_physics.SetPosition(position);
    world.GetRegistry().Insert(*object);
    return object;
}

} // namespace zov::test
