#pragma once

#include "AutosaveSchedule.h"
#include "ConnectionTag.h"
#include "SaveGameEvent.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zov {

class CutscenePlayer;
class DebugListMenu;
class EntityLoopSounds;
class GameContext;
class OutputArchive;
class Persistent;
class Simulator;
class SpaceGame;
class SystemComponents;
class UserInput;
class UserInterface;
class Visualizer;
class WorldState;
struct Color4;
struct FrameTime;
struct RenderContext;

// One stretch of play: a mission world with the campaign around it. Built on the worker
// thread by the in-game state, finished on the main thread (FinishOnMainThread), then
// updated, given input and drawn there until the state destroys it. A restart builds a
// new Game from the old one's campaign; there is no reset.
//
// Owns every mission system (context, world, space game, simulator, visualizer, loop
// sounds, user interface) and tears them down in a fixed order. The ten theme tilesets
// and the rigid-character simulator belong to the world state. Never fails outwards: a
// broken save fires LoadFailedEvent and leaves a complete object.
class Game
{
public:
    // Minimum seconds between two autosaves for a SaveGameFrequency level; infinite for
    // an unknown level.
    static double GetSaveInterval(SaveGameFrequency level);
    // Enters the ten theme tilesets into a mission world, as every Game's world has them:
    // patch layers name their tileset by its file.
    static void AddThemeTilesets(WorldState& world);

    // Worker thread. The components must outlive the game; the campaign must not be null.
    Game(SystemComponents& components, std::shared_ptr<Persistent> campaign);
    // Main thread.
    ~Game();

    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Once on the main thread before the first render: everything that needs GL.
    void FinishOnMainThread();

    // While the encounter simulator loads a switch on the worker.
    bool IsLoading() const;
    // Loading into a bar: the in-game state shows its screen without a fade-out.
    bool IsLoadingBar() const;
    // The loading screen's text while loading; empty otherwise.
    std::string GetLoadingText() const;

    // Shows the named cutscene (which must exist) on top of the game; nothing while one
    // plays.
    void StartCutscene(std::string_view name);

    // Per frame (Game_Frame.cpp).
    void Update(const FrameTime& frame);
    bool HandleInput(UserInput& input);
    void PreRender(RenderContext& context, float alpha);
    void Render(RenderContext& context);
    void UpdateEndGame(const FrameTime& frame);
    void UpdateNewGamePlus(const FrameTime& frame);
    // Completion of the new-game-plus difficulty menu.
    void OnNewGamePlusPopupClosed();

    // World save (Game_Save.cpp). SaveWorld serialises into the pending archive;
    // CommitWorldSave writes it to the current slot and returns false only when that write
    // or the storage commit failed (nothing pending, or no slot file, is not a failure).
    // LoadWorld reads the current slot's file, and when that does not load, its backup;
    // each failure is logged with the file and the reason. It never throws: when
    // neither loads it sets "Menus.TriggerMenu" ("profiles_menu_profile_newer" when the
    // slot's file is of a newer version, else "profiles_menu_profile_broken") and fires
    // LoadFailedEvent. A slot file of a newer version is stood in for by its backup as a
    // damaged one is; the next save keeps it whole under its ".newer" name.
    void SaveWorld();
    bool CommitWorldSave();
    void LoadWorld();
    // The last load fell back to the slot's backup; the player is told once the game
    // is finished on the main thread.
    bool IsLoadedFromBackup() const { return m_loadedFromBackup; }

    // Campaign set-up (Game_NewWorld.cpp). NewWorld refuses (false, nothing changed)
    // a campaign that says it is under way but names no territory to go on in.
    bool NewWorld();
    void ApplyOutset(std::string_view name);
    void ApplyAdditiveOutset(std::string_view name);
    void GrantGift(std::string_view name);
    void ClearGrantedGifts();
    bool UpdateContentSets();
    bool StampGameVersion();
    void UpgradeAfterLoad();
    int32_t ComputeInventorySize() const;
    // Hands the campaign's territory and node to the space game.
    void RestoreSpaceMapPosition();

    // The debug menu requests (Game_Debug.cpp): one program-wide flag each, raised by
    // name through the debug toggles (-debugtoggle on the command line, or the console).
    enum DebugRequestId : int32_t
    {
        kDebugSpawnActor,
        kDebugSpawnGameObject,
        kDebugLevels,
        kDebugOutsets,
        kDebugGifts,
        kDebugClearGifts,
        kDebugQuests,
        kDebugSetWeapon,
        kDebugSetHat,
        kDebugSetActor,
        kDebugSetModifier,
        kDebugSetDifficulty,
        kDebugDisableSave,
        kDebugCutscenes,
        kDebugTestConvPers,
        kDebugTestConvEnc,
        kDebugAchievements,
        kDebugTestRoamingSave,
        kDebugRequestCount
    };
    // Once at start-up, before the command line may raise them; any thread.
    static void DeclareDebugRequests();
    static void RaiseDebugRequest(DebugRequestId id);
    static bool IsDebugRequestRaised(DebugRequestId id);
    // The first step of Update: drops a menu that closed itself, then serves the raised
    // requests in their fixed order. A menu request while a menu is open only closes it.
    void ProcessDebugRequests();
    // The open debug menu, or null. It takes all of the game's input while open.
    DebugListMenu* GetDebugMenu() const { return m_debugMenu.get(); }

    // Event handlers, public so tests can drive them without the global events.
    void OnSaveRequest(SaveGameFrequency level);
    void OnFlushAssets();
    void OnTerritoryEntered();
    void OnNewGamePlusConfirmed();
    void OnCutsceneFinished();

    SystemComponents& GetComponents() const { return *m_components; }
    GameContext& GetContext() const { return *m_context; }
    WorldState& GetWorld() const { return *m_world; }
    SpaceGame& GetSpaceGame() const { return *m_spaceGame; }
    Simulator& GetSimulator() const { return *m_simulator; }
    Visualizer& GetVisualizer() const { return *m_visualizer; }
    EntityLoopSounds& GetLoopSounds() const { return *m_loopSounds; }
    UserInterface& GetUserInterface() const { return *m_userInterface; }
    CutscenePlayer* GetCutscenePlayer() const { return m_cutscenePlayer.get(); }
    SaveGameFrequency GetPendingSaveLevel() const { return m_autosave.GetPendingLevel(); }
    double GetLastSaveTime() const { return m_autosave.GetLastSaveTime(); }
    const std::shared_ptr<OutputArchive>& GetPendingArchive() const { return m_pendingArchive; }

private:
    // Full-screen colour over the view (the fades).
    static void DrawScreenColour(RenderContext& context, const Color4& colour);
    // The constructor's work, and the teardown the destructor and a failed build share.
    void Build(std::shared_ptr<Persistent> campaign);
    // Every mission system, before a world is started or loaded into them.
    void BuildSystems(std::shared_ptr<Persistent> campaign);
    void TearDown();
    // Loads one slot file into the game; throws what its readers throw.
    void LoadWorldFrom(const std::string& path);
    // The new-world (or load) step of the constructor, then the gifts.
    void StartWorld();
    void GrantStartupGifts();
    // Builds the request's list menu; nothing for a request without one, or for
    // "setModifier" without a living current actor.
    void OpenDebugMenu(DebugRequestId id);

    SystemComponents* m_components;
    std::vector<ConnectionTagPtr> m_connections;
    std::unique_ptr<GameContext> m_context;
    std::unique_ptr<WorldState> m_world;
    std::unique_ptr<SpaceGame> m_spaceGame;
    std::unique_ptr<Simulator> m_simulator;
    std::unique_ptr<Visualizer> m_visualizer;
    std::unique_ptr<EntityLoopSounds> m_loopSounds;
    std::unique_ptr<UserInterface> m_userInterface;
    std::unique_ptr<DebugListMenu> m_debugMenu;
    std::unique_ptr<CutscenePlayer> m_cutscenePlayer;
    bool m_cutsceneFinished = false;
    // The pending save level and the last save time.
    AutosaveSchedule m_autosave;
    std::shared_ptr<OutputArchive> m_pendingArchive;
    bool m_loadedFromBackup = false;
    // The slot's file failed to load: the next save sets it aside rather than
    // making it the backup, as ".newer" when a newer version of the game made it.
    bool m_slotFileUnloadable = false;
    bool m_slotFileNewer = false;
};

} // namespace zov
