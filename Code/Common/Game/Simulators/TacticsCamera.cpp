#include "TacticsCamera.h"

#include "Constants.h"
#include "GameContext.h"
#include "GameObject.h"
#include "WorldState.h"

namespace zov {

TacticsCamera::TacticsCamera(Simulator& simulator, WorldState& world) : m_simulator(simulator), m_world(world) {}

void TacticsCamera::Update(const FrameTime& /*time*/) {}

void TacticsCamera::HandleInput(UserInput& /*input*/) {}

fpVector2 TacticsCamera::GetFocusPoint(const GameObject& actor) const
{
    const Constants& constants = Constants::GetDefault();
    const GameContext* context = m_world.GetContext();
    const bool roaming = context != nullptr && context->GetState() == GameState::Roaming;
    const fpVector2 position = actor.m_physics.GetPosition();
    const fpRect& box = actor.m_physics.m_bounds;
    return fpVector2(position.x + box.x + box.w * 0.5f,
                     position.y + box.y + box.h * 0.5f +
                         (roaming ? constants.m_cameraHeightOffsetRoaming : constants.m_cameraHeightOffset));
}

void TacticsCamera::SnapTo(const GameObject& actor)
{
    TacticsCameraState& camera = m_world.m_tacticsCamera;
    camera.m_cameraTarget = GetFocusPoint(actor);
    camera.m_focus = camera.m_cameraTarget;
    camera.m_focusSet = true;
    camera.m_followBlend = 0.0f;
}

void TacticsCamera::FocusOn(const GameObject* /*actor*/)
{
    TacticsCameraState& camera = m_world.m_tacticsCamera;
    camera.m_manualCamera = false;
}

void TacticsCamera::OnObjectHit(GameObject& /*target*/) {}

} // namespace zov
