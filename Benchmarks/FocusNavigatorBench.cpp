// FocusNavigator::FindNext among 100 widgets laid out as a 10 x 10 grid, one
// move per iteration in turn in each direction (moves per second), beside the
// floor: a plain std::min_element over the centres in the half-plane of the
// move, which knows no rays and no wrap.
#include "FocusNavigator.h"
#include "MenuItem.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Measures focus moves over a square grid of widgets, once through the navigator and once through
// a plain nearest-centre scan. Both start from the same widget and step through the same direction
// list, and each move begins where the last one ended. When a move finds no target, the current
// widget stays.
constexpr int kSide = 10;

std::shared_ptr<zov::MenuItem> MakeGrid()
{
    auto root = std::make_shared<zov::MenuItem>(zov::fpRect(0, 0, 1920, 1080));
    root->UpdateLayout();
    for (int row = 0; row < kSide; ++row) {
        for (int column = 0; column < kSide; ++column) {
            // Widgets of 100 x 40 at a pitch of 120 x 60 leave gaps of 20 both ways; the last one
            // ends at (1180, 580), inside the root.
            root->AddChild(std::make_shared<zov::MenuItem>(
                zov::fpRect(static_cast<float>(column * 120), static_cast<float>(row * 60), 100, 40)));
        }
    }
    return root;
}

// One cycle of seven moves nets two columns right and one row down, so the focus drifts across the
// grid instead of circling one spot.
const zov::fpVector2 kDirections[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 0}, {1, 0}, {0, 1}};

void BM_FocusNavigatorFindNext(benchmark::State& state)
{
    const auto root = MakeGrid();
    const zov::FocusNavigator navigator(root.get());
    // Child 45 is row 4, column 5, since children are added row by row.
    const zov::MenuItem* current = root->GetChildren()[45].get();
    size_t step = 0;
    for (auto _ : state) {
        const auto next = navigator.FindNext(current, kDirections[step++ % std::size(kDirections)], 7);
        current = next ? next.get() : current;
        benchmark::DoNotOptimize(current);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FocusNavigatorFindNext);

void BM_NearestCentreInHalfPlane(benchmark::State& state)
{
    const auto root = MakeGrid();
    const auto& children = root->GetChildren();
    const zov::MenuItem* current = children[45].get();
    size_t step = 0;
    for (auto _ : state) {
        const zov::fpVector2 d = kDirections[step++ % std::size(kDirections)];
        const zov::fpRect& c = current->GetLocalRect();
        const float mx = c.x + c.w / 2;
        const float my = c.y + c.h / 2;
        auto score = [&](const std::shared_ptr<zov::MenuItem>& item) {
            const zov::fpRect& r = item->GetLocalRect();
            const float vx = r.x + r.w / 2 - mx;
            const float vy = r.y + r.h / 2 - my;
            // Excluded widgets score 1e30. The 0.5 margin rejects those level with the current
            // one, whose offset along the move is 0.
            return item.get() != current && vx * d.x + vy * d.y > 0.5f ? std::hypot(vx, vy) : 1e30f;
        };
        const auto best = std::min_element(children.begin(), children.end(),
                                           [&](const auto& a, const auto& b) { return score(a) < score(b); });
        // With every widget excluded, min_element still returns the first child, so the score is
        // checked before moving. At column 9 a move right stays put.
        current = score(*best) < 1e30f ? best->get() : current;
        benchmark::DoNotOptimize(current);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NearestCentreInHalfPlane);

} // namespace
