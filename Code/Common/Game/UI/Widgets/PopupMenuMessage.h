#pragma once

#include "MenuMessage.h"

#include <memory>

namespace zov {

class BasicPopup;
class PopupMenuMessageSub;

// The card of one queued popup: its title and text, and the button strip
// under it. The strip sees the input first; an accept or cancel press that no
// button takes answers 0 (ok, or the second-named reply "no").
class PopupMenuMessage : public MenuMessage
{
public:
    PopupMenuMessage(MenuComponents* components, std::shared_ptr<BasicPopup> popup);
    ~PopupMenuMessage() override;

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;

    // The only way the card answers: stores the index and closes the popup,
    // unless it is not a button of it or the popup was closed already.
    void Choose(int index);

    PopupMenuMessageSub& GetSub() const { return *m_sub; }

private:
    std::shared_ptr<BasicPopup> m_popup;
    std::shared_ptr<PopupMenuMessageSub> m_sub;
};

} // namespace zov
