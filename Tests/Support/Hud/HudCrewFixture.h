#pragma once

#include "ActionTestMission.h"
#include "TacticsHudEnvironment.h"

#include <memory>
#include <string>

namespace zov {
class Actor;
class CrewUI;
class TacticsUI;
} // namespace zov

namespace zov::test {

// The crew strip of the sample tactics bar ("UI/ui") over the action-test mission, with a
// crew the test builds member by member: each member is a name on the campaign's crew list
// and, unless it stays behind, an actor of that name (10 hit points, "rangers") among the
// world's crew and the turn's active actors. The test mission's own two actors are on no
// crew list, so the strip never shows them.
//
// Loaded for it: the actor definitions "hud_crew_ada", "hud_crew_bo", "hud_crew_cy" and
// "hud_crew_dee" (10 hit points) and "hud_crew_zero" (0), the personas of the first two
// with action pictures as portraits (not loaded beforehand), and the modifiers "hud_mod_stun", "hud_mod_blind"
// (with the sample status icons, loaded, so the strip finds them) and "hud_mod_plain"
// (no icon). It is the player's turn of tactics. Not thread-safe; changes process-wide
// state like TacticsHudEnvironment. The test program links GameUI and GameMission.
class HudCrewFixture
{
public:
    explicit HudCrewFixture(const std::string& name);
    ~HudCrewFixture();

    HudCrewFixture(const HudCrewFixture&) = delete;
    HudCrewFixture& operator=(const HudCrewFixture&) = delete;

    // Appends the name to the crew list; with deployed, spawns its actor too (its
    // definition must be one of the fixture's). Null when it stays behind.
    Actor* AddMember(const std::string& name, bool deployed = true);
    // One more instance of the modifier on the actor.
    static void GiveModifier(Actor& actor, const std::string& modifier);

    // The tactics bar's update, which updates the strip.
    void Step(float seconds);

    ActionTestMission& Mission() { return *m_mission; }
    WorldState& World() { return m_mission->World(); }
    TacticsHudEnvironment& Environment() { return *m_environment; }
    TacticsUI& Bar() { return *m_bar; }
    CrewUI& Strip();

private:
    std::unique_ptr<ActionTestMission> m_mission;
    std::unique_ptr<TacticsHudEnvironment> m_environment;
    std::unique_ptr<TacticsUI> m_bar;
    int m_nextCell = 0;
    double m_time = 0.0;
};

} // namespace zov::test
