#pragma once

// TestMission in tactics with its simulator, a first crew actor that is the active
// actor with two actions and walk distance 4, and a set of test actions ("aat_..."),
// made by small action classes whose behaviour the tests steer. Header-only: the
// program links GameMission itself.

#include "Action.h"
#include "ActionDefinition.h"
#include "Actor.h"
#include "ActorActionSimulator.h"
#include "ActorSimulator.h"
#include "DefinitionLoader.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "Random.h"
#include "RecordingUserInterface.h"
#include "SequenceKinds.h"
#include "Simulator.h"
#include "TestMission.h"
#include "WorldState.h"
#include "WorldRecordAccess.h"

#include <pugixml.hpp>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zov::test {

// Plain base behaviour, except that Perform keeps going until told (performs stays
// above 0 while it is still performing) and may ask to be used again.
class ActionTestAction : public Action
{
public:
    using Action::Action;

    void Perform(const FrameTime&, ActionContext& context) override
    {
        ++performCalls;
        if (holdPerforming) {
            return;
        }
        context.done = true;
        if (repeatsLeft > 0) {
            --repeatsLeft;
            context.repeat = true;
        }
    }
    void OnEnd(ActionContext&) override { ++endCalls; }
    bool HasPlannedPath() const override { return plannedPath; }

    bool holdPerforming = false;
    int repeatsLeft = 0;
    int performCalls = 0;
    int endCalls = 0;
    bool plannedPath = false;
};

inline void LoadActionTestDefinitions()
{
    LoadTestMissionDefinitions();
    static uint64_t loadedIn = kNotLoaded;
    if (StillLoaded(loadedIn)) {
        return;
    }
    RegisterActionClass<ActionTestAction>("AatAction");
    pugi::xml_document actions;
    actions.load_string(R"(<ActionDefinitions>
        <Action><Name>aat_shot</Name><Class>AatAction</Class><Cooldown>2</Cooldown>
            <HoldCamera DelayGrayedOut="true">0.5</HoldCamera></Action>
        <Action><Name>aat_free</Name><Class>AatAction</Class><Free>true</Free><HoldCamera>0</HoldCamera></Action>
        <Action><Name>aat_base</Name><Class>AatAction</Class><IsBaseAction>true</IsBaseAction>
            <HoldCamera>0</HoldCamera></Action>
        <Action><Name>aat_once</Name><Class>AatAction</Class><UsesPerMission>1</UsesPerMission>
            <Cooldown>3</Cooldown><HoldCamera>0</HoldCamera></Action>
        <Action><Name>aat_nowhere</Name><Class>AatAction</Class><GameState>none</GameState></Action>
        <Action><Name>aat_anywhere</Name><Class>AatAction</Class><GameState>tactics|roaming</GameState></Action>
        <Action><Name>aat_still</Name><Class>AatAction</Class><Stationary>true</Stationary></Action>
        <Action><Name>aat_typed</Name><Class>AatAction</Class><Type>attack</Type></Action>
        <Action><Name>aat_path</Name><Class>AatAction</Class><ShowPathUI>true</ShowPathUI></Action>
        <Action><Name>aat_unknown_class</Name><Class>AatNobodyMakesThis</Class></Action>
    </ActionDefinitions>)");
    LoadDefinitionEntries(ActionDefinition::GetTable(), actions.document_element(), "actions.xml");
    loadedIn = DefinitionTablesGeneration();
}

// A frame of that many seconds, the rest left as it starts.
inline FrameTime FrameOfStep(float step)
{
    FrameTime time;
    time.m_step = step;
    return time;
}

class ActionTestMission
{
public:
    ActionTestMission()
    {
        LoadActionTestDefinitions();
        CreateGlobalRandom(23);
        RegisterSequenceKinds();
        m_simulator.Init();
        m_mission.Populate(m_simulator.GetEntitySimulator());
        m_mission.Context().SetState(GameState::Tactics);
        test::Turns(World()).m_activeActors = {Crew().m_id};
        test::Turns(World()).m_currentActorIndex = 0;
        for (Actor* actor : m_mission.crew) {
            actor->m_activated = true;
            actor->m_actionsLeft = 2;
            actor->m_movementLeft = 4.0f;
        }
        // Nothing scripted runs: the queue would hold the action bar back.
        World().m_sequenceQueue.m_sequences.clear();
        // Blocking starts true until the first update looks at the actors.
        Actions().Update(FrameTime{});
    }

    ActionTestMission(const ActionTestMission&) = delete;
    ActionTestMission& operator=(const ActionTestMission&) = delete;

    WorldState& World() { return m_mission.World(); }
    GameContext& Context() { return m_mission.Context(); }
    Simulator& Sim() { return m_simulator; }
    RecordingUserInterface& UI() { return m_ui; }
    TestMission& Mission() { return m_mission; }
    ActorActionSimulator& Actions() { return m_simulator.GetActorSimulator().GetActions(); }
    Actor& Crew() { return *m_mission.crew[0]; }
    Actor& Enemy() { return *m_mission.enemies[0]; }

    // Adds the action to the actor and returns it as its test class.
    ActionTestAction& Give(Actor& actor, std::string_view name)
    {
        Actions().AddAction(actor, name);
        return static_cast<ActionTestAction&>(*actor.m_actions.back());
    }

    // Adds the action to the actor and returns it as T, the class its definition names.
    // Throws std::logic_error when no action was made (unknown name or class).
    template <class T>
    T& GiveAs(Actor& actor, std::string_view name)
    {
        const size_t before = actor.m_actions.size();
        Actions().AddAction(actor, name);
        if (actor.m_actions.size() == before) {
            throw std::logic_error("no action made of " + std::string(name));
        }
        return static_cast<T&>(*actor.m_actions.back());
    }

    // The context the action rules hand the actor's actions in this mission.
    ActionContext ContextFor(Actor& actor)
    {
        ActionContext context;
        context.simulator = &m_simulator;
        context.world = &World();
        context.actor = &actor;
        return context;
    }

    // The actor's action update; shots fired in it join the world as the simulator's
    // entity pass would take them in, and stay in flight until LandProjectiles.
    void UpdateActions(Actor& actor, float step)
    {
        Actions().UpdateActor(actor, FrameOfStep(step));
        m_simulator.GetEntitySimulator().FlushAdds();
    }

    // Every projectile in flight lands.
    void LandProjectiles()
    {
        EntitySimulator& entities = m_simulator.GetEntitySimulator();
        std::vector<Entity*> flying;
        for (const auto& [id, entity] : World().GetRegistry().GetView(EntityType::Projectile)) {
            flying.push_back(entity);
        }
        for (Entity* entity : flying) {
            entities.RemoveEntity(*entity, 0);
        }
        entities.FlushRemovals();
    }

private:
    TestMission m_mission;
    RecordingUserInterface m_ui;
    Simulator m_simulator{m_mission.World(), m_ui};
};

} // namespace zov::test
