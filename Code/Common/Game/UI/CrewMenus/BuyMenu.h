#pragma once

#include "Event.h"
#include "Menu.h"

#include <memory>
#include <string>

namespace zov {

class CompoundButton;
class GameUIComponents;
class IndicatorBar;
class InfoScreen;
class StatusBar;
class WorldState;

// The question before getting something in a mission ("menu_buy" of
// "Menus/game_menus"): an item from a shop or a crew member to recruit, shown on an
// info screen's card, with a header and a description the caller composed, "yes" and
// "no". A reason why it cannot be had
// disables "yes" and shows in the status bar. The menu changes nothing itself: Answer
// fires once, 1 for yes, 0 for no, and the caller acts on it.
//
// The world state must outlive the menu. Main thread.
class BuyMenu : public Menu
{
public:
    static constexpr const char* kSpriteSet = "Menus/game_menus";
    static constexpr const char* kLayoutSprite = "menu_buy";
    static constexpr const char* kBuySound = "buy_item";

    // blockReason: a localized text, empty when the purchase is possible.
    BuyMenu(GameUIComponents* components, WorldState* worldState, const char* itemName, const char* genericHeaderKey,
            const char* headerText, const char* descriptionText, const char* blockReason);
    ~BuyMenu() override;

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;

    // Answers 1 and closes.
    void Confirm();
    // Answers 0 with the cancel sound and closes.
    void Cancel();
    // Opens the shown thing's details (a crew member's abilities).
    void ShowDetails();

    CompoundButton* GetYesButton() const { return m_yes; }
    CompoundButton* GetNoButton() const { return m_no; }
    IndicatorBar* GetIndicatorBar() const { return m_indicatorBar; }
    StatusBar* GetStatusBar() const { return m_statusBar; }
    InfoScreen& GetInfoScreen() const { return *m_infoScreen; }

    // 1 for yes, 0 for no; at most once, as both answers close the menu.
    Event<int> Answer;

private:
    void Reply(int value);

    WorldState* m_worldState;
    std::unique_ptr<InfoScreen> m_infoScreen;
    CompoundButton* m_yes = nullptr;
    CompoundButton* m_no = nullptr;
    IndicatorBar* m_indicatorBar = nullptr;
    StatusBar* m_statusBar = nullptr;
    bool m_answered = false;
};

} // namespace zov
