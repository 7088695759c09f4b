#pragma once

#include "EncounterTrigger.h"
#include "Event.h"
#include "MusicRequest.h"
#include "PresentationRequest.h"
#include "SoundRequest.h"
#include "SpaceMapGraph.h"
#include "fpRect.h"
#include "fpVector2.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zov {

class BasicPopup;
class DifficultyDefinition;
class InputArchive;
class OutputArchive;
class Persistent;

// Whether turns are played, the crew roams, or play has not started yet.
enum class GameState : int32_t
{
    Tactics = 0,
    Roaming = 1,
    Start = 2,
};

// The context of one stretch of play, a mission with the space map around it, owned
// by the game. Holds the shared campaign, the game state, the pending encounter
// trigger, the music request, the game clock and the space-map travel record; its
// record follows the campaign's in the world save. Main thread only.
class GameContext
{
public:
    static constexpr uint32_t kVersion = 1;

    // The campaign must not be null; the context shares it with the game.
    explicit GameContext(std::shared_ptr<Persistent> campaign);
    GameContext(const GameContext&) = delete;
    GameContext& operator=(const GameContext&) = delete;
    ~GameContext();

    // Emits StateChanged only when the state differs from the current one.
    void SetState(GameState state);
    GameState GetState() const { return m_gameState; }
    void OpenSpaceMap();
    void CloseSpaceMap();
    bool IsSpaceMapOpen() const { return m_spaceMapOpen; }

    // The current territory's Backdrop; "default" for an unknown territory or an empty backdrop.
    std::string GetBackdropName() const;
    // Loads the map of the current territory (which must exist) into the travel record.
    void LoadTerritoryMap();
    // The campaign's difficulty, which must exist.
    const DifficultyDefinition& GetDifficulty() const;
    // The money kept after a defeat, truncated towards zero.
    int32_t GetMoneyAfterDefeat() const;

    // False once the campaign is complete, for an unknown popup and for one already shown.
    bool ShouldShowTutorialPopup(std::string_view name) const;
    void MarkTutorialPopupShown(std::string_view name);
    // Marks the popup (which must exist) shown and queues an OK popup with its texts.
    std::shared_ptr<BasicPopup> TakeTutorialPopup(std::string_view name);

    void Save(OutputArchive& archive) const;
    // Reads the record written by Save (or an older one). Throws InputArchive::CorruptData
    // and then leaves the context as it was.
    void Load(InputArchive& archive);

    Persistent& GetCampaign() const { return *m_campaign; }
    const std::shared_ptr<Persistent>& GetCampaignPointer() const { return m_campaign; }
    // New game plus starts a new campaign in the same context; references to the old
    // one taken before are no longer the game's. The campaign must not be null.
    void ReplaceCampaign(std::shared_ptr<Persistent> campaign);
    SpaceMapGraph& GetSpaceMap() { return m_spaceMap; }
    const SpaceMapGraph& GetSpaceMap() const { return m_spaceMap; }

    Event<> StateChanged;
    Event<> SpaceMapOpened;
    Event<> SpaceMapClosed;
    // The space map rewrote its nodes' flags or encounters; fired by the map rules.
    Event<> SpaceMapRefreshed;
    // The player confirmed a new game plus at the last exit; fired by the space map.
    Event<> NewGamePlus;
    // The player chose a location on the space map; carries its name.
    Event<const std::string&> LocationChosen;

    // How the mission is ending; not saved. The defeat step of the simulator runs it.
    struct MissionEnd
    {
        static constexpr int32_t kNone = 0;
        static constexpr int32_t kDefeat = 1;
        static constexpr int32_t kRestart = 2;
        static constexpr int32_t kDone = 3;

        int32_t m_state = kNone;
        // Seconds until the defeat or restart takes effect, and its start value.
        float m_delay = 0.0f;
        float m_delayTotal = 0.0f;
        // Seconds until the mission restarts once the end has played out.
        float m_restartCountdown = 0.0f;
        float m_restartCountdownStart = 0.0f;
    };
    MissionEnd m_missionEnd;

    // Demo mode: the pause menu offers demo help in place of the loadout and the exit.
    // Only a debug toggle sets it, and this build registers none (not saved).
    bool m_demo = false;
    // While set, or while the pending count is not 0, the world save is skipped.
    bool m_busy = false;
    int32_t m_pendingCount = 0;
    // The reputation pair the status panel shows ("first / second"), kept by the space
    // map's logic; not saved.
    int32_t m_reputationPair[2] = {0, 0};

    std::shared_ptr<EncounterTrigger> m_encounterTrigger;
    std::vector<PresentationRequest> m_presentationRequests;
    // Sounds the mission queued for the presentation (not saved).
    std::vector<SoundRequest> m_soundRequests;
    // Takes precedence in the choice of track; cleared after each load.
    std::string m_musicOverride;
    MusicRequest m_musicRequest;
    float m_musicVolumeFactor = 1.0f;

    // The docking ships' travel speed and approach value (not saved).
    float m_travelSpeed = 0.0f;
    float m_approachValue = 0.0f;
    // Set when a tile map leaves the world (not saved).
    bool m_tileMapRemoved = false;
    // An available quest lies at the ship's current space-map node; kept by the game
    // while the space map is open (not saved).
    bool m_questAtCurrentNode = false;
    // A conversation is on screen; written by the in-game interface each update, read by
    // the space camera (not saved).
    bool m_conversationOnScreen = false;

    // The campaign header's second time after the last save or load.
    double m_secondTimeCopy = 0.0;
    // Seconds.
    double m_gameClock = 0.0;
    // The factor by which the game runs slower (bullet time); set by the tactics camera
    // each update and read by the frame loop (not saved).
    float m_timeFactor = 1.0f;

    // The evacuation's flight: the backdrop's scroll speed and whether it scrolls, and
    // the marker that the evacuation ship brought the crew home (not saved).
    float m_backdropSpeed = 0.0f;
    bool m_backdropMoving = false;
    bool m_evacuationMarker = false;
    // Set by the end-of-game event action: the evacuation then ends the game.
    bool m_endOfGame = false;
    // The streaks that show the ship flying: whether they run, their intensity (eased by
    // the world renderer) and their speed (world units per second, negative to the left).
    // Not saved.
    bool m_speedTrailOn = false;
    float m_speedTrailIntensity = 0.0f;
    float m_speedTrailSpeed = 0.0f;
    // Where the prompt strip's world prompts stand (above the acting crew member) and the
    // world rectangle the camera shows; the game writes both every update. Not saved.
    fpVector2 m_promptAnchor;
    fpRect m_worldViewRect;
    // The territory, and with it the backdrop, may have changed.
    Event<> BackdropChanged;
    // A mission stored a better score for its location.
    Event<bool> ScoreChanged;
    // The game's in-mission cutscene has ended (fired by the game); the sound output
    // starts the game music again.
    Event<> CutsceneFinished;

private:
    SpaceMapGraph m_spaceMap;
    std::shared_ptr<Persistent> m_campaign;
    GameState m_gameState = GameState::Start;
    bool m_spaceMapOpen = false;
};

} // namespace zov
