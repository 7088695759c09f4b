#pragma once

#include "Menu.h"

#include <memory>
#include <string_view>

namespace zov {

class InfoCardMenuSub;
class Label;

// The tutorial info cards of a mission ("info_card_menu" of "Menus/popups"). A card is
// a sprite of that set whose frames are its slides; each part of the card shows only on
// the slides its frame range covers. The card sits centred on the layout's "card_pos"
// and shows one slide at a time with a slide counter and arrows, and a button strip
// (InfoCardMenuSub) pages forward ("next", then "done" on the last slide) and back.
//
// Made once by the in-game interface, on the main thread, and reused for every card.
// A card stays open (IsOpen) from ShowCard until its closing animation has played and
// the next update dropped it; only going forward from the last slide closes it.
class InfoCardMenu : public Menu
{
public:
    static constexpr const char* kLayoutSprite = "info_card_menu";
    static constexpr const char* kOpenSound = "info_open";
    static constexpr const char* kNextSound = "info_next";
    static constexpr const char* kCloseSound = "info_close";

    explicit InfoCardMenu(MenuComponents* components);
    ~InfoCardMenu() override;

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;

    // Shows the card sprite of that name from slide 0, replacing a card already shown.
    // Nothing (no card, no sound) without "card_pos" or when the set has no such sprite.
    void ShowCard(std::string_view name);
    // Drops the card at once, without sound or animation.
    void HideCard();
    // Moves by delta slides within the card; nothing past either end.
    void ChangeSlide(int delta);
    // Forward: the next slide, or on the last one the card closes.
    void Next();
    // The button strip follows the slide: "next" or "done", previous disabled on slide 0.
    void UpdateButtons();

    bool IsOpen() const { return m_cardOpen; }
    // The current and the last slide index; -1 without a card.
    int GetSlide() const;
    int GetLastSlide() const;
    // The shown card's panel; null without a card.
    MenuItem* GetCardPanel() const { return m_cardPanel.get(); }
    InfoCardMenuSub& GetSub() const { return *m_sub; }

private:
    void PlaySound(const char* name) const;

    MenuItem* m_cardPos = nullptr;
    std::shared_ptr<MenuItem> m_cardPanel;
    Label* m_slideNumberLabel = nullptr;
    MenuItem* m_previousArrow = nullptr;
    MenuItem* m_nextArrow = nullptr;
    std::shared_ptr<InfoCardMenuSub> m_sub;
    bool m_cardOpen = false;
};

} // namespace zov
