/*
 * Picks the music for the current situation and works out how loud it should be, writing both into
 * the game context. The choice is made afresh on every update by priority: a scripted override,
 * then a completed mission, then the running or loading encounter, then the territory. All track
 * changes go through ChangeTrack, which ignores a track that is already current, so repeating the
 * same choice does not restart a fade. The volume step follows the choice because it depends on
 * whether an override is active.
 */
#include "MusicSimulator.h"

#include "Actor.h"
#include "Constants.h"
#include "EncounterDefinition.h"
#include "EncounterSimulator.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "Persistent.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "Simulator.h"
#include "TerritoryDefinition.h"
#include "TileMap.h"
#include "TileSize.h"
#include "WorldState.h"

#include <algorithm>
#include <cmath>

namespace zov {

namespace {

constexpr float kTerritoryFade = 2.0f;
// Only a scale. The bar mix holds the fade and sets the elapsed part itself, so with a duration of
// 1 the elapsed value equals the mix weight.
constexpr float kBarMixFade = 1.0f;
// The published volume factor is kept at or above this, even at the end of a complete fade-out.
constexpr float kMinimumVolumeFactor = 0.01f;

// The encounter phases of the world state, by value: approaching, docked, running.
constexpr int32_t kPhaseApproaching = 1;
constexpr int32_t kPhaseRunning = 3;

} // namespace

MusicSimulator::MusicSimulator(Simulator& simulator, WorldState& world) : m_simulator(simulator), m_world(world) {}

void MusicSimulator::Update(const FrameTime& time)
{
    GameContext* context = m_world.GetContext();
    if (context == nullptr) {
        return;
    }
    // Must run before UpdateVolume, which reads the m_overrideActive set here to pick the
    // conversation volume.
    ChooseTrack(*context, time.m_step);
    UpdateVolume(*context, time.m_step);
}

void MusicSimulator::SetTerritoryMusic(bool fade)
{
    GameContext* context = m_world.GetContext();
    if (context == nullptr) {
        return;
    }
    const TerritoryDefinition* territory =
        TerritoryDefinition::GetTable().Find(context->GetCampaign().GetCurrentTerritory());
    const mapped_const_string_ref track = territory != nullptr ? territory->m_music : mapped_const_string_ref();
    ChangeTrack(*context, track, fade ? kTerritoryFade : 0.0f, 0.0f, false, 1);
}

void MusicSimulator::ChangeTrack(GameContext& context, mapped_const_string_ref track, float fade, float blend,
                                 bool distanceMix, int32_t looping) const
{
    MusicRequest& request = context.m_musicRequest;
    // Leaves the whole request alone, including a fade in progress; the fade, blend and loop
    // arguments are then ignored. ChooseTrack relies on this when it asks for the same track
    // update after update.
    if (request.m_currentTrack == track) {
        return;
    }
    // Only one step back is remembered: a change during a running fade drops the older of the two
    // tracks.
    request.m_previousTrack = request.m_currentTrack;
    request.m_currentTrack = track;
    request.m_fadeDuration = fade;
    request.m_fadeElapsed = blend;
    // A held fade does not follow time. MixByDistance moves its elapsed part by the actor's
    // position instead.
    request.m_fadePaused = distanceMix;
    request.m_playbackMode = looping;
}

void MusicSimulator::ChooseTrack(GameContext& context, float dt)
{
    const Constants& constants = Constants::GetDefault();
    // Beats every other choice, even the victory music. It is the one request made with looping 0,
    // so that it can play out.
    if (!context.m_musicOverride.empty()) {
        m_overrideActive = true;
        ChangeTrack(context, InternString(context.m_musicOverride), constants.m_musicOverrideFadeIn, 0.0f, false, 0);
        return;
    }
    if (m_overrideActive) {
        // The override played out (or a script cleared it).
        m_overrideActive = false;
        SetTerritoryMusic(true);
        return;
    }
    if (m_world.m_missionFlags[MissionFlag_Complete]) {
        ChangeTrack(context, constants.m_musicMissionVictory, 0.0f, 0.0f, false, 1);
        return;
    }

    const EncounterDefinition* encounter = m_world.GetEncounterRecord().m_encounter.get();
    const EncounterTrigger* trigger = context.m_encounterTrigger.get();
    // Loading implies a trigger, which is why the branch below may read the trigger's encounter
    // name without another check.
    const bool loading = trigger != nullptr && m_simulator.GetEncounterSimulator().IsLoading();
    if (!loading) {
        if (encounter == nullptr) {
            // Asks for no fade, yet the 2 s fade started after an override is not cut short,
            // because the territory track is then already current.
            SetTerritoryMusic(false);
            return;
        }
        // Past the approach the encounter's own music plays. During the approach the code falls
        // through to the loadout music at the end.
        if (static_cast<int32_t>(m_world.GetEncounterRecord().m_encounterState) != kPhaseApproaching) {
            if (encounter->m_missionType == EncounterDefinition::kMissionTypeTarvo) {
                const bool combat =
                    m_world.m_missionFlags[MissionFlag_Combat] || m_world.GetAlarmRecord().m_alarmRaised;
                const mapped_const_string_ref current = context.m_musicRequest.m_currentTrack;
                if (combat) {
                    if (current != encounter->m_combatMusic) {
                        ChangeTrack(context, encounter->m_combatMusic, constants.m_musicCombatIntroFade, 0.0f, false,
                                    1);
                        // Filled when the combat music starts and run down only in updates without
                        // an alert.
                        m_combatHoldTimer = constants.m_musicCombatOutroDelay;
                    }
                } else if (current != encounter->m_tensionMusic) {
                    // Combat music outlasts the alert by the outro delay.
                    m_combatHoldTimer -= dt;
                    // With a delay of 5 s and steps of 0.5 s the tension track returns on the
                    // tenth quiet update. A timer already at 0, as when no combat came before,
                    // switches at once.
                    if (m_combatHoldTimer <= 0.0f) {
                        m_combatHoldTimer = 0.0f;
                        ChangeTrack(context, encounter->m_tensionMusic, constants.m_musicCombatOutroFade, 0.0f, false,
                                    1);
                    }
                }
            } else if (encounter->m_missionType == EncounterDefinition::kMissionTypeBar) {
                MixByDistance(context, *encounter);
            }
            return;
        }
    } else if (encounter == nullptr) {
        // While the switch builds the first encounter, the one being loaded decides.
        encounter = EncounterDefinition::GetTable().Find(trigger->m_encounterName);
    }
    // Loading or docking: a boarding gets the loadout music, a bar keeps what plays.
    if (encounter != nullptr && encounter->m_missionType == EncounterDefinition::kMissionTypeTarvo) {
        ChangeTrack(context, constants.m_musicLoadout, 0.0f, 0.0f, false, 1);
    }
}

void MusicSimulator::MixByDistance(GameContext& context, const EncounterDefinition& encounter) const
{
    if (encounter.m_tensionMusic.empty()) {
        return;
    }
    const float distance = encounter.m_musicCrossfadeDistance;
    // Without a distance there is nothing to mix by, so the track simply changes. This also keeps
    // the division by the distance below valid.
    if (distance <= 0.0f) {
        ChangeTrack(context, encounter.m_tensionMusic, 0.0f, 0.0f, false, 1);
        return;
    }
    MusicRequest& request = context.m_musicRequest;
    // The track that played before becomes the other side of the mix, so it stays audible as far
    // as the weight leaves room for it.
    if (request.m_currentTrack != encounter.m_tensionMusic) {
        ChangeTrack(context, encounter.m_tensionMusic, kBarMixFade, 0.0f, true, 1);
    }
    // Until the encounter runs, the mix stays almost entirely on the previous track.
    float weight = 0.01f;
    if (static_cast<int32_t>(m_world.GetEncounterRecord().m_encounterState) == kPhaseRunning) {
        iVector2 startTile;
        if (const TileMap* ship = m_world.FindTileMap(m_world.GetRosterRecord().m_playerShipId)) {
            startTile = ship->m_originTile;
        }
        const fpVector2 start = TileCentre(startTile);
        fpVector2 offset = start;
        float side = 1.0f;
        if (const Actor* actor = m_world.GetCurrentActor()) {
            offset = start - actor->m_physics.GetPosition();
            const bool onPlayerShip = m_world.GetRosterRecord().m_playerShipId != 0 &&
                                      actor->m_tileMap == m_world.GetRosterRecord().m_playerShipId;
            // The sign makes one scale out of both sides: distance counts towards the old track
            // aboard the player's ship and towards the tension track off it.
            side = onPlayerShip ? 1.0f : -1.0f;
        }
        const float length = std::sqrt(offset.x * offset.x + offset.y * offset.y);
        // With a crossfade distance of 10, standing on the start tile gives a mix of 0.5. Five
        // units away aboard the ship gives 0.75 and a weight of 0.25; five units away off it gives
        // 0.25 and a weight of 0.75. The lower bound of 0.001 keeps the weight below 1, so the
        // held fade does not reach its end.
        const float mix = std::clamp((length * side + distance) / (2.0f * distance), 0.001f, 1.0f);
        weight = 1.0f - mix;
    }
    // The blend is stored as fade time, so the weight is scaled by whatever duration the request
    // holds.
    request.m_fadeElapsed = weight * request.m_fadeDuration;
}

void MusicSimulator::UpdateVolume(GameContext& context, float dt)
{
    const Constants& constants = Constants::GetDefault();
    if (m_world.IsConversationActive()) {
        m_timeSinceConversation = 0.0f;
    } else {
        // Starts at infinity and stays there when a step is added, so the music is not lowered
        // before the first conversation.
        m_timeSinceConversation += dt;
    }
    float target = 1.0f;
    // The lower volume lasts for the delay after a conversation ends, which keeps the music from
    // swelling in short gaps between two of them.
    if (m_timeSinceConversation < constants.m_musicConversationFadeDelay) {
        target = m_overrideActive ? constants.m_musicOverrideConversationFactor : constants.m_musicConversationFactor;
    }
    // A fade time of 0 (or less) changes the volume at once.
    const float fadeTime = constants.m_musicConversationFadeTime;
    if (fadeTime > 0.0f) {
        const float step = dt / fadeTime;
        // Moves towards the target by at most one step and stops on it. From 1 to 0.4 with a fade
        // time of 2 s, a frame of 0.1 s goes to 0.95 and the whole way takes 1.2 s. The bounds are
        // in order only while the step is not negative.
        m_volume = std::clamp(target, m_volume - step, m_volume + step);
    } else {
        m_volume = target;
    }

    // The sequences below limit this local value and not m_volume, so the conversation fade goes
    // on undisturbed beneath them.
    float volume = std::min(m_volume, 1.0f);
    if (const SequenceEndGame* endGame = CurrentSequence<SequenceEndGame>(m_world.m_sequenceQueue)) {
        // An end of no length has already faded out.
        const float progress = endGame->m_delay > 0.0f ? endGame->m_elapsed / endGame->m_delay : 1.0f;
        // The cube holds the music up for long and drops it late: halfway through the end the
        // limit is still 0.875, at nine tenths it is about 0.27.
        volume = std::min(volume, 1.0f - progress * progress * progress);
    }
    if (const SequenceVictory* victory = CurrentSequence<SequenceVictory>(m_world.m_sequenceQueue)) {
        volume = std::min(volume, victory->m_musicVolume);
    }
    context.m_musicVolumeFactor = std::max(volume, kMinimumVolumeFactor);
}

} // namespace zov
