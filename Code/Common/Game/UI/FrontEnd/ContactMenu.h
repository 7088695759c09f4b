#pragma once

#include "Menu.h"

#include <functional>
#include <memory>
#include <string>

namespace zov {

class BasicPopup;
class ContactMenuTop;
class IndicatorBar;

// The maker's pages ("menu_contact" of "Menus/main_menus") under the header
// ContactMenuTop: one button each for the pages of the menus' switches
// "URLMicroblog", "URLVideo", "URLCommunity", "URLWebsite" and "URLEmail", and a
// prompt bar with the cancel entry. This platform opens no pages, so a press tells
// the player the address in a popup instead. Main thread.
class ContactMenu : public Menu
{
public:
    explicit ContactMenu(MenuComponents* components);
    ~ContactMenu() override;

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;

    // Plays the cancel sound once, then m_onBack.
    void Back();
    // Opening a page is a platform service this platform leaves empty.
    static void OpenLink(const std::string& address);
    // The popup a press shows: the button's text as title and where to find the page;
    // nothing for an empty address.
    static std::shared_ptr<BasicPopup> ShowAddress(const std::string& titleKey, const std::string& address);

    std::function<void()> m_onBack;

    ContactMenuTop* GetTop() const { return m_top.get(); }
    IndicatorBar* GetIndicatorBar() const { return m_indicatorBar; }

private:
    std::unique_ptr<ContactMenuTop> m_top;
    IndicatorBar* m_indicatorBar = nullptr;
};

} // namespace zov
