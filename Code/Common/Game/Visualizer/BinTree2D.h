#pragma once

#include "fpRect.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace zov {

// The smallest rectangle holding both.
inline fpRect UniteRects(const fpRect& a, const fpRect& b)
{
    const float x0 = std::min(a.x, b.x);
    const float y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.w, b.x + b.w);
    const float y1 = std::max(a.y + a.h, b.y + b.h);
    return fpRect(x0, y0, x1 - x0, y1 - y0);
}

// A spatial index of rectangles: a binary tree whose nodes halve their region across the
// longer side. An item is stored at the deepest node whose region holds its rectangle,
// down to the minimum cell size; each node keeps the union of the rectangles stored at it
// so a query can skip nodes whose items all lie off the view.
//
// Queries return every item of a node whose content bounds meet the view, without testing
// the items one by one: the caller culls further when it needs to. Items come out parents
// before children. Built once and then only queried; not thread-safe.
template <class T>
class BinTree2D
{
public:
    // A cell size of 0 or less (no screen yet) is taken as one world unit, so a point
    // never sends the descent down forever.
    BinTree2D(const fpRect& region, float minCellSize)
        : m_minCellSize(minCellSize >= 1.0f ? minCellSize : 1.0f)
    {
        m_root.region = region;
    }

    BinTree2D(const BinTree2D&) = delete;
    BinTree2D& operator=(const BinTree2D&) = delete;

    void Insert(T item, const fpRect& rect)
    {
        Node* node = &m_root;
        for (;;) {
            if (node->first && Contains(node->first->region, rect)) {
                node = node->first.get();
                continue;
            }
            if (node->second && Contains(node->second->region, rect)) {
                node = node->second.get();
                continue;
            }
            if (!node->first) {
                const fpRect half = Half(node->region, false);
                if (half.w >= m_minCellSize && half.h >= m_minCellSize && Contains(half, rect)) {
                    node->first = std::make_unique<Node>();
                    node->first->region = half;
                    node = node->first.get();
                    continue;
                }
            }
            if (node->second) {
                break;
            }
            const fpRect half = Half(node->region, true);
            if (half.w >= m_minCellSize && half.h >= m_minCellSize && Contains(half, rect)) {
                node->second = std::make_unique<Node>();
                node->second->region = half;
                node = node->second.get();
                continue;
            }
            break;
        }
        node->items.push_back(item);
        if (node->hasContent) {
            node->content = UniteRects(node->content, rect);
        } else {
            node->content = rect;
            node->hasContent = true;
        }
    }

    // Appends to out; out is not cleared.
    void Query(const fpRect& view, std::vector<T>& out) const
    {
        std::vector<const Node*>& stack = m_stack;
        stack.clear();
        stack.push_back(&m_root);
        while (!stack.empty()) {
            const Node* node = stack.back();
            stack.pop_back();
            if (!Overlaps(node->region, view)) {
                continue;
            }
            if (node->hasContent && Overlaps(node->content, view)) {
                out.insert(out.end(), node->items.begin(), node->items.end());
            }
            // Second pushed first so the first child's subtree comes out first.
            if (node->second) {
                stack.push_back(node->second.get());
            }
            if (node->first) {
                stack.push_back(node->first.get());
            }
        }
    }

    const fpRect& GetRegion() const { return m_root.region; }
    float GetMinCellSize() const { return m_minCellSize; }

private:
    struct Node
    {
        fpRect region;
        fpRect content;
        bool hasContent = false;
        std::unique_ptr<Node> first;
        std::unique_ptr<Node> second;
        std::vector<T> items;
    };

    // Edges count as inside.
    static bool Contains(const fpRect& outer, const fpRect& inner)
    {
        return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
               inner.y + inner.h <= outer.y + outer.h;
    }

    // Touching edges do not count.
    static bool Overlaps(const fpRect& a, const fpRect& b)
    {
        return a.x < b.x + b.w && a.y < b.y + b.h && b.x < a.x + a.w && b.y < a.y + a.h;
    }

    // Left or right half of a wide region, top or bottom half of any other.
    static fpRect Half(const fpRect& r, bool second)
    {
        if (r.w > r.h) {
            const float w = r.w * 0.5f;
            return fpRect(second ? r.x + w : r.x, r.y, w, r.h);
        }
        const float h = r.h * 0.5f;
        return fpRect(r.x, second ? r.y + h : r.y, r.w, h);
    }

    Node m_root;
    float m_minCellSize;
    // Scratch of Query, kept to spare an allocation per call.
    mutable std::vector<const Node*> m_stack;
};

} // namespace zov
