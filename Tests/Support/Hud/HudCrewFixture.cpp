/*
 * Builds a tactics bar over a test mission and lets a test fill its crew strip one member at a
 * time. The constructor makes mission, environment and bar in that order, since each is built on
 * the one before, then sets the world's turn records to a player turn with no active actors.
 * AddMember writes a name to the campaign's crew list and, for a deployed member, enters the
 * spawned actor's id in the world's crew and turn records. Step moves the clock on and updates the
 * bar with it.
 */
#include "HudCrewFixture.h"

#include "ActorDefinition.h"
#include "CrewUI.h"
#include "DefinitionText.h"
#include "GameContext.h"
#include "ModifierDefinition.h"
#include "Persistent.h"
#include "PersonaDefinition.h"
#include "TacticsUI.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string_view>

namespace zov::test {

namespace {

// Free cells of the test ship's lower floor, beside the mission's own crew.
constexpr iVector2 kHudCrewCells[] = {{2, 4}, {4, 4}, {5, 4}, {0, 4}, {7, 4}};

void LoadHudCrewDefinitions()
{
    // Kept across fixtures, so a later one skips the loads for as long as StillLoaded accepts the
    // generation recorded at the end.
    static uint64_t loadedIn = kNotLoaded;
    if (StillLoaded(loadedIn)) {
        return;
    }
    LoadDefinitionText(ActorDefinition::GetTable(), "hud_crew_actors.xml", R"(<ActorDefinitions>
        <Actor><Name>hud_crew_ada</Name><Faction>rangers</Faction><HitPoints>10</HitPoints></Actor>
        <Actor><Name>hud_crew_bo</Name><Faction>rangers</Faction><HitPoints>10</HitPoints></Actor>
        <Actor><Name>hud_crew_cy</Name><Faction>rangers</Faction><HitPoints>10</HitPoints></Actor>
        <Actor><Name>hud_crew_dee</Name><Faction>rangers</Faction><HitPoints>10</HitPoints></Actor>
        <Actor><Name>hud_crew_zero</Name><Faction>rangers</Faction><HitPoints>0</HitPoints></Actor>
    </ActorDefinitions>)");
    LoadDefinitionText(PersonaDefinition::GetTable(), "hud_crew_personas.xml", R"(<PersonaDefinitions>
        <Persona><Name>hud_crew_ada</Name><Icon>Icons/Actions/attack</Icon></Persona>
        <Persona><Name>hud_crew_bo</Name><Icon>Icons/Actions/guard</Icon></Persona>
    </PersonaDefinitions>)");
    LoadDefinitionText(ModifierDefinition::GetTable(), "hud_crew_modifiers.xml", R"(<ModifierDefinitions>
        <Modifier><Name>hud_mod_stun</Name><Icon>Icons/Status/stun</Icon></Modifier>
        <Modifier><Name>hud_mod_blind</Name><Icon>Icons/Status/blind</Icon></Modifier>
        <Modifier><Name>hud_mod_plain</Name></Modifier>
    </ModifierDefinitions>)");
    loadedIn = DefinitionTablesGeneration();
}

} // namespace

HudCrewFixture::HudCrewFixture(const std::string& name)
{
    m_mission = std::make_unique<ActionTestMission>();
    LoadHudCrewDefinitions();
    m_environment = std::make_unique<TacticsHudEnvironment>(name, m_mission->World());
    // The portraits are left for the strip to load itself.
    for (const char* texture : {"Icons/Status/stun", "Icons/Status/blind"}) {
        // A texture that fails to load marks the test as failed, but EXPECT_TRUE does not stop the
        // constructor.
        EXPECT_TRUE(m_environment->Assets().GetTexture(const_string_range(std::string_view(texture))).texture) << texture;
    }
    Persistent& campaign = m_mission->Context().GetCampaign();
    campaign.GetInventory().GetCrewList().Clear();
    campaign.GetCrewRoster().Fill();
    Turns(World()).m_turnOrder = {TestMission::kPlayerFaction, TestMission::kEnemyFaction};
    // Index 0 picks the player's faction from the order just set; the -1 below goes with the
    // emptied actor list, which has no valid index.
    Turns(World()).m_currentFactionIndex = 0;
    Turns(World()).m_activeActors.clear();
    Turns(World()).m_currentActorIndex = -1;
    m_bar = std::make_unique<TacticsUI>(m_environment->Components());
}

HudCrewFixture::~HudCrewFixture()
{
    // The reverse of construction: the bar was made from the environment's components, and the
    // environment over the mission's world.
    m_bar.reset();
    m_environment.reset();
    m_mission.reset();
}

CrewUI& HudCrewFixture::Strip()
{
    CrewUI* strip = m_bar->GetCrewStrip();
    if (strip == nullptr) {
        throw std::logic_error("the sample tactics bar has no crew strip");
    }
    return *strip;
}

Actor* HudCrewFixture::AddMember(const std::string& name, bool deployed)
{
    m_mission->Context().GetCampaign().GetInventory().GetCrewList().Add(name);
    if (!deployed) {
        return nullptr;
    }
    // Only deployed members take a cell. The counter wraps over the five cells, so the sixth
    // deployed member gets 5 % 5 = 0 and is spawned at {2, 4} again.
    const iVector2 cell = kHudCrewCells[static_cast<size_t>(m_nextCell++) % std::size(kHudCrewCells)];
    Actor& actor = m_mission->Mission().SpawnActor(m_mission->Sim().GetEntitySimulator(), name, cell, false);
    Roster(World()).m_crew.push_back(actor.m_id);
    Turns(World()).m_activeActors.push_back(actor.m_id);
    return &actor;
}

void HudCrewFixture::GiveModifier(Actor& actor, const std::string& modifier)
{
    Actor::Modifier instance;
    instance.definition = ModifierDefinition::GetTable().FindShared(modifier);
    // An unknown name throws before the actor is touched. Instances are kept in a list per name,
    // so giving the same modifier twice leaves two entries.
    if (instance.definition == nullptr) {
        throw std::invalid_argument("no modifier " + modifier);
    }
    actor.m_modifiers[modifier].push_back(std::move(instance));
}

void HudCrewFixture::Step(float seconds)
{
    // Added first, so the frame carries the time at its end: two steps of 0.5 pass 0.5, then 1.0.
    m_time += seconds;
    m_bar->Update(FrameTime{seconds, m_time, false});
}

} // namespace zov::test
