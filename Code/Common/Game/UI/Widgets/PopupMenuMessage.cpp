/*
 * Joins a message card and its button strip into one popup view that updates, draws and takes
 * input as a pair. Clicks come back through the strip's m_onChoose, unclaimed accept or cancel
 * presses come straight from HandleInput, and both end in Choose, which presses the popup.
 */
#include "PopupMenuMessage.h"

#include "BasicPopup.h"
#include "FocusNavigator.h"
#include "ISoundPlayer.h"
#include "MenuActions.h"
#include "MenuComponents.h"
#include "PopupMenuMessageSub.h"

namespace zov {

// The base and m_popup read popup before the last initializer moves it away. Members initialise in
// declaration order, so m_popup must stay declared before m_sub.
PopupMenuMessage::PopupMenuMessage(MenuComponents* components, std::shared_ptr<BasicPopup> popup)
    : MenuMessage(components, popup->title, popup->text)
    , m_popup(popup)
    , m_sub(std::make_shared<PopupMenuMessageSub>(components, std::move(popup)))
{
    // The lambda holds a bare this, so the strip must not be used for clicks after the card is
    // gone.
    m_sub->m_onChoose = [this](int index) { Choose(index); };
    // Two buttons side by side: up and down lead nowhere and must not wrap.
    FocusNavigator& navigator = m_sub->GetNavigator();
    navigator.SetFlags(navigator.GetFlags() & ~static_cast<uint32_t>(FocusNavigator::WrapVertical));
}

PopupMenuMessage::~PopupMenuMessage() = default;

void PopupMenuMessage::Choose(int index)
{
    m_popup->Press(index);
}

bool PopupMenuMessage::HandleInput(UserInput& input)
{
    if (m_sub->HandleInput(input)) {
        return Menu::HandleInput(input);
    }
    if (IsMenuAcceptPressed(input) || IsMenuCancelPressed(input)) {
        MenuComponents* components = GetComponents();
        if (const std::shared_ptr<ISoundPlayer> player =
                components != nullptr ? components->m_soundPlayer.lock() : nullptr) {
            player->Play(components->m_cancelSound, 0, nullptr, 1.0f, 1.0f);
        }
        Choose(0);
        return true;
    }
    return Menu::HandleInput(input);
}

void PopupMenuMessage::Update(const FrameTime& frameTime)
{
    m_sub->Update(frameTime);
    Menu::Update(frameTime);
}

void PopupMenuMessage::Render(RenderContext& context)
{
    Menu::Render(context);
    // The strip is drawn second so that it lies over the card.
    m_sub->Render(context);
}

} // namespace zov
