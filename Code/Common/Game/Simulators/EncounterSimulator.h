#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ConnectionTag.h"
#include "ObjectiveList.h"

namespace zov {

class EncounterDefinition;
class Simulator;
class UserInput;
struct EncounterTrigger;
struct FrameTime;
class TileMap;
class WorldState;

enum class EncounterState : uint8_t
{
    None = 0,
    Pending = 1, // becomes Active when the encounter's actors are activated
    Active = 2,
    Finished = 3,
};

// The running encounter: its definition, phase and text, the stamp of its start, its
// ship, the pause of the ship docking while docking doors move, its objectives, and the
// flag the turns take when it has just started. Saved with the world, apart from the
// dock timer. Written by the EncounterSimulator, also for the mission's completion and
// the turns through its calls; the quest rules keep the objectives and the docking counts
// the dock timer down.
struct EncounterRecord
{
    std::shared_ptr<const EncounterDefinition> m_encounter;
    EncounterState m_encounterState = EncounterState::None;
    std::string m_encounterText;
    uint64_t m_encounterStamp = 0;
    uint32_t m_encounterShipId = 0;
    float m_dockTimer = 0.0f;
    ObjectiveList m_objectives;
    bool m_encounterFlag = false;
};

// Turns the game context's pending encounter request into a running encounter: asks the
// player through the mission and loadout menus, builds the encounter's ship on the worker
// thread while the Simulator waits, docks it, boards the crew, starts the turns, and tears
// the encounter down when it ends or is replaced.
//
// Threads: everything runs on the main thread except SwitchJob. While IsLoading() is true
// nothing else may touch the world; the switching flag is set here before the job is
// posted and cleared by FinishSwitch on the main thread. The job itself never calls the
// HUD, plays sounds or fires events directly: those are posted to the main-thread queue
// so their listeners run where they expect to.
class EncounterSimulator
{
public:
    EncounterSimulator(Simulator& simulator, WorldState& world);
    ~EncounterSimulator();

    EncounterSimulator(const EncounterSimulator&) = delete;
    EncounterSimulator& operator=(const EncounterSimulator&) = delete;

    // Handles the pending request (menus, switch) and then the encounter phase.
    void Update(const FrameTime& time);
    void HandleInput(UserInput& input);

    // True from BeginSwitch until FinishSwitch has run on the main thread. The Simulator
    // runs nothing after this simulator's update while it holds.
    bool IsLoading() const { return m_switching.load(std::memory_order_acquire); }
    // A loading switch whose target encounter is a bar visit.
    bool IsSwitchingToBar() const { return m_switchingToBar.load(std::memory_order_acquire); }
    // The name of the encounter being switched to, copied on the main thread before the
    // job is posted, so the loading screen never reads what the worker changes. Empty
    // when not loading. Main thread only.
    const std::string& GetLoadingEncounterName() const { return m_loadingEncounterName; }

    // Prepares the crew and starts the named encounter at once on the calling thread.
    // Null for an unknown name or when nothing was built.
    TileMap* StartEncounterNow(const std::string& encounterName, const std::string& nodeName, bool restart);

    // Ends the current encounter; nothing without one. With removeShip the encounter is
    // forgotten and its ship leaves the world at once; without (the crew leaves the
    // ship) both stay.
    void EndEncounter(bool removeShip);

    // The encounter's ship, or null.
    TileMap* GetEncounterShip() const;

    // The mission's completion lets go of the encounter's definition.
    void ForgetEncounter();
    // A finished encounter shown again: its text and objectives go.
    void ClearEncounterResults();
    // True once after an encounter whose ship approached, while the crew waits aboard the
    // player's ship for the turns to begin.
    bool TakeEncounterFlag();

    // Fills the campaign's list of crew members going on the mission.
    void PrepareCrew(const EncounterDefinition& definition);

    // Starts the switch to the pending request's encounter: main thread, posts SwitchJob.
    void BeginSwitch();

    // Builds and starts the encounter; null when the definition is unknown or an
    // encounter ship still exists.
    TileMap* StartEncounter(const EncounterTrigger& request, const std::string& nodeName, bool restart);

    // The debug commands of the game's debug menu ("combat", "resetEncounter",
    // "resetEncounter1000x"). Nothing registers them, so they stay off in normal play.
    struct DebugCommands
    {
        bool m_combat = false;
        bool m_resetEncounter = false;
        bool m_resetEncounter1000x = false;
    };
    static DebugCommands s_debug;

    // Tests stand in for a loading switch with this; the game never calls it.
    void SetLoadingForTests(bool loading) { m_switching.store(loading, std::memory_order_release); }

private:
    // Worker thread: ends the old encounter and starts the new one.
    void SwitchJob();
    // Main thread: the job's follow-up.
    void FinishSwitch();
    void SetupEncounter();
    void PlaceCrew();
    void UpdatePhase();
    void ShowObjectivesMenu();
    void OnObjectivesAccepted();
    void OnRestartEncounter();

    // Runs the call now on the main thread, or, while the switch job is running, keeps it
    // for the job's follow-up on the main-thread queue, which runs them in order once the
    // job is over (so their listeners never meet the job at work on the world).
    void OnMainThread(std::function<void()> call);
    // Blocks until a posted switch job has run (destruction only).
    void WaitForSwitchJob() const;

    Simulator& m_simulator;
    WorldState& m_world;
    // The world's record, written here.
    EncounterRecord& m_record;
    std::vector<ConnectionTagPtr> m_tags;

    std::atomic<bool> m_switching = false;
    std::atomic<bool> m_switchingToBar = false;
    // From the post of SwitchJob until it returns; the destructor waits on it.
    std::atomic<bool> m_jobRunning = false;
    // Set only while SwitchJob runs: calls for the main thread are queued then.
    std::atomic<bool> m_inSwitchJob = false;
    // Callbacks given to menus and follow-ups posted to the main-thread queue hold this
    // weakly, so they do nothing once the simulator is gone.
    std::shared_ptr<EncounterSimulator*> m_alive;
    // The calls kept by OnMainThread during the job; touched only by the job.
    std::vector<std::function<void()>> m_mainThreadCalls;
    std::string m_loadingEncounterName;
};

} // namespace zov
