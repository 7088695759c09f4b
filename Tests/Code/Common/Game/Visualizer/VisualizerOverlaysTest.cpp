/*
 * Checks the world-space overlays and the tip bands by comparing numbers instead of pixels. Small
 * tables call the helper functions directly for band height, path cutting, bar visibility, icon
 * scale and bar colour. The fixture tests build a visualizer over a test world, let entities enter
 * through the registry and the added signal, and draw into a batch that records the quads and
 * blends handed to it. A test recognises what was drawn by its texture object. Per-entity visual
 * state needs an update and a rebuilt draw list first; after that the overlay pass can be repeated
 * alone on changed state.
 */
#include "Visualizer.h"

#include "Action.h"
#include "ActionDefinition.h"
#include "ActionTargetList.h"
#include "Actor.h"
#include "ActorDefinition.h"
#include "Color4.h"
#include "CommonBatchVertexFormat.h"
#include "EntityVisuals.h"
#include "Font.h"
#include "FontLayout.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "ILightOverlayDevice.h"
#include "Letterbox.h"
#include "NullTextureBatch.h"
#include "NullTextureDevice.h"
#include "PhysicalTexture.h"
#include "Projectile.h"
#include "ProjectileDefinition.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SettingsHandler.h"
#include "SpriteManager.h"
#include "SpriteSet.h"
#include "SpriteSetBytes.h"
#include "SystemComponents.h"
#include "TestFont.h"
#include "TestWorld.h"
#include "TextLayoutState.h"
#include "TextureSet.h"
#include "TextureSampling.h"
#include "TileMap.h"
#include "Variant.h"
#include "VisualizerAccess.h"
#include "WorldRecordAccess.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zov {
namespace {

// The height is written into the visible rect last, after the two setters, so neither of them can
// replace it. That also lets a case ask for a zero or negative height, while the width stays that
// of the 1920 x 1080 virtual screen.
ScreenLayout MakeLayout(float visibleHeight)
{
    ScreenLayout layout;
    layout.SetTarget(iVector2(1920, 1080), iRect(0, 0, 1920, 1080));
    layout.SetVirtualSize(fpVector2(1920.0f, 1080.0f), 1, 1.0f);
    layout.visibleRect.h = visibleHeight;
    return layout;
}

TEST(VisualizerTipBands, ABandIsOneLetterboxBarAtTheAspectPlusTheSafeArea)
{
    const struct
    {
        float visibleHeight;
        float aspect;
        float safeArea;
        // Empty and zero differ: zero is a valid band for a screen that already has the wanted
        // aspect, while empty says that no band can be worked out. The comparison below tells the
        // two apart.
        std::optional<float> band;
    } cases[] = {
        {1080.0f, 2.35f, 0.0f, 131.0f},      // (1080 - 1920 / 2.35) / 2 = 131.49
        {1080.0f, 2.35f, 0.05f, 185.0f},     // + 0.05 x 1080
        {1080.0f, 16.0f / 9.0f, 0.0f, 0.0f}, // the screen's own aspect: no bar
        {0.0f, 2.35f, 0.0f, std::nullopt},   // a minimised window: no tip this frame
        {-4.0f, 2.35f, 0.0f, std::nullopt},  // nor a negative height
        {1080.0f, 0.0f, 0.0f, std::nullopt}, // no aspect to size the bands by
    };
    // The second case adds 0.05 x 1080 = 54 to the bar: 131.49 + 54 = 185.49, and the band comes
    // out as the whole number 185.
    for (const auto& c : cases) {
        EXPECT_EQ(test::VisualizerAccess::GetTipBandHeight(MakeLayout(c.visibleHeight), c.aspect, c.safeArea), c.band)
            << c.visibleHeight << " " << c.aspect << " " << c.safeArea;
    }
}

TEST(VisualizerTipBands, TheBandsFollowTheLetterboxAspectNotItsEasing)
{
    // The settings handler is a global instance, so this test creates it and must destroy it again
    // at the end, or the declared values would carry over into later tests.
    SettingsHandler& settings = SettingsHandler::CreateInstance();
    const auto declare = [&](const char* key, float value) {
        settings.Register(key, "", Variant(Variant::Value(value)), 0, 0);
    };
    // The letterbox is never handed an aspect directly; 2.35 reaches it through this setting, and
    // the last expectation depends on it.
    declare("Visualizer.LetterBoxingAspectRatio", 2.35f);
    declare("Visualizer.LetterBoxingAspectRatioThick", 2.7f);
    declare("Visualizer.LetterBoxingEaseTime", 1.0f);
    declare("Screen.SafeAreaScale", 0.0f);
    const ScreenLayout layout = MakeLayout(1080.0f);

    Letterbox letterbox;
    letterbox.SetMode(1);
    // A quarter of the one-second ease leaves the bar part of the way in, so its height lies
    // strictly between 0 and the full 131.
    letterbox.Update(FrameTime{.m_step = 0.25f});
    const float easing = letterbox.GetBarHeight(layout);
    EXPECT_GT(easing, 0.0f);
    EXPECT_LT(easing, 131.0f);
    // The band is computed from the aspect alone, so it has its final height of 131 while the bar
    // itself is still moving.
    EXPECT_EQ(test::VisualizerAccess::GetTipBandHeight(layout, letterbox.GetCurrentAspect(), 0.0f), 131.0f);
    SettingsHandler::DestroyInstance();
}

TEST(VisualizerFlightPaths, APathLongerThanItsSightLineEndsTransparentAtThatLength)
{
    const Color4 white{1.0f, 1.0f, 1.0f, 1.0f};
    // Each point gets zero as its leading value, so only the positions differ between the paths.
    auto path = [](std::initializer_list<fpVector2> positions) {
        std::vector<ProjectilePathPoint> points;
        for (const fpVector2& p : positions) {
            points.push_back({0.0f, p});
        }
        return points;
    };
    // One vector serves all three calls. The output must therefore be replaced and not appended
    // to, which the size checks after the second and third call prove.
    std::vector<WorldOverlays::FlightPathPoint> line;

    // 300 units of path seen for 150: cut halfway along the second segment.
    EXPECT_TRUE(WorldOverlays::BuildFlightPath(path({{0, 0}, {100, 0}, {100, 200}}), white, 150.0f, line));
    // The return value tells whether the path was cut, and a cut path gets an extra closing point
    // that was not among its input points unless the cut falls on one.
    ASSERT_EQ(line.size(), 3u);
    EXPECT_EQ(line[0].color, white.ToPackedRGBA8());
    // The first segment uses up 100 of the 150 units, so the remaining 50 are walked down the
    // second one, from (100, 0) to (100, 50).
    EXPECT_EQ(line[2].position, fpVector2(100.0f, 50.0f));
    // All four channels are zero, not just the alpha, so the line fades to nothing under an
    // additive blend too.
    EXPECT_EQ(line[2].color, 0u);
    // Faded by 1 - (100 / 150)^4 at the corner.
    Color4 faded = white;
    // (100 / 150)^4 is about 0.198, so the corner keeps an alpha of about 0.80. The fourth power
    // holds the line bright for most of its length and drops it steeply near the end.
    faded.a = 1.0f - std::pow(100.0f / 150.0f, 4.0f);
    EXPECT_EQ(line[1].color, faded.ToPackedRGBA8());

    // A shorter path is not cut; points closer than 1 unit to the last kept one drop out.
    EXPECT_FALSE(WorldOverlays::BuildFlightPath(path({{0, 0}, {0.5f, 0}, {1.0f, 0}, {40, 0}}), white, 150.0f, line));
    // Distances are measured from the last kept point, here the origin. The point at 0.5 goes, and
    // so does the one at exactly 1, which leaves (0, 0) and (40, 0).
    ASSERT_EQ(line.size(), 2u);
    EXPECT_EQ(line[1].position, fpVector2(40.0f, 0.0f));

    // An empty path counts as not cut, and the two points of the previous call must be gone from
    // the output.
    EXPECT_FALSE(WorldOverlays::BuildFlightPath({}, white, 150.0f, line));
    EXPECT_TRUE(line.empty());
}

TEST(VisualizerHealthBars, TheObjectsOwnStateDecidesWhetherItHasABar)
{
    const struct
    {
        const char* what;
        // A value of 1 builds an Actor, anything else a plain GameObject. The activated and
        // special columns are applied only to actors and showAlways only to plain objects, so in
        // the other rows those columns have no effect.
        int32_t subkind;
        int32_t maxHitPoints;
        int32_t hitPoints;
        uint32_t state;
        bool showAlways;
        bool activated;
        GameObjectType special;
        bool shown;
    } cases[] = {
        {"plain object at full health", 0, 10, 10, 0, false, false, GameObjectType::None, false},
        {"damaged plain object", 0, 10, 9, 0, false, false, GameObjectType::None, true},
        {"ShowHealthAlways at full health", 0, 10, 10, 0, true, false, GameObjectType::None, true},
        {"destroyed", 0, 10, 5, 3, true, false, GameObjectType::None, false},
        {"no hit points left", 0, 10, 0, 0, true, false, GameObjectType::None, false},
        {"a definition of no hit points", 0, 0, 5, 0, true, false, GameObjectType::None, false},
        {"a definition of negative hit points", 0, -4, 5, 0, true, false, GameObjectType::None, false},
        {"activated actor at full health", 1, 8, 8, 0, false, true, GameObjectType::None, true},
        {"actor not activated", 1, 8, 4, 0, false, false, GameObjectType::None, false},
        {"turret that is not aiming", 1, 8, 4, 0, false, true, GameObjectType::Turret, false},
    };
    for (const auto& c : cases) {
        std::unique_ptr<GameObject> object;
        if (c.subkind == 1) {
            auto definition = std::make_shared<ActorDefinition>();
            // The maximum lives in the definition and the current hit points in the object, which
            // is how a row can pair a maximum of 0 or -4 with 5 hit points left.
            definition->m_hitPoints = c.maxHitPoints;
            definition->m_specialType = c.special;
            auto actor = std::make_unique<Actor>(definition);
            actor->m_activated = c.activated;
            object = std::move(actor);
        } else {
            auto definition = std::make_shared<GameObjectDefinition>();
            definition->m_hitPoints = c.maxHitPoints;
            definition->m_showHealthAlways = c.showAlways;
            object = std::make_unique<GameObject>(0, definition);
        }
        // Written after construction, so the row's values win over whatever the constructor took
        // from the definition.
        object->m_hitPoints = c.hitPoints;
        object->m_state = c.state;
        // Only the object is passed in, so this decision knows nothing of the fog of war or the
        // overlay's fade. The fog is covered by the fixture tests below.
        EXPECT_EQ(WorldOverlays::ShowsHealthBar(*object), c.shown) << c.what;
    }
}

} // namespace
} // namespace zov

namespace zov {
namespace {

// Records what the overlay passes put into the context's quad batch: each pass's blend
// and every placed quad or free quad, in order.
class OverlayRecordingBatch : public NullTextureBatch
{
public:
    // The texture pointer does not own anything and serves only for comparing identity. The pass
    // field is an index into blends, so the blend a quad was drawn under can be looked up
    // afterwards.
    struct Placed
    {
        const PhysicalTexture* texture = nullptr;
        fpVector2 position;
        fpVector2 scale;
        fpVector2 pivot;
        uint32_t color = 0;
        size_t pass = 0;
    };

    OverlayRecordingBatch() : NullTextureBatch(4096) {}

    // The blend is stored before the call is passed on, so quads that follow are numbered with
    // this pass. The first Begin opens pass 0.
    void Begin(BlendMode mode, ITextureEffect* effect, const Matrix4& transform) override
    {
        blends.push_back(mode);
        NullTextureBatch::Begin(mode, effect, transform);
    }
    using NullTextureBatch::Draw;
    // This overload has no scale or pivot, so 1 x 1 and a zero pivot are recorded to keep the
    // entries comparable with those of the other calls. The using declaration above keeps the
    // base's other Draw overloads visible, which this override would otherwise hide.
    void Draw(const Texture& texture, const fpVector2& position, const uint32_t& color) override
    {
        placed.push_back({texture.texture.get(), position, fpVector2(1.0f, 1.0f), fpVector2(), color, Pass()});
        NullTextureBatch::Draw(texture, position, color);
    }
    void DrawScaled(const Texture& texture, const fpVector2& position, const uint32_t& color,
                    const uint32_t& secondColor, const fpVector2& pivot, float angle, float z, const fpVector2& scale,
                    uint32_t flags) override
    {
        placed.push_back({texture.texture.get(), position, scale, pivot, color, Pass()});
        NullTextureBatch::DrawScaled(texture, position, color, secondColor, pivot, angle, z, scale, flags);
    }
    // Position comes from the translation elements 12 and 13, scale from the diagonal elements 0
    // and 5. That holds only for transforms without rotation; a mirrored one shows as a negative x
    // scale, which the target icon test relies on.
    void DrawTransformed(const Texture& texture, const Matrix4& transform, const fpRect& source, const uint32_t& color,
                         const uint32_t& secondColor, const fpVector2& pivot, uint32_t flags) override
    {
        placed.push_back({texture.texture.get(), fpVector2(transform.m[12], transform.m[13]),
                          fpVector2(transform.m[0], transform.m[5]), pivot, color, Pass()});
        NullTextureBatch::DrawTransformed(texture, transform, source, color, secondColor, pivot, flags);
    }
    // Free quads have four corners of their own and no position or scale, so they go into a
    // separate list and never turn up in PlacedWith.
    void AddVertexQuad(const std::shared_ptr<PhysicalTexture>& texture,
                       const Quad<CommonBatchVertexFormat>& quad) override
    {
        free.push_back({texture.get(), quad, Pass()});
        NullTextureBatch::AddVertexQuad(texture, quad);
    }

    // Returns matches in drawing order. The pointers lead into placed, so they go stale as soon as
    // another quad is recorded or the batch is assigned anew; read them before the next draw.
    std::vector<const Placed*> PlacedWith(const std::shared_ptr<PhysicalTexture>& texture) const
    {
        std::vector<const Placed*> out;
        for (const Placed& quad : placed) {
            if (quad.texture == texture.get()) {
                out.push_back(&quad);
            }
        }
        return out;
    }

    struct Free
    {
        const PhysicalTexture* texture = nullptr;
        Quad<CommonBatchVertexFormat> quad;
        size_t pass = 0;
    };
    std::vector<BlendMode> blends;
    std::vector<Placed> placed;
    std::vector<Free> free;

private:
    // Quads placed before the first Begin also get 0, which avoids wrapping below zero on an empty
    // list.
    size_t Pass() const { return blends.empty() ? 0 : blends.size() - 1; }
};

// Stores the size as floats, as whole texels and as its reciprocal, so neither side may be zero. A
// 16 x 16 texture gets 0.0625 for both reciprocals.
std::shared_ptr<PhysicalTexture> MakeOverlayTexture(const char* name, float w, float h)
{
    return std::make_shared<PhysicalTexture>(name, fpVector2(w, h), iVector2(int(w), int(h)),
                                             fpVector2(1.0f / w, 1.0f / h), 4, TextureSampling());
}

// A widget kit of one sprite: name shows the image, 32 x 16, in a child.
std::shared_ptr<SpriteManager> MakeWidgetKit(const char* name, const std::shared_ptr<PhysicalTexture>& image)
{
    // A Texture borrows its name: keep it for the program's life.
    static const std::string kImage = "widget_image";
    // The texture set is filled before parsing because the parsed sprite set takes ownership of it
    // and looks the image up by the name used in the definition below.
    auto textures = std::make_unique<TextureSet>();
    textures->Add(const_string_range(kImage), Texture(image, fpRect{0, 0, 32, 16}, const_string_range(kImage)));
    test::SpriteDefinitionDesc root{.name = name};
    root.placements = {{.instance = "i", .definition = "image", .first = 0, .last = 0, .keys = {{}}}};
    // The kit is encoded to bytes and parsed again, so the sprites the tests draw have come
    // through the real sprite set reader.
    const std::vector<uint8_t> bytes =
        test::SpriteSetWriter::Encode({.definitions = {root, {.name = "image", .texture = kImage}}});
    auto manager = std::make_shared<SpriteManager>();
    manager->Assign(SpriteSet::Parse(bytes.data(), bytes.size(), "widget_kit", std::move(textures)));
    return manager;
}

// A pick among target entities, as a melee offers one.
class TargetPickAction : public Action, public ActionTargetList
{
public:
    // A default definition is enough here, since the test fills in the target ids, the selection
    // and the surround flag itself.
    TargetPickAction() : Action(std::make_shared<ActionDefinition>()) {}
};

// The world renderer over the test world with every cell of both ships revealed, in
// the tactics state, its camera on the 12 x 6 ship, drawing its overlays into a
// recording quad batch. Its overlay art is handed in as loaded; the enemy's bar has a
// 68 x 12 frame and a 64 x 8 strip.
class VisualizerOverlayPassesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The null texture device has to be in place before CreateRenderResources below. TearDown
        // takes it away again only after the visualizer is gone.
        SetTextureDevice(std::make_shared<NullTextureDevice>());
        SetLightOverlayDevice(nullptr);
        m_base.RegisterAll();
        for (TileMap* ship : {m_base.ship, m_base.playerShip}) {
            // Only the revealed bit is added, so the rest of each cell word stays as the test
            // world made it. Without it the fog of war would hide the bars and status icons.
            for (uint32_t& word : ship->m_layers[0]->m_cells) {
                word |= TileWord::kRevealed;
            }
        }
        m_base.Context().SetState(GameState::Tactics);
        // The view spans x 900 to 2500 and y 0 to 900, which takes in the positions the tests
        // choose for their objects, actors and flight paths.
        World().m_tacticsCamera.m_view.m_visibleRect = fpRect(900.0f, 0.0f, 1600.0f, 900.0f);
        m_visualizer = std::make_unique<test::VisualizerAccess>(m_components, World());
        m_visualizer->CreateRenderResources();
        test::VisualizerAccess::SetOverlayTextures(*m_visualizer, Texture(m_blob), Texture(m_ring), Texture(m_aim),
                                                   Texture(m_damage));
        test::VisualizerAccess::SetFactionBar(*m_visualizer, InternString("enemy"), Texture(m_frame),
                                              Texture(m_strip));
        // The context keeps a pointer to the member. Resetting the recorder by assigning a fresh
        // value to it leaves its address unchanged, so this link is made only once.
        m_context.quads = &m_batch;
    }

    void TearDown() override
    {
        // The visualizer goes first, while the world and the entities it was built over still
        // exist. Entities that already left are no longer in m_entered, so none is erased from the
        // registry twice.
        m_visualizer.reset();
        for (Entity* entity : m_entered) {
            World().GetRegistry().Erase(*entity);
        }
        SetTextureDevice(nullptr);
    }

    WorldState& World() { return m_base.World(); }

    template <class T>
    T* Enter(std::unique_ptr<T> made)
    {
        // The test world takes ownership and the raw pointer stays usable for the test. The entity
        // is in the registry before the signal is sent, so a listener can already find it by id.
        T* entity = m_base.AddEntity(std::move(made));
        World().GetRegistry().Insert(*entity);
        m_entered.push_back(entity);
        World().EntityAdded.Emit(*entity);
        return entity;
    }

    void Leave(Entity& entity)
    {
        // The mirror image of Enter: listeners hear of the removal while the entity can still be
        // looked up. Dropping it from m_entered keeps TearDown from erasing it a second time.
        World().EntityRemoved.Emit(entity);
        World().GetRegistry().Erase(entity);
        std::erase(m_entered, &entity);
    }

    // A plain enemy object of 10 hit points with a 60 x 40 box over its position, on the ship.
    GameObject* MakeObject(int32_t hitPoints, const fpVector2& position = {1500.0f, 240.0f})
    {
        auto definition = std::make_shared<GameObjectDefinition>();
        // The maximum is 10 whatever the caller passes, so 10 means full health and 4 a bar at
        // 0.4.
        definition->m_hitPoints = 10;
        auto made = std::make_unique<GameObject>(0, definition);
        made->m_hitPoints = hitPoints;
        made->m_faction = InternString("enemy");
        made->m_physics.SetPosition(position);
        // The box is relative to the position and ends at it: at (1500, 240) it covers x 1470 to
        // 1530 and y 200 to 240. The expected bar and icon places are derived from these edges.
        made->m_physics.m_bounds = fpRect(-30.0f, -40.0f, 60.0f, 40.0f);
        return Enter(std::move(made));
    }

    // One fixed step and the frame's draw list, then the world-space overlays.
    void DrawOverlays()
    {
        // A single step matters for the health tests: the shown health moves only a little towards
        // the real value, so a change is still in progress when the overlays are drawn.
        m_visualizer->Update(FrameTime{.m_step = 1.0f / 60.0f});
        m_visualizer->BuildDrawList();
        // Starts the recording afresh so that it holds this frame only. The paths are drawn first,
        // which is why their blend is found at index 0.
        m_batch = OverlayRecordingBatch();
        m_visualizer->RenderProjectilePaths(m_context);
        m_visualizer->RenderWorldOverlays(m_context);
    }

    // Declared before the visualizer, so it is also destroyed after it; the visualizer is built
    // over this world and the components below.
    test::TestWorld m_base;
    SystemComponents m_components{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    std::unique_ptr<test::VisualizerAccess> m_visualizer;
    std::vector<Entity*> m_entered;
    OverlayRecordingBatch m_batch;
    RenderContext m_context;
    std::shared_ptr<PhysicalTexture> m_blob = MakeOverlayTexture("blob", 16.0f, 16.0f);
    std::shared_ptr<PhysicalTexture> m_ring = MakeOverlayTexture("ring", 50.0f, 50.0f);
    std::shared_ptr<PhysicalTexture> m_aim = MakeOverlayTexture("aim", 48.0f, 48.0f);
    std::shared_ptr<PhysicalTexture> m_damage = MakeOverlayTexture("damage", 64.0f, 8.0f);
    std::shared_ptr<PhysicalTexture> m_frame = MakeOverlayTexture("frame", 68.0f, 12.0f);
    std::shared_ptr<PhysicalTexture> m_strip = MakeOverlayTexture("strip", 64.0f, 8.0f);
};

TEST_F(VisualizerOverlayPassesTest, AFlightPathCutAtItsSightLineGetsNoEndRing)
{
    const struct
    {
        const char* what;
        float sightLine;
        bool explodesOnHit;
        bool muzzleClear;
        size_t rings; // four quarter quads each
        bool drawn;
    } cases[] = {
        {"seen to its end: a ring where it ends", 1000.0f, false, true, 1, true},
        {"cut at its sight line: no end ring", 150.0f, false, true, 0, true},
        {"a shot that explodes on hitting: a ring at its hit too", 1000.0f, true, true, 2, true},
        {"cut, but its hit is still ringed", 150.0f, true, true, 1, true},
        {"the shooter has no clear shot: nothing", 1000.0f, false, false, 0, false},
        {"no sight line: nothing", 0.0f, false, true, 0, false},
    };
    // Each case enters a new shooter and projectile and removes both at the end, or the rings and
    // lines of earlier cases would be counted again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto shooter = std::make_unique<Actor>(std::make_shared<ActorDefinition>());
        shooter->m_aim.m_muzzleClear = c.muzzleClear;
        Actor* actor = Enter(std::move(shooter));
        auto definition = std::make_shared<ProjectileDefinition>();
        if (c.explodesOnHit) {
            definition->m_explodeEffect = InternString("hit_blast");
        }
        auto made = std::make_unique<Projectile>(definition);
        made->m_predicting = 1;
        // The projectile names its shooter by id only, so the actor has to enter the world first;
        // the clear-shot flag is found through that id.
        made->m_shooterId = actor->m_id;
        made->m_sightLineLength = c.sightLine;
        made->m_sightLineColor = Color4{1.0f, 0.5f, 0.0f, 1.0f};
        made->m_showExplosionRadius = true;
        // The ring texture is 50 wide and each placed quad covers a quarter of the circle, so a
        // radius of 100 needs a scale of 100 / 50 = 2.
        made->m_damage.m_damageRadius = 100.0f;
        // The path is 100 + 200 = 300 units long. A sight line of 1000 shows it whole, while one
        // of 150 ends 50 units into the second segment.
        made->m_pathPoints = {{0.0f, {1000.0f, 100.0f}}, {0.1f, {1100.0f, 100.0f}}, {0.2f, {1100.0f, 300.0f}}};
        // The hit is at the corner, 100 units along, and so within both sight lines. The end event
        // is at the last point, which a sight line of 150 does not reach.
        made->m_events = {{.m_kind = ProjectileEventKind::Hit, .m_pointIndex = 1},
                          {.m_kind = ProjectileEventKind::End, .m_pointIndex = 2}};
        Projectile* projectile = Enter(std::move(made));

        DrawOverlays();
        ASSERT_GE(m_batch.blends.size(), 2u);
        EXPECT_EQ(m_batch.blends[0], kBlendAdditive);
        EXPECT_EQ(!m_batch.free.empty(), c.drawn);
        // The line consists of free quads in the blob texture, and they must all lie in the first,
        // additive pass; the rings are placed quads drawn later with alpha blending.
        for (const OverlayRecordingBatch::Free& quad : m_batch.free) {
            EXPECT_EQ(quad.texture, m_blob.get());
            EXPECT_EQ(quad.pass, 0u);
        }
        if (c.drawn && c.sightLine < 300.0f) {
            // The line's last point lies at the sight line's length, transparent.
            const Quad<CommonBatchVertexFormat>& end = m_batch.free.back().quad;
            EXPECT_EQ(end.vertices[1].color, 0u);
            // The second segment starts at y = 100 and 50 units of sight remain there, which gives
            // y = 150.
            EXPECT_FLOAT_EQ(end.vertices[1].y, 150.0f);
        }
        const std::vector<const OverlayRecordingBatch::Placed*> rings = m_batch.PlacedWith(m_ring);
        ASSERT_EQ(rings.size(), 4 * c.rings);
        for (const OverlayRecordingBatch::Placed* quarter : rings) {
            EXPECT_EQ(m_batch.blends[quarter->pass], kBlendAlpha);
            // The quarters are mirrored copies of one another, so the sign of the scale varies and
            // only its size is compared.
            EXPECT_FLOAT_EQ(std::fabs(quarter->scale.x), 2.0f) << "radius 100 over a texture 50 wide";
        }
        // With a single ring and no explosion on hitting, that ring must belong to the end event,
        // so it sits on the path's last point.
        if (c.rings == 1 && !c.explodesOnHit) {
            EXPECT_EQ(rings[0]->position, fpVector2(1100.0f, 300.0f));
        }
        Leave(*projectile);
        Leave(*actor);
    }
}

TEST_F(VisualizerOverlayPassesTest, ABarHangsUnderTheObjectWithItsStripsScaledByHealth)
{
    GameObject* object = MakeObject(10);
    DrawOverlays();
    EXPECT_TRUE(m_batch.PlacedWith(m_frame).empty()) << "full health: no bar";

    // The first draw took place at full health, so the visual still shows 10 when the real value
    // drops to 4. That gap is what brings up the damaged strip.
    object->m_hitPoints = 4;
    DrawOverlays();
    const std::vector<const OverlayRecordingBatch::Placed*> frame = m_batch.PlacedWith(m_frame);
    const std::vector<const OverlayRecordingBatch::Placed*> strip = m_batch.PlacedWith(m_strip);
    const std::vector<const OverlayRecordingBatch::Placed*> damage = m_batch.PlacedWith(m_damage);
    ASSERT_EQ(frame.size(), 1u);
    ASSERT_EQ(strip.size(), 1u);
    ASSERT_EQ(damage.size(), 1u) << "the shown health still eases down from 10";
    // Centred under the box, 20 below it; the strips centred in the frame.
    EXPECT_EQ(frame[0]->position, fpVector2(1500.0f - 34.0f, 240.0f + 20.0f));
    // The strip is centred in the 68 x 12 frame: half of its 64 width left of 1500, and (12 - 8) /
    // 2 = 2 below the frame's top at 260.
    EXPECT_EQ(strip[0]->position, fpVector2(1500.0f - 32.0f, 262.0f));
    EXPECT_FLOAT_EQ(strip[0]->scale.x, 0.4f);
    // The health strip shows the real 4 / 10, while the damaged strip shows the easing value,
    // which after one step lies above 4.
    EXPECT_GT(damage[0]->scale.x, 0.4f);
    EXPECT_EQ(frame[0]->color, 0xFFFFFFFFu);

    // Once the shown health has caught up, no damaged strip.
    m_visualizer->FindGameObjectVisual(object->m_id)->shownHealth = 4.0f;
    DrawOverlays();
    EXPECT_TRUE(m_batch.PlacedWith(m_damage).empty());
    EXPECT_EQ(m_batch.PlacedWith(m_strip).size(), 1u);

    // Under the fog of war, none.
    for (uint32_t& word : m_base.ship->m_layers[0]->m_cells) {
        word &= ~TileWord::kRevealed;
    }
    DrawOverlays();
    EXPECT_TRUE(m_batch.PlacedWith(m_frame).empty());
}

TEST_F(VisualizerOverlayPassesTest, ADefinitionOfNoHitPointsDrawsNoBar)
{
    // A damaged neighbour with a valid maximum proves that bars are being drawn at all, so the
    // single frame found below must be its own.
    GameObject* object = MakeObject(4);
    auto definition = std::make_shared<GameObjectDefinition>();
    definition->m_hitPoints = 0;
    definition->m_showHealthAlways = true;
    auto made = std::make_unique<GameObject>(0, definition);
    // With 5 hit points over a maximum of 0, a health ratio would be infinite. The object is set
    // to show its health always, so only the check of the maximum keeps it without a bar.
    made->m_hitPoints = 5;
    made->m_faction = InternString("enemy");
    made->m_physics.SetPosition(fpVector2(1700.0f, 240.0f));
    made->m_physics.m_bounds = fpRect(-30.0f, -40.0f, 60.0f, 40.0f);
    Enter(std::move(made));
    DrawOverlays();
    // Only the damaged object's bar; nothing scaled by a division by zero.
    ASSERT_EQ(m_batch.PlacedWith(m_frame).size(), 1u);
    EXPECT_EQ(m_batch.PlacedWith(m_frame)[0]->position.x, 1500.0f - 34.0f);
    for (const OverlayRecordingBatch::Placed& quad : m_batch.placed) {
        // Covers every placed quad, not just those of the bars, so an infinite or undefined scale
        // is caught wherever it was placed.
        EXPECT_TRUE(std::isfinite(quad.scale.x)) << object->m_id;
    }
}

TEST_F(VisualizerOverlayPassesTest, AHealthNumberShowsWhileTheBarChangesWithItsSign)
{
    const std::shared_ptr<FontInternal> glyphs = test::TestFont::Make(Texture(m_frame));
    Font font(glyphs);
    SetFontsLoading(false);
    // The visualizer receives a plain pointer to a font that lives on this test's stack. It is
    // cleared on the last line because TearDown runs after the font is gone.
    test::VisualizerAccess::SetNumberFont(*m_visualizer, &font);
    GameObject* object = MakeObject(10);
    auto definition = std::make_shared<ActorDefinition>();
    definition->m_hitPoints = 8;
    definition->m_visualFakeHitPoints = true;
    // The number drawn for this actor comes from the definition and not from its 5 hit points, and
    // being negative it also shows that the sign is printed.
    definition->m_visualFakeHitPointsValue = -3;
    auto made = std::make_unique<Actor>(definition);
    made->m_activated = true;
    made->m_hitPoints = 8;
    made->m_faction = InternString("enemy");
    made->m_physics.SetPosition(fpVector2(1800.0f, 240.0f));
    made->m_physics.m_bounds = fpRect(-30.0f, -80.0f, 60.0f, 80.0f);
    Actor* actor = Enter(std::move(made));

    // This draw sets the baseline at full health. The numbers appear only in the next one, once
    // the real values have moved away from the shown ones.
    DrawOverlays();
    EXPECT_FALSE(m_visualizer->FindGameObjectVisual(object->m_id)->label) << "no change, no number";
    object->m_hitPoints = 4;
    actor->m_hitPoints = 5;
    DrawOverlays();
    const FontLayoutPtr& number = m_visualizer->FindGameObjectVisual(object->m_id)->label;
    const FontLayoutPtr& fake = m_visualizer->FindGameObjectVisual(actor->m_id)->label;
    ASSERT_TRUE(number);
    ASSERT_TRUE(fake);
    EXPECT_EQ(test::LayoutLines(*number), "4");
    EXPECT_EQ(test::LayoutLines(*fake), "-3") << "the actor's stand-in number, with its sign";
    // Under the bar: its top 5 below the 12-high frame.
    EXPECT_FLOAT_EQ(number->GetBounds().y, 260.0f + 12.0f + 5.0f);
    test::VisualizerAccess::SetNumberFont(*m_visualizer, nullptr);
}

TEST_F(VisualizerOverlayPassesTest, TheAimIconPulsesAtTheMuzzleOutsideThePlayersTurnToo)
{
    auto made = std::make_unique<Actor>(std::make_shared<ActorDefinition>());
    made->m_physics.SetPosition(fpVector2(1400.0f, 240.0f));
    Actor* actor = Enter(std::move(made));
    test::Turns(World()).m_turnOrder = {"enemy", World().GetPlayerFaction()};
    // Index 0 is the enemy in this turn order, so it is not the player's turn although the
    // player's rules are irrelevant to who acts: the actor is still the current one.
    test::Turns(World()).m_currentFactionIndex = 0;
    test::Turns(World()).m_activeActors = {actor->m_id};
    test::Turns(World()).m_currentActorIndex = 0;
    ASSERT_EQ(World().GetCurrentActor(), actor);

    // Colour, timer and pulse are set directly and no Update follows, so the values drawn are
    // exactly these.
    test::VisualizerAccess::SetAimIcon(*m_visualizer, 0x80808080u, 1.5f, 0.25f);
    m_visualizer->BuildDrawList();
    m_batch = OverlayRecordingBatch();
    m_visualizer->RenderWorldOverlays(m_context);
    const std::vector<const OverlayRecordingBatch::Placed*> icon = m_batch.PlacedWith(m_aim);
    ASSERT_EQ(icon.size(), 1u);
    EXPECT_EQ(icon[0]->position, actor->GetMuzzlePosition());
    // Half of the 48 x 48 texture, so the icon is centred on the muzzle and pulses around that
    // point.
    EXPECT_EQ(icon[0]->pivot, fpVector2(24.0f, 24.0f));
    EXPECT_EQ(icon[0]->color, 0x80808080u);
    EXPECT_FLOAT_EQ(icon[0]->scale.x, WorldOverlays::GetAimIconScale(1.5f, 0.25f));

    // Hidden: no icon.
    test::VisualizerAccess::SetAimIcon(*m_visualizer, 0u, 1.5f, 0.25f);
    m_batch = OverlayRecordingBatch();
    m_visualizer->RenderWorldOverlays(m_context);
    EXPECT_TRUE(m_batch.PlacedWith(m_aim).empty());
}

TEST_F(VisualizerOverlayPassesTest, StatusIconsStandInARowAboveTheActorKeepingTheSlotsOfIconsWithoutArt)
{
    auto made = std::make_unique<Actor>(std::make_shared<ActorDefinition>());
    made->m_activated = true;
    made->m_hitPoints = 5;
    made->m_physics.SetPosition(fpVector2(1500.0f, 240.0f));
    made->m_physics.m_bounds = fpRect(-30.0f, -80.0f, 60.0f, 80.0f);
    Actor* actor = Enter(std::move(made));
    DrawOverlays();
    // The list of actors with bars is filled by this full draw. The later passes reuse it, so the
    // icons assigned by hand below stay as they are.
    ASSERT_EQ(m_visualizer->GetFrameBarActors().size(), 1u);

    const std::shared_ptr<PhysicalTexture> taunt = MakeOverlayTexture("taunt", 48.0f, 48.0f);
    const std::shared_ptr<PhysicalTexture> stun = MakeOverlayTexture("stun", 48.0f, 48.0f);
    // The middle icon has an empty texture. It draws nothing but still takes up its slot, so the
    // third icon does not move into its place.
    m_visualizer->FindGameObjectVisual(actor->m_id)->statusIcons = {
        {"taunt", Texture(taunt)}, {"blind", Texture()}, {"stun", Texture(stun)}};
    m_batch = OverlayRecordingBatch();
    m_visualizer->RenderWorldOverlays(m_context);
    ASSERT_EQ(m_batch.PlacedWith(taunt).size(), 1u);
    ASSERT_EQ(m_batch.PlacedWith(stun).size(), 1u);
    // One 60-unit slot per icon from one slot left of the box, 60 above its top.
    EXPECT_EQ(m_batch.PlacedWith(taunt)[0]->position, fpVector2(1470.0f - 60.0f, 160.0f - 60.0f));
    EXPECT_EQ(m_batch.PlacedWith(stun)[0]->position, fpVector2(1470.0f + 60.0f, 100.0f));
    EXPECT_EQ(m_batch.PlacedWith(stun)[0]->color, 0xFFFFFFFFu);

    // Under the fog of war, none.
    for (uint32_t& word : m_base.ship->m_layers[0]->m_cells) {
        word &= ~TileWord::kRevealed;
    }
    m_batch = OverlayRecordingBatch();
    m_visualizer->RenderWorldOverlays(m_context);
    EXPECT_TRUE(m_batch.PlacedWith(taunt).empty());
}

TEST_F(VisualizerOverlayPassesTest, TheActorMarkerShowsOnlyInThePlayersUnblockedTurnWhileTheAimIconStays)
{
    const std::shared_ptr<PhysicalTexture> image = MakeOverlayTexture("marker", 32.0f, 16.0f);
    const std::shared_ptr<SpriteManager> kit = MakeWidgetKit("actor_bar_main", image);
    SpritePtr sprite = kit->CreateSprite("actor_bar_main");
    ASSERT_TRUE(sprite);
    // A step of zero time brings the sprite into its starting state without moving it along.
    sprite->Update(0.0f);
    test::VisualizerAccess::SetActorMarker(*m_visualizer, sprite);

    auto made = std::make_unique<Actor>(std::make_shared<ActorDefinition>());
    made->m_physics.SetPosition(fpVector2(1400.0f, 240.0f));
    Actor* actor = Enter(std::move(made));
    test::Turns(World()).m_turnOrder = {World().GetPlayerFaction(), "enemy"};
    test::Turns(World()).m_activeActors = {actor->m_id};
    test::Turns(World()).m_currentActorIndex = 0;
    // Full colour, with timer and pulse at zero, keeps the aim icon visible in every case, so its
    // presence can be checked beside the marker's absence.
    test::VisualizerAccess::SetAimIcon(*m_visualizer, 0xFFFFFFFFu, 0.0f, 0.0f);

    const struct
    {
        const char* what;
        int32_t faction; // index into the turn order
        int32_t blocking;
        bool marker;
    } cases[] = {
        {"the player's turn", 0, 0, true},
        {"the enemy's turn", 1, 0, false},
        {"the player's turn with a blocking request", 0, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::Turns(World()).m_currentFactionIndex = c.faction;
        // A value other than zero stands for a pending request. It hides the marker even in the
        // player's own turn, and it is set back to zero after the loop.
        World().m_blockingRequests.m_current = c.blocking;
        m_batch = OverlayRecordingBatch();
        m_visualizer->RenderWorldOverlays(m_context);
        EXPECT_EQ(m_batch.PlacedWith(image).size(), c.marker ? 1u : 0u);
        EXPECT_EQ(m_batch.PlacedWith(m_aim).size(), 1u);
    }
    World().m_blockingRequests.m_current = 0;
}

TEST_F(VisualizerOverlayPassesTest, TargetIconsMarkThePickedTargetOrAllOfThemFacingTheActor)
{
    const std::shared_ptr<PhysicalTexture> image = MakeOverlayTexture("target", 32.0f, 16.0f);
    const std::shared_ptr<SpriteManager> kit = MakeWidgetKit("target_icon", image);
    test::VisualizerAccess::SetTargetIcon(*m_visualizer, kit->CreateSprite("target_icon"));
    GameObject* first = MakeObject(10, {1500.0f, 240.0f});
    GameObject* second = MakeObject(10, {1700.0f, 240.0f});

    auto made = std::make_unique<Actor>(std::make_shared<ActorDefinition>());
    made->m_physics.SetPosition(fpVector2(1400.0f, 240.0f));
    Actor* actor = Enter(std::move(made));
    test::Turns(World()).m_turnOrder = {World().GetPlayerFaction(), "enemy"};
    test::Turns(World()).m_activeActors = {actor->m_id};
    test::Turns(World()).m_currentActorIndex = 0;
    auto pick = boost::intrusive_ptr<TargetPickAction>(new TargetPickAction());
    // No entity has the last id, so it must be passed over without a mark when all targets are
    // shown.
    pick->m_targetIds = {first->m_id, second->m_id, 9999};
    pick->m_selectedId = second->m_id;
    actor->m_currentAction = pick;
    actor->m_actionState = Actor::kActionSelected;

    // The marks lie at y = 220 because the boxes are 40 high and end at y = 240, which puts their
    // centre 20 above the object's position.
    const struct
    {
        const char* what;
        bool surround;
        float facing;
        int32_t faction;
        std::vector<fpVector2> marks;
    } cases[] = {
        {"the picked one, at the centre of its box", false, 1.0f, 0, {{1700.0f, 220.0f}}},
        {"all that still exist", true, 1.0f, 0, {{1500.0f, 220.0f}, {1700.0f, 220.0f}}},
        {"mirrored for an actor facing left", false, -1.0f, 0, {{1700.0f, 220.0f}}},
        {"none in the enemy's turn", true, 1.0f, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The actor's current action is this same object, so a change made here is seen by the
        // next draw without selecting the action again.
        pick->m_surround = c.surround;
        actor->m_facing = fpVector2(c.facing, 0.0f);
        test::Turns(World()).m_currentFactionIndex = c.faction;
        m_batch = OverlayRecordingBatch();
        m_visualizer->RenderWorldOverlays(m_context);
        const std::vector<const OverlayRecordingBatch::Placed*> marks = m_batch.PlacedWith(image);
        ASSERT_EQ(marks.size(), c.marks.size());
        for (size_t i = 0; i < marks.size(); ++i) {
            // Compared index by index, so the marks must also come in the order of the target ids.
            EXPECT_EQ(marks[i]->position, c.marks[i]);
            // The facing is 1 or -1 and returns as the x scale: the icon keeps its size and is
            // mirrored for an actor that faces left.
            EXPECT_FLOAT_EQ(marks[i]->scale.x, c.facing);
        }
    }
    actor->m_currentAction.reset();
}

TEST(VisualizerAimIcon, PulsesSmoothlyOverTwoSecondsPlusItsPopUp)
{
    const struct
    {
        float timer;
        float pulse;
        float scale;
    } cases[] = {
        {0.0f, 0.0f, 0.85f}, {1.0f, 0.0f, 0.9f}, {0.5f, 0.0f, 0.875f}, {1.5f, 0.0f, 0.875f},
        {2.0f, 0.0f, 0.85f}, {3.0f, 0.0f, 0.9f}, {0.0f, 1.0f, 1.85f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(WorldOverlays::GetAimIconScale(c.timer, c.pulse), c.scale, 1e-6f) << c.timer << " " << c.pulse;
    }
}

TEST(VisualizerHealthBarColor, FadesWithTheObjectAndTheOverlay)
{
    const struct
    {
        float hide;
        float overlay;
        uint32_t color;
    } cases[] = {
        {0.0f, 1.0f, 0xFFFFFFFFu},
        {1.0f, 1.0f, 0x00000000u}, // hidden: fully transparent
        {0.0f, 0.0f, 0x00000000u}, // a conversation: transparent
        {0.5f, 1.0f, 0x7F7F7F7Fu}, // premultiplied white at half
        {0.0f, 0.5f, 0x7F7F7F7Fu},
        {-1.0f, 0.5f, 0xFFFFFFFFu}, // never past opaque
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WorldOverlays::GetHealthBarColor(c.hide, c.overlay), c.color) << c.hide << " " << c.overlay;
    }
}

} // namespace
} // namespace zov
