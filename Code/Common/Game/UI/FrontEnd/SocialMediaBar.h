#pragma once

#include "ConnectionTag.h"
#include "MenuItem.h"

#include <string>
#include <vector>

namespace zov {

class Button;
class Label;

// The main menu's bar of follow buttons ("socialmediabar_..."), one per service:
// pressing one records once, in the bool setting "FollowClaim.<service>", that the
// player followed it (the reward is granted elsewhere), shows the service's check
// mark and answers with a popup. No page is opened. Missing children are skipped.
//
// claimState: 0 idle; 1 claimed, popup due (shown in the same call, or at the next
// focus-gained event); 2 popup showing, until it closes. Main thread.
class SocialMediaBar : public MenuItem
{
public:
    // One service: its setting suffix and its children's names.
    struct Service
    {
        const char* name;
        const char* button;
        const char* check;
    };
    static const Service kServices[3];

    SocialMediaBar(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite);
    ~SocialMediaBar() override;

    // Does not pass the update on: the buttons have no hover look, their clicks still work.
    void Update(const FrameTime& frameTime) override;

    // The address is carried for the record only.
    void OnFollowButton(const std::string& name, const std::string& address, MenuItem* check);
    void ShowClaimPopup();

    int GetClaimState() const { return m_claimState; }
    // "FollowClaim.<name>" is registered and true.
    static bool IsClaimed(const std::string& name);

private:
    Label* m_titleLabel = nullptr;
    MenuItem* m_pendingCheck = nullptr;
    int m_claimState = 0;
    std::vector<ConnectionTagPtr> m_connections;
};

} // namespace zov
