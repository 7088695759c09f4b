#pragma once

#include "System.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace zov {

class StateSurface;
class SystemComponents;

// The engine's game-state switching: the registry of state factories by id,
// the one current state, and the fade machinery that replaces it. A switch
// fades to black over 0.25 s (black from 0.2 s), deletes the old state, lets
// the caller free assets, waits for the readiness checks, creates the new
// state and fades back in over 0.25 s (clear from 0.2 s). Phases run
// idle -> fade-out -> switching -> fade-in -> idle. The old state is deleted
// before the new one is made, so two states never coexist.
//
// Target ids outside 0 to 6 (negative ones included) mean state 0. A target
// without a factory becomes state 0, or ErrorState (6) when 0 has none either:
// a switch ends without a state only when neither is registered.
//
// Requests only set the target and the phase; states are deleted and made
// only by Update. The System module owns one instance; main thread only.
class StateTransition
{
public:
    static constexpr float kPhaseSeconds = 0.25f;
    static constexpr float kFadeSeconds = 0.2f;

    // Idle, no state, current id none.
    StateTransition();
    ~StateTransition();

    StateTransition(const StateTransition&) = delete;
    StateTransition& operator=(const StateTransition&) = delete;

    // Registers the factory unless the id has one; true when it registered.
    bool Register(int32_t id, System::StateFactory factory);
    bool IsRegistered(int32_t id) const;
    // The id's factory's new state; null when the id has none.
    std::unique_ptr<StateSurface> Create(int32_t id, const System::MessageHandler& handler,
                                         SystemComponents& components) const;

    // The engine's start: no state, the fade-out complete (timer 0.25, black),
    // so the first Update ends it and the second creates the requested state.
    void Start(int32_t requestedId);

    // Message types 0 to 3 (others are ignored): 0, 1 and 3 start a fade-out
    // unless one runs (the first request wins), 2 skips the fade-out whatever
    // the phase.
    void Apply(const System::SystemMessage& message);
    // The fade-out counts as complete: the next Update deletes the state.
    void CompleteFadeOut();
    void AddCheck(System::TransitionCheck check);

    // Advances the switch by step seconds. flushAssets (may be empty) runs
    // right after the old state is deleted; the new state gets a copy of handler.
    void Update(float step, const System::MessageHandler& handler, SystemComponents& components,
                const std::function<void()>& flushAssets);
    bool IsInProgress() const { return m_phase != System::kPhaseIdle; }

    // Deletes the current state (shutdown); the current id stays.
    void DestroyState();

    StateSurface* GetState() const { return m_state.get(); }
    int32_t GetStateId() const { return m_stateId; }
    int32_t GetRequestedId() const { return m_requestedId; }
    System::TransitionPhase GetPhase() const { return m_phase; }
    float GetTimer() const { return m_timer; }
    // 0 clear to 1 black.
    float GetAlpha() const { return m_alpha; }

private:
    // Types 0, 1 and 3.
    void BeginFadeOut(int32_t target);
    // The id a switch to target makes: target, else 0, else ErrorState.
    int32_t ResolveRegistered(int32_t target) const;

    std::unordered_map<int32_t, System::StateFactory> m_factories;
    std::unique_ptr<StateSurface> m_state;
    int32_t m_stateId = System::kStateNone;
    int32_t m_requestedId = System::kStateLogos;
    System::TransitionPhase m_phase = System::kPhaseIdle;
    float m_timer = 0.0f;
    float m_alpha = 0.0f;
    std::vector<System::TransitionCheck> m_checks;
};

} // namespace zov
