#pragma once

#include "HudCrewFixture.h"

#include <memory>
#include <string>

namespace zov {
class EncounterDefinition;
} // namespace zov

namespace zov::test {

struct UserInterfaceAccess;

// A mission's whole HUD at once, on a root interface of its own over the sample art: the tactics bar
// with a crew strip of four, the prompt strip with two lines, the status panel with three
// objectives, the alarm raised with three rounds on its timer, "banner_warning" on the top
// channel and the talk box on the captain's line. No fonts (see TacticsHudEnvironment):
// labels lay nothing out. Changes process-wide state like HudCrewFixture.
class WholeHudStage
{
public:
    explicit WholeHudStage(const std::string& name);
    ~WholeHudStage();

    WholeHudStage(const WholeHudStage&) = delete;
    WholeHudStage& operator=(const WholeHudStage&) = delete;

    // One frame of the HUD: the prompt lines handed again and the status bar asked for,
    // as the mission does every frame, then the root's update.
    void Step(float seconds);

    UserInterfaceAccess& Interface() { return *m_interface; }
    HudCrewFixture& Crew() { return m_crew; }

private:
    HudCrewFixture m_crew;
    std::unique_ptr<UserInterfaceAccess> m_interface;
    std::shared_ptr<EncounterDefinition> m_encounter;
    double m_time = 0.0;
};

} // namespace zov::test
