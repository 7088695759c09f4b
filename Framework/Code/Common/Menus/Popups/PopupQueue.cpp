#include "PopupQueue.h"

#include "Assert.h"

#include <algorithm>
#include <thread>

namespace zov {

PopupQueue& GetPopupQueue()
{
    // The queue has no lock: it belongs to the thread that used it first (the
    // main thread in the program), and a popup raised on any other thread is a
    // programmer error that must not race with the menu serving the queue.
    static const std::thread::id owner = std::this_thread::get_id();
    ASSERT_RELEASE(std::this_thread::get_id() == owner, "The popup queue is used on a thread other than its own");
    // Released at program exit; destroying a record fires nothing.
    static PopupQueue queue;
    return queue;
}

std::shared_ptr<BasicPopup> ShowNoButtonPopup(const std::string& title, const std::string& text, float confirmDelay)
{
    auto popup = std::make_shared<BasicPopup>();
    popup->title = title;
    popup->text = text;
    popup->confirmDelay = confirmDelay;
    PushPopup(popup);
    return popup;
}

std::shared_ptr<BasicPopup> ShowOkPopup(const std::string& title, const std::string& text, float confirmDelay)
{
    return BasicPopup::Create(title, text, "ok", confirmDelay);
}

std::shared_ptr<BasicPopup> ShowYesNoPopup(const std::string& title, const std::string& text, int defaultIndex,
                                           float confirmDelay)
{
    return ShowTwoButtonPopup(title, text, "yes", "no", defaultIndex, confirmDelay);
}

std::shared_ptr<BasicPopup> ShowTwoButtonPopup(const std::string& title, const std::string& text,
                                               const std::string& firstKey, const std::string& secondKey,
                                               int defaultIndex, float confirmDelay)
{
    auto popup = std::make_shared<BasicPopup>();
    popup->title = title;
    popup->text = text;
    popup->buttons = {secondKey, firstKey};
    popup->defaultIndex = defaultIndex;
    popup->confirmDelay = confirmDelay;
    PushPopup(popup);
    return popup;
}

void PushPopup(const std::shared_ptr<BasicPopup>& popup)
{
    PopupQueue& queue = GetPopupQueue();
    queue.insert(queue.begin(), popup);
}

void RemovePopup(const std::shared_ptr<BasicPopup>& popup)
{
    PopupQueue& queue = GetPopupQueue();
    const auto found = std::find(queue.begin(), queue.end(), popup);
    if (found != queue.end()) {
        queue.erase(found);
    }
}

bool IsPopupQueued(const std::shared_ptr<BasicPopup>& popup)
{
    const PopupQueue& queue = GetPopupQueue();
    return std::find(queue.begin(), queue.end(), popup) != queue.end();
}

bool AnyPopupQueued()
{
    return !GetPopupQueue().empty();
}

} // namespace zov
