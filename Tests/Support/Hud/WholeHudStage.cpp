/*
 * Sets up a whole mission HUD for tests and drives it frame by frame. The constructor first fills
 * the world's records with a crew, an encounter with its alarm raised and a conversation, then
 * makes a root interface over the crew fixture's components, gives it objectives and a banner, and
 * runs one frame. Step serves that first frame and the later ones alike, handing over the prompts
 * and the status bar request before the update.
 */
#include "WholeHudStage.h"

#include "Actor.h"
#include "BannerDefinition.h"
#include "ConversationStep.h"
#include "DefinitionLoader.h"
#include "EncounterDefinition.h"
#include "FrameTime.h"
#include "PromptLine.h"
#include "TestMission.h"
#include "UserInterfaceAccess.h"
#include "WorldRecordAccess.h"

#include <stdexcept>
#include <string_view>
#include <vector>

namespace zov::test {

namespace {

std::vector<PromptLine> WholeHudPrompts()
{
    std::vector<PromptLine> lines(2);
    lines[0].Set("Open", "activate", 0, 1.0f);
    lines[1].Set("End turn", "end_turn", 0, 1.0f);
    return lines;
}

} // namespace

WholeHudStage::WholeHudStage(const std::string& name) : m_crew(name)
{
    // The definition table outlives the stage, so the file is read only when the banner is not
    // there yet.
    if (BannerDefinition::GetTable().Find("banner_warning") == nullptr) {
        LoadDefinitionFile(BannerDefinition::GetTable(), "Definitions/banners.xml");
    }
    Actor* captain = nullptr;
    for (const char* member : {"hud_crew_ada", "hud_crew_bo", "hud_crew_cy", "hud_crew_dee"}) {
        Actor* actor = m_crew.AddMember(member);
        // Keeps the first actor: "hud_crew_ada" becomes the captain and the other three leave it
        // unchanged.
        captain = captain != nullptr ? captain : actor;
    }

    // An encounter whose alarm counts three rounds down to reinforcements of tier 2.
    m_encounter = std::make_shared<EncounterDefinition>();
    for (int32_t tier = 1; tier <= 2; ++tier) {
        EncounterDefinition::ReinforcementTier entry;
        entry.m_tier = tier;
        entry.m_displayTier = tier;
        m_encounter->m_reinforcementTiers.push_back(entry);
    }
    m_encounter->m_alarmSteps = {
        EncounterDefinition::AlarmStep{EncounterDefinition::AlarmStep_Timer, "", 3},
        EncounterDefinition::AlarmStep{EncounterDefinition::AlarmStep_Reinforcements, "", 2}};
    WorldState& world = m_crew.World();
    Encounter(world).m_encounter = m_encounter;
    AlarmRecord& alarm = Alarm(world);
    alarm.m_alarmRaised = true;
    // Stage 0 is the timer step, and the countdown of 3 matches that step's value, so no round has
    // been counted off yet.
    alarm.m_alarmStage = 0;
    alarm.m_alarmCountdown = 3;

    const auto step =
        PushConversationStep(world, {MakeTestDialog({{"marlow", "briefing_hauler"}, {"marlow", "briefing_go_1"}})});
    step->m_speakerId = captain != nullptr ? captain->m_id : 0;

    m_interface = std::make_unique<UserInterfaceAccess>(m_crew.Environment().Components(), world);
    UserInterfaceAccess& ui = *m_interface;
    ui.Init(nullptr, nullptr);
    ui.SetTurn(TestMission::kPlayerFaction);
    ui.SetObjective(0, "kill_any", "", "", 1, 3);
    ui.SetObjective(1, "secure_hall", "", "", 0, 1);
    ui.SetObjective(2, "evacuate", "", "", 0, 0);
    ui.ShowBanner("banner_warning", "Warning", "");
    Step(1.0f / 60.0f);
    if (ui.GetTacticsBar() == nullptr) {
        throw std::logic_error("the sample art made no tactics bar");
    }
}

WholeHudStage::~WholeHudStage()
{
    m_interface.reset(); // before the environment its widgets were made with
}

void WholeHudStage::Step(float seconds)
{
    UserInterfaceAccess& ui = Interface();
    // This clock is the stage's own; stepping the crew fixture does not move it.
    m_time += seconds;
    ui.SetButtonPrompts(WholeHudPrompts(), 0, true);
    ui.RequestStatusBar();
    ui.Update(FrameTime{seconds, m_time, false});
}

} // namespace zov::test
