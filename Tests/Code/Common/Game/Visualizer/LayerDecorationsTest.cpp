/*
 * Builds the texture and character decorations of a one-layer tile map and checks their placement,
 * colours, tree entries and animation. A test hands its decals to Build, which stamps them as a
 * patch layer at tile (2, 1) and builds the whole map visual, then inspects the layer that comes
 * back. Tiles are 120 x 60 units, so the stamp puts the decals' origin at (240, 60), and a decal
 * at (30, 10) lands at (270, 70). Changes to rooms or cells have to be made before Build, because
 * the visual is made from the map at that moment.
 */
#include "LayerDecorations.h"

#include "HandledRigidCharacter.h"
#include "HandledRigidCharacterFactory.h"
#include "IrcTestFile.h"
#include "Matrix4.h"
#include "RoomInfo.h"
#include "TileArtBundle.h"
#include "TileVisuals.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

Patchset::Decal TextureDecal(const char* name, const fpVector2& position)
{
    Patchset::Decal decal;
    decal.kind = Patchset::Decal::Kind_Texture;
    decal.name = InternString(name);
    decal.position = position;
    return decal;
}

Patchset::Decal CharacterDecal(const char* name, const fpVector2& position, const char* animation)
{
    Patchset::Decal decal;
    decal.kind = Patchset::Decal::Kind_Character;
    decal.name = InternString(name);
    decal.position = position;
    decal.animation = InternString(animation);
    return decal;
}

// A tile map whose one layer has a patch layer at a depth stamped at tile (2, 1), and
// the decorations built for it with visual id 3.
class LayerDecorations : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_art.GetBundle().Write("Effects/test.pe", "<ParticleEffects></ParticleEffects>");
        // The same test file is written twice: first with its wave animation, then, once the flag
        // is cleared, without it. That gives one character with a choice of animations and one
        // without, over the same bones and parts.
        test::IrcFile lamp = test::IrcFile::TwoBones();
        m_art.GetBundle().Write("Decor/lamp.irc", lamp.Bytes());
        lamp.wave = false;
        m_art.GetBundle().Write("Decor/still.irc", lamp.Bytes());
        m_art.GetBundle().Write("Decor/Parts/body.png", test::PngTestFile::Grey(8, 8, 0x60));
        m_art.GetBundle().Write("Decor/Parts/arm.png", test::PngTestFile::Grey(20, 4, 0x60));
        m_art.Mount();
        // The factory takes its assets from the bundle, so it is made after the files are written
        // and mounted.
        m_factory = std::make_unique<HandledRigidCharacterFactory>(m_art.GetAssets(), "Effects/test.pe");
        m_map = test::MakeArtMap(test::TileArtTileset(), std::vector<std::string>(4, "........"));
    }

    // Every call appends another source to the map's layer and leaves the earlier ones there, so a
    // test that builds twice must clear m_sources first. The returned reference points into
    // m_visual and lasts only until that is replaced or rebuilt.
    TileLayerVisual& Build(float depth, const std::vector<Patchset::Decal>& decals, bool light = false)
    {
        auto patchLayer = std::make_shared<Patchset::Layer>();
        patchLayer->depth = depth;
        patchLayer->decals = decals;
        TileMapLayer& layer = *m_map->m_layers[0];
        layer.m_flag = light;
        layer.m_sources.push_back(SourceLayer{patchLayer, 0, iVector2(2, 1), 0});
        BuildTileMapVisual(m_visual, *m_map, 3, m_cache, &m_art.GetAssets(), m_factory.get());
        return m_visual.layers[0];
    }

    // Declared first and so destroyed last, after the factory that was constructed from its
    // assets.
    test::TileArtBundle m_art{"LayerDecorations"};
    std::unique_ptr<HandledRigidCharacterFactory> m_factory;
    std::unique_ptr<TileMap> m_map;
    TileCoordinateCache m_cache;
    TileMapVisual m_visual;
};

// The parallax margin on a 1920 x 1080 screen: bounds grow with depth behind the play
// plane and shrink in front of it.
TEST_F(LayerDecorations, BoundsTakeTheParallaxMarginOfTheirDepth)
{
    struct Case
    {
        float depth;
        float dx;
        float dy;
    };
    // The vertical margin is the horizontal one times 1080 / 1920: 65 x 0.5625 = 36.5625. Depths
    // 100 and -100 give 65 and -50, so the margin is not symmetric about the play plane. At depth
    // 0 the rectangle must come back unchanged.
    for (const Case& c : {Case{100.0f, 65.0f, 36.5625f}, Case{-100.0f, -50.0f, -28.125f}, Case{0.0f, 0.0f, 0.0f}}) {
        SCOPED_TRACE(c.depth);
        const fpRect r = ExpandByParallaxMargin(fpRect(10.0f, 20.0f, 300.0f, 200.0f), c.depth);
        EXPECT_FLOAT_EQ(r.x, 10.0f - c.dx);
        EXPECT_FLOAT_EQ(r.y, 20.0f - c.dy);
        EXPECT_FLOAT_EQ(r.w, 300.0f + 2.0f * c.dx);
        EXPECT_FLOAT_EQ(r.h, 200.0f + 2.0f * c.dy);

        // Without this the second pass would build the panels of both depths and the count of one
        // would fail.
        m_map->m_layers[0]->m_sources.clear();
        m_visual = TileMapVisual();
        const TileLayerVisual& layer = Build(c.depth, {TextureDecal("Decor/panel", fpVector2(30.0f, 10.0f))});
        ASSERT_EQ(layer.textureDecorations.size(), 1u);
        // The 40 x 20 panel at tile (2, 1) plus its position.
        const fpRect& bounds = layer.textureDecorations[0].bounds;
        EXPECT_FLOAT_EQ(bounds.x, 270.0f - c.dx);
        EXPECT_FLOAT_EQ(bounds.y, 70.0f - c.dy);
        EXPECT_FLOAT_EQ(bounds.w, 40.0f + 2.0f * c.dx);
        EXPECT_FLOAT_EQ(bounds.h, 20.0f + 2.0f * c.dy);
        // The margin widens the bounds alone; the quad keeps the decal's own depth as its z.
        EXPECT_EQ(layer.textureDecorations[0].quad.vertices[0].z, c.depth);
    }
}

TEST_F(LayerDecorations, TextureQuadsArePlacedPremultipliedAndTaggedWithTheirRoom)
{
    // Room 2 is written into the cell under the panel and given environment index 4, which is the
    // number expected back in the vertices. Three rooms are the least that make index 2 valid.
    m_map->m_rooms.resize(3);
    m_map->m_rooms[2].m_environmentIndex = 4;
    // The panel's centre lands on cell (2, 1).
    m_map->m_layers[0]->m_cells[2 + 1 * 8] = 2u << TileWord::kRoomShift;
    Patchset::Decal decal = TextureDecal("Decor/panel", fpVector2(30.0f, 10.0f));
    // Corner (0, 0) becomes (0 - 20) x 2 + 270 = 230 and (0 - 10) x 1 + 70 = 60; corner (40, 20)
    // becomes 310 and 80. Scaling before the pivot is taken off would give other numbers.
    decal.pivot = fpVector2(20.0f, 10.0f);
    decal.scale = fpVector2(2.0f, 1.0f);
    decal.colour = 0x80FF4020u; // alpha 0x80
    decal.id = -3;
    const TileLayerVisual& layer = Build(50.0f, {decal, TextureDecal("Decor/not_there", fpVector2(0.0f, 0.0f))});
    ASSERT_EQ(layer.textureDecorations.size(), 1u);
    const TextureDecoration& made = layer.textureDecorations[0];
    EXPECT_EQ(made.order, -3);
    // Pivot first, then the scale, then the placement at (270, 70).
    EXPECT_FLOAT_EQ(made.quad.vertices[0].x, 230.0f);
    EXPECT_FLOAT_EQ(made.quad.vertices[0].y, 60.0f);
    EXPECT_FLOAT_EQ(made.quad.vertices[3].x, 310.0f);
    EXPECT_FLOAT_EQ(made.quad.vertices[3].y, 80.0f);
    EXPECT_EQ(made.quad.vertices[0].u, 0.0f);
    EXPECT_EQ(made.quad.vertices[3].v, 1.0f);
    // Each colour channel is multiplied by alpha 0x80 / 0xFF: 0xFF becomes 0x80, 0x40 becomes 0x20
    // and 0x20 becomes 0x10, while alpha itself stays.
    EXPECT_EQ(made.quad.vertices[2].color, 0x80802010u);
    // The room's environment index sits in the top byte and the visual id 3 passed by Build in the
    // low bits.
    EXPECT_EQ(made.quad.vertices[1].extra, (4u << 24) | 3u);
    // The missing texture added nothing; the one decoration has its tree entry.
    ASSERT_EQ(layer.decorations.refs.size(), 1u);
    // The entry points at the decoration inside the layer's own vector, so that vector must not
    // reallocate once the entries are made.
    EXPECT_EQ(layer.decorations.refs[0].texture, &made);
    ASSERT_NE(layer.decorations.textureTree, nullptr);
    // A box2d tree that holds a single leaf has height 0; the null check above is what tells it
    // from no tree at all.
    EXPECT_EQ(layer.decorations.textureTree->GetHeight(), 0);
}

TEST_F(LayerDecorations, ALayerWithNothingBuiltHasNoTrees)
{
    const TileLayerVisual& layer = Build(0.0f, {TextureDecal("Decor/not_there", fpVector2(0.0f, 0.0f)),
                                               CharacterDecal("Decor/not_there.irc", fpVector2(0.0f, 0.0f), "")});
    EXPECT_TRUE(layer.textureDecorations.empty());
    EXPECT_TRUE(layer.characterDecorations.empty());
    EXPECT_EQ(layer.decorations.textureTree, nullptr);
    EXPECT_EQ(layer.decorations.characterTree, nullptr);
}

TEST_F(LayerDecorations, ALightLayerHalvesItsTexturesAndLeavesOutItsCharacters)
{
    Patchset::Decal decal = TextureDecal("Decor/panel", fpVector2(0.0f, 0.0f));
    // With full alpha, premultiplying changes nothing, so the halving shows alone: 0x80 to 0x40,
    // 0x40 to 0x20, and 0xFF to 0x7F, rounded down. Alpha is not halved.
    decal.colour = 0xFF8040FFu;
    const TileLayerVisual& layer =
        Build(0.0f, {decal, CharacterDecal("Decor/lamp.irc", fpVector2(0.0f, 0.0f), "wave")}, true);
    EXPECT_TRUE(layer.characterDecorations.empty());
    ASSERT_EQ(layer.textureDecorations.size(), 1u);
    EXPECT_EQ(layer.textureDecorations[0].quad.vertices[0].color, 0xFF40207Fu);
}

// Only a character with more than one animation plays the named one; the update reaches
// only those near the query rectangle.
TEST_F(LayerDecorations, CharactersPlayTheirAnimationWhenTheyHaveMoreThanOne)
{
    TileLayerVisual& layer = Build(0.0f, {CharacterDecal("Decor/still.irc", fpVector2(0.0f, 0.0f), "idle"),
                                          CharacterDecal("Decor/lamp.irc", fpVector2(10.0f, 0.0f), "wave"),
                                          CharacterDecal("Decor/lamp.irc", fpVector2(9000.0f, 0.0f), "wave")});
    ASSERT_EQ(layer.characterDecorations.size(), 3u);
    const CharacterDecoration& still = layer.characterDecorations[0];
    const CharacterDecoration& near = layer.characterDecorations[1];
    const CharacterDecoration& far = layer.characterDecorations[2];
    EXPECT_TRUE(still.character->player.GetTracks().empty());
    ASSERT_EQ(near.character->player.GetTracks().size(), 1u);
    ASSERT_EQ(far.character->player.GetTracks().size(), 1u);
    EXPECT_EQ(near.position, fpVector2(250.0f, 60.0f));
    EXPECT_FLOAT_EQ(near.character->position.z, 0.0f);
    ASSERT_NE(layer.decorations.characterTree, nullptr);
    EXPECT_EQ(layer.decorations.refs.size(), 3u);

    // The still character stands at (1240, 560) once the map is placed, well inside the query
    // rectangle. Its pose must therefore stay the same because no track plays, not because the
    // update missed it.
    const std::vector<Matrix4x3> stillPose = still.character->player.GetPose();
    const fpVector2 mapPosition(1000.0f, 500.0f);
    // Nine steps of 1/60 s make 0.15 s, enough to pass the 0.1 checked below. The rectangle covers
    // x from 1000 to 2920: the near lamp at 1000 + 250 is inside it, the far one at 1000 + 9240 is
    // not and keeps its time at 0.
    for (int step = 0; step < 9; ++step) {
        UpdateLayerCharacterDecorations(layer, *m_factory, fpRect(1000.0f, 400.0f, 1920.0f, 1080.0f), mapPosition,
                                        1.0f / 60.0f);
    }
    EXPECT_EQ(still.character->player.GetPose(), stillPose);
    EXPECT_GT(near.character->player.GetTracks()[0].time, 0.1f);
    EXPECT_EQ(far.character->player.GetTracks()[0].time, 0.0f);
    // Drawn at the map's place; the bounds stay in the map's own units.
    EXPECT_EQ(near.character->position.x, 1250.0f);
    EXPECT_LT(near.bounds.x, 300.0f);
}

} // namespace
} // namespace zov
