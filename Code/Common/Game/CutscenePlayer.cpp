#include "CutscenePlayer.h"

#include "CutsceneDefinition.h"

namespace zov {

CutscenePlayer::CutscenePlayer(SystemComponents& components, std::shared_ptr<const CutsceneDefinition> definition)
    : m_components(components), m_definition(std::move(definition))
{
}

void CutscenePlayer::Update(const FrameTime& /*frame*/)
{
    if (!m_finished) {
        m_finished = true;
        FinishedEvent.Emit();
    }
}

bool CutscenePlayer::HandleInput(UserInput& /*input*/)
{
    // Everything is the cutscene's while it shows.
    return true;
}

void CutscenePlayer::Render(RenderContext& /*context*/) {}

} // namespace zov
