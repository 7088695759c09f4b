/*
 * Keeps the money and information labels of the strip up to date. Each Update polls the displayed
 * money and, while there is an information text, blends that label's colour between its own and
 * red. Missing labels or a missing interface simply switch off the part that needs them.
 */
#include "StatusBar.h"

#include "FrameTime.h"
#include "GameUIComponents.h"
#include "Label.h"
#include "Sprite.h"
#include "UserInterface.h"

#include <cmath>

namespace zov {

StatusBar::StatusBar(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite)
    : MenuItem(components, parent, desc, std::move(sprite), MenuItemNotFocusable)
{
    SetNotSelectable(true);
    if (const GameUIComponents* game = GameUIComponents::Of(components)) {
        m_userInterface = game->m_userInterface;
    }
    m_moneyLabel = FindChild<Label>("label_money");
    m_infoLabel = FindChild<Label>("label_info");
    if (m_infoLabel != nullptr && m_infoLabel->GetSprite() != nullptr) {
        // Pulse overwrites the sprite's colour, so the original is kept as the other end of the
        // blend.
        m_infoBaseColour = m_infoLabel->GetSprite()->color;
    }
    // Must follow the label lookup: ShowMoney remembers the value even without a label and would
    // then skip writing it.
    RefreshMoney();
}

StatusBar::~StatusBar() = default;

void StatusBar::ShowMoney(int32_t value)
{
    if (value == m_shownMoney) {
        return;
    }
    m_shownMoney = value;
    if (m_moneyLabel != nullptr) {
        // std::to_string writes the minus of a debt.
        m_moneyLabel->SetArgument(0, std::to_string(value));
    }
}

void StatusBar::RefreshMoney()
{
    if (m_userInterface != nullptr) {
        ShowMoney(m_userInterface->GetDisplayedMoney());
    }
}

// Needs an information label with a sprite, which Update checks. The sine is mapped to 0..1, so
// the first call gives 0.5, halfway to red: a white label becomes (1, 0.5, 0.5, 1).
void StatusBar::Pulse(double time)
{
    // The start time is taken once and kept, so a later text continues the same swing.
    if (m_pulseStart <= 0.0) {
        m_pulseStart = time;
    }
    const float c = static_cast<float>((std::sin(kPulseSpeed * (time - m_pulseStart)) + 1.0) / 2.0);
    const Color4 red(1.0f, 0.0f, 0.0f, 1.0f);
    const Color4 colour(red.r * c + m_infoBaseColour.r * (1.0f - c), red.g * c + m_infoBaseColour.g * (1.0f - c),
                        red.b * c + m_infoBaseColour.b * (1.0f - c), red.a * c + m_infoBaseColour.a * (1.0f - c));
    Sprite& sprite = *m_infoLabel->GetSprite();
    // An unchanged colour does not mark the sprite dirty.
    if (!(sprite.color == colour)) {
        sprite.color = colour;
        sprite.dirty = true;
    }
}

void StatusBar::Update(const FrameTime& frameTime)
{
    MenuItem::Update(frameTime);
    RefreshMoney();
    if (m_pulse && m_infoLabel != nullptr && m_infoLabel->GetSprite() != nullptr && !m_infoLabel->GetDisplayText().empty()) {
        Pulse(frameTime.m_totalTime);
    }
}

bool StatusBar::HasSomethingToShow() const
{
    return m_moneyLabel != nullptr || (m_infoLabel != nullptr && !m_infoText.empty());
}

void StatusBar::Render(RenderContext& context)
{
    // A strip whose art holds neither label is an empty bar across the screen.
    if (HasSomethingToShow()) {
        MenuItem::Render(context);
    }
}

void StatusBar::SetInfoText(const std::string& text)
{
    if (text == m_infoText) {
        return;
    }
    m_infoText = text;
    if (m_infoLabel != nullptr) {
        m_infoLabel->SetLiteralText(text);
    }
    if (!text.empty()) {
        ShowAnimation("active");
        PlayAnimation("active", true);
    } else {
        ShowAnimation("idle");
    }
}

} // namespace zov
