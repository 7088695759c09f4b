/*
 * Makes the talk box and the button strip on demand and forwards calls to them. Talk callbacks and
 * stored prompt lines live in members, so values set before a widget exists reach it when
 * BuildTalkAndPrompts makes it. SetSinglePrompt stores nothing: without a strip its prompt is
 * dropped.
 */
#include "UserInterface.h"

#include "ButtonsUI.h"
#include "GameUIComponents.h"
#include "MenuDefinition.h"
#include "TalkUI.h"

#include <utility>

namespace zov {

// Can be called repeatedly, since each widget is made only while its pointer is null.
// m_gameComponents must be set by then, because it is dereferenced for the talk box.
void UserInterface::BuildTalkAndPrompts()
{
    if (!m_talk) {
        m_talk = std::make_shared<TalkUI>(*m_gameComponents);
        m_talk->SetCallbacks(m_talkAnswer, m_talkClose);
    }
    // Platforms without the strip hide it for good.
    if (!m_buttons && !GetDefaultMenuDefinition().m_hideButtonsUI) {
        m_buttons = std::make_shared<ButtonsUI>(m_gameComponents.get());
        if (!m_promptLines.empty()) {
            if (m_promptMode == 4) {
                m_buttons->SetPosition(m_promptAnchor);
            }
            m_buttons->SetPromptsAndFade(m_promptLines, m_promptMode, m_promptFade ? 1 : 0);
        }
    }
}

void UserInterface::SetTalkCallbacks(TalkAnswerCallback answer, TalkCloseCallback close)
{
    // Stored first and then passed on from the members, because the parameters are moved from
    // here.
    m_talkAnswer = std::move(answer);
    m_talkClose = std::move(close);
    if (m_talk) {
        m_talk->SetCallbacks(m_talkAnswer, m_talkClose);
    }
}

void UserInterface::HideTalkBox()
{
    if (m_talk) {
        m_talk->Reset();
    }
}

bool UserInterface::IsTalkShowing() const
{
    return m_talk && m_talk->GetFade() > 0.0f;
}

bool UserInterface::IsTalkSpeaking() const
{
    return m_talk && m_talk->IsSpeaking();
}

void UserInterface::SetSinglePrompt(std::string_view action, const std::string& label, const fpVector2& position,
                                    bool fade, float hold, int mode)
{
    PromptLine line;
    line.Set(label, std::string(action), 3, 1.0f);
    line.position = position;
    if (!m_buttons) {
        return;
    }
    if (hold > 0.0f) {
        m_buttons->SetPromptsFadeAndHold({line}, mode, fade ? 1 : 0, hold);
    } else {
        m_buttons->SetPromptsAndFade({line}, mode, fade ? 1 : 0);
    }
}

} // namespace zov
