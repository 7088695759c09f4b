/*
 * Runs the contact page, where each button shows its configured address in a popup titled with the
 * button's own text. The menu owns a companion top part and drives it by hand: input and updates
 * go to it first, and it is drawn only for the screen matching this menu's layer.
 */
#include "ContactMenu.h"

#include "BasicPopup.h"
#include "Button.h"
#include "ContactMenuTop.h"
#include "FrameTime.h"
#include "FrontEndLayout.h"
#include "IndicatorBar.h"
#include "LocalizationHandler.h"
#include "LocalizedFormat.h"
#include "MenuDefinition.h"
#include "MenuSounds.h"
#include "PopupQueue.h"
#include "RenderContext.h"
#include "UserInput.h"

namespace zov {

namespace {

// "Find us at %1%": what a contact button says where nothing opens a page.
constexpr const char* kAddressTextKey = "menu_contact_address";

} // namespace

ContactMenu::ContactMenu(MenuComponents* components)
    : Menu(components, "Menus/main_menus", "menu_contact"), m_top(std::make_unique<ContactMenuTop>(components))
{
    m_indicatorBar = FindChild<IndicatorBar>("indicatorbar_bot");
    if (m_indicatorBar != nullptr) {
        IndicatorBarEntry cancel = IndicatorBar::MakeCancelEntry([this] { Back(); });
        // Back plays the sound.
        cancel.pressSound = std::string();
        m_indicatorBar->SetEntry(cancel);
    }
    const MenuDefinitionValues& values = GetDefaultMenuDefinition();
    const std::pair<const char*, std::string> buttons[] = {
        {"button_microblog", values.m_urlMicroblog.c_str()}, {"button_video", values.m_urlVideo.c_str()},
        {"button_community", values.m_urlCommunity.c_str()}, {"button_website", values.m_urlWebsite.c_str()},
        {"button_email", values.m_urlEmail.c_str()},
    };
    // Buttons missing from the art are skipped.
    for (const auto& [name, address] : buttons) {
        if (Button* button = FindChild<Button>(name)) {
            // The address and title key are copied into the callback, because the local table is
            // gone once the constructor returns.
            button->m_clickCallback = [address = address, title = button->GetTextKey()] {
                OpenLink(address);
                ShowAddress(title, address);
            };
        }
    }
}

ContactMenu::~ContactMenu() = default;

void ContactMenu::OpenLink(const std::string& /*address*/) {}

// Returns null without opening a popup when no address is configured; otherwise the address
// replaces the placeholder in the localized text.
std::shared_ptr<BasicPopup> ContactMenu::ShowAddress(const std::string& titleKey, const std::string& address)
{
    if (address.empty()) {
        return nullptr;
    }
    const std::string text = (LocalizedFormat(InternString(kAddressTextKey)) % address).Str();
    return ShowOkPopup(LocalizationHandler::GetTextOrKey(titleKey.c_str()), text, -1.0f);
}

void ContactMenu::Back()
{
    PlayMenuCancelSound(GetComponents());
    if (m_onBack) {
        m_onBack();
    }
}

bool ContactMenu::HandleInput(UserInput& input)
{
    if (IsClosing()) {
        return true;
    }
    // The result is ignored, so the menu below sees the same input even if the top part used it.
    m_top->HandleInput(input);
    return HandleFrontEndMenuInput(*this, input, [this] { Back(); });
}

void ContactMenu::Update(const FrameTime& frameTime)
{
    m_top->Update(frameTime);
    Menu::Update(frameTime);
}

void ContactMenu::Render(RenderContext& context)
{
    // Render can run for several screens; the top part's rectangle is brought up to date just
    // before it is drawn, while the menu itself is passed every call.
    if (context.screenIndex == GetLayer()) {
        m_top->UpdateScreenRect();
        m_top->Render(context);
    }
    Menu::Render(context);
}

} // namespace zov
