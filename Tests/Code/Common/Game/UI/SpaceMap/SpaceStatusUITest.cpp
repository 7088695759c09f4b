/*
 * Exercises the space map overlay: quest pointers that live only while they are asked for, effects
 * that end by themselves, the briefing's header against its bubble, and the briefing's two
 * callbacks. Each test builds its own BriefingEnvironment and hands its components, context and
 * world to a SpaceStatusUI, so sounds and node positions are read back from the environment. Time
 * passes only through Update, and a pointer request has to be repeated between two updates to keep
 * its pointer.
 */
#include "BriefingEnvironment.h"
#include "EncounterDescription.h"
#include "LogCapture.h"
#include "MissionDescriptionScreen.h"
#include "MissionHeader.h"
#include "Pointer.h"
#include "SpaceStatusUI.h"
#include "UserInput.h"
#include "SpaceWorldAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace zov {
namespace {

using test::BriefingEnvironment;

// The request list is not emptied between updates, so callers compare running totals over a whole
// test and not the sounds of one frame.
size_t CountSounds(const GameContext& context, const char* name)
{
    return static_cast<size_t>(std::count_if(context.m_soundRequests.begin(), context.m_soundRequests.end(),
                                             [name](const SoundRequest& r) { return std::string(r.m_name.c_str()) == name; }));
}

// The map rules ask for each quest's pointer every update.
TEST(SpaceStatusUI, EachQuestHasItsOwnPointerWhoseSoundPlaysOnlyWhenItAppears)
{
    BriefingEnvironment env("status_pointers");
    SpaceStatusUI overlay(env.Components(), &env.Context(), &env.World());
    const fpVector2 node = env.Node(2).position;
    overlay.ShowQuestPointer("quest_a", node, "brief_pointer");
    overlay.ShowQuestPointer("quest_b", node, "brief_pointer");
    EXPECT_EQ(overlay.GetPointerCount(), 2u);
    EXPECT_EQ(CountSounds(env.Context(), "show_pointer"), 2u);

    // This update uses up both requests made above. Asking again before the next update keeps the
    // pointers, so the sound count stays at 2 although quest_a moves to another node.
    overlay.Update(BriefingEnvironment::Step());
    overlay.ShowQuestPointer("quest_a", env.Node(3).position, "brief_pointer");
    overlay.ShowQuestPointer("quest_b", node, "brief_pointer");
    EXPECT_EQ(CountSounds(env.Context(), "show_pointer"), 2u);
    EXPECT_FLOAT_EQ(overlay.FindPointer("quest_a")->m_position.x, env.Node(3).position.x);

    // A quest the rules stop asking for loses its pointer at the next update.
    overlay.Update(BriefingEnvironment::Step());
    // The update just before this still had a request for quest_a to use up. Only quest_b is asked
    // for now, so the update that follows is the one that drops quest_a.
    overlay.ShowQuestPointer("quest_b", node, "brief_pointer");
    overlay.Update(BriefingEnvironment::Step());
    EXPECT_EQ(overlay.FindPointer("quest_a"), nullptr);
    EXPECT_NE(overlay.FindPointer("quest_b"), nullptr);

    // Cleared pointers come back with their sound.
    overlay.ClearPointers();
    EXPECT_EQ(overlay.GetPointerCount(), 0u);
    overlay.ShowQuestPointer("quest_b", node, "brief_pointer");
    // Two sounds from the first appearance and one from quest_b's return. If clearing had kept
    // quest_b known, the total would still be 2.
    EXPECT_EQ(CountSounds(env.Context(), "show_pointer"), 3u);
}

// Bad content must not stop the map: a pointer definition that does not exist is
// reported once and shows nothing.
TEST(SpaceStatusUI, AQuestNamingNoPointerDefinitionIsReportedOnceAndSkipped)
{
    BriefingEnvironment env("status_missing_pointer");
    // Has to exist before the first request, or the single report would be made before anyone
    // collects it.
    test::LogCapture log;
    SpaceStatusUI overlay(env.Components(), &env.Context(), &env.World());
    // Three rounds ask for the missing definition three times, so one matching log line proves the
    // later requests stay quiet. quest_b uses a valid definition in the same rounds to show that
    // the bad one does not hold it up.
    for (int i = 0; i < 3; ++i) {
        overlay.ShowQuestPointer("quest_a", env.Node(2).position, "no_such_pointer");
        overlay.ShowQuestPointer("quest_b", env.Node(3).position, "brief_silent_pointer");
        overlay.Update(BriefingEnvironment::Step());
    }
    EXPECT_EQ(overlay.FindPointer("quest_a"), nullptr);
    EXPECT_NE(overlay.FindPointer("quest_b"), nullptr);
    EXPECT_EQ(std::count_if(log.m_lines.begin(), log.m_lines.end(),
                            [](const std::string& line) { return line.find("no_such_pointer") != std::string::npos; }),
              1);
    // Neither quest may ask for a sound: one pointer is silent and the other never appears.
    EXPECT_TRUE(env.Context().m_soundRequests.empty());
}

TEST(SpaceStatusUI, EffectsFollowTheirWorldPositionUntilTheyEnd)
{
    BriefingEnvironment env("status_effects");
    SpaceStatusUI overlay(env.Components(), &env.Context(), &env.World());
    // An unknown effect name adds nothing to the count, and the overlay still takes the two valid
    // effects after it.
    overlay.SpawnEffect("no_such_effect", env.Node(2).position);
    EXPECT_EQ(overlay.GetEffectCount(), 0u);
    overlay.SpawnEffect("rep_unlock", env.Node(2).position);
    overlay.SpawnEffect("mouse_click_roam", env.Node(1).position);
    EXPECT_EQ(overlay.GetEffectCount(), 2u);
    // The loop has to outlast the longer of the two effects. Nothing removes them by hand, so a
    // count of zero comes from their own end.
    for (int i = 0; i < 120; ++i) {
        overlay.Update(BriefingEnvironment::Step());
    }
    EXPECT_EQ(overlay.GetEffectCount(), 0u);
}

// The non-dynamic briefing brings a header, and the pointers keep below it; the
// bubble brings none and they use the whole view.
TEST(SpaceStatusUI, AHeaderOnlyWithoutTheBubbleAndThePointersKeepBelowIt)
{
    for (const bool dynamic : {true, false}) {
        SCOPED_TRACE(dynamic);
        // The switch is passed as menu definition text when the environment is made, ahead of the
        // overlay whose header and bubble depend on it.
        const std::string menus = std::string("<MenuDefinitions><MenuDefinition><Name>default</Name>") +
                                  "<SpaceMapBriefingDynamic>" + (dynamic ? "true" : "false") +
                                  "</SpaceMapBriefingDynamic></MenuDefinition></MenuDefinitions>";
        BriefingEnvironment env("status_header", menus.c_str());
        test::SpaceWorldAccess::Camera(env.World()).m_visibleRect = fpRect(0.0f, 0.0f, 1920.0f, 1080.0f);
        SpaceStatusUI overlay(env.Components(), &env.Context(), &env.World());
        EXPECT_EQ(overlay.GetHeader() == nullptr, dynamic);
        EXPECT_EQ(overlay.GetBriefing().GetDescription().HasBubble(), dynamic);
        overlay.ShowQuestPointer("quest_a", env.Node(2).position, "brief_silent_pointer");
        // Refers into the pointer's own view, so it must not be used after an update that could
        // drop the pointer; none runs before the checks.
        const fpRect& area = overlay.FindPointer("quest_a")->m_view.m_visibleRect;
        // The header is null with the bubble, so its height is read only in the other case. A
        // header of height h must give an area that starts at h and is 1080 - h tall; with the
        // bubble it starts at 0 and keeps all 1080.
        const float header = dynamic ? 0.0f : overlay.GetHeader()->GetHeaderHeight();
        // The 1.0f lets the bubble case pass. Without the bubble the height must be above zero, or
        // the area checks below could not tell the two cases apart.
        EXPECT_GT(dynamic ? 1.0f : header, 0.0f);
        EXPECT_FLOAT_EQ(area.y, header);
        EXPECT_FLOAT_EQ(area.h, 1080.0f - header);
    }
}

TEST(SpaceStatusUI, TheBriefingsPromptsCloseTheMapAndEnterTheNode)
{
    BriefingEnvironment env("status_callbacks");
    env.PutShipAt(2);
    SpaceStatusUI overlay(env.Components(), &env.Context(), &env.World());
    std::vector<std::string> calls;
    // Both callbacks write to one list, so the last comparison checks order and number together:
    // accepted once, then closed once.
    overlay.SetBriefingCallbacks([&] { calls.push_back("closed"); }, [&] { calls.push_back("accepted"); });
    overlay.Update(BriefingEnvironment::Step());
    for (const char* action : {"menu_accept", "menu_cancel"}) {
        // A fresh input for each action keeps the first press out of the second round.
        UserInput input;
        input.Press(action, true);
        EXPECT_TRUE(overlay.HandleInput(input)) << action;
        overlay.Update(BriefingEnvironment::Step());
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"accepted", "closed"}));
}

} // namespace
} // namespace zov
