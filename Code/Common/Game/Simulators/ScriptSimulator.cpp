#include "ScriptSimulator.h"

#include "ScriptNode_WithCallback.h"

namespace zov {

ScriptSimulator::ScriptSimulator(Simulator& simulator, WorldState& world) : m_simulator(simulator), m_world(world)
{
    m_callbacks.emplace("OnActivate", &ScriptSimulator::OnActivate);
    m_callbacks.emplace("OnEnter", &ScriptSimulator::OnEnter);
    m_callbacks.emplace("Activate", &ScriptSimulator::Activate);
    m_callbacks.emplace("Enable", &ScriptSimulator::Enable);
    m_callbacks.emplace("Disable", &ScriptSimulator::Disable);
    m_callbacks.emplace("SetActivationBlock", &ScriptSimulator::SetActivationBlock);
    m_callbacks.emplace("Alarm", &ScriptSimulator::Alarm);
    m_callbacks.emplace("Conversation", &ScriptSimulator::Conversation);
    m_callbacks.emplace("Crew", &ScriptSimulator::Crew);
    m_callbacks.emplace("EndTurn", &ScriptSimulator::EndTurn);
    m_callbacks.emplace("Spawn", &ScriptSimulator::Spawn);
    m_callbacks.emplace("Speak", &ScriptSimulator::Speak);
    m_callbacks.emplace("MoveTo", &ScriptSimulator::MoveTo);
    m_callbacks.emplace("Tutorial", &ScriptSimulator::Tutorial);
    m_callbacks.emplace("TutorialButtons", &ScriptSimulator::TutorialButtons);
    m_callbacks.emplace("TutorialLocator", &ScriptSimulator::TutorialLocator);
    m_callbacks.emplace("SkipIntro", &ScriptSimulator::SkipIntro);
    m_callbacks.emplace("ShowIndicator", &ScriptSimulator::ShowIndicator);
    m_callbacks.emplace("ShowCard", &ScriptSimulator::ShowCard);
    m_callbacks.emplace("ShowBanner", &ScriptSimulator::ShowBanner);
    m_callbacks.emplace("CameraTarget", &ScriptSimulator::CameraTarget);
    m_callbacks.emplace("CameraReturn", &ScriptSimulator::CameraReturn);
    m_callbacks.emplace("CameraShake", &ScriptSimulator::CameraShake);
    m_callbacks.emplace("SuppressAction", &ScriptSimulator::SuppressAction);
    m_callbacks.emplace("ForceMove", &ScriptSimulator::ForceMove);
    m_callbacks.emplace("Sound", &ScriptSimulator::Sound);
    m_callbacks.emplace("Music", &ScriptSimulator::Music);
    m_callbacks.emplace("FreezeInput", &ScriptSimulator::FreezeInput);
    m_callbacks.emplace("UnfreezeInput", &ScriptSimulator::UnfreezeInput);
    m_callbacks.emplace("OnScreen", &ScriptSimulator::OnScreen);
    m_callbacks.emplace("OnDamaged", &ScriptSimulator::OnDamaged);
    m_callbacks.emplace("SetAnimation", &ScriptSimulator::SetAnimation);
    m_callbacks.emplace("ObjectiveDone", &ScriptSimulator::ObjectiveDone);
    m_callbacks.emplace("IsAiming", &ScriptSimulator::IsAiming);
    m_callbacks.emplace("IsFacing", &ScriptSimulator::IsFacing);
    m_callbacks.emplace("IsTouchOrMouse", &ScriptSimulator::IsTouchOrMouse);
    m_callbacks.emplace("HasRecruited", &ScriptSimulator::HasRecruited);
    m_callbacks.emplace("IsInputFrozen", &ScriptSimulator::IsInputFrozen);
    m_callbacks.emplace("AwaitControl", &ScriptSimulator::AwaitControl);
    m_callbacks.emplace("OnNewRound", &ScriptSimulator::OnNewRound);
    m_debugCallbacks.emplace("Activate", &ScriptSimulator::DrawTarget);
    m_debugCallbacks.emplace("OnActivate", &ScriptSimulator::DrawTarget);
    m_debugCallbacks.emplace("OnEnter", &ScriptSimulator::DrawTarget);
    m_debugCallbacks.emplace("OnScreen", &ScriptSimulator::DrawTarget);
    m_debugCallbacks.emplace("OnDamaged", &ScriptSimulator::DrawTarget);
    m_debugCallbacks.emplace("Spawn", &ScriptSimulator::DrawSpawnTarget);
}

ScriptSimulator::~ScriptSimulator() = default;

} // namespace zov
