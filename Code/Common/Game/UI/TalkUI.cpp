#include "TalkUI.h"

#include "Actor.h"
#include "Color4.h"
#include "CrewMember.h"
#include "DialogDefinition.h"
#include "LocalizationHandler.h"
#include "PersonaDefinition.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "TextCard.h"
#include "UserInput.h"
#include "WorldState.h"

#include <array>
#include <utility>

namespace zov {

namespace {

// The box opens once the camera has come this close to the conversation's camera target.
constexpr float kTalkCameraReach = 40.0f;
// Number keys answer with the response of that number; they share the action bar's keys.
constexpr std::array<const char*, 5> kAnswerActions = {"select_action_1", "select_action_2", "select_action_3",
                                                       "select_action_4", "select_action_5"};

} // namespace

TalkUI::TalkUI(WorldState& world) : m_world(world) {}

void TalkUI::SetCallbacks(IUserInterface::TalkAnswerCallback answer, IUserInterface::TalkCloseCallback close)
{
    m_answer = std::move(answer);
    m_close = std::move(close);
}

void TalkUI::Hide()
{
    m_showing = false;
    m_speakerName.clear();
    m_text.clear();
    m_responseCount = 0;
}

SequenceConversation* TalkUI::CurrentStep() const
{
    return CurrentSequence<SequenceConversation>(m_world.m_sequenceQueue);
}

void TalkUI::Update()
{
    SequenceConversation* step = CurrentStep();
    if (step == nullptr || step->m_entries.empty() || step->m_entryIndex < 0 || step->m_lineIndex < 0 ||
        step->m_entryIndex >= static_cast<int32_t>(step->m_entries.size())) {
        Hide();
        return;
    }
    // The activate action holds the box while its actor walks up to the partner.
    if (step->m_closeTalkBox) {
        step->m_closeTalkBox = false;
        Hide();
        return;
    }
    const DialogDefinition& dialog = *step->m_entries[static_cast<size_t>(step->m_entryIndex)];
    if (step->m_lineIndex >= dialog.GetLineCount()) {
        Hide();
        return;
    }
    if (!m_showing) {
        const Actor* current = m_world.GetCurrentActor();
        const bool still = current == nullptr || (current->m_path.IsEmpty() && !current->m_moving);
        // The view stops short of a target by the ship's edge, so the camera's own target
        // arriving counts as well.
        const fpVector2& to = step->m_camera.m_to;
        const bool arrived = (m_world.m_cameraView.m_centre - to).Length() <= kTalkCameraReach ||
                             (m_world.m_tacticsCamera.m_cameraTarget - to).Length() <= kTalkCameraReach;
        if (!still || !arrived) {
            return;
        }
    }
    const DialogLine& line = dialog.GetLines()[static_cast<size_t>(step->m_lineIndex)];
    m_showing = true;
    m_text = LocalizationHandler::GetTextOrKey(line.m_text);
    m_responseCount = static_cast<int32_t>(line.m_responses.size());
    m_speakerName.clear();
    if (step->m_alternateStyle && step->m_speakerId != 0) {
        if (const Actor* speaker = m_world.FindActor(static_cast<uint32_t>(step->m_speakerId))) {
            const CrewMember* record = m_world.GetCrewMember(*speaker);
            const PersonaDefinition* persona = record != nullptr ? record->GetPersona() : nullptr;
            m_speakerName = persona != nullptr ? LocalizationHandler::GetTextOrKey(persona->m_localizedNameId)
                                               : std::string(line.m_speaker.c_str());
        }
    }
}

bool TalkUI::HandleInput(UserInput& input)
{
    if (!m_showing) {
        return false;
    }
    if (input.WasPressed("menu_cancel")) {
        Hide();
        if (m_close) {
            m_close();
        }
        return true;
    }
    int32_t choice = -1;
    if (input.WasPressed("menu_accept")) {
        choice = 0;
    }
    for (int32_t i = 0; choice < 0 && i < m_responseCount && i < static_cast<int32_t>(kAnswerActions.size()); ++i) {
        if (input.WasPressed(kAnswerActions[static_cast<size_t>(i)])) {
            choice = i;
        }
    }
    if (choice >= 0 && m_answer) {
        m_answer(choice);
    }
    // While a line shows the box takes every input.
    return true;
}

void TalkUI::Render(RenderContext& context, TextureHandler* textures, Font* font) const
{
    if (!m_showing) {
        return;
    }
    std::string text = m_speakerName.empty() ? m_text : m_speakerName + ": " + m_text;
    if (m_responseCount > 1) {
        text += "\n";
        for (int32_t i = 0; i < m_responseCount; ++i) {
            text += "  [" + std::to_string(i + 1) + "]";
        }
    }
    DrawScreenText(context, textures, font, fpRect{0.1f, 0.7f, 0.8f, 0.25f}, Anchor::South, text,
                   Color4::White().ToPackedRGBA8());
}

} // namespace zov
