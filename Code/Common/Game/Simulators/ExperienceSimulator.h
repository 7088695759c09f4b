#pragma once

#include <string_view>

namespace zov {

struct FrameTime;
class Actor;
class Simulator;
class WorldState;

// The crew's experience per category and the levels it gives. The values live in the
// campaign roster; this simulator holds none of its own. Main thread only.
class ExperienceSimulator
{
public:
    // Both outlive the member. Declares the "expAddLevel" and "expReset" debug entries.
    ExperienceSimulator(Simulator& simulator, WorldState& world);
    ExperienceSimulator(const ExperienceSimulator&) = delete;
    ExperienceSimulator& operator=(const ExperienceSimulator&) = delete;
    // Serves the debug requests.
    void Update(const FrameTime& time);

    // Sets the category's experience, kept at most at its maximum; nothing for an actor
    // without a roster record or a persona without the category.
    void SetExperience(Actor& actor, std::string_view category, int value);
    // Adds to the category's experience, kept at most at its maximum, and records the
    // highest level gained.
    void AddExperience(Actor& actor, std::string_view category, int amount);

    // The "expAddLevel" and "expReset" requests of the debug menu, program-wide and
    // served (then cleared) by the next Update.
    struct DebugRequests
    {
        bool m_addLevel = false;
        bool m_reset = false;
    };
    static DebugRequests s_debugRequests;

private:
    Simulator& m_simulator;
    WorldState& m_world;
};

} // namespace zov
