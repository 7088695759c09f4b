#include "Visualizer.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "Color4.h"
#include "FrameTime.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "Projectile.h"
#include "Letterbox.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SettingsHandler.h"
#include "Variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace zov {
namespace {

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
        std::optional<float> band;
    } cases[] = {
        {1080.0f, 2.35f, 0.0f, 131.0f},      // (1080 - 1920 / 2.35) / 2 = 131.49
        {1080.0f, 2.35f, 0.05f, 185.0f},     // + 0.05 x 1080
        {1080.0f, 16.0f / 9.0f, 0.0f, 0.0f}, // the screen's own aspect: no bar
        {0.0f, 2.35f, 0.0f, std::nullopt},   // a minimised window: no tip this frame
        {-4.0f, 2.35f, 0.0f, std::nullopt},  // nor a negative height
        {1080.0f, 0.0f, 0.0f, std::nullopt}, // no aspect to size the bands by
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Visualizer::GetTipBandHeight(MakeLayout(c.visibleHeight), c.aspect, c.safeArea), c.band)
            << c.visibleHeight << " " << c.aspect << " " << c.safeArea;
    }
}

TEST(VisualizerTipBands, TheBandsFollowTheLetterboxAspectNotItsEasing)
{
    SettingsHandler& settings = SettingsHandler::CreateInstance();
    const auto declare = [&](const char* key, float value) {
        settings.Register(key, "", Variant(Variant::Value(value)), 0, 0);
    };
    declare("Visualizer.LetterBoxingAspectRatio", 2.35f);
    declare("Visualizer.LetterBoxingAspectRatioThick", 2.7f);
    declare("Visualizer.LetterBoxingEaseTime", 1.0f);
    declare("Screen.SafeAreaScale", 0.0f);
    const ScreenLayout layout = MakeLayout(1080.0f);

    Letterbox letterbox;
    letterbox.SetMode(1);
    letterbox.Update(FrameTime{.m_step = 0.25f});
    const float easing = letterbox.GetBarHeight(layout);
    EXPECT_GT(easing, 0.0f);
    EXPECT_LT(easing, 131.0f);
    EXPECT_EQ(Visualizer::GetTipBandHeight(layout, letterbox.GetCurrentAspect(), 0.0f), 131.0f);
    SettingsHandler::DestroyInstance();
}

TEST(VisualizerFlightPaths, APathLongerThanItsSightLineEndsTransparentAtThatLength)
{
    const Color4 white{1.0f, 1.0f, 1.0f, 1.0f};
    auto path = [](std::initializer_list<fpVector2> positions) {
        std::vector<ProjectilePathPoint> points;
        for (const fpVector2& p : positions) {
            points.push_back({0.0f, p});
        }
        return points;
    };
    std::vector<Visualizer::FlightPathPoint> line;

    // 300 units of path seen for 150: cut halfway along the second segment.
    EXPECT_TRUE(Visualizer::BuildFlightPath(path({{0, 0}, {100, 0}, {100, 200}}), white, 150.0f, line));
    ASSERT_EQ(line.size(), 3u);
    EXPECT_EQ(line[0].color, white.ToPackedRGBA8());
    EXPECT_EQ(line[2].position, fpVector2(100.0f, 50.0f));
    EXPECT_EQ(line[2].color, 0u);
    // Faded by 1 - (100 / 150)^4 at the corner.
    Color4 faded = white;
    faded.a = 1.0f - std::pow(100.0f / 150.0f, 4.0f);
    EXPECT_EQ(line[1].color, faded.ToPackedRGBA8());

    // A shorter path is not cut; points closer than 1 unit to the last kept one drop out.
    EXPECT_FALSE(Visualizer::BuildFlightPath(path({{0, 0}, {0.5f, 0}, {1.0f, 0}, {40, 0}}), white, 150.0f, line));
    ASSERT_EQ(line.size(), 2u);
    EXPECT_EQ(line[1].position, fpVector2(40.0f, 0.0f));

    EXPECT_FALSE(Visualizer::BuildFlightPath({}, white, 150.0f, line));
    EXPECT_TRUE(line.empty());
}

TEST(VisualizerHealthBars, TheObjectsOwnStateDecidesWhetherItHasABar)
{
    const struct
    {
        const char* what;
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
        object->m_hitPoints = c.hitPoints;
        object->m_state = c.state;
        EXPECT_EQ(Visualizer::ShowsHealthBar(*object), c.shown) << c.what;
    }
}

} // namespace
} // namespace zov
