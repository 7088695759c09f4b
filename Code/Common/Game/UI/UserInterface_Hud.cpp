/*
 * Keeps the small moving parts of the interface current: prompt lines, the money figure, the
 * overall opacity and floating texts. The updates take elapsed seconds and read the money and
 * blocking requests from the world. Floating texts are queued at age zero, and drawing works out
 * colour, fade and height from that age without changing it.
 */
#include "UserInterface.h"

#include "BlendMode.h"
#include "ButtonsUI.h"
#include "Color4.h"
#include "GameContext.h"
#include "ITextureBatch.h"
#include "Matrix4.h"
#include "MenuDefinition.h"
#include "Persistent.h"
#include "RenderContext.h"
#include "ScreenTable.h"
#include "WorldState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zov {

void UserInterface::ClearPrompts()
{
    // The changed flag rises only when lines were really dropped; the buttons are cleared either
    // way.
    if (!m_promptLines.empty()) {
        m_promptLines.clear();
        m_promptsChanged = true;
    }
    if (m_buttons) {
        m_buttons->Clear();
    }
}

void UserInterface::UpdateMoneyCounter(float seconds)
{
    const GameContext* context = m_world.GetContext();
    if (context == nullptr) {
        return;
    }
    // Read before the reset below, which would wipe out the negative value that marks a counter
    // not yet shown.
    const float timeAtEntry = m_moneyCounterTime;
    const int32_t money = context->GetCampaign().GetMoney();
    if (m_moneyTarget != money) {
        m_moneyTarget = money;
        // Measured from the figure on display, so a change in mid-count starts a fresh count of
        // kMoneyCountSeconds from there.
        m_moneyRate = static_cast<float>(std::abs(m_moneyTarget - m_displayedMoney)) / kMoneyCountSeconds;
        m_moneyCounterTime = 0.0f;
    }
    if (m_displayedMoney == m_moneyTarget) {
        return;
    }
    // The first value is shown at once; later changes count to the new value.
    if (timeAtEntry < 0.0f) {
        m_displayedMoney = m_moneyTarget;
        return;
    }
    m_moneyCounterTime += seconds;
    const int32_t step = static_cast<int32_t>(m_moneyRate * m_moneyCounterTime);
    if (step <= 0) {
        return;
    }
    const int32_t left = std::abs(m_moneyTarget - m_displayedMoney);
    const int32_t moved = std::min(step, left);
    m_displayedMoney += m_moneyTarget > m_displayedMoney ? moved : -moved;
    // Uses up only the time that paid for whole units. At 100 a second, 0.025 s gives a step of 2,
    // takes off 0.02 s and carries 0.005 s over. A step above zero implies a rate above zero, so
    // this never divides by zero.
    m_moneyCounterTime -= static_cast<float>(step) / m_moneyRate;
}

void UserInterface::UpdateUiAlpha(float seconds)
{
    if (!GetDefaultMenuDefinition().m_fadeUiWhileFrozen) {
        return;
    }
    // Out within 0.25 s while the world is blocked, back in as fast once it is not.
    const float direction = m_world.GetBlockingRequests().GetCurrent() == 0 ? 1.0f : -1.0f;
    m_uiAlpha = std::clamp(m_uiAlpha + seconds * 4.0f * direction, 0.0f, 1.0f);
}

void UserInterface::AddFloatingText(FontLayoutPtr text, int32_t kind, int32_t screen)
{
    // Negative screens count back from the last: with two screens, -1 becomes 1.
    if (screen < 0) {
        screen += static_cast<int32_t>(GetScreenCount());
    }
    m_floatingTexts.push_back(FloatingText{std::move(text), 0.0f, kind, screen});
}

// Into Render's screen pass.
void UserInterface::RenderFloatingTexts(RenderContext& context) const
{
    for (const FloatingText& entry : m_floatingTexts) {
        if (entry.screen != context.screenIndex || entry.text == nullptr) {
            continue;
        }
        // A kind without a case below keeps this zero alpha and stays invisible.
        Color4 colour(0.0f, 0.0f, 0.0f, 0.0f);
        switch (entry.kind) {
        case 0:
            colour = Color4(0.0f, 1.0f, 0.0f, 1.0f);
            break;
        case 1:
            colour = GetRedColorF();
            break;
        case 2:
            colour = Color4::White();
            break;
        default:
            break;
        }
        const float f = entry.time / kFloatingTextLife;
        float fade = 1.0f - f * f;
        if (entry.kind == 2) {
            // Fades in over the first third, holds a moment, fades out.
            if (f < 0.0f) {
                fade = 0.0f;
            } else if (f < 0.35f) {
                fade = 1.0f - (f / 0.35f - 1.0f) * (f / 0.35f - 1.0f);
            } else if (f < 1.0f) {
                fade = 1.0f - ((f - 0.35f) / 0.65f) * ((f - 0.35f) / 0.65f);
            } else {
                fade = 0.0f;
            }
        }
        colour.a *= fade;
        // Rounded down to whole units: 0.5 s gives -7.5, drawn at -8.
        const float rise = entry.kind == 2 ? 0.0f : std::floor(-15.0f * entry.time);
        entry.text->Draw(*context.quads, colour.ToPackedRGBA8(), Matrix4::Translation(0.0f, rise, 0.0f));
    }
}

} // namespace zov
