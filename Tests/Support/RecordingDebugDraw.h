#pragma once

#include "IDebugDraw.h"
#include "fpRect.h"
#include "fpVector2.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace zov::test {

// An IDebugDraw that records every call, for tests of code that draws debug shapes.
class RecordingDebugDraw : public IDebugDraw
{
public:
    enum class Kind
    {
        Message,
        FilledRect,
        Grid,
        RectOutline,
        Line
    };

    // One call; the fields a call does not take stay at their defaults.
    struct Shape
    {
        Kind kind = Kind::Message;
        std::string text;
        fpRect rect;
        int32_t anchor = 0;
        int32_t columns = 0;
        int32_t rows = 0;
        fpVector2 from;
        fpVector2 to;
        uint32_t color = 0;
        float lifetime = 0.0f;
    };

    void DrawMessage(const std::string& text, const fpRect& rect, int32_t anchor, uint32_t color,
                     float lifetime) override;
    void DrawFilledRect(const fpRect& rect, uint32_t color, float lifetime) override;
    void DrawGrid(const fpRect& rect, int32_t columns, int32_t rows, uint32_t color, float lifetime) override;
    void DrawRectOutline(const fpRect& rect, uint32_t color, float lifetime) override;
    void DrawLine(const fpVector2& from, const fpVector2& to, uint32_t color, float lifetime) override;

    // A copy, in call order.
    std::vector<Shape> GetShapes() const;
    std::vector<Shape> GetShapes(Kind kind) const;
    void Clear();

private:
    void Record(Shape shape);

    mutable std::mutex m_mutex;
    std::vector<Shape> m_shapes;
};

// Makes a recorder the current debug drawing for one scope.
class ScopedCurrentDebugDraw
{
public:
    explicit ScopedCurrentDebugDraw(IDebugDraw* draw) : m_previous(GetCurrentDebugDraw()) { SetCurrentDebugDraw(draw); }
    ~ScopedCurrentDebugDraw() { SetCurrentDebugDraw(m_previous); }
    ScopedCurrentDebugDraw(const ScopedCurrentDebugDraw&) = delete;
    ScopedCurrentDebugDraw& operator=(const ScopedCurrentDebugDraw&) = delete;

private:
    IDebugDraw* m_previous;
};

} // namespace zov::test
