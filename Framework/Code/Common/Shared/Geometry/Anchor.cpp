/*
 * Places boxes in rectangles by anchor. AlignInRect works out three x and three y candidates and
 * picks one pair. FitAspectInRect relies on it to place a size that may exceed the rectangle, and
 * ParseAnchor turns text into an anchor.
 */
#include "Anchor.h"

namespace zov {

fpVector2 AlignInRect(const fpRect& rect, Anchor anchor, const fpVector2& boxSize)
{
    const float left = rect.x;
    // For x 10, width 100 and a box 40 wide, left, centre and right are 10, 40 and 70. A box wider
    // than the rectangle gets a centre and right position before rect.x.
    const float centreX = rect.x + (rect.w - boxSize.x) / 2.0f;
    const float right = rect.x + rect.w - boxSize.x;
    const float top = rect.y;
    const float centreY = rect.y + (rect.h - boxSize.y) / 2.0f;
    const float bottom = rect.y + rect.h - boxSize.y;
    switch (anchor) {
    case Anchor::Centre:
        return {centreX, centreY};
    case Anchor::North:
        return {centreX, top};
    case Anchor::NorthEast:
        return {right, top};
    case Anchor::East:
        return {right, centreY};
    case Anchor::SouthEast:
        return {right, bottom};
    case Anchor::South:
        return {centreX, bottom};
    case Anchor::SouthWest:
        return {left, bottom};
    case Anchor::West:
        return {left, centreY};
    case Anchor::NorthWest:
        return {left, top};
    }
    return fpVector2::Zero();
}

Anchor ParseAnchor(const std::string& text)
{
    struct Name
    {
        const char* text;
        Anchor anchor;
    };
    static constexpr Name kNames[] = {
        {"n", Anchor::North}, {"ne", Anchor::NorthEast}, {"e", Anchor::East}, {"se", Anchor::SouthEast},
        {"s", Anchor::South}, {"sw", Anchor::SouthWest}, {"w", Anchor::West}, {"nw", Anchor::NorthWest},
    };
    for (const Name& name : kNames) {
        if (text == name.text) {
            return name.anchor;
        }
    }
    return Anchor::Centre;
}

void FitAspectInRect(fpRect& rect, Anchor anchor, float aspect)
{
    // Besides avoiding division by a zero height, this keeps an empty rectangle empty.
    if (rect.w == 0.0f || rect.h == 0.0f) {
        return;
    }
    fpVector2 size(rect.w, rect.h);
    // A 100 x 100 rectangle becomes 200 x 100 for aspect 2 and 100 x 200 for aspect 0.5.
    if (aspect > rect.w / rect.h) {
        size.x = aspect * rect.h;
    } else {
        size.y = rect.w / aspect;
    }
    const fpVector2 position = AlignInRect(rect, anchor, size);
    rect = {position.x, position.y, size.x, size.y};
}

} // namespace zov
