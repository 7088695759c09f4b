/*
 * Checks the mini map from the single cell up to the whole interface: which piece a cell shows,
 * when a ship's image is redrawn, how icons and the camera frame are placed, and how the menu
 * switches between small, big and hidden. Tests put ships and objects into a bare world, build a
 * renderer or menu over it, and step it by hand. The renderer learns of objects when it is made or
 * through the world's added and removed signals, so a test that changes the world later emits
 * those signals itself. Recording batches and fake targets stand in for drawing.
 */
#include "Frame.h"
#include "FrameTime.h"
#include "LogCapture.h"
#include "MenuItemDesc.h"
#include "MiniMapFixture.h"
#include "MiniMapMenu.h"
#include "MiniMapRenderer.h"
#include "MiniMapTileImage.h"
#include "PointerState.h"
#include "RenderContext.h"
#include "ScreenTable.h"
#include "SettingsHandler.h"
#include "Sprite.h"
#include "TacticsHudEnvironment.h"
#include "TacticsUI.h"
#include "UserInput.h"
#include "UserInterfaceAccess.h"
#include "Variant.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zov {
namespace {

// Sets "Game.Minimap" for the test, making the settings when none exist.
class ScopedMinimapSetting
{
public:
    // The settings are one shared instance. The object notes whether it made that instance,
    // because only then may its destructor take it down again.
    explicit ScopedMinimapSetting(bool on)
    {
        if (SettingsHandler::TryGet() == nullptr) {
            SettingsHandler::CreateInstance();
            m_owns = true;
        }
        SettingsHandler& settings = *SettingsHandler::TryGet();
        // Both settings are registered before a value is set, since the menu and the renderer are
        // made after this and may ask for them.
        settings.Register("Game.Minimap", "", Variant(true), SettingsTemporary, SettingsInternal);
        settings.Register("Minimap.PanSpeed", "", Variant(800.0f), SettingsTemporary, SettingsInternal);
        settings.SetValue("Game.Minimap", on);
    }
    ~ScopedMinimapSetting()
    {
        if (m_owns) {
            SettingsHandler::DestroyInstance();
        } else {
            // An instance that was there before stays alive for its owner, with the setting back
            // at its registered default of true.
            SettingsHandler::TryGet()->SetValue("Game.Minimap", true);
        }
    }
    // A copy would carry m_owns along, and the shared instance would then be destroyed twice.
    ScopedMinimapSetting(const ScopedMinimapSetting&) = delete;
    ScopedMinimapSetting& operator=(const ScopedMinimapSetting&) = delete;

    // Changes the setting under a living menu; the tests expect the menu to follow without an
    // update.
    void Set(bool on) { SettingsHandler::TryGet()->SetValue("Game.Minimap", on); }

private:
    bool m_owns = false;
};

// A renderer made in code over the world, at the rectangle.
std::shared_ptr<MiniMapRenderer> MakeRenderer(test::TacticsHudEnvironment& environment, const fpRect& rect)
{
    // The renderer gathers the icons of objects already in the world while it is being made.
    // Objects added later need an EntityAdded signal to get an icon.
    MenuItemDesc desc;
    desc.name = "mapui_test";
    auto renderer = std::make_shared<MiniMapRenderer>(environment.Components(), nullptr, desc, SpriteRef());
    renderer->SetPosition(rect);
    return renderer;
}

TEST(MiniMapImage, EachCellShowsThePieceItsRevealBitsAndNeighboursGive)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> rows;
        MiniMapCell expected; // of the middle cell
    };
    using P = MiniMapPiece;
    // The first string is the top row, and fog counts as a closed neighbour. Open space becomes a
    // corner when two sides that meet are closed; one, three or two opposite ones give nothing.
    // The plain corner is closed below and right. In the result the first flag mirrors it left to
    // right and the second top to bottom, so "closed above and right" gives false, true.
    const Case cases[] = {
        {"fog all around", {"...", "...", "..."}, {P::Filled, false, false}},
        {"fog beside a seen cell", {"...", "..r", "..."}, {P::Inner, false, false}},
        {"seen room", {"...", ".r.", "..."}, {P::Inner, false, false}},
        {"seen wall", {"...", ".#.", "..."}, {P::Filled, false, false}},
        {"seen platform", {"...", ".p.", "..."}, {P::Platform, false, false}},
        {"seen ladder", {"...", ".l.", "..."}, {P::Ladder, false, false}},
        {"open space, nothing closed", {"ooo", "ooo", "ooo"}, {P::None, false, false}},
        {"open space, one closed neighbour", {"ooo", "ooo", "o.o"}, {P::None, false, false}},
        {"open space, closed above and below", {"o.o", "ooo", "o.o"}, {P::None, false, false}},
        {"open space, closed left and right", {"ooo", ".o.", "ooo"}, {P::None, false, false}},
        {"open space, three closed", {"o.o", ".o.", "ooo"}, {P::None, false, false}},
        {"corner, closed below and right", {"ooo", "oo.", "o.o"}, {P::SlopeOuter, false, false}},
        {"corner, closed above and left", {"o.o", ".oo", "ooo"}, {P::SlopeOuter, true, true}},
        {"corner, closed above and right", {"o.o", "oo.", "ooo"}, {P::SlopeOuter, false, true}},
        {"corner with bit 25", {"ooo", "oW.", "o.o"}, {P::SlopeInner, false, false}},
        {"corner with bit 24", {"ooo", "oP.", "o.o"}, {P::SlopePlatform, false, false}},
        {"corner with bit 10", {"ooo", "oL.", "o.o"}, {P::Ladder, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto layer = test::MakeMiniMapLayer(c.rows);
        EXPECT_EQ(ClassifyMiniMapCell(*layer, 1, 1), c.expected);
    }
    // A fogged cell on the grid's border is never the closed filling.
    const auto edge = test::MakeMiniMapLayer({"...", "...", "..."});
    // With nothing beyond the border the cell cannot count as enclosed by fog, so it gets the
    // inner piece.
    EXPECT_EQ(ClassifyMiniMapCell(*edge, 0, 1).piece, MiniMapPiece::Inner);
    // Column 3 lies outside the three columns of the grid and gives no piece.
    EXPECT_EQ(ClassifyMiniMapCell(*edge, 3, 1).piece, MiniMapPiece::None);
}

// Base for the tests over a world with ships and objects. The fixture owns what it adds and keeps
// a second list of plain pointers, so that each entity is taken out of the registry before its
// owner destroys it.
class MiniMapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The switches are read here, so a derived fixture must fill m_switches in its
        // constructor, which runs before SetUp.
        m_environment = std::make_unique<test::TacticsHudEnvironment>("MiniMapTest", m_world, m_switches);
    }
    void TearDown() override
    {
        // The owners in m_ships and m_objects are still alive at this point. The environment goes
        // next, while the world it was built over still exists.
        for (auto* entity : m_entities) {
            m_world.GetRegistry().Erase(*entity);
        }
        m_environment.reset();
    }
    TileMap& AddShip(uint32_t id, const std::vector<std::string>& rows, const fpVector2& position)
    {
        // The vector holds pointers, so the returned reference stays good when later ships make
        // the vector grow.
        m_ships.push_back(test::MakeMiniMapShip(m_world, id, rows, position));
        m_entities.push_back(m_ships.back().get());
        return *m_ships.back();
    }
    GameObject& AddObject(uint32_t id, uint32_t map, const fpVector2& position, const char* icon, bool isStatic)
    {
        m_objects.push_back(test::MakeMiniMapObject(m_world, id, map, position, icon, isStatic));
        m_entities.push_back(m_objects.back().get());
        return *m_objects.back();
    }
    void SetView(const fpRect& view) { m_world.m_tacticsCamera.m_view.m_visibleRect = view; }

    // Switch text in XML form, handed to the environment; empty unless a derived fixture sets it.
    std::string m_switches;
    WorldState m_world{nullptr};
    std::unique_ptr<test::TacticsHudEnvironment> m_environment;
    std::vector<std::unique_ptr<TileMap>> m_ships;
    std::vector<std::unique_ptr<GameObject>> m_objects;
    // A test that erases an entity from the registry itself must also drop it from this list, or
    // TearDown would erase it again.
    std::vector<Entity*> m_entities;
};

TEST_F(MiniMapTest, AStaticIconIsDrawnIntoTheImageAndNotAmongTheFrameIcons)
{
    // The crate stands in the seen room; the second one in the closed fog.
    TileMap& ship = AddShip(1, {"oooooooo", "o#rr...o", "o#rr...o", "o#rr...o", "oooooooo"}, fpVector2(0.0f, 0.0f));
    // At 120 x 60 units a tile, (300, 170) falls into column 2 of row 2, a seen room. The second
    // crate at (660, 180) is in column 5 of row 3, with fog on all sides.
    const GameObject& crate = AddObject(2, 1, fpVector2(300.0f, 170.0f), "Textures/Minimap/icon_crate", true);
    AddObject(3, 1, fpVector2(660.0f, 180.0f), "Textures/Minimap/icon_crate", true);
    m_world.m_tacticsCamera.m_manualCamera = false;
    test::FakeMiniMapTarget target;
    m_environment->Interface().SetMiniMapRenderTargets(&target, nullptr);
    auto renderer = MakeRenderer(*m_environment, fpRect(0.0f, 0.0f, 360.0f, 180.0f));
    EXPECT_TRUE(renderer->GetIcons().empty());
    // Both crates are listed, the fogged one too: the fog is looked at when the image is drawn,
    // not when the icons are gathered.
    ASSERT_EQ(renderer->GetStaticIcons().size(), 2u);

    renderer->Update(FrameTime{1.0f / 60.0f, 0.0, false});
    // An update alone does not touch the image; drawing is left to RedrawTileMaps.
    EXPECT_EQ(target.m_binds, 0);
    test::IconRecordingBatch batch;
    RenderContext context;
    context.screenIndex = -1;
    context.quads = &batch;
    renderer->RedrawTileMaps(context);
    ASSERT_EQ(renderer->GetTileMaps().size(), 1u);
    EXPECT_EQ(renderer->GetTileMaps()[0].target, &target);
    EXPECT_EQ(target.m_binds, 1);
    // The redraw marks the fog change as dealt with, which is why the second redraw further down
    // has nothing to do.
    EXPECT_FALSE(ship.m_fogChanged);
    // Only the crate in the seen room, bottom centre on its spot of the image.
    ASSERT_EQ(batch.m_drawn.size(), 1u);
    const fpVector2 texels = renderer->GetTileMaps()[0].texelsPerTile;
    // Dividing by the tile size gives the place in tiles, and texels per tile turn that into image
    // texels: x = 300 is 2.5 tiles from the left.
    EXPECT_FLOAT_EQ(batch.m_drawn[0].position.x, crate.m_physics.GetPosition().x / 120.0f * texels.x);
    EXPECT_FLOAT_EQ(batch.m_drawn[0].position.y, crate.m_physics.GetPosition().y / 60.0f * texels.y);

    // Unchanged fog: nothing is drawn again.
    batch.m_drawn.clear();
    renderer->RedrawTileMaps(context);
    EXPECT_EQ(target.m_binds, 1);
    EXPECT_TRUE(batch.m_drawn.empty());
}

TEST_F(MiniMapTest, AThirdTileMapGetsNoImageAndIsLoggedOnce)
{
    AddShip(1, {"ooo", "oro", "ooo"}, fpVector2(0.0f, 0.0f));
    AddShip(2, {"ooo", "oro", "ooo"}, fpVector2(1000.0f, 0.0f));
    AddShip(3, {"ooo", "oro", "ooo"}, fpVector2(2000.0f, 0.0f));
    // Two images for three ships, so one ship must go without.
    test::FakeMiniMapTarget first;
    test::FakeMiniMapTarget second;
    m_environment->Interface().SetMiniMapRenderTargets(&first, &second);
    auto renderer = MakeRenderer(*m_environment, fpRect(0.0f, 0.0f, 360.0f, 180.0f));
    renderer->Update(FrameTime{1.0f / 60.0f, 0.0, false});
    test::LogCapture log;
    test::IconRecordingBatch batch;
    RenderContext context;
    context.screenIndex = -1;
    context.quads = &batch;
    // Several redraws, because the message must come once and not again in each frame in which the
    // third ship still has no image.
    for (int frame = 0; frame < 3; ++frame) {
        renderer->RedrawTileMaps(context);
    }
    const auto& maps = renderer->GetTileMaps();
    ASSERT_EQ(maps.size(), 3u);
    EXPECT_NE(maps[0].target, nullptr);
    EXPECT_NE(maps[1].target, nullptr);
    EXPECT_EQ(maps[2].target, nullptr);
    // Two binds over three redraws: each image is drawn once and then left alone, as the fog does
    // not change.
    EXPECT_EQ(first.m_binds + second.m_binds, 2);
    size_t logged = 0;
    for (const std::string& line : log.m_lines) {
        logged += line.find("no image left") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(logged, 1u);
    // The first ship leaves: its image goes to the third.
    m_world.GetRegistry().Erase(*m_ships[0]);
    // Taken out of the list by hand, since the ship is already erased from the registry.
    m_entities.erase(m_entities.begin());
    // This signal is how the renderer hears that the ship is gone. The ship object itself still
    // lives in m_ships, so the reference passed on is valid.
    m_world.EntityRemoved.Emit(*m_ships[0]);
    renderer->RedrawTileMaps(context);
    ASSERT_EQ(renderer->GetTileMaps().size(), 2u);
    EXPECT_NE(renderer->GetTileMaps()[1].target, nullptr);
}

TEST_F(MiniMapTest, IconsAreOrderedByKindAndLeaveWithTheirObject)
{
    GameObject& plain = AddObject(5, 0, fpVector2(0.0f, 0.0f), "Textures/Minimap/icon_door", false);
    auto renderer = MakeRenderer(*m_environment, fpRect(0.0f, 0.0f, 360.0f, 180.0f));
    EXPECT_EQ(MiniMapRenderer::GetIconOrder(plain), 1);
    ASSERT_EQ(renderer->GetIcons().size(), 1u);
    // The object is still in the registry and alive; the signal alone removes the icon.
    m_world.EntityRemoved.Emit(plain);
    EXPECT_TRUE(renderer->GetIcons().empty());
    // A name that finds no texture gives no icon.
    GameObject& missing = AddObject(6, 0, fpVector2(0.0f, 0.0f), "Textures/Minimap/no_such_icon", false);
    m_world.EntityAdded.Emit(missing);
    EXPECT_TRUE(renderer->GetIcons().empty());
}

// Turns pixel snap on for the whole fixture. This has to happen in the constructor, because SetUp
// hands the switches to the environment.
class MiniMapSnapTest : public MiniMapTest
{
protected:
    MiniMapSnapTest() { m_switches = "<MiniMapPixelSnap>true</MiniMapPixelSnap>"; }
};

TEST_F(MiniMapSnapTest, WithPixelSnapIconsMoveInTwentyUnitSteps)
{
    auto renderer = MakeRenderer(*m_environment, fpRect(0.0f, 0.0f, 360.0f, 180.0f));
    // Each coordinate goes to the nearest multiple of 20, with halves going away from zero: 29 is
    // 1.45 steps and gives 20, 31 is 1.55 steps and gives 40, and -10 is half a step and gives
    // -20, while -9 gives 0.
    const struct
    {
        float in;
        float out;
    } cases[] = {{0.0f, 0.0f},   {9.9f, 0.0f},     {10.0f, 20.0f}, {29.0f, 20.0f},
                 {31.0f, 40.0f}, {-10.0f, -20.0f}, {-9.0f, 0.0f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(renderer->SnapPoint(fpVector2(c.in, c.in)).x, c.out) << c.in;
        EXPECT_FLOAT_EQ(renderer->SnapPoint(fpVector2(c.in, c.in)).y, c.out) << c.in;
    }
    // Drawn: an icon walking 1 unit a step keeps its place for 20 units, then jumps 3
    // map units (20 x 0.15 at scale 1).
    AddShip(1, {"rrrrrr", "rrrrrr", "rrrrrr"}, fpVector2(0.0f, 0.0f));
    GameObject& walker = AddObject(2, 1, fpVector2(200.0f, 120.0f), "Textures/Minimap/icon_crew", false);
    m_world.EntityAdded.Emit(walker);
    renderer->SetScale(1.0f);
    SetView(fpRect(0.0f, 0.0f, 600.0f, 300.0f));
    std::vector<float> xs;
    for (float x = 200.0f; x < 240.0f; x += 1.0f) {
        // The position is set directly, without a signal, so the icon must pick it up from the
        // object at the next update or draw.
        walker.m_physics.SetPosition(fpVector2(x, 120.0f));
        renderer->Update(FrameTime{1.0f / 60.0f, 0.0, false});
        test::IconRecordingBatch batch;
        RenderContext context;
        context.screenIndex = -1;
        context.quads = &batch;
        renderer->Render(context);
        // The batch records all quads of the map, so the walker's icon is picked out by its
        // texture.
        const PhysicalTexture* icon =
            m_environment->Assets()
                .FindTexture(const_string_range(std::string_view("Textures/Minimap/icon_crew")))
                .texture.get();
        std::vector<float> drawn;
        for (const auto& d : batch.m_drawn) {
            if (d.texture == icon) {
                drawn.push_back(d.position.x);
            }
        }
        // Exactly one icon per frame; otherwise the list of places would no longer match the steps
        // of the walk.
        ASSERT_EQ(drawn.size(), 1u);
        xs.push_back(drawn[0]);
    }
    for (size_t i = 1; i < xs.size(); ++i) {
        const float step = xs[i] - xs[i - 1];
        // Standing still or one full jump to the right are the two allowed outcomes; a partial
        // move or a step back fails.
        EXPECT_TRUE(step == 0.0f || std::abs(step - 3.0f) < 1e-3f) << i << " " << step;
    }
    // From 200 to 239 the snapped place goes from 200 over 220 (from 210 on) to 240 (from 230 on).
    // That makes two jumps of 3 map units.
    EXPECT_NEAR(xs.back() - xs.front(), 6.0f, 1e-3f);
}

TEST_F(MiniMapTest, TheBigMapOpenedWhileFollowingKeepsTheCameraFrameFiftyUnitsInside)
{
    const fpRect big(240.0f, 120.0f, 1440.0f, 780.0f);
    auto renderer = MakeRenderer(*m_environment, big);
    renderer->SetScale(1.0f);
    SetView(fpRect(0.0f, 0.0f, 1920.0f, 1080.0f));
    // The pan centre far to the right and below: the frame would lie outside the map.
    for (const fpVector2 centre : {fpVector2(-9000.0f, -9000.0f), fpVector2(9000.0f, 9000.0f)}) {
        // Goes back to the small map and turns following on first, because the pull towards the
        // camera frame is tested on the change from small to big.
        renderer->SetBigMode(false);
        renderer->SetFollowing(true);
        renderer->SetPanCentre(centre);
        renderer->SetBigMode(true);
        const fpVector2 origin = renderer->GetOrigin(big);
        const float unit = renderer->GetUnit();
        const fpRect& view = m_world.m_tacticsCamera.m_view.m_visibleRect;
        // Turns the camera's world rectangle into map coordinates: scaled by the unit, then
        // shifted by the origin.
        const float left = view.x * unit + origin.x;
        const float top = view.y * unit + origin.y;
        const float right = left + view.w * unit;
        const float bottom = top + view.h * unit;
        // With the rectangle above, the frame must lie between 290 and 1630 across and between 170
        // and 850 down. The small tolerance allows for float rounding.
        EXPECT_GE(left, big.x + 50.0f - 1e-3f);
        EXPECT_GE(top, big.y + 50.0f - 1e-3f);
        EXPECT_LE(right, big.x + big.w - 50.0f + 1e-3f);
        EXPECT_LE(bottom, big.y + big.h - 50.0f + 1e-3f);
        // Pulled only as far as needed: one edge touches the margin.
        EXPECT_TRUE(std::abs(left - (big.x + 50.0f)) < 1e-2f || std::abs(right - (big.x + big.w - 50.0f)) < 1e-2f);
    }
}

class MiniMapMenuTest : public MiniMapTest
{
protected:
    // The total time stays at 0.0, so whatever changes in the menu over these steps comes from the
    // step length alone.
    static void Step(MiniMapMenu& menu, float seconds) { menu.Update(FrameTime{seconds, 0.0, false}); }
};

TEST_F(MiniMapMenuTest, TheActionSwapsSmallAndBigOrNothingAndBigAsTheSettingSays)
{
    {
        // Each half has its own block, so the menu is destroyed first and its setting after it,
        // before the next pair is made.
        ScopedMinimapSetting setting(true);
        MiniMapMenu menu(m_environment->Components());
        ASSERT_NE(menu.GetRenderer(), nullptr);
        EXPECT_TRUE(menu.IsSmallMapShown());
        EXPECT_FALSE(menu.GetRenderer()->IsBigMode());
        menu.Toggle();
        EXPECT_FALSE(menu.IsSmallMapShown());
        EXPECT_FALSE(menu.IsHidden());
        EXPECT_TRUE(menu.GetRenderer()->IsBigMode());
        menu.Toggle();
        EXPECT_TRUE(menu.IsSmallMapShown());
        // The setting going off while the big map is open hides everything at once.
        menu.Toggle();
        // No update follows before the checks, so the menu has to react to the changed value
        // itself.
        setting.Set(false);
        EXPECT_TRUE(menu.IsHidden());
        EXPECT_FALSE(menu.IsBigOpen());
    }
    {
        // With the setting off the action goes between hidden and big; the small map is left out.
        ScopedMinimapSetting setting(false);
        MiniMapMenu menu(m_environment->Components());
        EXPECT_TRUE(menu.IsHidden());
        menu.Toggle();
        EXPECT_FALSE(menu.IsHidden());
        EXPECT_TRUE(menu.IsBigOpen());
        EXPECT_FALSE(menu.IsSmallMapShown());
        menu.Toggle();
        EXPECT_TRUE(menu.IsHidden());
    }
}

TEST_F(MiniMapMenuTest, ABlockedBigMapClosesAtOnceAndStaysShut)
{
    ScopedMinimapSetting setting(true);
    MiniMapMenu menu(m_environment->Components());
    menu.Toggle();
    ASSERT_TRUE(menu.IsBigOpen());
    // Blocking also closes a map that is already open, and with the setting on the small map takes
    // its place.
    menu.SetBigMapBlocked(true);
    EXPECT_TRUE(menu.IsSmallMapShown());
    // While the block lasts the action is refused and the small map stays.
    menu.Toggle();
    EXPECT_TRUE(menu.IsSmallMapShown());
    menu.SetBigMapBlocked(false);
    // Lifting the block must not open the map by itself: if it did, this Toggle would close it and
    // the last check would fail.
    menu.Toggle();
    EXPECT_TRUE(menu.IsBigOpen());
}

TEST_F(MiniMapMenuTest, AFadeRequestReachesAlphaZeroWithinHalfASecondAndRefusesInput)
{
    ScopedMinimapSetting setting(true);
    MiniMapMenu menu(m_environment->Components());
    menu.Toggle();
    ASSERT_TRUE(menu.IsBigOpen());
    menu.SetFadeOut(true);
    // 30 steps of 1/60 second are the half second within which the fade must be complete.
    for (int frame = 0; frame < 30; ++frame) {
        Step(menu, 1.0f / 60.0f);
    }
    ASSERT_NE(menu.GetSprite(), nullptr);
    EXPECT_FLOAT_EQ(menu.GetSprite()->color.a, 0.0f);
    ASSERT_NE(menu.GetMapFrame(), nullptr);
    // The frame's colour is packed into one integer with alpha in the top byte, hence the shift.
    // Sprite, frame and map each carry their own alpha, so all three are checked.
    EXPECT_EQ(menu.GetMapFrame()->color >> 24, 0u);
    EXPECT_FLOAT_EQ(menu.GetRenderer()->GetMapAlpha(), 0.0f);
    // Faded out, cancel no longer closes the big map.
    UserInput input;
    input.Press("menu_cancel", true);
    // The menu does not take the press while it is faded out, and the big map stays open behind
    // the fade.
    EXPECT_FALSE(menu.HandleInput(input));
    EXPECT_TRUE(menu.IsBigOpen());
    // Back in at the same rate.
    menu.SetFadeOut(false);
    for (int frame = 0; frame < 30; ++frame) {
        Step(menu, 1.0f / 60.0f);
    }
    EXPECT_FLOAT_EQ(menu.GetSprite()->color.a, 1.0f);
    UserInput again;
    again.Press("menu_cancel", true);
    // Once faded in, the same press is taken and leads from the big map back to the small one.
    EXPECT_TRUE(menu.HandleInput(again));
    EXPECT_TRUE(menu.IsSmallMapShown());
}

TEST_F(MiniMapMenuTest, TheSecondScreenModeNeedsASecondScreen)
{
    // SetUp built an environment without this switch. It is released first, because a plain
    // assignment would build the new one while the old one still existed over the same world.
    m_environment.reset();
    m_environment = std::make_unique<test::TacticsHudEnvironment>(
        "MiniMapTest", m_world, "<MiniMapHideWhenScreensOverlaid>true</MiniMapHideWhenScreensOverlaid>");
    ScopedMinimapSetting setting(true);
    // The test only means something with a single screen, so it stops here if there are more.
    ASSERT_EQ(GetScreenCount(), 1u);
    SetScreensOverlaid(false);
    MiniMapMenu menu(m_environment->Components());
    Step(menu, 1.0f / 60.0f);
    // The switch is on and the screens are not overlaid, yet with one screen the small map stays
    // where it is.
    EXPECT_FALSE(menu.IsOnSecondaryScreen());
    EXPECT_TRUE(menu.IsSmallMapShown());
}

TEST_F(MiniMapMenuTest, TheInterfaceQueriesFollowTheMenu)
{
    ScopedMinimapSetting setting(true);
    test::UserInterfaceAccess ui(m_environment->Components(), m_world);
    ui.Init(nullptr, nullptr);
    EXPECT_FALSE(ui.IsMiniMapShown());
    EXPECT_FALSE(ui.IsMiniMapReady());
    // Before this first update both queries answer false. The tactics bar and its mini map menu
    // are looked up after it.
    ui.Update(FrameTime{1.0f / 60.0f, 0.0, false});
    ASSERT_NE(ui.GetTacticsBar(), nullptr);
    MiniMapMenu* menu = ui.GetTacticsBar()->GetMiniMapMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(ui.IsMiniMapShown());
    EXPECT_TRUE(ui.IsMiniMapReady());
    // With the big map open the mini map still counts as shown but no longer as ready, and the map
    // view query stays false.
    menu->Toggle();
    EXPECT_TRUE(ui.IsMiniMapShown());
    EXPECT_FALSE(ui.IsMiniMapReady());
    EXPECT_FALSE(ui.IsMapViewOpen());
    // The big map is still open here, so this also covers the setting going off under it: both
    // queries turn false without another update.
    setting.Set(false);
    EXPECT_FALSE(ui.IsMiniMapShown());
    EXPECT_FALSE(ui.IsMiniMapReady());
}

} // namespace
} // namespace zov
