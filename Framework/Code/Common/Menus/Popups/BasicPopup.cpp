#include "BasicPopup.h"

#include "PopupQueue.h"

#include <algorithm>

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
    if (closed) {
        return;
    }
    // Set first: a listener that closes the popup again (or presses a button
    // of it) must not fire the event a second time.
    closed = true;
    closedEvent.Emit(chosenIndex);
}

bool BasicPopup::Press(int index)
{
    if (closed || index < 0 || index >= static_cast<int>(buttons.size())) {
        return false;
    }
    chosenIndex = index;
    Close();
    return true;
}

int BasicPopup::GetFocusedButton() const
{
    const int count = static_cast<int>(buttons.size());
    if (count == 0) {
        return -1;
    }
    // Stored as [second, first]: defaultIndex counts from the back.
    return std::clamp(count - 1 - defaultIndex, 0, count - 1);
}

} // namespace zov
