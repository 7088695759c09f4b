/*
 * Lets the player claim each service once and confirms it with a popup. A press runs
 * OnFollowButton, which stores the claim and calls ShowClaimPopup. m_claimState goes from 0 to 1
 * to 2 and back to 0 when the popup closes; presses in between are ignored, and the focus event
 * acts only in state 1.
 */
#include "SocialMediaBar.h"

#include "Button.h"
#include "Label.h"
#include "LocalizationHandler.h"
#include "MenuDefinition.h"
#include "PopupQueue.h"
#include "SettingsHandler.h"
#include "SystemEvents.h"

namespace zov {

// The order must match the address list in ServiceAddress, since the constructor uses one index
// for both.
const SocialMediaBar::Service SocialMediaBar::kServices[3] = {
    {"Microblog", "button_microblog", "panel_microblogcheck"},
    {"Video", "button_video", "panel_videocheck"},
    {"Community", "button_community", "panel_communitycheck"},
};

namespace {

// Reading and writing a claim both build the key here: "Video" gives "FollowClaim.Video".
std::string ClaimKey(const std::string& name)
{
    return "FollowClaim." + name;
}

// The default menu definition's address of service i.
std::string ServiceAddress(size_t index)
{
    const MenuDefinition& menu = GetDefaultMenuDefinition();
    const mapped_const_string_ref addresses[] = {menu.m_urlMicroblog, menu.m_urlVideo, menu.m_urlCommunity};
    return addresses[index].c_str();
}

} // namespace

SocialMediaBar::SocialMediaBar(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc,
                               SpriteRef sprite)
    : MenuItem(components, parent, desc, std::move(sprite), 0)
{
    m_titleLabel = FindChild<Label>("label_social_hats_title");
    if (m_titleLabel != nullptr) {
        m_titleLabel->SetText("menu_social_hats_title");
    }
    for (size_t i = 0; i < 3; ++i) {
        const Service& service = kServices[i];
        Button* button = FindChild<Button>(service.button);
        if (button == nullptr) {
            continue;
        }
        MenuItem* check = FindChild(service.check).get();
        if (check != nullptr) {
            check->SetHidden(!IsClaimed(service.name));
        }
        // Name and address are copied into the callback, while check is a plain pointer to a child
        // and may be null.
        button->m_clickCallback = [this, name = std::string(service.name), address = ServiceAddress(i), check] {
            OnFollowButton(name, address, check);
        };
    }
    if (SystemEvents* events = SystemEvents::TryGet()) {
        m_connections.push_back(events->FocusGained.Connect([this] { ShowClaimPopup(); }));
    }
}

SocialMediaBar::~SocialMediaBar() = default;

void SocialMediaBar::Update(const FrameTime& /*frameTime*/) {}

bool SocialMediaBar::IsClaimed(const std::string& name)
{
    const SettingsHandler* settings = SettingsHandler::TryGet();
    const std::string key = ClaimKey(name);
    // HasKey comes first, so a setting that is not registered counts as not claimed.
    return settings != nullptr && settings->HasKey(key) && settings->GetBool(key);
}

void SocialMediaBar::OnFollowButton(const std::string& name, const std::string& /*address*/, MenuItem* check)
{
    if (m_claimState != 0) {
        return;
    }
    m_pendingCheck = nullptr;
    SettingsHandler* settings = SettingsHandler::TryGet();
    const std::string key = ClaimKey(name);
    // An unregistered setting cannot be claimed, and one already true gives no second popup.
    if (settings == nullptr || !settings->HasKey(key) || settings->GetBool(key)) {
        return;
    }
    settings->SetValue(key, true);
    m_pendingCheck = check;
    // Set before the save, so a focus event raised during it would already show the popup; the
    // direct call below would then find state 2 and return.
    m_claimState = 1;
    settings->SaveIfDirty(true);
    ShowClaimPopup();
}

void SocialMediaBar::ShowClaimPopup()
{
    if (m_claimState != 1) {
        return;
    }
    // Null when the service has no check mark child; the popup is shown all the same.
    if (m_pendingCheck != nullptr) {
        m_pendingCheck->SetHidden(false);
        m_pendingCheck = nullptr;
    }
    std::shared_ptr<BasicPopup> popup = ShowOkPopup(LocalizationHandler::GetTextOrKey("popup_social_button_title"),
                                                    LocalizationHandler::GetTextOrKey("popup_social_button_text"),
                                                    -1.0f);
    // The popup's result is ignored: however it closes, the state returns to 0, and MainMenu,
    // which swallows input until then, responds again.
    m_connections.push_back(popup->closedEvent.Connect([this](int) { m_claimState = 0; }));
    m_claimState = 2;
}

} // namespace zov
