#pragma once

#include "AbstractPopup.h"
#include "Event.h"

#include <memory>
#include <string>
#include <vector>

namespace zov {

// A message card with up to two buttons, always held by a shared pointer: the
// queue, the showing menu and the asker each keep one, so the asker may read
// the answer after the popup left the queue.
//
// A two-button popup stores its captions as [second, first]: the first-named
// button answers 1, the second-named 0, and a popup closed by code answers -1.
class BasicPopup final : public AbstractPopup
{
public:
    BasicPopup() = default;
    ~BasicPopup() override;

    // Builds a one-button popup with the caption key buttonKey and queues it.
    static std::shared_ptr<BasicPopup> Create(const std::string& title, const std::string& text,
                                              const std::string& buttonKey, float confirmDelay);

    // Fires closedEvent with chosenIndex the first time; later calls do nothing,
    // also those a listener makes while the event runs.
    void Close() override;

    // For the showing menu: a press of buttons[index] answers with it and
    // closes the popup. Ignored (false) when index is not a button or the
    // popup is closed already.
    bool Press(int index);
    // The entry of buttons that gets the focus when the card opens: the
    // first-named button (the back entry) for defaultIndex 0, the
    // second-named for 1; -1 without buttons.
    int GetFocusedButton() const;

    std::string title; // already localized
    std::string text;  // already localized
    // Localization keys of the captions, at most two.
    std::vector<std::string> buttons;
    // Index into buttons of the pressed button, written by the showing menu before Close.
    int chosenIndex = -1;
    // Focused button when the card opens: 0 the first-named, 1 the second-named.
    int defaultIndex = 0;
    // Seconds the confirming button stays disabled; -1 for none.
    float confirmDelay = -1.0f;
    Event<int> closedEvent;
};

} // namespace zov
