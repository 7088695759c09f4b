/*
 * Holds the talk box's state: the two callbacks given by SetCallbacks, and the line's speaker,
 * text and response count, which Hide resets together.
 */
#include "TalkUI.h"

#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "UserInput.h"
#include "WorldState.h"

#include <utility>

namespace zov {

TalkUI::TalkUI(WorldState& world) : m_world(world) {}

void TalkUI::SetCallbacks(IUserInterface::TalkAnswerCallback answer, IUserInterface::TalkCloseCallback close)
{
    m_answer = std::move(answer);
    m_close = std::move(close);
}

// The callbacks stay set, so they need not be given again.
void TalkUI::Hide()
{
    m_showing = false;
    m_speakerName.clear();
    m_text.clear();
    m_responseCount = 0;
}

SequenceConversation* TalkUI::CurrentStep() const
{
    // Asked of the queue each time; no step is remembered here.
    return CurrentSequence<SequenceConversation>(m_world.m_sequenceQueue);
}

// Unfinished: the box does not open yet.
void TalkUI::Update() {}

bool TalkUI::HandleInput(UserInput& /*input*/)
{
    return false;
}

void TalkUI::Render(RenderContext& /*context*/, TextureHandler* /*textures*/, Font* /*font*/) const {}

} // namespace zov
