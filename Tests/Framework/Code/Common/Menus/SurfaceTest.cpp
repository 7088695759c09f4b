/*
 * Checks how a surface passes input to its children and owns them, and how a state surface takes
 * its rectangle from screen 0. Probes write to a log and a counter held by the test, which
 * therefore must outlive the surfaces.
 */
#include "AbstractSurface.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "StateSurface.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zov {
namespace {

// Records the order it is asked in and whether it consumes the input.
class SurfaceProbe : public AbstractSurface
{
public:
    SurfaceProbe(std::vector<int>& asked, int id, bool consumes, int& destroyed)
        : AbstractSurface(iRect{0, 0, 10, 10}), m_asked(asked), m_id(id), m_consumes(consumes), m_destroyed(destroyed)
    {
    }
    // Counting here shows that the holder deletes its children when it goes out of scope.
    ~SurfaceProbe() override { ++m_destroyed; }
    bool HandleInput(UserInput&) override
    {
        m_asked.push_back(m_id);
        return m_consumes;
    }

private:
    std::vector<int>& m_asked;
    int m_id;
    bool m_consumes;
    int& m_destroyed;
};

// Adds no HandleInput of its own, so the test runs the one from AbstractSurface.
class SurfaceHolder : public AbstractSurface
{
public:
    SurfaceHolder() : AbstractSurface(iRect{1, 2, 3, 4}) {}
};

class StateProbe : public StateSurface
{
};

TEST(AbstractSurface, OffersInputInOrderUntilConsumedAndDeletesItsChildren)
{
    std::vector<int> asked;
    int destroyed = 0;
    UserInput input;
    {
        SurfaceHolder holder;
        EXPECT_FALSE(holder.HandleInput(input)) << "no children";
        holder.AddChild(std::make_unique<SurfaceProbe>(asked, 1, false, destroyed));
        holder.AddChild(std::make_unique<SurfaceProbe>(asked, 2, true, destroyed));
        holder.AddChild(std::make_unique<SurfaceProbe>(asked, 3, true, destroyed));
        EXPECT_TRUE(holder.HandleInput(input));
        // Probe 2 consumes the input, so probe 3 is never asked.
        EXPECT_EQ(asked, (std::vector<int>{1, 2}));
        EXPECT_EQ(holder.GetRect(), (iRect{1, 2, 3, 4}));
        holder.SetRect(iRect{5, 6, 7, 8});
        EXPECT_EQ(holder.GetRect(), (iRect{5, 6, 7, 8}));
    }
    EXPECT_EQ(destroyed, 3);
}

TEST(StateSurface, CoversScreenZeroTruncated)
{
    SetScreenCount(0);
    EXPECT_EQ(StateProbe().GetRect(), (iRect{0, 0, 0, 0})) << "empty screen table";
    SetScreenCount(1);
    ScreenLayout& layout = GetMutableScreenLayout(0);
    layout.SetTarget(iVector2(1920, 1080), iRect{0, 0, 1920, 1080});
    // The fractions tell truncation from rounding: 1920.7 must become 1920, where rounding would
    // give 1921.
    layout.SetVirtualSize(fpVector2(1920.7f, 1080.2f), 0, 1.0f);
    EXPECT_EQ(StateProbe().GetRect(), (iRect{0, 0, 1920, 1080}));
}

} // namespace
} // namespace zov
