/*
 * Replaces the current game state behind a black screen. Requests only write the wanted id, the
 * phase and the timer; Update carries the work out, one phase at a time. The phases share one
 * timer: it stays past 0.25 s while switching, so every update then goes straight to the checks,
 * and it returns to 0 when the new state is due.
 */
#include "StateTransition.h"

#include "StateSurface.h"

#include <algorithm>
#include <utility>

namespace zov {

namespace {

// Ids outside the registry's range go to the first state.
int32_t NormalizeStateId(int32_t id)
{
    // kStateNone (7) is out of range too, so a restart before any state was made leads to state 0.
    return (id < System::kStateLogos || id > System::kStateErrorState) ? System::kStateLogos : id;
}

} // namespace

StateTransition::StateTransition() = default;

// Defined here, where StateSurface is a complete type, because m_state's deleter needs it.
StateTransition::~StateTransition() = default;

bool StateTransition::Register(int32_t id, System::StateFactory factory)
{
    if (!factory || m_factories.count(id) != 0) {
        return false;
    }
    m_factories.emplace(id, std::move(factory));
    return true;
}

bool StateTransition::IsRegistered(int32_t id) const
{
    return m_factories.count(id) != 0;
}

std::unique_ptr<StateSurface> StateTransition::Create(int32_t id, const System::MessageHandler& handler,
                                                      SystemComponents& components) const
{
    const auto found = m_factories.find(id);
    if (found == m_factories.end()) {
        return nullptr;
    }
    const System::MessageHandler handlerCopy = handler;
    return found->second(handlerCopy, components);
}

void StateTransition::Start(int32_t requestedId)
{
    DestroyState();
    m_stateId = System::kStateNone;
    m_requestedId = NormalizeStateId(requestedId);
    m_phase = System::kPhaseFadeOut;
    m_timer = kPhaseSeconds;
    m_alpha = 1.0f;
}

void StateTransition::Apply(const System::SystemMessage& message)
{
    switch (message.m_type) {
    case System::kMessageNextState:
        BeginFadeOut(m_stateId >= System::kStateErrorState ? System::kStateLogos : m_stateId + 1);
        break;
    case System::kMessageChangeState:
        BeginFadeOut(message.m_value);
        break;
    case System::kMessageChangeStateNow:
        m_requestedId = NormalizeStateId(message.m_value);
        m_timer = kPhaseSeconds;
        m_alpha = 1.0f;
        m_phase = System::kPhaseFadeOut;
        break;
    case System::kMessageRestartState:
        BeginFadeOut(m_stateId);
        break;
    default:
        break;
    }
}

void StateTransition::BeginFadeOut(int32_t target)
{
    // Only a running fade-out blocks a request. One that comes while switching or fading in is
    // taken and starts the timer at 0 again.
    if (m_phase == System::kPhaseFadeOut) {
        return;
    }
    m_requestedId = NormalizeStateId(target);
    m_phase = System::kPhaseFadeOut;
    m_timer = 0.0f;
}

void StateTransition::CompleteFadeOut()
{
    // Alpha is left alone: if it is still below 1, the next Update only turns the screen black and
    // the one after that deletes the state.
    m_timer = kPhaseSeconds;
}

void StateTransition::AddCheck(System::TransitionCheck check)
{
    m_checks.push_back(std::move(check));
}

int32_t StateTransition::ResolveRegistered(int32_t target) const
{
    if (IsRegistered(target)) {
        return target;
    }
    if (IsRegistered(System::kStateLogos)) {
        return System::kStateLogos;
    }
    if (IsRegistered(System::kStateErrorState)) {
        return System::kStateErrorState;
    }
    return target;
}

void StateTransition::Update(float step, const System::MessageHandler& handler, SystemComponents& components,
                             const std::function<void()>& flushAssets)
{
    // Call this only while IsInProgress(): in the idle phase the formula below would darken the
    // screen.
    m_timer += step;
    if (m_timer < kPhaseSeconds) {
        m_alpha = m_timer / kFadeSeconds;
        if (m_phase == System::kPhaseFadeIn) {
            m_alpha = 1.0f - m_timer / kFadeSeconds;
        }
        // A fade-out at 0.1 s gives 0.1 / 0.2 = 0.5; at 0.24 s it gives 1.2, held at 1 here.
        m_alpha = std::clamp(m_alpha, 0.0f, 1.0f);
        return;
    }

    switch (m_phase) {
    case System::kPhaseFadeOut:
        // A fade-out that ended short of black shows black for one update first.
        if (m_alpha < 1.0f) {
            m_alpha = 1.0f;
            return;
        }
        DestroyState();
        if (flushAssets) {
            flushAssets();
        }
        m_phase = System::kPhaseSwitching;
        return;
    case System::kPhaseSwitching:
        // The first check that answers false ends this update, and the next update asks again from
        // the first one.
        for (const System::TransitionCheck& check : m_checks) {
            if (!check()) {
                return;
            }
        }
        // Id, phase and timer are set before the factory runs, so a request sent from the new
        // state's constructor starts its own fade-out and is not overwritten.
        m_stateId = ResolveRegistered(m_requestedId);
        m_phase = System::kPhaseFadeIn;
        m_timer = 0.0f;
        m_state = Create(m_stateId, handler, components);
        return;
    default:
        m_phase = System::kPhaseIdle;
        m_timer = 0.0f;
        m_alpha = 0.0f;
        return;
    }
}

void StateTransition::DestroyState()
{
    // Moved out first: a destructor that sends a message sees no state.
    std::unique_ptr<StateSurface> old = std::move(m_state);
    old.reset();
}

} // namespace zov
