/*
 * Supplies a ready mission in which order planning can be tested without real actions. The
 * definitions are loaded into the shared tables once and reused while those tables still hold
 * them; each mission then seeds the random numbers, loads its own action definitions and wakes the
 * captain. A test spawns an enemy by tuning name, gives it stub actions, and drives the planner to
 * a choice.
 */
#pragma once

// The fixture ship with AI actors whose "walk", "attack" and "melee" actions the tests
// switch on and off, and AI tunings named opt_*. Header-only.

#include "AIDefinition.h"
#include "Action.h"
#include "ActionDefinition.h"
#include "Actor.h"
#include "ActorDefinition.h"
#include "ActorTestShip.h"
#include "DefinitionLoader.h"
#include "LooseTable.h"
#include "OrderPlanner.h"
#include "Random.h"

#include <pugixml.hpp>

#include <string>
#include <string_view>

namespace zov::test {

// Usable exactly while its flag says so; it is never performed here.
class PlannerTestAction : public Action
{
public:
    using Action::Action;
    // The context is ignored, so range, ammunition or line of sight cannot disturb a test; the
    // flag alone decides.
    bool CanUse(ActorContext&) override { return usable; }
    bool usable = true;
};

// May be called for every mission. The ship's own definitions are requested first, then the opt_*
// entries are added if they are not in the current tables.
inline void LoadPlannerTestDefinitions()
{
    LoadActorTestShipDefinitions();
    // A static local of an inline function is shared by all test sources that include this header,
    // so they agree on whether the entries are loaded.
    static uint64_t loadedIn = kNotLoaded;
    if (!StillLoaded(loadedIn)) {
        static pugi::xml_document ai;
        // Each tuning sets only the weights its test needs. Pairs differ in one point:
        // opt_flee_close and opt_flee_far have the same weight but optimal distances of 20 and 2.
        // Leaving out the idle weight does not remove the idle order, as opt_attack shows when its
        // attack is unusable.
        ai.load_string(R"(<AIDefinitions>
            <AI><Name>opt_attack</Name><AttackOrderBaseWeight Constant="2"/></AI>
            <AI><Name>opt_idle</Name><IdleOrderBaseWeight Constant="1"/></AI>
            <AI><Name>opt_tie</Name><OrderVariance>0</OrderVariance>
                <IdleOrderBaseWeight Constant="1"/><FleeOrderBaseWeight Constant="1"/></AI>
            <AI><Name>opt_flee</Name><MaxTargetRange>2000</MaxTargetRange>
                <FleeOrderBaseWeight Constant="1"/><IdleOrderBaseWeight Constant="0.5"/></AI>
            <AI><Name>opt_approach</Name><ApproachOrderBaseWeight Constant="1" Linear="0.1"/>
                <IdleOrderBaseWeight Constant="0.1"/></AI>
            <AI><Name>opt_approach_end</Name><ApproachOrderBaseWeight Constant="1" Linear="0.1"/>
                <OnlyApproachEnd>true</OnlyApproachEnd></AI>
            <AI><Name>opt_flee_close</Name><FleeOrderBaseWeight Constant="0.5" Linear="1"/>
                <OptimalEnemyDistance>20</OptimalEnemyDistance></AI>
            <AI><Name>opt_flee_far</Name><FleeOrderBaseWeight Constant="0.5" Linear="1"/>
                <OptimalEnemyDistance>2</OptimalEnemyDistance></AI>
            <AI><Name>opt_idle_prefer</Name><IdleOrderBaseWeight Constant="1"/>
                <IdlePreferAttackWeight Constant="-2"/></AI>
        </AIDefinitions>)");
        // Tunings go in before the actors, whose AI elements refer to them by name.
        LoadDefinitionEntries(AIDefinition::GetTable(), ai.document_element(), "opt_ai.xml");
        static pugi::xml_document actors;
        std::string xml = "<ActorDefinitions>";
        // One actor per tuning, named after it: opt_tie becomes opt_tie_enemy. A new tuning must
        // be added to this list as well, or SpawnEnemy finds no actor for it.
        for (const char* name : {"opt_attack", "opt_idle", "opt_tie", "opt_flee", "opt_approach", "opt_approach_end",
                                 "opt_flee_close", "opt_flee_far", "opt_idle_prefer"}) {
            xml += std::string("<Actor><Name>") + name +
                   "_enemy</Name><Faction>enemy</Faction><HitPoints>4</HitPoints>"
                   "<CollisionBox>-20;-90;40;90</CollisionBox><ActionsPerTurn>1</ActionsPerTurn>"
                   "<WalkDistance>4</WalkDistance><WalkSpeed>4</WalkSpeed><JumpHeight>1</JumpHeight>"
                   "<Visuals><Animation>actor_basic</Animation></Visuals><AI>" +
                   name + "</AI></Actor>";
        }
        // The flying actor has no AI element and no _enemy suffix, so it cannot be had through
        // SpawnEnemy.
        xml += "<Actor><Name>opt_hover</Name><Faction>enemy</Faction><HitPoints>3</HitPoints>"
               "<CollisionBox>-20;-20;40;40</CollisionBox><IsFlying>true</IsFlying><MinFlyHeight>4</MinFlyHeight>"
               "<WalkDistance>4</WalkDistance><WalkSpeed>4</WalkSpeed>"
               "<Visuals><Animation>actor_basic</Animation></Visuals></Actor>";
        xml += "</ActorDefinitions>";
        actors.load_string(xml.c_str());
        LoadDefinitionEntries(ActorDefinition::GetTable(), actors.document_element(), "opt_actors.xml");
        // Stored after both loads, so if one of them throws, the next mission tries again.
        loadedIn = DefinitionTablesGeneration();
    }
}

class PlannerTestMission
{
public:
    PlannerTestMission()
    {
        LoadPlannerTestDefinitions();
        // Reseeding per mission gives a test the same draws whichever tests ran before it.
        CreateGlobalRandom(7);
        m_actions.Load(R"(<Root>
            <Action><Name>walk</Name><Class>Walk</Class></Action>
            <Action><Name>attack</Name><Class>FreeFire</Class></Action>
            <Action><Name>melee</Name><Class>Melee</Class></Action>
        </Root>)");
        mission.fixture.captain->m_activated = true;
    }

    // The planner points into this object's own mission; a copied one would go on planning in the
    // original.
    PlannerTestMission(const PlannerTestMission&) = delete;
    PlannerTestMission& operator=(const PlannerTestMission&) = delete;

    // An enemy of the opt_<ai>_enemy definition on the cell, knowing the captain as a
    // target.
    Actor& SpawnEnemy(std::string_view ai, const iVector2& cell)
    {
        Actor& actor = mission.fixture.SpawnActor(mission.simulator, std::string(ai) + "_enemy", cell);
        actor.m_knownTargets.insert(mission.fixture.captain->m_id);
        return actor;
    }

    // Actions join the actor's list in the order they are given. The returned reference lets a
    // test switch the action on or off later.
    PlannerTestAction& Give(Actor& actor, std::string_view action, bool usable = true)
    {
        auto* made = new PlannerTestAction(m_actions.Table().FindShared(action));
        made->usable = usable;
        actor.m_actions.push_back(ActionHandle(made));
        return *made;
    }

    // ChooseOrder until an order is chosen, at most limit times; the number of calls.
    int PlanFully(Actor& actor, int limit = 200)
    {
        // Returns 0 if a choice already stands. A return value equal to limit may mean planning
        // never finished, so check GetChosen as well.
        int calls = 0;
        while (planner.GetChosen() < 0 && calls < limit) {
            planner.ChooseOrder(actor);
            ++calls;
        }
        return calls;
    }

    // Must stay above planner, whose initializer takes the address of the simulator and the world
    // from it.
    ActorTestShipMission mission;
    OrderPlanner planner{&mission.simulator, &mission.World()};

private:
    LooseTable<ActionDefinition> m_actions{"Action", "Name"};
};

} // namespace zov::test
