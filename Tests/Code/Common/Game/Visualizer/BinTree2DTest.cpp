#include "BinTree2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace zov {
namespace {

bool StrictOverlap(const fpRect& a, const fpRect& b)
{
    return a.x < b.x + b.w && a.y < b.y + b.h && b.x < a.x + a.w && b.y < a.y + a.h;
}

// Queries hand back whole nodes, so they may return items off the view; they must never
// miss one, nor return one twice.
TEST(BinTree2D, QueryFindsWhatABruteForceOverlapTestFinds)
{
    std::mt19937 random(20261216u);
    std::uniform_real_distribution<float> coordinate(-2000.0f, 14000.0f);
    std::uniform_real_distribution<float> size(1.0f, 900.0f);
    const fpRect region(-2000.0f, -1000.0f, 24000.0f, 8000.0f);
    for (int round = 0; round < 20; ++round) {
        BinTree2D<int> tree(region, 540.0f);
        std::vector<fpRect> rects;
        for (int i = 0; i < 300; ++i) {
            const fpRect r(coordinate(random), coordinate(random) * 0.4f, size(random), size(random) * 0.5f);
            rects.push_back(r);
            tree.Insert(i, r);
        }
        for (int q = 0; q < 50; ++q) {
            const fpRect view(coordinate(random), coordinate(random) * 0.4f, 1920.0f, 1080.0f);
            std::vector<int> found;
            tree.Query(view, found);
            std::vector<int> sorted = found;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "an item came out twice";

            std::vector<int> filtered;
            for (const int item : sorted) {
                if (StrictOverlap(rects[static_cast<size_t>(item)], view)) {
                    filtered.push_back(item);
                }
            }
            std::vector<int> brute;
            for (size_t i = 0; i < rects.size(); ++i) {
                if (StrictOverlap(rects[i], view)) {
                    brute.push_back(static_cast<int>(i));
                }
            }
            ASSERT_EQ(filtered, brute) << "round " << round << " query " << q;
        }
    }
}

TEST(BinTree2D, EdgesTouchingTheViewDoNotCount)
{
    BinTree2D<int> tree(fpRect(0.0f, 0.0f, 1000.0f, 1000.0f), 100.0f);
    tree.Insert(1, fpRect(100.0f, 100.0f, 200.0f, 200.0f));
    std::vector<int> found;
    tree.Query(fpRect(300.0f, 100.0f, 100.0f, 100.0f), found);
    tree.Query(fpRect(0.0f, 0.0f, 100.0f, 100.0f), found);
    EXPECT_TRUE(found.empty());
    tree.Query(fpRect(299.0f, 299.0f, 10.0f, 10.0f), found);
    EXPECT_EQ(found, std::vector<int>{1});
}

// A rectangle no half holds stays at the root and is found from anywhere it reaches;
// items come out parents first.
TEST(BinTree2D, WhatNoHalfHoldsStaysAtTheRootAndComesFirst)
{
    BinTree2D<int> tree(fpRect(0.0f, 0.0f, 1000.0f, 500.0f), 10.0f);
    tree.Insert(1, fpRect(10.0f, 10.0f, 20.0f, 20.0f));
    tree.Insert(2, fpRect(400.0f, 100.0f, 200.0f, 100.0f));
    std::vector<int> found;
    tree.Query(fpRect(0.0f, 0.0f, 1000.0f, 500.0f), found);
    EXPECT_EQ(found, (std::vector<int>{2, 1}));
    // A point (no size) stops at the minimum cell size instead of halving for ever.
    BinTree2D<int> cellless(fpRect(0.0f, 0.0f, 1000.0f, 500.0f), 0.0f);
    cellless.Insert(3, fpRect(5.0f, 5.0f, 0.0f, 0.0f));
    found.clear();
    cellless.Query(fpRect(0.0f, 0.0f, 10.0f, 10.0f), found);
    EXPECT_EQ(found, std::vector<int>{3});
}

} // namespace
} // namespace zov
