#include "ScriptSimulator.h"

#include "ScriptNode_WithCallback.h"

namespace zov {

// UNFINISHED: bodies follow.
bool ScriptSimulator::OnActivate(ScriptNode_WithCallback&) { return false; }
bool ScriptSimulator::OnEnter(ScriptNode_WithCallback&) { return false; }
bool ScriptSimulator::Activate(ScriptNode_WithCallback&) { return false; }
bool ScriptSimulator::Enable(ScriptNode_WithCallback&) { return false; }
bool ScriptSimulator::Disable(ScriptNode_WithCallback&) { return false; }
bool ScriptSimulator::SetActivationBlock(ScriptNode_WithCallback&) { return false; }
bool ScriptSimulator::Alarm(ScriptNode_WithCallback&) { return false; }
bool ScriptSimulator::Conversation(ScriptNode_WithCallback&) { return false; }
bool ScriptSimulator::Crew(ScriptNode_WithCallback&) { return false; }
bool ScriptSimulator::EndTurn(ScriptNode_WithCallback&) { return false; }
bool ScriptSimulator::Spawn(ScriptNode_WithCallback&) { return false; }
bool ScriptSimulator::Speak(ScriptNode_WithCallback&) { return false; }
bool ScriptSimulator::MoveTo(ScriptNode_WithCallback&) { return false; }
bool ScriptSimulator::Tutorial(ScriptNode_WithCallback&) { return false; }
bool ScriptSimulator::TutorialButtons(ScriptNode_WithCallback&) { return false; }
bool ScriptSimulator::TutorialLocator(ScriptNode_WithCallback&) { return false; }
bool ScriptSimulator::SkipIntro(ScriptNode_WithCallback&) { return false; }
bool ScriptSimulator::ShowIndicator(ScriptNode_WithCallback&) { return false; }
bool ScriptSimulator::ShowCard(ScriptNode_WithCallback&) { return false; }
bool ScriptSimulator::ShowBanner(ScriptNode_WithCallback&) { return false; }
bool ScriptSimulator::CameraTarget(ScriptNode_WithCallback&) { return false; }
bool ScriptSimulator::CameraReturn(ScriptNode_WithCallback&) { return false; }
bool ScriptSimulator::CameraShake(ScriptNode_WithCallback&) { return false; }
bool ScriptSimulator::SuppressAction(ScriptNode_WithCallback&) { return false; }
bool ScriptSimulator::ForceMove(ScriptNode_WithCallback&) { return false; }
bool ScriptSimulator::Sound(ScriptNode_WithCallback&) { return false; }
bool ScriptSimulator::Music(ScriptNode_WithCallback&) { return false; }
bool ScriptSimulator::FreezeInput(ScriptNode_WithCallback&) { return false; }
bool ScriptSimulator::UnfreezeInput(ScriptNode_WithCallback&) { return false; }
bool ScriptSimulator::OnScreen(ScriptNode_WithCallback&) { return false; }
bool ScriptSimulator::OnDamaged(ScriptNode_WithCallback&) { return false; }
bool ScriptSimulator::SetAnimation(ScriptNode_WithCallback&) { return false; }
bool ScriptSimulator::ObjectiveDone(ScriptNode_WithCallback&) { return false; }
bool ScriptSimulator::IsAiming(ScriptNode_WithCallback&) { return false; }
bool ScriptSimulator::IsFacing(ScriptNode_WithCallback&) { return false; }
bool ScriptSimulator::IsTouchOrMouse(ScriptNode_WithCallback&) { return false; }
bool ScriptSimulator::HasRecruited(ScriptNode_WithCallback&) { return false; }
bool ScriptSimulator::IsInputFrozen(ScriptNode_WithCallback&) { return false; }
bool ScriptSimulator::AwaitControl(ScriptNode_WithCallback&) { return false; }
bool ScriptSimulator::OnNewRound(ScriptNode_WithCallback&) { return false; }
void ScriptSimulator::Update(const FrameTime&) {}
void ScriptSimulator::UpdateDirtyScripts() {}
void ScriptSimulator::UpdateScript(TileMap&) {}
void ScriptSimulator::BuildScript(TileMap&) {}
void ScriptSimulator::BindCallbacks(ScriptSystem&) {}
ShapeObject* ScriptSimulator::FindShapeObject(uint32_t) const { return nullptr; }
void ScriptSimulator::DrawTargetLink(IDebugDraw&, const ScriptNode_WithCallback&, uint32_t, std::string_view) const {}
void ScriptSimulator::DrawTarget(IDebugDraw&, ScriptNode_WithCallback&) {}
void ScriptSimulator::DrawSpawnTarget(IDebugDraw&, ScriptNode_WithCallback&) {}
Actor* ScriptSimulator::GetActiveActor() const { return nullptr; }
bool ScriptSimulator::IsPlayerActor(const Actor&) const { return false; }

} // namespace zov
