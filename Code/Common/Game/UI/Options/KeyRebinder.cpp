/*
 * Edits one binding slot at a time. Begin either unbinds at once or opens a message card and
 * stores a pending request; the next raw button reaches OnRawButton, which closes the card, drops
 * the request on a repeated or cancelling input, and otherwise runs Apply. Apply checks the
 * input's kind and passes it to RebindSlot, which rebuilds the action's bindings in slot order.
 * The request ends with that press, while the card lives on until Update finds it closed.
 */
#include "KeyRebinder.h"

#include "IInputHandler.h"
#include "ISoundPlayer.h"
#include "InputContext.h"
#include "InputDeviceType.h"
#include "LocalizationHandler.h"
#include "MenuComponents.h"
#include "MenuMessage.h"
#include "PopupQueue.h"
#include "UserInput.h"

#include <algorithm>
#include <vector>

namespace zov {

namespace {

// The input that ends a capture without binding anything: whatever pauses.
constexpr const char* kRebindCancelActions[] = {"cancel_or_pause", "menu_pause"};
// Its first binding is the pointer's click, which menus need: never rebound from here.
constexpr const char* kRebindPointerAction = "mouse_left";

bool IsGamepadInputName(const std::string& input)
{
    return input.starts_with(kGamepadInputPrefix);
}

std::vector<std::string> BindingsOf(const InputContext& controls, const std::string& action)
{
    std::vector<std::string> inputs;
    controls.GetBindings(action, inputs);
    return inputs;
}

bool IsBoundTo(const InputContext& controls, const std::string& action, const std::string& input)
{
    const std::vector<std::string> inputs = BindingsOf(controls, action);
    return std::find(inputs.begin(), inputs.end(), input) != inputs.end();
}

void ShowRebindRefusal(const char* titleKey, const char* textKey)
{
    ShowOkPopup(LocalizationHandler::GetTextOrKey(titleKey), LocalizationHandler::GetTextOrKey(textKey), -1.0f);
}

} // namespace

KeyRebinder::KeyRebinder(MenuComponents* components, std::function<void()> onBindingsChanged)
    : m_components(components)
    , m_onBindingsChanged(std::move(onBindingsChanged))
{
    if (m_components != nullptr && m_components->m_inputHandler != nullptr) {
        m_connections.push_back(
            m_components->m_inputHandler->GetButtonEvent().Connect(this, &KeyRebinder::OnRawButton));
    }
}

// Defined here, where MenuMessage is a complete type, because the unique_ptr member needs that to
// delete it.
KeyRebinder::~KeyRebinder() = default;

std::shared_ptr<InputContext> KeyRebinder::FindControls() const
{
    if (m_components == nullptr || m_components->m_inputHandler == nullptr) {
        return nullptr;
    }
    return m_components->m_inputHandler->FindContext(kControlsContext);
}

void KeyRebinder::PlaySound(const std::string& name) const
{
    if (m_components == nullptr) {
        return;
    }
    if (const std::shared_ptr<ISoundPlayer> player = m_components->m_soundPlayer.lock()) {
        player->Play(name, 0, nullptr, 1.0f, 1.0f);
    }
}

void KeyRebinder::Begin(int32_t operation, const std::string& action, const std::string& input,
                        const std::string& otherInput, int32_t deviceType)
{
    // Kept for Apply, which judges the captured input against the device in use when the capture
    // began, not when the button came.
    m_deviceType = deviceType;
    const bool gamepad = IsGamepadDeviceType(static_cast<InputDeviceType>(deviceType));
    if (operation == 2 || operation == 3) {
        // An empty slot, or one of the kind not in use (not on show), has nothing to clear.
        if (input.empty() || IsGamepadInputName(input) != gamepad) {
            return;
        }
        if (const std::shared_ptr<InputContext> controls = FindControls()) {
            controls->Unbind(action, input);
        }
        if (m_onBindingsChanged) {
            m_onBindingsChanged();
        }
        PlaySound(m_components->m_acceptSound);
        return;
    }
    if (operation != 0 && operation != 1) {
        return;
    }
    const char* titleKey = gamepad ? "popup_press_input_title_gamepad" : "popup_press_input_title_keyboard";
    const char* textKey = gamepad ? "popup_press_input_text_gamepad" : "popup_press_input_text_keyboard";
    // Assigning over an earlier card and request is what makes a new capture replace a running
    // one.
    m_captureMessage = std::make_unique<MenuMessage>(m_components, LocalizationHandler::GetTextOrKey(titleKey),
                                                     LocalizationHandler::GetTextOrKey(textKey));
    m_pendingRebind = std::make_unique<PendingRebind>(PendingRebind{operation, action, input, otherInput, {}});
}

void KeyRebinder::OnRawButton(InputButton button)
{
    // Raw buttons also arrive with no request pending, as while the card is still closing; those
    // are ignored.
    if (!m_captureMessage || !m_pendingRebind) {
        return;
    }
    m_captureMessage->Close();
    const std::string& name = GetInputButtonName(button);
    if (name == m_pendingRebind->input) {
        // The slot holds it already.
        m_pendingRebind.reset();
        return;
    }
    m_pendingRebind->capturedInput = name;
    const std::shared_ptr<InputContext> controls = FindControls();
    if (controls != nullptr) {
        // The cancel inputs are looked up through their current bindings, so they follow what the
        // player has bound, on either device kind.
        for (const char* action : kRebindCancelActions) {
            if (IsBoundTo(*controls, action, name)) {
                m_pendingRebind.reset();
                PlaySound(m_components->m_cancelSound);
                return;
            }
        }
    }
    Apply();
}

void KeyRebinder::Apply()
{
    if (!m_pendingRebind) {
        return;
    }
    // Copied and cleared before any popup or callback runs, so a Begin made from within the
    // callback would not have its new request wiped here.
    const PendingRebind pending = *m_pendingRebind;
    m_pendingRebind.reset();
    const std::shared_ptr<InputContext> controls = FindControls();
    if (controls == nullptr || pending.capturedInput.empty()) {
        return;
    }
    const bool newGamepad = IsGamepadInputName(pending.capturedInput);
    const bool oldGamepad = IsGamepadInputName(pending.input);
    const bool gamepad = IsGamepadDeviceType(static_cast<InputDeviceType>(m_deviceType));
    const std::vector<std::string> pointer = BindingsOf(*controls, kRebindPointerAction);
    if (!pointer.empty() && pointer.front() == pending.capturedInput) {
        ShowRebindRefusal("popup_error_mouse_left_title", "popup_error_mouse_left_text");
        return;
    }
    // The captured input must be of the kind in use, and of the replaced input's kind if there was
    // one. With the keyboard in use, a "Gamepad." name gives true against false and is refused. An
    // empty slot reads as not gamepad, so without the empty test a gamepad could never fill one.
    if (newGamepad != gamepad || (newGamepad != oldGamepad && !pending.input.empty())) {
        ShowRebindRefusal("popup_wrong_input_type_title", "popup_wrong_input_type_text");
        return;
    }
    RebindSlot(*controls, pending.operation, pending.action, pending.input, pending.capturedInput);
    PlaySound(m_components->m_acceptSound);
    if (m_onBindingsChanged) {
        m_onBindingsChanged();
    }
}

// Unbinds the captured input's kind and binds again in slot order. From W and Up, capturing Z over
// W with operation 0 keeps Up and binds Z, then Up; capturing Z over Up with operation 1 keeps W
// and binds W, then Z. Capturing Up over W finds nothing to keep, so Up becomes the sole binding
// of its kind instead of filling both slots.
void KeyRebinder::RebindSlot(InputContext& controls, int32_t operation, const std::string& action,
                             const std::string& input, const std::string& captured)
{
    const bool gamepad = IsGamepadInputName(captured);
    std::string kept;
    for (const std::string& binding : BindingsOf(controls, action)) {
        if (IsGamepadInputName(binding) != gamepad) {
            continue;
        }
        controls.Unbind(action, binding);
        if (kept.empty() && binding != input && binding != captured) {
            kept = binding;
        }
    }
    if (operation == 1 && !kept.empty()) {
        controls.Bind(action, kept);
    }
    controls.Bind(action, captured);
    if (operation == 0 && !kept.empty()) {
        controls.Bind(action, kept);
    }
}

bool KeyRebinder::HandleInput(UserInput& input)
{
    if (!m_captureMessage) {
        return false;
    }
    m_captureMessage->HandleInput(input);
    // Comes after the card has read the input, so that the card can still react to a press the
    // rest of the screen must not act on.
    input.ClearTriggers();
    return true;
}

void KeyRebinder::Update(const FrameTime& frameTime)
{
    if (!m_captureMessage) {
        return;
    }
    m_captureMessage->Update(frameTime);
    if (m_captureMessage->IsClosed()) {
        m_captureMessage.reset();
    }
}

bool KeyRebinder::Render(RenderContext& context)
{
    if (!m_captureMessage) {
        return false;
    }
    m_captureMessage->Render(context);
    return true;
}

} // namespace zov
