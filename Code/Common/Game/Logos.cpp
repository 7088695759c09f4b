/*
 * Runs a list of logo sprites one after another and then asks for the next state. Update advances
 * the current sprite, moves on when it is finished and sends the message when the list is
 * exhausted or a press has set the skip flag.
 */
#include "Logos.h"

#include "Color4.h"
#include "FrameTime.h"
#include "MenuActions.h"
#include "SettingsHandler.h"
#include "SpriteManager.h"
#include "StartupScreen.h"
#include "UserInput.h"

namespace zov {

Logos::Logos(const System::MessageHandler& handler, SystemComponents& components)
    : m_components(components)
    , m_sendMessage(handler)
    , m_spriteSet(FetchStartupSet(components, "Menus/logos"))
    , m_sequence{"logos"}
{
    ShowNext();
}

Logos::~Logos() = default;

bool Logos::ShowNext()
{
    if (m_nextIndex >= m_sequence.size()) {
        return false;
    }
    m_sprite = m_spriteSet ? StartStartupSprite(*m_spriteSet, m_sequence[m_nextIndex]) : SpritePtr();
    ++m_nextIndex;
    return true;
}

bool Logos::HandleInput(UserInput& input)
{
    if (!AnyInputPressed(input)) {
        return false;
    }
    // Only noted here; the next Update sends the state change.
    m_skip = true;
    return true;
}

void Logos::SendNext()
{
    if (!m_sendMessage) {
        return;
    }
    const SettingsHandler* settings = SettingsHandler::GetInstance();
    const bool skipIntro = settings != nullptr && settings->GetBool("Game.SkipIntroCutscene");
    m_sendMessage(System::SystemMessage{System::kMessageChangeState,
                                        skipIntro ? System::kStateMenus : System::kStateGamepadInfo});
}

void Logos::Update(const FrameTime& time)
{
    if (m_sprite) {
        m_sprite->Update(time.m_step);
    }
    // A missing logo counts as played.
    bool done = m_skip;
    if (!m_sprite || m_sprite->finished) {
        // ShowNext stands first so that it runs even after a skip. The constructor has already
        // used the one entry, so m_nextIndex is 1, the call returns false and done becomes true.
        done = !ShowNext() || done;
    }
    if (done) {
        SendNext();
    }
}

void Logos::Render(RenderContext& context)
{
    RenderStartupScreen(context, Color4::White().ToPackedRGBA8(), m_sprite.get(), nullptr, 0);
}

} // namespace zov
