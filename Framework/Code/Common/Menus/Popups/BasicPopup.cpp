#include "BasicPopup.h"

#include "PopupQueue.h"

namespace zov {

BasicPopup::~BasicPopup() = default;

std::shared_ptr<BasicPopup> BasicPopup::Create(const std::string& title, const std::string& text,
                                               const std::string& buttonKey, float confirmDelay)
{
    auto popup = std::make_shared<BasicPopup>();
    popup->title = title;
    popup->text = text;
    popup->buttons.push_back(buttonKey);
    popup->confirmDelay = confirmDelay;
    PushPopup(popup);
    return popup;
}

void BasicPopup::Close()
{
    if (!closed) {
        closedEvent.Emit(chosenIndex);
    }
    closed = true;
}

} // namespace zov
