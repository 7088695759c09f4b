#pragma once

#include "fpRect.h"
#include "fpVector2.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zov {

// Resize edges: each moves its side outward by half the parent's growth.
enum ResizeEdge : uint32_t
{
    ResizeWest = 1,
    ResizeNorth = 2,
    ResizeEast = 4,
    ResizeSouth = 8,
    ResizeAll = 15,
};

// Anchor codes: where in the parent's growth the item's position follows.
enum AnchorCode : int32_t
{
    AnchorCenter = 0,
    AnchorNorth = 1,
    AnchorNorthEast = 2,
    AnchorEast = 3,
    AnchorSouthEast = 4,
    AnchorSouth = 5,
    AnchorSouthWest = 6,
    AnchorWest = 7,
    AnchorNorthWest = 8, // and any other value
};

// Geometry of a widget tree node. The local rectangle is relative to the
// anchor point inside the parent; the absolute rectangle is in the virtual
// units of the screen (y down) and is recomputed from the parent's growth
// (absolute size minus design size) by UpdateAbsolutePosition.
//
// T is the node type deriving from this; children are owned through shared
// pointers, the parent is a plain back pointer kept by the tree operations.
template <class T>
class Surface : public std::enable_shared_from_this<T>
{
public:
    explicit Surface(const fpRect& rect) : m_designRect(rect), m_localRect(rect) {}
    virtual ~Surface() = default;

    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    virtual void UpdateLayout() {}

    // A new design and local rectangle; nothing within 1e-5 of the current one.
    void SetPosition(const fpRect& rect)
    {
        if (fpRect::Equals(rect, m_localRect, kPositionEpsilon)) {
            return;
        }
        m_designRect = rect;
        m_localRect = rect;
        UpdateAbsolutePosition();
    }

    // Position offset and size offset from the anchor and the resize edges,
    // the position including the parent's placement and own scroll offset.
    struct AnchorOffset
    {
        fpVector2 position;
        fpVector2 size;
    };
    AnchorOffset GetAnchorOffset() const
    {
        AnchorOffset result;
        const T* parent = m_parent;
        if (parent == nullptr) {
            return result;
        }
        const float gw = parent->m_absoluteRect.w - parent->m_designRect.w;
        const float gh = parent->m_absoluteRect.h - parent->m_designRect.h;
        float x = 0.0f;
        float y = 0.0f;
        switch (m_anchor) {
        case AnchorCenter:
            x = gw / 2;
            y = gh / 2;
            break;
        case AnchorNorth:
            x = gw / 2;
            break;
        case AnchorNorthEast:
            x = gw;
            break;
        case AnchorEast:
            x = gw;
            y = gh / 2;
            break;
        case AnchorSouthEast:
            x = gw;
            y = gh;
            break;
        case AnchorSouth:
            x = gw / 2;
            y = gh;
            break;
        case AnchorSouthWest:
            y = gh;
            break;
        case AnchorWest:
            y = gh / 2;
            break;
        default:
            break;
        }
        float w = 0.0f;
        float h = 0.0f;
        if ((m_resizeEdges & ResizeEast) != 0) {
            w = gw / 2;
        }
        if ((m_resizeEdges & ResizeNorth) != 0) {
            y -= gh / 2;
            h += gh / 2;
        }
        if ((m_resizeEdges & ResizeWest) != 0) {
            x -= gw / 2;
            w += gw / 2;
        }
        if ((m_resizeEdges & ResizeSouth) != 0) {
            h += gh / 2;
        }
        result.position = fpVector2(x + parent->m_absoluteRect.x + parent->m_scrollOffset.x,
                                    y + parent->m_absoluteRect.y + parent->m_scrollOffset.y);
        result.size = fpVector2(w, h);
        return result;
    }

    // Lays out this node and its whole subtree.
    void UpdateAbsolutePosition()
    {
        const AnchorOffset offset = GetAnchorOffset();
        m_absoluteRect = fpRect(m_localRect.x + offset.position.x, m_localRect.y + offset.position.y,
                                m_localRect.w + offset.size.x, m_localRect.h + offset.size.y);
        m_totalScrollOffset = m_scrollOffset;
        if (m_parent != nullptr) {
            m_totalScrollOffset = fpVector2(m_totalScrollOffset.x + m_parent->m_totalScrollOffset.x,
                                            m_totalScrollOffset.y + m_parent->m_totalScrollOffset.y);
        }
        for (const auto& child : m_children) {
            child->UpdateAbsolutePosition();
        }
    }

    T* GetParent() const { return m_parent; }
    const std::vector<std::shared_ptr<T>>& GetChildren() const { return m_children; }
    uint32_t GetResizeEdges() const { return m_resizeEdges; }
    void SetResizeEdges(uint32_t edges) { m_resizeEdges = edges; }
    int32_t GetAnchor() const { return m_anchor; }
    void SetAnchor(int32_t anchor) { m_anchor = anchor; }
    const fpRect& GetDesignRect() const { return m_designRect; }
    const fpRect& GetLocalRect() const { return m_localRect; }
    const fpRect& GetAbsoluteRect() const { return m_absoluteRect; }
    const fpVector2& GetScrollOffset() const { return m_scrollOffset; }
    // Shifts the children; the caller relayouts.
    void SetScrollOffset(const fpVector2& offset) { m_scrollOffset = offset; }
    const fpVector2& GetTotalScrollOffset() const { return m_totalScrollOffset; }

    static constexpr float kPositionEpsilon = 1.0e-5f;

protected:
    std::vector<std::shared_ptr<T>> m_children; // creation order
    T* m_parent = nullptr;
    uint32_t m_resizeEdges = 0;
    int32_t m_anchor = AnchorCenter;
    fpRect m_designRect;   // relative to the parent at its design size
    fpRect m_localRect;    // relative to the anchor point
    fpRect m_absoluteRect; // screen units
    fpVector2 m_scrollOffset;
    fpVector2 m_totalScrollOffset;
};

} // namespace zov
