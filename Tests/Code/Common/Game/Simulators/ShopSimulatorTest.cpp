#include "LocalizationHandler.h"
#include "PumpedWorkQueue.h"
#include "ShopSimulator.h"
#include "TempBundle.h"
#include "ThreadInfo.h"

#include <gtest/gtest.h>

#include <string>

namespace zov {
namespace {

// A language of the buy texts alone, so that the formatted lines read plainly.
class ShopSimulatorTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        InitThreadInfo();
        static test::TempBundle bundle("ShopSimulatorTest");
        bundle.Write("Language/english.csv", "popup_confirm_buy_text\tBuy for \n"
                                             "popup_confirm_buy_rep_text\tNeeds \n"
                                             "term_free\tnothing\n"
                                             "term_money\t%1% cr\n"
                                             "term_rep_requirement\t%1%/%2% rep\n");
        bundle.Mount();
        LocalizationHandler::CreateInstance();
        PumpedWorkQueue queue;
        ASSERT_TRUE(LocalizationHandler::GetInstance()->LoadLanguage("english", {}, queue));
        queue.Pump();
    }
    static void TearDownTestSuite() { LocalizationHandler::DestroyInstance(); }
};

// Both offers, an item's and a recruit's, read their confirm text from one rule: the
// requirement line, then the price, each marked red only where it is not met.
TEST_F(ShopSimulatorTest, ConfirmTextMarksWhatIsNotMet)
{
    struct Case
    {
        const char* label;
        ShopSimulator::BuyTerms terms;
        std::string expected;
    };
    const std::string red = "{color 1,0,0,1}";
    const std::string reset = "{color reset}";
    const Case cases[] = {
        {"free", {true, false, 0, 0, 0, 0}, "Buy for nothing"},
        {"a price the money covers", {false, false, 0, 0, 120, 120}, "Buy for 120 cr"},
        {"a price the money does not cover", {false, false, 0, 0, 120, 50}, "Buy for " + red + "120" + reset + " cr"},
        {"an unmet requirement, no price", {false, true, 2, 5, 0, 0}, "Needs " + red + "2/5 rep" + reset},
        {"a met requirement shown plainly", {false, true, 5, 5, 0, 0}, "Needs 5/5 rep"},
        {"requirement and price on two lines",
         {false, true, 2, 5, 30, 10},
         "Needs " + red + "2/5 rep" + reset + "\nBuy for " + red + "30" + reset + " cr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ShopSimulator::GetConfirmText(c.terms), c.expected);
    }
}

} // namespace
} // namespace zov
