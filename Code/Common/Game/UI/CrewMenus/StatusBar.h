#pragma once

#include "Color4.h"
#include "MenuItem.h"

#include <cstdint>
#include <string>

namespace zov {

class Label;
class UserInterface;

// The money and information strip at the top of the in-game item menus (child sprites
// "statusbar_..."): "label_money" shows the money the HUD is counting towards the
// campaign's, "label_info" one line such as why something cannot be bought, pulsing
// towards red. Either label may be missing from the art.
//
// The money comes from the in-game interface of the components; with the engine's
// plain components (front end, tests without a mission) it is never written. Labels
// are rewritten only when their value changes. Main thread.
class StatusBar : public MenuItem
{
public:
    StatusBar(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite);
    ~StatusBar() override;

    void Update(const FrameTime& frameTime) override;
    // Draws nothing while the strip has nothing to show (no money label, no text).
    void Render(RenderContext& context) override;

    // The money label, or an information text: what makes the strip worth drawing.
    bool HasSomethingToShow() const;

    // A localized text, "" to clear. The same text again changes nothing, so the
    // "active" animation keeps running.
    void SetInfoText(const std::string& text);
    // Writes value into the money label unless it is the value shown already.
    void ShowMoney(int32_t value);

    const std::string& GetInfoText() const { return m_infoText; }
    // The money last written; -1 before the first.
    int32_t GetShownMoney() const { return m_shownMoney; }
    Label* GetMoneyLabel() const { return m_moneyLabel; }
    Label* GetInfoLabel() const { return m_infoLabel; }

    // Angular speed of the pulse, radians per second: about 2.9 swings a second.
    static constexpr double kPulseSpeed = 18.0;

private:
    void RefreshMoney();
    void Pulse(double time);

    UserInterface* m_userInterface = nullptr;
    Label* m_moneyLabel = nullptr;
    Label* m_infoLabel = nullptr;
    int32_t m_shownMoney = -1;
    std::string m_infoText;
    Color4 m_infoBaseColour{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_pulse = true;
    double m_pulseStart = 0.0;
};

} // namespace zov
