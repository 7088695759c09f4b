/*
 * Holds the screen table in one function-local static that is made on first use and shared by the
 * functions here. Look-ups by index, whether the index comes from the caller or is a stored one,
 * end in LayoutAt, which checks the range. The setters store their value unchecked, so a bad index
 * shows up when its layout is asked for.
 */
#include "ScreenTable.h"

#include "Assert.h"
#include "ScreenLayout.h"

#include <vector>

namespace zov {

namespace {

struct ScreenTableState
{
    std::vector<ScreenLayout> layouts;
    int pointerScreen = 0;
    int bottomScreen = 0;
    bool screensOverlaid = false;
    bool smallScreen = false;
};

ScreenTableState& ScreenTableData()
{
    static ScreenTableState table;
    return table;
}

ScreenLayout& LayoutAt(int index)
{
    std::vector<ScreenLayout>& layouts = ScreenTableData().layouts;
    if (!ASSERT_PROGRAMMER(index >= 0 && static_cast<size_t>(index) < layouts.size(),
                           "Screen index " << index << " outside the screen table of " << layouts.size())) {
        // One static object serves as the fallback, so the returned reference stays valid and
        // writes to it never reach a real screen.
        static ScreenLayout stray; // release builds draw into a layout nobody shows
        return stray;
    }
    return layouts[static_cast<size_t>(index)];
}

} // namespace

void SetScreenCount(unsigned count)
{
    ScreenTableData().layouts.resize(count);
    // With a count of 2 the bottom screen is 1; with 0 it becomes -1, which LayoutAt rejects. The
    // pointer screen is not touched.
    ScreenTableData().bottomScreen = static_cast<int>(count) - 1;
}

unsigned GetScreenCount()
{
    return static_cast<unsigned>(ScreenTableData().layouts.size());
}

const ScreenLayout& GetScreenLayout(unsigned i)
{
    // A value too large for int turns negative here and fails the lower bound check in LayoutAt.
    return LayoutAt(static_cast<int>(i));
}

ScreenLayout& GetMutableScreenLayout(unsigned i)
{
    return LayoutAt(static_cast<int>(i));
}

int GetLastScreenIndex()
{
    return static_cast<int>(ScreenTableData().layouts.size()) - 1;
}

const ScreenLayout& GetLastScreenLayout()
{
    return LayoutAt(GetLastScreenIndex());
}

void SetPointerScreenIndex(int index)
{
    ScreenTableData().pointerScreen = index;
}

int GetPointerScreenIndex()
{
    return ScreenTableData().pointerScreen;
}

const ScreenLayout& GetCurrentScreenLayout()
{
    return LayoutAt(ScreenTableData().pointerScreen);
}

void SetBottomScreenIndex(int index)
{
    ScreenTableData().bottomScreen = index;
}

int GetBottomScreenIndex()
{
    return ScreenTableData().bottomScreen;
}

const ScreenLayout& GetBottomScreenLayout()
{
    return LayoutAt(ScreenTableData().bottomScreen);
}

void SetScreensOverlaid(bool overlaid)
{
    ScreenTableData().screensOverlaid = overlaid;
}

bool AreScreensOverlaid()
{
    return ScreenTableData().screensOverlaid;
}

void SetSmallScreen(bool small)
{
    ScreenTableData().smallScreen = small;
}

bool IsSmallScreen()
{
    return ScreenTableData().smallScreen;
}

} // namespace zov
