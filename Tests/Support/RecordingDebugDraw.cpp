/*
 * Turns debug draw calls into Shape entries on one list that tests read back. The draw methods
 * fill a local Shape without holding the mutex and pass it to Record, which is the one place that
 * adds to the list. Reading and clearing take the same mutex, so shapes may be drawn on other
 * threads while a test looks.
 */
#include "RecordingDebugDraw.h"

#include <utility>

namespace zov::test {

void RecordingDebugDraw::Record(Shape shape)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Entries stand in the order in which callers got the lock.
    m_shapes.push_back(std::move(shape));
}

void RecordingDebugDraw::DrawMessage(const std::string& text, const fpRect& rect, int32_t anchor, uint32_t color,
                                     float lifetime)
{
    Shape s;
    s.kind = Kind::Message;
    s.text = text;
    s.rect = rect;
    s.anchor = anchor;
    s.color = color;
    s.lifetime = lifetime;
    Record(std::move(s));
}

void RecordingDebugDraw::DrawFilledRect(const fpRect& rect, uint32_t color, float lifetime)
{
    Shape s;
    s.kind = Kind::FilledRect;
    s.rect = rect;
    s.color = color;
    s.lifetime = lifetime;
    Record(std::move(s));
}

void RecordingDebugDraw::DrawGrid(const fpRect& rect, int32_t columns, int32_t rows, uint32_t color, float lifetime)
{
    Shape s;
    s.kind = Kind::Grid;
    s.rect = rect;
    s.columns = columns;
    s.rows = rows;
    s.color = color;
    s.lifetime = lifetime;
    Record(std::move(s));
}

void RecordingDebugDraw::DrawRectOutline(const fpRect& rect, uint32_t color, float lifetime)
{
    Shape s;
    s.kind = Kind::RectOutline;
    s.rect = rect;
    s.color = color;
    s.lifetime = lifetime;
    Record(std::move(s));
}

void RecordingDebugDraw::DrawLine(const fpVector2& from, const fpVector2& to, uint32_t color, float lifetime)
{
    Shape s;
    s.kind = Kind::Line;
    s.from = from;
    s.to = to;
    s.color = color;
    s.lifetime = lifetime;
    Record(std::move(s));
}

std::vector<RecordingDebugDraw::Shape> RecordingDebugDraw::GetShapes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The copy is made before the lock is released, so later Record and Clear calls don't affect
    // what the caller holds.
    return m_shapes;
}

std::vector<RecordingDebugDraw::Shape> RecordingDebugDraw::GetShapes(Kind kind) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Matches keep their call order; the result is empty when no shape has that kind.
    std::vector<Shape> shapes;
    for (const Shape& s : m_shapes) {
        if (s.kind == kind) {
            shapes.push_back(s);
        }
    }
    return shapes;
}

void RecordingDebugDraw::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_shapes.clear();
}

} // namespace zov::test
