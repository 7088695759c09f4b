#pragma once

#include "BasicPopup.h"

#include <memory>
#include <string>
#include <vector>

// The program-wide popup queue: new popups go in at the front and the showing
// menu serves the back, so popups are shown oldest first, one at a time. Main
// thread only; the queue has no lock: every operation on another thread than the
// one that used the queue first stops on a release assertion. It is emptied at
// program exit.

namespace zov {

using PopupQueue = std::vector<std::shared_ptr<BasicPopup>>;

// Each builds a popup, queues it and returns it; the caller may ignore the result.
std::shared_ptr<BasicPopup> ShowNoButtonPopup(const std::string& title, const std::string& text, float confirmDelay);
std::shared_ptr<BasicPopup> ShowOkPopup(const std::string& title, const std::string& text, float confirmDelay);
// Answers 1 for "yes" and 0 for "no"; defaultIndex 0 focuses "yes", 1 "no".
std::shared_ptr<BasicPopup> ShowYesNoPopup(const std::string& title, const std::string& text, int defaultIndex,
                                           float confirmDelay);
// Answers 1 for the first-named button and 0 for the second-named one.
std::shared_ptr<BasicPopup> ShowTwoButtonPopup(const std::string& title, const std::string& text,
                                               const std::string& firstKey, const std::string& secondKey,
                                               int defaultIndex, float confirmDelay);

void PushPopup(const std::shared_ptr<BasicPopup>& popup);
// Removes the first entry holding that popup; the others keep their order. Absent: nothing.
void RemovePopup(const std::shared_ptr<BasicPopup>& popup);
bool IsPopupQueued(const std::shared_ptr<BasicPopup>& popup);
// Game code that wants to show something of its own waits while this is true.
bool AnyPopupQueued();
// For the showing menu: it takes the back entry.
PopupQueue& GetPopupQueue();

} // namespace zov
