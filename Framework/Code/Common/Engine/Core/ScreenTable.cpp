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

ScreenTableState& Table()
{
    static ScreenTableState table;
    return table;
}

ScreenLayout& LayoutAt(int index)
{
    std::vector<ScreenLayout>& layouts = Table().layouts;
    if (!ASSERT_PROGRAMMER(index >= 0 && static_cast<size_t>(index) < layouts.size(),
                           "Screen index " << index << " outside the screen table of " << layouts.size())) {
        static ScreenLayout stray; // release builds draw into a layout nobody shows
        return stray;
    }
    return layouts[static_cast<size_t>(index)];
}

} // namespace

void SetScreenCount(unsigned count)
{
    Table().layouts.resize(count);
    Table().bottomScreen = static_cast<int>(count) - 1;
}

unsigned GetScreenCount()
{
    return static_cast<unsigned>(Table().layouts.size());
}

const ScreenLayout& GetScreenLayout(unsigned i)
{
    return LayoutAt(static_cast<int>(i));
}

ScreenLayout& GetMutableScreenLayout(unsigned i)
{
    return LayoutAt(static_cast<int>(i));
}

int GetLastScreenIndex()
{
    return static_cast<int>(Table().layouts.size()) - 1;
}

const ScreenLayout& GetLastScreenLayout()
{
    return LayoutAt(GetLastScreenIndex());
}

void SetPointerScreenIndex(int index)
{
    Table().pointerScreen = index;
}

int GetPointerScreenIndex()
{
    return Table().pointerScreen;
}

const ScreenLayout& GetCurrentScreenLayout()
{
    return LayoutAt(Table().pointerScreen);
}

void SetBottomScreenIndex(int index)
{
    Table().bottomScreen = index;
}

int GetBottomScreenIndex()
{
    return Table().bottomScreen;
}

const ScreenLayout& GetBottomScreenLayout()
{
    return LayoutAt(Table().bottomScreen);
}

void SetScreensOverlaid(bool overlaid)
{
    Table().screensOverlaid = overlaid;
}

bool AreScreensOverlaid()
{
    return Table().screensOverlaid;
}

void SetSmallScreen(bool small)
{
    Table().smallScreen = small;
}

bool IsSmallScreen()
{
    return Table().smallScreen;
}

} // namespace zov
