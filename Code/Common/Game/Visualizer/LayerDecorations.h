#pragma once

#include "Texture.h"
#include "TextureSpan.h"
#include "fpRect.h"
#include "fpVector2.h"

#include <cstdint>
#include <memory>
#include <vector>

class b2DynamicTree;

namespace zov {

class HandledRigidCharacter;
class HandledRigidCharacterFactory;
class TextureHandler;
struct Matrix4;
struct ScreenLayout;
struct TileLayerVisual;
struct TileMapVisual;

// A textured quad placed by a level patch; never changes once built.
struct TextureDecoration
{
    // The corners of the texture region, transformed.
    TileQuad quad;
    Texture texture;
    // World units (tile-map local), with the parallax margin.
    fpRect bounds;
    int32_t order = 0;
};

// An animated character placed by a level patch.
struct CharacterDecoration
{
    std::shared_ptr<HandledRigidCharacter> character;
    fpVector2 position; // tile-map local
    fpRect bounds;      // tile-map local, with the parallax margin
    int32_t order = 0;
    // Of the room under the decoration's centre; 0 for none.
    int32_t environment = 0;
};

// One entry of a layer's decoration trees: exactly one of the pointers is set.
struct DecorationRef
{
    TextureDecoration* texture = nullptr;
    CharacterDecoration* character = nullptr;
    // The character tree's proxy; 0 for texture decorations.
    int32_t proxyId = 0;
};

// The two trees of a layer's decorations (boxes in physics units, world units / 120),
// each proxy's user data being the index of its reference. No trees without decorations.
struct LayerDecorationIndex
{
    std::vector<DecorationRef> refs;
    std::shared_ptr<b2DynamicTree> textureTree;
    std::shared_ptr<b2DynamicTree> characterTree;
};

// The rectangle grown for a layer at depth: by m = depth x 0.65 (depth x 0.5 when not
// positive) left and right and m x h / w above and below, w x h being the screen's
// visible rectangle. A negative depth shrinks it.
fpRect ExpandByParallaxMargin(const ScreenLayout& layout, const fpRect& rect, float depth);
// The same on the first screen; unchanged while there is no screen.
fpRect ExpandByParallaxMargin(const fpRect& rect, float depth);

// False, out without a texture, when the texture does not exist. The colour (r in the
// low byte) is premultiplied, and halved for a light layer; extra holds the visual id.
bool MakeTextureDecoration(const char* name, TextureHandler& textures, int32_t order, const Matrix4& transform,
                           const uint32_t& colour, uint8_t visualId, bool lightLayer, TextureDecoration& out);
// False when the factory makes no character. Plays the animation (looped, at timeScale)
// only when the character has more than one; advances it by 0 so it has a pose and bounds.
bool MakeCharacterDecoration(const char* name, HandledRigidCharacterFactory& factory, int32_t order,
                             const fpVector2& position, const fpVector2& scale, const uint32_t& colour, float rotation,
                             float depth, float timeScale, bool lightLayer, const char* animation,
                             CharacterDecoration& out);

// The decorations of every layer of the visual from the patches stamped into its layers,
// with their trees. Characters are made only when there is a factory, and never on a
// light layer.
void BuildLayerDecorations(TileMapVisual& visual, TextureHandler& textures, HandledRigidCharacterFactory* factory);

// Animates the character decorations of a layer whose boxes meet the query rectangle
// (world units); tileMapPosition turns it into the layer's local units. Those off the
// rectangle are not touched.
void UpdateLayerCharacterDecorations(TileLayerVisual& layer, HandledRigidCharacterFactory& factory,
                                     const fpRect& queryRect, const fpVector2& tileMapPosition, float dt);

} // namespace zov
