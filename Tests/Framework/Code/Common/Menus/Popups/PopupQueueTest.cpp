/*
 * Creates popups through the helper functions and checks their order in the queue, the fields they
 * receive and how pressing or closing them is answered. New popups enter at the front and the back
 * one is served, which makes the queue first in, first out. The queue and the caller each hold a
 * shared pointer, so a popup stays readable after its removal. Answers travel through closedEvent,
 * which carries the pressed button's index, or -1 when code closes the popup.
 */
#include "Assert.h"
#include "PopupQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace zov {
namespace {

// The queue is program-wide: every test starts and ends with it empty.
class PopupQueueTest : public ::testing::Test
{
protected:
    void SetUp() override { GetPopupQueue().clear(); }
    void TearDown() override { GetPopupQueue().clear(); }

    // What the showing menu would do: serve the back entry.
    static std::shared_ptr<BasicPopup> TakeShown()
    {
        PopupQueue& queue = GetPopupQueue();
        if (queue.empty()) {
            return nullptr;
        }
        // A copy of the pointer, not a reference: RemovePopup takes the element out of the queue,
        // and a reference to it would dangle.
        auto popup = queue.back();
        RemovePopup(popup);
        return popup;
    }
};

TEST_F(PopupQueueTest, PopupsAreServedInTheOrderTheyWereCreated)
{
    auto first = ShowOkPopup("first", "a", -1.0f);
    auto second = ShowNoButtonPopup("second", "b", -1.0f);
    EXPECT_TRUE(AnyPopupQueued());
    EXPECT_EQ(TakeShown(), first);
    EXPECT_EQ(TakeShown(), second);
    EXPECT_FALSE(AnyPopupQueued());
}

TEST_F(PopupQueueTest, CreationFunctionsFillTheRecord)
{
    struct Case
    {
        std::shared_ptr<BasicPopup> popup;
        std::vector<std::string> buttons;
        int defaultIndex;
    };
    // Buttons are stored with the second named one first, so yes/no becomes {no, yes} and
    // load/cancel becomes {cancel, load}. The default index is kept as passed and not converted to
    // a position in this list.
    const Case cases[] = {
        {ShowNoButtonPopup("t", "x", 2.5f), {}, 0},
        {ShowOkPopup("t", "x", 2.5f), {"ok"}, 0},
        {BasicPopup::Create("t", "x", "retry", 2.5f), {"retry"}, 0},
        {ShowYesNoPopup("t", "x", 1, 2.5f), {"no", "yes"}, 1},
        {ShowTwoButtonPopup("t", "x", "load", "cancel", 1, 2.5f), {"cancel", "load"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttons.empty() ? std::string("none") : c.buttons.back());
        EXPECT_EQ(c.popup->title, "t");
        EXPECT_EQ(c.popup->text, "x");
        EXPECT_EQ(c.popup->buttons, c.buttons);
        EXPECT_EQ(c.popup->defaultIndex, c.defaultIndex);
        EXPECT_FLOAT_EQ(c.popup->confirmDelay, 2.5f);
        EXPECT_EQ(c.popup->chosenIndex, -1);
        EXPECT_FALSE(c.popup->closed);
        EXPECT_FALSE(c.popup->removeInstantly);
        EXPECT_EQ(c.popup->holdTime, 0.0f);
        EXPECT_TRUE(IsPopupQueued(c.popup));
    }
    // SetUp left the queue empty, so the sizes agree when each creation function queued exactly
    // one popup.
    EXPECT_EQ(GetPopupQueue().size(), std::size(cases));
}

TEST_F(PopupQueueTest, YesAnswersOneAndNoAnswersZero)
{
    for (const auto& [caption, expected] : {std::pair<std::string, int>{"yes", 1}, {"no", 0}}) {
        auto popup = ShowYesNoPopup("Quit?", "Really quit?", 1, -1.0f);
        std::vector<int> answers;
        auto tag = popup->closedEvent.Connect([&answers](int index) { answers.push_back(index); });
        const auto& buttons = popup->buttons;
        // Looked up by caption, so the test ties the answer to the text on the button: "yes" is
        // stored at 1 and "no" at 0.
        const int index = static_cast<int>(std::find(buttons.begin(), buttons.end(), caption) - buttons.begin());
        EXPECT_TRUE(popup->Press(index));
        EXPECT_FALSE(popup->Press(index)) << "a second press on a closed popup is ignored";
        EXPECT_EQ(answers, std::vector<int>{expected}) << caption;
        RemovePopup(popup);
    }
}

// The default index counts in the order the captions were named, the reverse of how they are
// stored. The expected results fit size - 1 - defaultIndex: yes/no with 1 gives 2 - 1 - 1 = 0,
// which is "no", and a popup without buttons gives -1.
TEST_F(PopupQueueTest, DefaultIndexFocusesTheFirstOrSecondNamedButton)
{
    const struct
    {
        std::shared_ptr<BasicPopup> popup;
        std::string focused; // empty: no button
    } cases[] = {
        {ShowYesNoPopup("t", "x", 0, -1.0f), "yes"},
        {ShowYesNoPopup("t", "x", 1, -1.0f), "no"},
        {ShowTwoButtonPopup("t", "x", "load", "cancel", 1, -1.0f), "cancel"},
        {ShowOkPopup("t", "x", -1.0f), "ok"},
        {ShowNoButtonPopup("t", "x", -1.0f), ""},
    };
    for (const auto& c : cases) {
        const int focused = c.popup->GetFocusedButton();
        // The sign is tested before the cast, which would turn -1 into a huge subscript.
        EXPECT_EQ(focused < 0 ? std::string() : c.popup->buttons[static_cast<size_t>(focused)], c.focused);
    }
}

TEST_F(PopupQueueTest, CloseByCodeAnswersMinusOneOnlyOnce)
{
    auto popup = ShowNoButtonPopup("Saving", "Please wait", -1.0f);
    int calls = 0;
    // Starts at 0, so a -1 afterwards can have come only from the event.
    int answer = 0;
    auto tag = popup->closedEvent.Connect([&](int index) {
        ++calls;
        answer = index;
    });
    EXPECT_FALSE(popup->Press(0)) << "out of range: no buttons";
    EXPECT_FALSE(popup->Press(-1));
    EXPECT_FALSE(popup->closed);
    // A listener that closes again while the event runs must not fire it twice.
    auto reentrant = popup->closedEvent.Connect([&popup](int) { popup->Close(); });
    popup->Close();
    popup->Close();
    EXPECT_TRUE(popup->closed);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(answer, -1);
}

TEST_F(PopupQueueTest, RemovingTheMiddlePopupKeepsTheOthersInOrder)
{
    auto a = ShowOkPopup("a", "", -1.0f);
    auto b = ShowOkPopup("b", "", -1.0f);
    auto c = ShowOkPopup("c", "", -1.0f);
    RemovePopup(b);
    EXPECT_FALSE(IsPopupQueued(b));
    RemovePopup(b); // absent: nothing happens
    // The queue reads from newest to oldest, hence c before a.
    EXPECT_EQ(GetPopupQueue(), (PopupQueue{c, a}));
    // The asker's pointer outlives the queue entry.
    EXPECT_EQ(b->title, "b");
}

TEST_F(PopupQueueTest, PushPopupQueuesAnExistingRecordAtTheFront)
{
    auto a = ShowOkPopup("a", "", -1.0f);
    // A default-made record is queued like any other: it becomes the newest entry, so the older
    // one is still served first.
    auto b = std::make_shared<BasicPopup>();
    PushPopup(b);
    EXPECT_EQ(GetPopupQueue(), (PopupQueue{b, a}));
    EXPECT_EQ(TakeShown(), a);
}

TEST_F(PopupQueueTest, AnotherThreadIsRefusedAndTheQueueKeepsItsPopups)
{
    ShowOkPopup("main", "", -1.0f);
    int refused = 0;
    // Both errors are caught inside the thread, because an exception that leaves a thread function
    // ends the program through std::terminate. The plain counter needs no lock, since the main
    // thread reads it after join.
    std::thread worker([&refused] {
        try {
            ShowOkPopup("worker", "", -1.0f);
        } catch (const AssertReleaseError&) {
            ++refused;
        }
        try {
            AnyPopupQueued();
        } catch (const AssertReleaseError&) {
            ++refused;
        }
    });
    worker.join();
    EXPECT_EQ(refused, 2);
    // Stops the test on failure, because back() on an empty queue is undefined.
    ASSERT_EQ(GetPopupQueue().size(), 1u);
    EXPECT_EQ(GetPopupQueue().back()->title, "main");
}

} // namespace
} // namespace zov
