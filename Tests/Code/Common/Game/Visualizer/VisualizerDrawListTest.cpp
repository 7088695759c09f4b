/*
 * Checks which items the world renderer puts into its draw list, in what order and with what look.
 * The fixture sets up two ships, still characters and a renderer without assets; tests enter the
 * ships, add entities, run a step to refresh the visuals and then call BuildDrawList, which turns
 * the visuals into sorted items. Where assets would be needed, a test puts particle effects or
 * textures into the visuals by hand. Some tests change a visual or the world after the step and
 * build the list again, and two ask the renderer's fog and environment queries directly without
 * building a list.
 */
#include "VisualizerAccess.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "Effect.h"
#include "EffectDefinition.h"
#include "FrameTime.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "LogCapture.h"
#include "ParticleDefinitionTable.h"
#include "ParticleEffect.h"
#include "PhysicalObject.h"
#include "PhysicalObjectDefinition.h"
#include "PhysicalTexture.h"
#include "RigidCharacterSimulator.h"
#include "SettingsHandler.h"
#include "StillRig.h"
#include "SystemComponents.h"
#include "TestMission.h"
#include "TestWorld.h"
#include "TextureSet.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "WorldRecordAccess.h"
#include "WorldState.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zov {
namespace {

// The program's settings for as long as the renderer lives, none declared.
struct DrawListSettings
{
    // The fixture declares this member before the renderer, so the settings exist when the
    // renderer is built and go only after it has been destroyed.
    DrawListSettings() { SettingsHandler::CreateInstance(); }
    ~DrawListSettings() { SettingsHandler::DestroyInstance(); }
};

// One particle effect of an empty emitter, enough to be listed and looked up.
std::shared_ptr<ParticleEffect> MakeSpark()
{
    // A function-local static, so the text is parsed on the first call and later sparks share the
    // table. The name in it has to match the one Entry writes into its particle entries.
    static const std::shared_ptr<ParticleDefinitionTable> table = [] {
        pugi::xml_document document;
        document.load_string("<Effects><ParticleEffect><Name>spark</Name><Declaration>Emitter</Declaration>"
                             "<Parameters/><Children/></ParticleEffect></Effects>");
        auto read = std::make_shared<ParticleDefinitionTable>();
        read->Read(document.document_element());
        return read;
    }();
    return std::make_shared<ParticleEffect>(table, table->GetDefinition(InternString("spark")), nullptr,
                                            std::make_shared<TextureSet>(), nullptr);
}

EffectDefinition::ParticleEntry Entry(int32_t ordering, uint8_t flags)
{
    EffectDefinition::ParticleEntry entry;
    entry.m_particleEffect = InternString("spark");
    entry.m_ordering = ordering;
    entry.m_flags = flags;
    return entry;
}

// A world renderer without assets over the test world's two ships, whose game objects
// get still characters from the character rules, with the camera on both ships.
class VisualizerDrawList : public ::testing::Test
{
protected:
    // This body runs after the members are built, so the renderer already exists when the world
    // gets its character simulator.
    VisualizerDrawList()
    {
        test::LoadTestMissionDefinitions();
        World().m_characterSimulator = std::make_unique<RigidCharacterSimulator>(
            std::make_shared<test::StillRigFactory>(test::MakeStillRig({{"root", 0.0f, 0.0f}})), World(), nullptr);
        World().m_tacticsCamera.m_view.m_visibleRect = kView;
    }

    // The character simulator was built on the world, so it goes while the world is still whole.
    // The members are destroyed after this body, in reverse order of declaration: first the
    // renderer, last the test world.
    ~VisualizerDrawList() override { World().m_characterSimulator.reset(); }

    WorldState& World() { return m_base.World(); }

    // Enters the ships (as they are then) and announces them to the renderer.
    void EnterShips()
    {
        m_base.RegisterAll();
        for (TileMap* map : {m_base.playerShip, m_base.ship}) {
            const TileMapLayer& layer = *map->m_layers.front();
            // The ship's box covers its front layer: for 12 x 6 cells that is 12 tile widths by 6
            // tile heights, starting at the ship's position.
            map->m_physics.m_bounds = fpRect(0.0f, 0.0f, static_cast<float>(layer.m_width) * kTileWidth,
                                             static_cast<float>(layer.m_height) * kTileHeight);
            m_visualizer.OnEntityAdded(*map);
        }
    }

    template <class T>
    T& Enter(std::unique_ptr<T> entity, const fpVector2& position)
    {
        // The renderer is told last, when the entity has its place and box, is in the registry and
        // has passed through the character simulator. The box ends at the position, which is where
        // the entity's feet are.
        entity->m_physics.SetPosition(position);
        entity->m_physics.m_bounds = fpRect(-20.0f, -90.0f, 40.0f, 90.0f);
        T* added = m_base.AddEntity(std::move(entity));
        World().GetRegistry().Insert(*added);
        World().m_characterSimulator->AddEntity(*added);
        m_visualizer.OnEntityAdded(*added);
        return *added;
    }

    // Maximum and current hit points are given apart, so a test can ask for a destroyed object (10
    // and 0) or for a prop that never had any (0 and 0).
    GameObject& AddObject(int32_t maxHitPoints, int32_t hitPoints, int32_t priority)
    {
        auto definition = std::make_shared<GameObjectDefinition>();
        definition->m_hitPoints = maxHitPoints;
        definition->m_visuals.m_rigidCharacter = InternString("still");
        definition->m_visuals.m_renderPriority = priority;
        auto object = std::make_unique<GameObject>(GameObject::kSubkindObject, std::move(definition));
        object->m_hitPoints = hitPoints;
        return Enter(std::move(object), kOnShip);
    }

    Actor& AddActor(int32_t priority, int32_t priorityWhenCurrent)
    {
        // A copy of the table's definition, because the lines below change it; writing to the
        // shared one would reach other users of "tm_ranger".
        auto definition =
            std::make_shared<ActorDefinition>(*ActorDefinition::GetTable().FindShared("tm_ranger"));
        definition->m_visuals.m_rigidCharacter = InternString("still");
        definition->m_visuals.m_renderPriority = priority;
        definition->m_renderPriorityWhenCurrent = priorityWhenCurrent;
        auto actor = std::make_unique<Actor>(std::move(definition));
        actor->m_hitPoints = 8;
        return Enter(std::move(actor), kOnShip);
    }

    void Step() { m_visualizer.Update(FrameTime{.m_step = 1.0f / 60.0f}); }

    // The items are copies in list order, so they outlast the next BuildDrawList. The pointers
    // inside them still lead to data held elsewhere.
    std::vector<DrawItem> ItemsOfKind(DrawItemKind kind) const
    {
        std::vector<DrawItem> items;
        for (const DrawItem& item : m_visualizer.GetDrawList()) {
            if (item.kind == kind) {
                items.push_back(item);
            }
        }
        return items;
    }

    // The character item of an entity, or null.
    const DrawItem* FindCharacterItem(uint32_t id) const
    {
        // An item is matched by the address of the entity's character. The result points into the
        // renderer's list and holds only until the list is built again.
        const CharacterState* state = World().m_characterSimulator->FindCharacterState(id);
        for (const DrawItem& item : m_visualizer.GetDrawList()) {
            if (state != nullptr && item.kind == kDrawCharacter && item.character == state->character.get()) {
                return &item;
            }
        }
        return nullptr;
    }

    bool HasBar(const Entity& entity) const
    {
        for (const GameObjectVisual* visual : m_visualizer.GetFrameBarObjects()) {
            if (visual->object == &entity) {
                return true;
            }
        }
        return false;
    }

    // The cast lets the const helpers above reach the world. It is allowed because m_base itself
    // is not a const object.
    const WorldState& World() const { return const_cast<test::TestWorld&>(m_base).World(); }

    // Spans x -100 to 2700 and y -100 to 800.
    static constexpr fpRect kView{-100.0f, -100.0f, 2800.0f, 900.0f};
    // Inside the 12 x 6 ship's left room.
    static constexpr fpVector2 kOnShip{8.0f * kTileWidth + 2.5f * kTileWidth, 2.0f * kTileHeight};

    // Declaration order matters here: the renderer at the end is built from the components and the
    // world, and needs the settings in place.
    test::TestWorld m_base;
    DrawListSettings m_settings;
    SystemComponents m_components{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    test::VisualizerAccess m_visualizer{m_components, m_base.World()};
};

TEST_F(VisualizerDrawList, LayersOfTheShipsAreOrderedAroundTheirCurrentLayer)
{
    // The player ship stands on the middle of three layers; a light layer above them
    // goes to the light map instead.
    TileMap& player = *m_base.playerShip;
    const std::shared_ptr<TileMapLayer> front = player.m_layers.front();
    for (int i = 0; i < 3; ++i) {
        auto layer = TileMapLayer::Create();
        layer->m_tileset = front->m_tileset;
        layer->Resize(front->m_width, front->m_height);
        // The front layer was there already, so i == 2 makes the fourth layer, index 3. That is
        // the light layer, and the reason why only indices 0 to 2 are expected below.
        layer->m_flag = i == 2;
        player.m_layers.push_back(layer);
    }
    player.m_currentLayer = 1;
    EnterShips();
    Step();
    m_visualizer.BuildDrawList();

    struct Expected
    {
        const TileMap* map;
        int32_t layer;
        int32_t order;
    };
    // A smaller order sorts earlier at equal depth. Around the current layer each layer is 20000
    // apart: -1002 + 20000 = 18998 for index 0 and -1002 - 20000 = -21002 for index 2. The player
    // ship's current layer sits 2 before the other ship's -1000.
    const Expected expected[] = {
        {&player, 0, 18998}, {&player, 1, -1002}, {&player, 2, -21002}, {m_base.ship, 0, -1000}};
    const std::vector<DrawItem> tiles = ItemsOfKind(kDrawTileLayer);
    ASSERT_EQ(tiles.size(), std::size(expected));
    for (const Expected& e : expected) {
        bool found = false;
        for (const DrawItem& item : tiles) {
            if (item.tileLayer->tileMap == e.map && item.tileLayer->layerIndex == e.layer) {
                EXPECT_EQ(item.order, e.order) << "layer " << e.layer;
                found = true;
            }
        }
        EXPECT_TRUE(found) << "layer " << e.layer;
    }

    const std::vector<DrawItem> hulls = ItemsOfKind(kDrawHull);
    ASSERT_EQ(hulls.size(), 2u);
    for (const DrawItem& hull : hulls) {
        // The player's hull falls between its own current tiles (-1002) and the other ship's
        // (-1000). The other hull, at 999999, comes even after the overlay at 999997.
        EXPECT_EQ(hull.order, hull.hull->tileMap == &player ? -1001 : 999999);
    }
    // The light-map overlay closes the play plane.
    const std::vector<DrawItem> overlay = ItemsOfKind(kDrawLightMapOverlay);
    ASSERT_EQ(overlay.size(), 1u);
    EXPECT_EQ(overlay.front().order, 999997);
}

// Zero hit points alone do not mean destroyed: the object is dropped only if its maximum is above
// zero. The health bars follow the same rule, so the prop keeps its bar too.
TEST_F(VisualizerDrawList, ADestroyedObjectIsGoneButAPropWithoutHitPointsStays)
{
    EnterShips();
    struct Case
    {
        const char* what;
        int32_t maxHitPoints;
        int32_t hitPoints;
        bool listed;
    };
    const Case cases[] = {
        {"destroyed", 10, 0, false},
        {"damaged", 10, 3, true},
        {"prop", 0, 0, true},
    };
    std::vector<const GameObject*> objects;
    for (const Case& c : cases) {
        objects.push_back(&AddObject(c.maxHitPoints, c.hitPoints, 77));
    }
    Step();
    m_visualizer.BuildDrawList();
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The visual has to be visible first; otherwise an item could be absent because of culling
        // and not because the object is destroyed.
        ASSERT_TRUE(m_visualizer.FindGameObjectVisual(objects[i]->m_id)->visible) << cases[i].what;
        const DrawItem* item = FindCharacterItem(objects[i]->m_id);
        EXPECT_EQ(item != nullptr, cases[i].listed) << cases[i].what;
        EXPECT_EQ(HasBar(*objects[i]), cases[i].listed) << cases[i].what;
        if (item != nullptr) {
            EXPECT_EQ(item->order, 77) << cases[i].what;
        }
    }
    EXPECT_TRUE(m_visualizer.GetFrameBarActors().empty());
}

// All three actors have priority 10, or 555 when current, so each expected order has one cause:
// -1030 for the ladder, 555 for being current and a plain 10 for the idle one.
TEST_F(VisualizerDrawList, AClimbingActorGoesBehindTheTilesAndTheCurrentOneUsesItsOwnPriority)
{
    EnterShips();
    Actor& climbing = AddActor(10, 555);
    Actor& current = AddActor(10, 555);
    Actor& idle = AddActor(10, 555);
    std::vector<PathEdge> edges(1);
    edges[0].m_type = PathEdge::kLadder;
    // The cursor holds a pointer to this local vector, which therefore has to live through the
    // step and the building of the list.
    climbing.m_pathCursor.m_edges = &edges;
    climbing.m_pathCursor.m_index = 0;
    // The enemy's turn: the current actor is still drawn as current.
    TurnRecord& turns = test::Turns(World());
    turns.m_turnOrder = {test::TestMission::kPlayerFaction, test::TestMission::kEnemyFaction};
    turns.m_currentFactionIndex = 1;
    turns.m_activeActors = {current.m_id};
    turns.m_currentActorIndex = 0;
    Step();
    m_visualizer.BuildDrawList();

    ASSERT_NE(FindCharacterItem(climbing.m_id), nullptr);
    EXPECT_EQ(FindCharacterItem(climbing.m_id)->order, -1030);
    ASSERT_NE(FindCharacterItem(current.m_id), nullptr);
    EXPECT_EQ(FindCharacterItem(current.m_id)->order, 555);
    ASSERT_NE(FindCharacterItem(idle.m_id), nullptr);
    EXPECT_EQ(FindCharacterItem(idle.m_id)->order, 10);
    EXPECT_EQ(m_visualizer.GetFrameBarActors().size(), 3u);
    // At equal depth the climber sorts before the current layer's tiles (-1000).
    const std::vector<DrawItem>& list = m_visualizer.GetDrawList();
    size_t climber = list.size();
    size_t shipTiles = list.size();
    for (size_t i = 0; i < list.size(); ++i) {
        // Comparing addresses works because GetDrawList and FindCharacterItem refer to the same
        // list, which is not rebuilt in between.
        if (&list[i] == FindCharacterItem(climbing.m_id)) {
            climber = i;
        }
        if (list[i].kind == kDrawTileLayer && list[i].tileLayer->tileMap == m_base.ship) {
            shipTiles = i;
        }
    }
    EXPECT_LT(climber, shipTiles);
}

TEST_F(VisualizerDrawList, EffectsInFrontAtThePlayPlaneVanishUnderTheFog)
{
    EnterShips();
    const std::shared_ptr<ParticleEffect> spark = MakeSpark();
    // The middle of the left room's cell (2, 1): it and its four neighbours are fogged.
    const iVector2 cell{2, 1};
    const iVector2 tile = test::TestWorld::ShipTile(cell);
    spark->GetCommon().position = fpVector2((static_cast<float>(tile.x) + 0.5f) * kTileWidth,
                                            (static_cast<float>(tile.y) + 0.5f) * kTileHeight);
    struct Case
    {
        const char* what;
        float z;
        int32_t ordering;
        bool shownInFog;
        bool revealNeighbour;
        bool shown;
    };
    // The first case is hidden; each later one changes a single condition and is shown. So an
    // effect vanishes only if it is in front, at depth 0, not marked as shown in fog, and none of
    // the five cells is revealed. Depths of both 40 and -40 are tried because it is being off the
    // play plane that counts, not the side.
    const Case cases[] = {
        {"in front, fogged", 0.0f, EffectDefinition::kInFront, false, false, false},
        {"another depth", 40.0f, EffectDefinition::kInFront, false, false, true},
        {"a negative depth", -40.0f, EffectDefinition::kInFront, false, false, true},
        {"behind the tiles", 0.0f, EffectDefinition::kBehindTiles, false, false, true},
        {"shown in fog", 0.0f, EffectDefinition::kInFront, true, false, true},
        {"a neighbour seen", 0.0f, EffectDefinition::kInFront, false, true, true},
    };
    TileMapLayer& layer = *m_base.ship->m_layers.front();
    // Cells are stored row by row: with a width of 12, the right neighbour (3, 1) is at 3 + 1 * 12
    // = 15.
    uint32_t& neighbour = layer.m_cells[static_cast<size_t>(cell.x + 1 + cell.y * layer.m_width)];
    const uint32_t word = neighbour;
    for (const Case& c : cases) {
        // Built from the saved word each time, so a revealed cell does not carry over into the
        // next case.
        neighbour = c.revealNeighbour ? word | TileWord::kRevealed : word;
        EXPECT_EQ(m_visualizer.IsEffectShown(*spark, Entry(c.ordering, 0), c.shownInFog, c.z), c.shown) << c.what;
    }
}

// The two entries differ in their flags: the first is a light and must appear only among the light
// effects, the second is an ordinary one and must appear only in the draw list.
TEST_F(VisualizerDrawList, ALightEntryGoesToTheLightMapNeverIntoTheList)
{
    EnterShips();
    auto definition = std::make_shared<EffectDefinition>();
    definition->m_particleEffects = {Entry(EffectDefinition::kInFront, EffectDefinition::kIsLight),
                                     Entry(EffectDefinition::kBehind, EffectDefinition::kUseSmokeOverlay |
                                                                          EffectDefinition::kScaleToParent)};
    auto entity = std::make_unique<Effect>(definition);
    entity->m_scale = fpVector2(2.0f, 3.0f);
    Effect& effect = Enter(std::move(entity), kOnShip);
    Step();
    EffectVisual& visual = *m_visualizer.FindEffectVisual(effect.m_id);
    // Without assets the renderer has no particles of its own, so the slots are filled by hand in
    // the order of the entries. This comes after the step, and only BuildDrawList follows, which
    // works from these values.
    visual.effectSlots = {MakeSpark(), MakeSpark()};
    visual.position = kOnShip;
    visual.boxOffset = fpVector2(-10.0f, -10.0f);
    visual.boxSize = fpVector2(20.0f, 20.0f);
    m_visualizer.BuildDrawList();

    ASSERT_EQ(m_visualizer.GetFrameLightEffects().size(), 1u);
    EXPECT_EQ(m_visualizer.GetFrameLightEffects().front(), visual.effectSlots[0].get());
    const std::vector<DrawItem> particles = ItemsOfKind(kDrawParticles);
    ASSERT_EQ(particles.size(), 1u);
    const DrawItem& item = particles.front();
    EXPECT_EQ(item.effect, visual.effectSlots[1].get());
    EXPECT_EQ(item.order, -1000000);
    EXPECT_TRUE(item.smokeOverlay);
    EXPECT_FALSE(item.lit);
    // The scale of 2 by 3 is the effect entity's own and applies through kScaleToParent.
    EXPECT_EQ(item.scaleX, 2.0f);
    EXPECT_EQ(item.scaleY, 3.0f);

    // Off the cull rectangle neither list gets it.
    visual.position = fpVector2(9000.0f, 9000.0f);
    m_visualizer.BuildDrawList();
    EXPECT_TRUE(m_visualizer.GetFrameLightEffects().empty());
    EXPECT_TRUE(ItemsOfKind(kDrawParticles).empty());
}

// The lookup goes from a world position to the ship's cell, from the cell to its room number and
// from there to the room's environment. Where a step of this fails, the answer is 0.
TEST_F(VisualizerDrawList, EnvironmentIsTheRoomsUnderTheDrawnPosition)
{
    TileMap& ship = *m_base.ship;
    ship.m_rooms.resize(2);
    ship.m_rooms[1].m_environmentIndex = 3;
    TileMapLayer& layer = *ship.m_layers.front();
    // The right room (cells 5 to 10 of row 1) is room 1; cell (1, 1) names a room
    // the ship does not have.
    for (int32_t x = 5; x <= 10; ++x) {
        // Row 1 starts one layer width into the cells. The room number sits in the bits from
        // kRoomShift up, and OR can set it because these cells name room 0 so far.
        layer.m_cells[static_cast<size_t>(x + layer.m_width)] |= 1u << TileWord::kRoomShift;
    }
    layer.m_cells[static_cast<size_t>(1 + layer.m_width)] |= 7u << TileWord::kRoomShift;
    EnterShips();

    const float shipX = 8.0f * kTileWidth;
    const float row1 = 1.5f * kTileHeight;
    struct Case
    {
        const char* what;
        fpVector2 position;
        int32_t environment;
    };
    // The ship starts at tile 8, so 8 + 6.5 = 14.5 tiles is the middle of its cell 6, in room 1
    // with environment 3. Cell 1 names room 7 while only two rooms exist, so it counts as 0, as
    // does a point 40 tiles along, past the ship's end.
    const Case cases[] = {
        {"right room", {shipX + 6.5f * kTileWidth, row1}, 3},
        {"left room", {shipX + 2.5f * kTileWidth, row1}, 0},
        {"unknown room", {shipX + 1.5f * kTileWidth, row1}, 0},
        {"outside every ship", {shipX + 40.0f * kTileWidth, row1}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_visualizer.GetEnvironmentAt(c.position), c.environment) << c.what;
    }
    // A ship drawn away from where it stands (arriving) is looked up where it is drawn.
    ship.m_referencePosition.x += 600.0f;
    EXPECT_EQ(m_visualizer.GetEnvironmentAt(fpVector2(shipX + 600.0f + 6.5f * kTileWidth, row1)), 3);
    EXPECT_EQ(m_visualizer.GetEnvironmentAt(fpVector2(shipX + 6.5f * kTileWidth, row1)), 0);
}

TEST_F(VisualizerDrawList, AStruckLooseObjectFlashesRedAndFadesBack)
{
    EnterShips();
    auto made = std::make_unique<PhysicalObject>(std::make_shared<PhysicalObjectDefinition>());
    made->m_renderPriority = 33;
    PhysicalObject& object = Enter(std::move(made), kOnShip);
    PhysicalObjectVisual& visual = *m_visualizer.FindPhysicalObjectVisual(object.m_id);
    // An object without a texture is not listed, and no assets are loaded here, so an empty one is
    // put in by hand.
    visual.texture = Texture(std::make_shared<PhysicalTexture>());
    Step();
    ASSERT_TRUE(visual.visible);

    struct Case
    {
        float remaining;
        Color4 colour;
    };
    // A quarter of its hit timer left: a quarter of the way from white to red.
    const Case cases[] = {{0.0f, Color4(1.0f, 1.0f, 1.0f, 1.0f)}, {0.25f, Color4(1.0f, 0.75f, 0.75f, 1.0f)}};
    for (const Case& c : cases) {
        // The list of timers is replaced, so each case has one record with a full time of 1. With
        // 0.25 left, green and blue come to 1 - 0.25 = 0.75 while red stays at 1.
        World().m_entityTimers = {EntityTimerRecord{object.m_id, c.remaining, 1.0f}};
        m_visualizer.BuildDrawList();
        const std::vector<DrawItem> sprites = ItemsOfKind(kDrawSprite);
        ASSERT_EQ(sprites.size(), 1u);
        EXPECT_EQ(sprites.front().order, 33);
        EXPECT_EQ(sprites.front().texture, &visual.texture);
        EXPECT_EQ(sprites.front().transform, &visual.transform);
        EXPECT_EQ(sprites.front().colour, c.colour.ToPackedRGBA8()) << c.remaining;
    }
    // Without a texture nothing is listed for it.
    visual.texture = Texture();
    m_visualizer.BuildDrawList();
    EXPECT_TRUE(ItemsOfKind(kDrawSprite).empty());
}

// The beam's order of -1003 puts it before both ships' current tiles at -1002 and -1000. Its ends
// are the two objects, 300 apart in x, and the item points at the renderer's own link.
TEST_F(VisualizerDrawList, AShieldBeamIsListedWhileItsEndsBoxMeetsTheView)
{
    EnterShips();
    const GameObject& generator = AddObject(10, 10, 0);
    GameObject& covered = AddObject(10, 10, 0);
    covered.m_physics.SetPosition(kOnShip + fpVector2(300.0f, 0.0f));
    const std::vector<std::pair<uint32_t, uint32_t>> pairs = {{generator.m_id, covered.m_id}};
    m_visualizer.SetShieldPairs(&pairs);
    Step();
    m_visualizer.BuildDrawList();
    const std::vector<DrawItem> beams = ItemsOfKind(kDrawShieldBeam);
    ASSERT_EQ(beams.size(), 1u);
    EXPECT_EQ(beams.front().order, -1003);
    EXPECT_EQ(beams.front().shieldBeam, &m_visualizer.GetShieldLinks().front());

    // The view moved past both ends: the link stays, the item goes.
    World().m_tacticsCamera.m_view.m_visibleRect = fpRect(5000.0f, 0.0f, 1600.0f, 900.0f);
    Step();
    m_visualizer.BuildDrawList();
    EXPECT_EQ(m_visualizer.GetShieldLinks().size(), 1u);
    EXPECT_TRUE(ItemsOfKind(kDrawShieldBeam).empty());
    // The renderer outlives this test body but the local pairs do not, so its pointer to them is
    // taken back.
    m_visualizer.SetShieldPairs(nullptr);
}

// A NaN compares false with every number, which would break the ordering that sorting relies on.
// The renderer therefore has to replace it before the list is sorted.
TEST_F(VisualizerDrawList, ADepthThatIsNotANumberIsDrawnAtZeroAndReportedOnce)
{
    test::LogCapture log;
    EnterShips();
    GameObject& object = AddObject(10, 10, 5);
    Step();
    // Written after the step, directly into the character, and no other step runs before the lists
    // are built.
    World().m_characterSimulator->FindCharacterState(object.m_id)->character->position.z =
        std::numeric_limits<float>::quiet_NaN();
    m_visualizer.BuildDrawList();
    // The second build meets the same NaN again and must stay silent about it.
    m_visualizer.BuildDrawList();
    ASSERT_NE(FindCharacterItem(object.m_id), nullptr);
    EXPECT_EQ(FindCharacterItem(object.m_id)->z, 0.0f);
    size_t reports = 0;
    for (const std::string& line : log.m_lines) {
        // The space after the number keeps a longer id from matching: id 1 is not found in "Entity
        // 12 ".
        if (line.find("Entity " + std::to_string(object.m_id) + " ") != std::string::npos) {
            ++reports;
        }
    }
    EXPECT_EQ(reports, 1u);
    // The list is still in order.
    const std::vector<DrawItem>& list = m_visualizer.GetDrawList();
    // No item may sort before the one ahead of it; equal neighbours are allowed.
    for (size_t i = 1; i < list.size(); ++i) {
        EXPECT_FALSE(DrawItemLess(list[i], list[i - 1])) << i;
    }
}

} // namespace
} // namespace zov
