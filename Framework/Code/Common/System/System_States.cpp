/*
 * Forwards state requests and queries to the transition object held by the system module. A
 * request becomes a SystemMessage that HandleMessage either gives to the quit handler or applies
 * to the transition. Update calls UpdateTransition while a transition is in progress, and that
 * call moves it forward.
 */
#include "System.h"

#include "Assert.h"
#include "AssetHandler.h"
#include "StateSurface.h"
#include "SystemComponents.h"
#include "SystemModule.h"

namespace zov {

namespace System {

bool RegisterStateFactory(int32_t id, StateFactory factory)
{
    return GetSystemModule().m_transition.Register(id, std::move(factory));
}

int HandleMessage(const SystemMessage& message)
{
    SystemModule& module = GetSystemModule();
    if (message.m_type == kMessageQuit) {
        // With no quit handler set, a quit message is dropped; either way it does not reach the
        // transition.
        if (module.m_quitHandler) {
            module.m_quitHandler();
        }
        return 0;
    }
    module.m_transition.Apply(message);
    return 0;
}

void RequestState(int32_t id)
{
    HandleMessage(SystemMessage{kMessageChangeState, id});
}

void SwitchStateNow(int32_t id)
{
    HandleMessage(SystemMessage{kMessageChangeStateNow, id});
}

void NextStateNow()
{
    HandleMessage(SystemMessage{kMessageNextState, 0});
    GetSystemModule().m_transition.CompleteFadeOut();
}

int32_t GetCurrentStateId()
{
    return GetSystemModule().m_transition.GetStateId();
}

void AddTransitionCheck(TransitionCheck check)
{
    GetSystemModule().m_transition.AddCheck(std::move(check));
}

std::unique_ptr<StateSurface> CreateState(int32_t id, const MessageHandler& handler, SystemComponents& components)
{
    return GetSystemModule().m_transition.Create(id, handler, components);
}

void UpdateTransition(float step)
{
    SystemModule& module = GetSystemModule();
    // Update dereferences m_components below, so without them the step is skipped after the
    // assertion.
    if (!ASSERT_PROGRAMMER(module.m_components != nullptr, "State switch before the engine's services exist")) {
        return;
    }
    // The callback captures this raw pointer and checks it itself, so a transition also runs when
    // no asset handler exists.
    AssetHandler* assets = module.m_assetHandler.get();
    module.m_transition.Update(step, MakeSystemMessageHandler(), *module.m_components, [assets] {
        if (assets) {
            assets->Flush(1);
        }
    });
}

StateSurface* GetCurrentState()
{
    return GetSystemModule().m_transition.GetState();
}

TransitionPhase GetTransitionPhase()
{
    return GetSystemModule().m_transition.GetPhase();
}

float GetFadeAlpha()
{
    return GetSystemModule().m_transition.GetAlpha();
}

} // namespace System

} // namespace zov
